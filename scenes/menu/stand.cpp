/*
 * Builds the menu's 3D set from primitives and generated vehicle models and hands back the objects
 * that the vehicle page drives. BuildMenuStand is the one way in: it sets the renderer's look,
 * adds lights, floor and skyline, then the deck, then the vehicles, and the camera last. The deck
 * has to come before the vehicles and the camera, because its root is the parent of the first and
 * the orbit centre of the second. Vehicle 0 starts live on the deck, while the others are parked
 * above it, switched off, until they are picked.
 */
#include "scenes/menu/stand.h"

#include <cmath>

#include <fmt/format.h>

#include "cameras/particle_rotator.h"
#include "cameras/rotator.h"
#include "cameras/selection_cam_movemoment.h"
#include "content/vehicle_models.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "menus/vehicle_selection.h"

namespace sr {
namespace {

// The deck pieces have to add up to this height: Base fills 0 to 0.3 and Top 0.3 to 0.5. The
// collider and the vehicles' parent use the constant, but the two cylinders have their sizes
// written out, so change them together.
constexpr float kDeckTop = 0.5f;  // metres: where the vehicles stand
// Shared by the rim and its studs, so that the lights stay on the ring. It lies just outside the
// 3.35 radius of the deck's top.
constexpr float kRimRadius = 3.45f;

// The position is local to the parent, or to the scene when parent is null. Leave staticBatch on
// only for pieces that stay put once built; anything that moves, or whose parent moves, has to
// pass false.
Object& MakeMesh(Scene& scene, Object* parent, std::string name, MeshPtr mesh, MaterialPtr material,
                 Vec3 position, bool staticBatch = true) {
  Object& o = scene.CreateObject(std::move(name), parent);
  o.GetTransform().SetLocalPosition(position);
  o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material), staticBatch);
  return o;
}

void SetLook(Scene& scene) {
  // Without a Renderer service the look is skipped and the rest of the set is still built. The
  // settings belong to the renderer and not to the scene, so this overwrites whatever they held
  // before.
  Renderer* renderer = scene.GetEngine().Service<Renderer>();
  if (!renderer) return;
  RenderSettings& s = renderer->Settings();
  s.sky.top = {0.05f, 0.07f, 0.19f, 1.0f};
  s.sky.horizon = {0.78f, 0.42f, 0.38f, 1.0f};
  s.sky.ground = {0.05f, 0.06f, 0.11f, 1.0f};
  s.sky.topExponent = 0.45f;
  s.ambient = {0.30f, 0.31f, 0.42f};
  s.fog.enabled = true;
  s.fog.color = {0.30f, 0.22f, 0.32f, 1.0f};
  // The towers stand 62 to 82 metres from the stand, between these two distances, so they are
  // partly faded but still visible.
  s.fog.start = 30.0f;
  s.fog.end = 140.0f;
}

void BuildLights(Scene& scene) {
  Object& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({48.0f, 135.0f, 0.0f});
  sun.AddComponent<Light>(LightType::Directional, Vec4{1.0f, 0.93f, 0.85f, 1.0f}, 1.1f);
  struct Lamp {
    const char* name;
    Vec3 at;
    Vec4 color;
  };
  for (const Lamp& l : {Lamp{"WarmLamp", {4.0f, 3.0f, -3.0f}, {1.0f, 0.62f, 0.25f, 1.0f}},
                        Lamp{"CoolLamp", {-4.5f, 3.5f, -2.0f}, {0.35f, 0.55f, 1.0f, 1.0f}}}) {
    Object& o = scene.CreateObject(l.name);
    o.GetTransform().SetPosition(l.at);
    Light& light = o.AddComponent<Light>(LightType::Point, l.color, 1.6f);
    light.range = 12.0f;
  }
}

