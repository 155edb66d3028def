// The procedural vehicle models, headless: the named parts every other component attaches to,
// the size of each model against its catalogue shape, the rider rig following the bars and
// the turning pedals, the police light bar, and thumbnails without a renderer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/vehicle_catalog.h"
#include "content/vehicle_models.h"
#include "content/vehicle_thumbnail.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "vehicles/bike_motion.h"
#include "vehicles/biker.h"
#include "vehicles/padel.h"
#include "vehicles/police_lights1.h"

namespace sr {
namespace {

// Builds catalogue vehicles into a real engine's scene, with no window, and compares the returned
// VehicleModel handles with the object tree found by name. gtest makes a new fixture for each
// test, so each starts with its own empty-handed engine and a freshly loaded catalogue. Some tests
// look at a model as soon as it is built; the rider and police tests also step engine.Frame,
// because they check what changes from frame to frame. Sizes are read from world bounds, so those
// models are built at the origin, on ground height 0.
class VehiclesModels : public ::testing::Test {
 protected:
  Scene& scene() { return engine.Scenes().Active(); }

  // Returns the first match. A missing kind is recorded with ADD_FAILURE, since a fatal ASSERT
  // needs a function returning void, and the first entry stands in so that the reference stays
  // valid. This needs a catalogue with at least one vehicle.
  const VehicleSpec& Spec(VehicleKind kind) const {
    for (const VehicleSpec& s : specs)
      if (s.kind == kind) return s;
    ADD_FAILURE() << "no vehicle of kind " << KindName(kind);
    return specs[0];
  }

  // The model under a vehicle object at `position`, built as a scene builder builds it.
  VehicleModel Build(const VehicleSpec& spec, Vec3 position = Vec3(0.0f)) {
    // The scope lasts until the return value has been made, so the vehicle object, its position
    // and the whole model are created inside it.
    Scene::BuildScope scope(scene());
    Object& car = scene().CreateObject(spec.name);
    car.GetTransform().SetPosition(position);
    return BuildVehicleModel(scene(), &car, spec);
  }

  // Merges the world bounds of the renderers under an object. The result moves with the object, so
  // a comparison with ground height 0 holds only for a vehicle placed at y 0.
  static Bounds BoundsOf(const Object& o) {
    std::vector<MeshRenderer*> renderers;
    o.GetComponentsInChildren(renderers, true);
    Bounds b;
    for (const MeshRenderer* r : renderers) b.Encapsulate(r->WorldBounds());
    return b;
  }

  Engine engine;
  // Const for the life of the fixture, so the references handed out by Spec stay valid through a
  // whole test.
  const std::vector<VehicleSpec> specs =
      VehicleCatalog::Load(std::string(SKYRAMP_SOURCE_DIR) + "/assets/vehicles/vehicles.json");
};

TEST_F(VehiclesModels, EveryVehicleHasItsNamedParts) {
  for (size_t i = 0; i < specs.size(); ++i) {
    const VehicleSpec& spec = specs[i];
    SCOPED_TRACE(spec.name);
    // Earlier vehicles stay in the scene, so each gets its own place along x: the third one, i =
    // 2, stands at x = 40.
    const VehicleModel m = Build(spec, {20.0f * float(i), 0.0f, 0.0f});
    // The model root hangs under the object Build created, which is why the paths searched below
    // start with "Model/".
    Object& car = *m.root->Parent();
    EXPECT_EQ(m.root->Name(), "Model");
    EXPECT_EQ(m.root->GetTransform().LocalPosition(), Vec3(0.0f));

    std::vector<MeshRenderer*> renderers;
    car.GetComponentsInChildren(renderers, true);
    // The count reported by the builder must equal what a walk of the tree finds, so a piece it
    // forgot to count, or counted twice, shows up here.
    EXPECT_EQ(int(renderers.size()), m.meshRenderers);
    EXPECT_GE(m.meshRenderers, 30) << "made of several pieces";
    EXPECT_LE(m.meshRenderers, 160) << "and still low-poly";
    for (const MeshRenderer* r : renderers) {
      ASSERT_TRUE(r->GetMesh());
      ASSERT_TRUE(r->GetMaterial());
    }
    EXPECT_GE(m.headlights.size(), 1u);
    EXPECT_GE(m.tailLights.size(), 1u);
    ASSERT_TRUE(m.body);

    if (!IsBike(spec.kind)) {
      // The order is shared by three things: these names, m.wheels and the index passed to Center.
      // Index 2, for example, is the rear left wheel in all of them.
      const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
      ASSERT_EQ(m.wheels.size(), 4u);
      for (int w = 0; w < 4; ++w) {
        Object* wheel = car.Find(std::string("Model/") + names[w]);
        ASSERT_TRUE(wheel) << names[w];
        EXPECT_EQ(wheel, m.wheels[size_t(w)]);
        // Compared exactly, without a tolerance: the wheel must sit at the very value Center
        // gives, relative to its parent.
        EXPECT_EQ(wheel->GetTransform().LocalPosition(), spec.wheels.Center(w));
        std::vector<MeshRenderer*> parts;
        wheel->GetComponentsInChildren(parts, true);
        EXPECT_GE(parts.size(), 4u) << "tyre, rim, spokes, hub";
      }
      ASSERT_TRUE(m.cabin);
      EXPECT_FALSE(m.rider);
      EXPECT_FALSE(m.fork);
    } else {
      // A bike lists its front wheel first. That wheel is a child of the fork, so turning the fork
      // carries it along, while the rear wheel hangs directly under the model.
      ASSERT_EQ(m.wheels.size(), 2u);
      EXPECT_EQ(car.Find("Model/Fork/WheelFront"), m.wheels[0]);
      EXPECT_EQ(car.Find("Model/WheelRear"), m.wheels[1]);
      EXPECT_EQ(car.Find("Model/Fork"), m.fork);
      ASSERT_TRUE(m.rider);
      EXPECT_EQ(m.rider->Name(), "Rider");
      ASSERT_TRUE(m.riderAnimator);
      ASSERT_TRUE(m.biker);
      EXPECT_EQ(m.riderAnimator, m.rider->GetComponent<IkAnimator>());
      EXPECT_EQ(m.biker, m.rider->GetComponent<Biker>());
      for (const IkAnimator::Limb& limb : m.riderAnimator->limbs) {
        // All four pointers are checked first, because the next lines dereference them and ASSERT
        // leaves the test on failure.
        ASSERT_TRUE(limb.upper && limb.lower && limb.end && limb.hint);
        EXPECT_EQ(limb.lower->Parent(), limb.upper);
        EXPECT_EQ(limb.end->Parent(), limb.lower);
      }
      // The limb array is indexed by IkGoal. One foot and one hand are checked by name to pin that
      // order, which the rider test below relies on.
      EXPECT_EQ(m.riderAnimator->limbs[size_t(IkGoal::LeftFoot)].end->Name(), "LeftFoot");
      EXPECT_EQ(m.riderAnimator->limbs[size_t(IkGoal::RightHand)].end->Name(), "RightHand");
      // These compare pointers, so the rider must hold the very objects the model exposes; a
      // second object at the same place would fail.
      EXPECT_EQ(m.biker->leftHandkIK, m.leftHandTarget);
      EXPECT_EQ(m.biker->rightHandkIK, m.rightHandTarget);
      EXPECT_EQ(m.biker->leftFootIK, m.leftFootTarget);
      EXPECT_EQ(m.biker->rightFootIK, m.rightFootTarget);
      EXPECT_EQ(m.leftHandTarget->Name(), "LeftHandIK");
      EXPECT_EQ(m.rightFootTarget->Name(), "RightFootIK");
      // The hands steer with the fork.
      EXPECT_EQ(m.leftHandTarget->Parent(), m.fork);
      EXPECT_EQ(m.rightHandTarget->Parent(), m.fork);
    }

    if (spec.kind == VehicleKind::Police) {
      ASSERT_TRUE(m.lightBar);
      EXPECT_EQ(m.lightBar, car.Find("Model/Cabin/LightBar"));
      ASSERT_EQ(m.redLights.size(), 1u);
      ASSERT_EQ(m.blueLights.size(), 1u);
      EXPECT_EQ(m.redLights[0]->type, LightType::Point);
      EXPECT_EQ(m.redLights[0]->GetObject().Name(), "RedLight");
      EXPECT_EQ(m.blueLights[0]->GetObject().Name(), "BlueLight");
      ASSERT_TRUE(m.policeLights);
      EXPECT_EQ(m.policeLights, m.lightBar->GetComponent<PoliceLights1>());
      EXPECT_EQ(m.policeLights->RedLights, m.redLights);
      EXPECT_EQ(m.policeLights->BlueLights, m.blueLights);
    } else {
      EXPECT_FALSE(m.lightBar);
      EXPECT_FALSE(m.policeLights);
    }

    if (spec.kind == VehicleKind::Bicycle) {
      ASSERT_TRUE(m.crank && m.pedalLeft && m.pedalRight && m.padel);
      EXPECT_EQ(m.crank->Name(), "Crank");
      EXPECT_EQ(m.padel, m.crank->GetComponent<Padel>());
      EXPECT_EQ(m.padel->pedalLeft, m.pedalLeft);
      EXPECT_EQ(m.padel->pedalRight, m.pedalRight);
      EXPECT_EQ(m.pedalLeft->Name(), "PedalL");
      EXPECT_EQ(m.pedalRight->Name(), "PedalR");
      EXPECT_EQ(m.leftFootTarget->Parent(), m.pedalLeft) << "the feet ride the pedals";
      EXPECT_EQ(m.rightFootTarget->Parent(), m.pedalRight);
    } else {
      EXPECT_FALSE(m.crank);
      EXPECT_FALSE(m.padel);
    }
  }
}

TEST_F(VehiclesModels, ModelsFitTheirShapeAndStandOnTheirWheels) {
  for (const VehicleSpec& spec : specs) {
    SCOPED_TRACE(spec.name);
    // The vehicles overlap at the origin, which does no harm because each is measured from its own
    // root.
    const VehicleModel m = Build(spec);
    const Bounds b = BoundsOf(*m.root);
    const Vec3 size = b.max - b.min;
    EXPECT_NEAR(b.min.y, 0.0f, 0.01f) << "the tyres touch the ground";
    // Checked wheel by wheel, since a single wheel touching the ground would already satisfy the
    // check on the whole model.
    for (const Object* wheel : m.wheels) EXPECT_NEAR(BoundsOf(*wheel).min.y, 0.0f, 0.01f);
    if (IsBike(spec.kind)) {
      // Half a wheel sticks out beyond each axle. With a wheelbase of 1.0 and a radius of 0.35
      // this is 1.7, so the length must lie between 1.67 and 2.1. A 14-sided tyre can fall short
      // by 2.5 % of its radius at each end, about 0.018 in all here, which the 0.03 covers.
      const float wheels = spec.wheels.Wheelbase() + 2.0f * spec.wheels.radius;
      EXPECT_GT(size.z, wheels - 0.03f);  // the wheels are 14-sided
      EXPECT_LT(size.z, wheels + 0.4f);
      EXPECT_LT(size.x, 1.0f);
      EXPECT_GT(b.max.y, spec.shape.seatHeight + 0.5f) << "a rider sits on it";
    } else {
      const VehicleShape& sh = spec.shape;
      EXPECT_GT(size.z, sh.length - 0.01f);
      EXPECT_LT(size.z, sh.length + 0.5f) << "bumpers, bars and pipes stay close";
      // Either the body or the wheels may be the wider part. With a body of 2.0, a track of 1.5
      // and wheels of 0.2, the candidates are 2.0 and 1.7, so the width must lie between 1.69 and
      // 2.45.
      EXPECT_GT(size.x, std::min(sh.width, spec.wheels.track + spec.wheels.width) - 0.01f);
      EXPECT_LT(size.x, std::max(sh.width, spec.wheels.track + spec.wheels.width) + 0.45f);
      EXPECT_GT(b.max.y, sh.clearance + sh.bodyHeight + sh.cabinHeight);
      EXPECT_LT(b.max.y, sh.clearance + sh.bodyHeight + sh.cabinHeight + 0.6f);
    }
  }
}

// A bike rolling at a steady speed in a forward gear.
class SteadyBike : public BikeMotion {
 public:
  // A constant speed and gear make the crank turn at a constant rate, so its angle after a known
  // number of steps can be worked out.
  float CurrentSpeed() const override { return 20.0f; }
  int CurrentGear() const override { return 2; }
};

TEST_F(VehiclesModels, RiderKeepsHandsOnTheBarsAndFeetOnTheTurningPedals) {
  // Declared outside the loop because the bicycle stays in the scene, still pointing at this
  // object, while the motorbike's frames run.
  SteadyBike bike;
  for (VehicleKind kind : {VehicleKind::Bicycle, VehicleKind::Motorbike}) {
    const VehicleSpec& spec = Spec(kind);
    SCOPED_TRACE(spec.name);
    const VehicleModel m = Build(spec, {0.0f, 0.0f, 30.0f * float(kind)});
    if (m.padel) m.padel->linkToBike = &bike;
    // The hand targets are children of the fork, so they swing with it; hands left at the
    // straight-ahead position would miss them.
    if (m.fork) m.fork->GetTransform().SetLocalEulerAngles({0.0f, 20.0f, 0.0f});  // steering
    // Listed in the order of the rig's limbs, so that g picks a limb and its own target.
    const std::array<Object*, 4> targets = {m.leftFootTarget, m.rightFootTarget, m.leftHandTarget,
                                            m.rightHandTarget};
    // Bone lengths measured before the first frame, as the reference for each later one.
    std::array<float, 4> upper{}, lower{};
    for (size_t g = 0; g < 4; ++g) {
      const IkAnimator::Limb& l = m.riderAnimator->limbs[g];
      upper[g] =
          glm::length(l.lower->GetTransform().Position() - l.upper->GetTransform().Position());
      lower[g] = glm::length(l.end->GetTransform().Position() - l.lower->GetTransform().Position());
    }
    for (int frame = 0; frame < 50; ++frame) {
      engine.Frame(0.02f);
      for (size_t g = 0; g < 4; ++g) {
        const IkAnimator::Limb& l = m.riderAnimator->limbs[g];
        const Vec3 end = l.end->GetTransform().Position();
        // Together with the length checks below, this shows that a limb reaches its target by
        // bending and not by stretching.
        ASSERT_LT(glm::length(end - targets[g]->GetTransform().Position()), 0.01f)
            << "limb " << g << " at frame " << frame;
        // The rig keeps its bone lengths.
        ASSERT_NEAR(
            glm::length(l.lower->GetTransform().Position() - l.upper->GetTransform().Position()),
            upper[g], 1e-3f);
        ASSERT_NEAR(glm::length(end - l.lower->GetTransform().Position()), lower[g], 1e-3f);
      }
      // The motorbike has no crank. A dot product above 0.999 allows a tilt of about 2.5 degrees.
      if (m.crank) {
        // The pedals stay level however far the crank has turned.
        for (Object* pedal : {m.pedalLeft, m.pedalRight})
          ASSERT_GT(glm::dot(pedal->GetTransform().Up(), kUp), 0.999f) << pedal->Name();
      }
    }
    if (m.crank) {
      // 20 km/h in a forward gear: 2.5 degrees a step, 125 over the run.
      const Vec3 arm = m.pedalRight->GetTransform().Position() - m.crank->GetTransform().Position();
      // Measured from straight ahead through straight down: an arm along +z gives 0, one along -y
      // gives 90. At 125 the arm points down and back. atan2 wraps at 180, so the run is kept
      // shorter than half a turn.
      const float angle = std::atan2(-arm.y, arm.z) * kRadToDeg;
      EXPECT_NEAR(angle, 125.0f, 1.0f) << "the right pedal went round forwards";
    }
  }
}

TEST_F(VehiclesModels, PoliceLightBarFlashesRedThenBlue) {
  const VehicleModel m = Build(Spec(VehicleKind::Police));
  // Each flag stays set once its combination of lamps has been seen in any frame of this
  // one-second run.
  bool red = false, blue = false, dark = false, both = false;
  for (int frame = 0; frame < 60; ++frame) {
    engine.Frame(1.0f / 60.0f);
    const bool r = m.redLights[0]->Enabled(), b = m.blueLights[0]->Enabled();
    red |= r && !b;
    blue |= b && !r;
    dark |= !r && !b;
    both |= r && b;
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
  EXPECT_TRUE(dark);
  EXPECT_FALSE(both);
}

TEST_F(VehiclesModels, NoThumbnailWithoutAGlRenderer) {
  Log::Capture log;
  const size_t objects = scene().ObjectCount();
  EXPECT_EQ(RenderVehicleThumbnail(scene(), specs[0]), nullptr);
  // This time a renderer is installed, but one with a null backend, so the second call covers a
  // different case from the first.
  Renderer renderer(std::make_unique<NullRenderBackend>(), RendererOptions{.fontPath = ""});
  renderer.Install(engine);
  EXPECT_EQ(RenderVehicleThumbnail(scene(), specs[0]), nullptr);
  EXPECT_EQ(scene().ObjectCount(), objects) << "nothing is built for it";
  // Having no thumbnail is a normal outcome here, so neither call may log anything.
  EXPECT_TRUE(log.Lines().empty());
  // The engine belongs to the fixture and outlives this local renderer, so the renderer is taken
  // out before it is destroyed.
  renderer.Uninstall();
}

}  // namespace
}  // namespace sr