void BuildFloorAndSkyline(Scene& scene) {
  MaterialPtr floor = Material::Create("MenuFloor", {0.09f, 0.11f, 0.18f, 1.0f});
  Object& ground =
      MakeMesh(scene, nullptr, "Floor", Primitives::Plane(300, 300, 8), floor, {0, 0, 0});
  // The box is one metre thick and centred half a metre down, which puts its upper face at y = 0,
  // level with the visible plane.
  ground.AddComponent<BoxCollider>(Vec3{300.0f, 1.0f, 300.0f}).SetCenter({0.0f, -0.5f, 0.0f});

  // Far light towers, fading into the evening haze.
  Object& skyline = scene.CreateObject("Skyline");
  MaterialPtr tower = Material::Create("MenuTower", {0.16f, 0.20f, 0.36f, 1.0f});
  MaterialPtr glow = Material::Create("MenuTowerGlow", {1.0f, 0.70f, 0.32f, 1.0f}, Shading::Unlit);
  MaterialPtr windows =
      Material::Create("MenuTowerWindows", {0.45f, 0.65f, 1.0f, 1.0f}, Shading::Unlit);
  for (int i = 0; i < 14; ++i) {
    // The towers are spread evenly over a full turn (6.2831853 is two pi), with 0.2 radians added
    // to turn the whole ring.
    const float a = 6.2831853f * float(i) / 14.0f + 0.2f;
    // The remainders vary distance and height without a random generator, so the skyline is the
    // same on every run. Distance runs from 62 to 82 and height from 14 to 38; tower 1, for
    // example, gets 62 + 2 * 5 = 72 and 14 + 5 * 4 = 34.
    const float r = 62.0f + float((i * 7) % 5) * 5.0f;
    const float h = 14.0f + float((i * 5) % 7) * 4.0f;
    const Vec3 at{std::sin(a) * r, 0.5f * h, std::cos(a) * r};
    MakeMesh(scene, &skyline, fmt::format("Tower{}", i), Primitives::Box({5.0f, h, 5.0f}), tower,
             at);
    // Beacons and lit floors are slightly wider than the 5.0 tower, so their sides stand proud of
    // its walls instead of sharing a plane with them. The lit floors sit 8 metres apart from y = 4
    // and stop short of the roof: a tower 34 high gets them at 4, 12, 20 and 28.
    MakeMesh(scene, &skyline, fmt::format("Beacon{}", i), Primitives::Box({5.2f, 0.4f, 5.2f}), glow,
             {at.x, h + 0.2f, at.z});
    // Lit floors.
    for (int f = 1; 4.0f * float(f) < h - 2.0f; f += 2)
      MakeMesh(scene, &skyline, fmt::format("Floors{}_{}", i, f),
               Primitives::Box({5.1f, 0.35f, 5.1f}), (i + f) % 3 ? windows : glow,
               {at.x, 4.0f * float(f), at.z});
  }
}

Object& BuildDeck(Scene& scene) {
  // The square collider's half diagonal is about 3.32, just under the top's radius of 3.35, so its
  // corners don't stick out past the visible deck.
  Object& stand = scene.CreateObject("Stand");
  // The deck the vehicles drop onto: a box inside the round top.
  stand.AddComponent<BoxCollider>(Vec3{4.7f, kDeckTop, 4.7f}).SetCenter({0, 0.5f * kDeckTop, 0});
  MakeMesh(scene, &stand, "Base", Primitives::Cylinder(3.7f, 0.3f, 48),
           Material::Create("StandBase", {0.17f, 0.19f, 0.27f, 1.0f}), {0, 0.15f, 0});
  MakeMesh(scene, &stand, "Top", Primitives::Cylinder(3.35f, 0.2f, 48),
           Material::Create("StandTop", {0.34f, 0.37f, 0.48f, 1.0f}), {0, 0.4f, 0});
  Object& rim = MakeMesh(scene, &stand, "Rim", Primitives::Torus(kRimRadius, 0.05f, 64, 8),
                         Material::Create("StandRim", {1.0f, 0.62f, 0.1f, 1.0f}, Shading::Unlit),
                         {0, 0.31f, 0});
  rim.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});

  // Studs of light running round the rim.
  Object& lights = scene.CreateObject("Lights", &stand);
  // The Rotator sits on the parent, so one component carries all the studs round together.
  Rotator& spin = lights.AddComponent<Rotator>();
  spin.curve = AnimationCurve::Constant(1.0f);
  spin.speed = 0.3f;
  MaterialPtr gold = Material::Create("StudGold", {1.0f, 0.84f, 0.3f, 1.0f}, Shading::Unlit);
  MaterialPtr blue = Material::Create("StudBlue", {0.35f, 0.7f, 1.0f, 1.0f}, Shading::Unlit);
  MeshPtr stud = Primitives::Sphere(0.09f, 10, 6);
  // An even count keeps gold and blue alternating across the seam, where blue stud 23 meets gold
  // stud 0.
  for (int i = 0; i < 24; ++i) {
    const float a = 6.2831853f * float(i) / 24.0f;
    // Static batching is off here because the studs move with their parent.
    MakeMesh(scene, &lights, fmt::format("Stud{}", i), stud, i % 2 ? blue : gold,
             {std::sin(a) * kRimRadius, 0.33f, std::cos(a) * kRimRadius}, false);
  }

  // Sparkles rising round the stand, swirled by their emitter's spin.
  Object& sparkles = scene.CreateObject("Sparkles", &stand);
  sparkles.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
  ParticleSettings p;
  p.shape = EmitterShape::Cone;
  p.radius = 3.2f;
  p.coneAngle = 4.0f;
  p.startSpeed = {0.4f, 0.9f};
  p.startLifetime = {2.5f, 4.0f};
  p.startSize = {0.05f, 0.11f};
  p.startColor = {1.0f, 0.8f, 0.45f, 0.9f};
  p.endColor = {0.5f, 0.7f, 1.0f, 0.0f};
  p.rateOverTime = 12.0f;
  // At 12 particles a second living at most 4 seconds, about 48 are alive at once, so this cap
  // leaves headroom. Raise it along with the rate or the lifetime.
  p.maxParticles = 64;
  // Particles are kept in the emitter's space, so turning the emitter carries the living ones
  // round with it.
  p.worldSpace = false;
  p.seed = 17;
  sparkles.AddComponent<ParticleSystem>(p);
  sparkles.AddComponent<ParticleRotator>().rot = {0.0f, 0.0f, 0.4f};
  return stand;
}

Object& BuildVehicle(Scene& scene, Object& parent, int index, const VehicleSpec& spec) {
  Object& o = scene.CreateObject(fmt::format("Vehicle{}", index), &parent);
  BuildVehicleModel(scene, &o, spec);
  // A box from the ground under the wheels to the roof stands for the vehicle on the deck.
  const bool bike = IsBike(spec.kind);
  const float height = bike ? spec.shape.seatHeight
                            : spec.shape.clearance + spec.shape.bodyHeight + spec.shape.cabinHeight;
  // A bike's length is measured from tyre edge to tyre edge: with a wheelbase of 1.4 and a wheel
  // radius of 0.3 it would be 2.0.
  const float length =
      bike ? spec.wheels.Wheelbase() + 2.0f * spec.wheels.radius : spec.shape.length;
  const float width = bike ? 0.5f : spec.shape.width;
  o.AddComponent<BoxCollider>(Vec3{width, height, length}).SetCenter({0, 0.5f * height, 0});
  Rigidbody& body = o.AddComponent<Rigidbody>();
  body.SetMass(spec.handling.mass);
  body.SetInterpolate(true);
  // Bikes have no stand of their own: they stay upright, only falling and turning on y.
  if (bike) body.SetCenterOfMass({0.0f, -1.0f, 0.0f});
  // Vehicle 0 keeps its active, dynamic body and local position zero, which is the deck's surface.
  if (index == 0) return o;
  // Waiting above the stand for their turn.
  body.SetKinematic(true);
  o.GetTransform().SetLocalPosition({0.0f, VehicleSelection::kDropHeight, 0.0f});
  o.SetActive(false);
  return o;
}

}  // namespace

MenuStand BuildMenuStand(Scene& scene, const std::vector<VehicleSpec>& vehicles) {
  SetLook(scene);
  BuildLights(scene);
  BuildFloorAndSkyline(scene);
  MenuStand stand;
  stand.root = &BuildDeck(scene);
  Object& parked = scene.CreateObject("Vehicles", stand.root);
  // Raising the parent to the deck's top lets each vehicle use local y = 0 for standing on the
  // deck and measure the drop height from there.
  parked.GetTransform().SetLocalPosition({0.0f, kDeckTop, 0.0f});
  for (size_t i = 0; i < vehicles.size(); ++i)
    stand.vehicles.push_back(&BuildVehicle(scene, parked, int(i), vehicles[i]));

  Object& camera = scene.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.GetTransform().SetPosition({-5.2f, 2.5f, 5.6f});
  camera.GetTransform().LookAt({0.0f, 1.0f, 0.0f});
  // Far enough to take in the whole skyline and the corners of the floor, which lie about 212
  // metres from the centre.
  camera.AddComponent<Camera>().farClip = 400.0f;
  camera.AddComponent<SelectionCamMovemoment>().vehicleRoot = stand.root;
  stand.camera = &camera;
  return stand;
}

}  // namespace sr
