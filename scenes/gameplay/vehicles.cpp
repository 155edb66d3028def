// The ten player vehicles of the gameplay scene, all inactive until the level manager
// activates the chosen one. Each is a drivable car of the vehicle physics kit built from its
// catalogue entry: the low-poly model, a hull collider, the physics tuning, the player's
// controller, what it meets (moneyadd, slowmotions, damageeffect), six detachable body parts
// that empty the damage bar, the explosion effect as its first child, nitro and boost flames,
// two extra camera viewpoints, the engine sound, and its rider and lights. The physics tuning comes
// from the catalogue (MakeVehicleTuning): bikes drive on the same four-wheel physics with paired
// wheels, and show two.
//
// Index: effects, body parts, one vehicle, the builder.

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "content/vehicle_models.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "gameplay/damageeffect.h"
#include "gameplay/destroy_after.h"
#include "gameplay/detachable_object.h"
#include "gameplay/explosion_force.h"
#include "gameplay/game_manager.h"
#include "gameplay/moneyadd.h"
#include "gameplay/slowmotions.h"
#include "gameplay/track_respawn.h"
#include "platform/car_engine_sound.h"
#include "platform/vehicle_physics.h"
#include "scenes/gameplay/scene_parts.h"
#include "vehicles/gameplay_bike_motion.h"
#include "vehicles/m_vehicle_controller.h"
#include "vehicles/padel.h"
#include "vehicles/police_lights1.h"
#include "vehicles/wheel_visuals.h"

namespace sr {
namespace {

// ---- Effects ------------------------------------------------------------------------------

ParticleSettings Burst(int count, Vec4 start, Vec4 end, Vec2 speed, Vec2 size, Vec2 life) {
  ParticleSettings s;
  s.looping = false;
  s.playOnAwake = true;
  s.duration = life.y;
  s.rateOverTime = 0.0f;
  s.bursts = {{0.0f, count}};
  s.shape = EmitterShape::Sphere;
  s.radius = 0.3f;
  s.startColor = start;
  s.endColor = end;
  s.startSpeed = speed;
  s.startSize = size;
  s.startLifetime = life;
  s.maxParticles = count;
  return s;
}

Object& Effect(Scene& scene, Object& parent, std::string name, const ParticleSettings& settings,
               Vec3 at) {
  Object& o = scene.CreateObject(std::move(name), &parent);
  o.GetTransform().SetLocalPosition(at);
  o.AddComponent<ParticleSystem>(settings);
  o.SetActive(false);
  return o;
}

// The explosion's push: reach (m), force at its centre for one physics step (N; a hop for the
// car, a throw for a loose part) and seconds before the blast's object goes.
constexpr float kBlastRadius = 9.0f;
constexpr float kBlastForce = 60000.0f;
constexpr float kBlastSeconds = 12.0f;

// The vehicle's first child: fire, sparks and smoke, shown when the vehicle is destroyed.
void BuildExplosion(Scene& scene, Object& car) {
  ParticleSettings fire = Burst(90, {1.0f, 0.75f, 0.25f, 1.0f}, {0.9f, 0.15f, 0.0f, 0.0f},
                                {3.0f, 9.0f}, {0.8f, 1.6f}, {0.5f, 1.1f});
  fire.gravity = -0.3f;
  fire.drag = 1.5f;
  fire.endSize = 2.2f;
  Object& blast = Effect(scene, car, "Explosion", fire, {0.0f, 0.8f, 0.0f});
  // The blast pushes what is near (loose parts, balls, bricks, other cars) as it goes off,
  // and clears itself away once its smoke has drifted off.
  ExplosionForce& push = blast.AddComponent<ExplosionForce>();
  push.radius = kBlastRadius;
  push.power = kBlastForce;
  blast.AddComponent<destroyAfter>().destroyTime = kBlastSeconds;
  ParticleSettings smoke;
  smoke.rateOverTime = 30.0f;
  smoke.startLifetime = {1.5f, 2.5f};
  smoke.startSpeed = {1.0f, 2.5f};
  smoke.startSize = {0.8f, 1.4f};
  smoke.endSize = 3.0f;
  smoke.startColor = {0.12f, 0.12f, 0.12f, 0.8f};
  smoke.endColor = {0.3f, 0.3f, 0.3f, 0.0f};
  smoke.gravity = -0.15f;
  smoke.coneAngle = 20.0f;
  smoke.shape = EmitterShape::Cone;
  smoke.radius = 0.6f;
  // Dark smoke blends over the scene instead of glowing: the soft dot of the default
  // particles, drawn with alpha.
  if (const Renderer* renderer = scene.GetEngine().Service<Renderer>()) {
    if (const MaterialPtr& dot = renderer->DefaultParticleMaterial()) {
      smoke.material = dot->Clone();
      smoke.material->blend = BlendMode::AlphaBlend;
    }
  }
  Object& plume = scene.CreateObject("Smoke", &blast);
  plume.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
  plume.AddComponent<ParticleSystem>(smoke);
}

// moneyadd's effect list: 0 small sparkle ("Ring1", balls), 1 and 3 the "+50" pop-up (hidden
// again by wait()), 2 the ring burst, 4 the "+100" pop-up, 5 the big ring burst.
std::vector<Object*> PickupEffects(GameplaySceneParts& p, Object& car) {
  Scene& scene = p.scene;
  const Vec3 at{0.0f, 1.2f, 0.0f};
  Object& sparkle = Effect(scene, car, "CoinSparkle",
                           Burst(24, {1.0f, 0.9f, 0.3f, 1.0f}, {1.0f, 0.7f, 0.1f, 0.0f},
                                 {2.0f, 4.0f}, {0.12f, 0.22f}, {0.4f, 0.7f}),
                           at);
  Object& ring = Effect(scene, car, "RingBurst",
                        Burst(48, {1.0f, 0.85f, 0.2f, 1.0f}, {1.0f, 0.5f, 0.0f, 0.0f}, {3.0f, 6.0f},
                              {0.15f, 0.3f}, {0.5f, 0.9f}),
                        at);
  Object& big = Effect(scene, car, "BigRingBurst",
                       Burst(96, {1.0f, 1.0f, 0.8f, 1.0f}, {1.0f, 0.6f, 0.1f, 0.0f}, {4.0f, 9.0f},
                             {0.2f, 0.4f}, {0.6f, 1.2f}),
                       at);
  return {&sparkle, p.ringPopUp, &ring, p.ringPopUp, p.bigRingPopUp, &big};
}

// Exhaust flames: the nitro (psNitro of the controller) and the boost (the physics kit's
// boost particles). Both wait stopped until the chase camera starts them.
ParticleSystem& Flame(Scene& scene, Object& car, std::string name, Vec3 at, Vec4 color) {
  ParticleSettings s;
  s.playOnAwake = false;
  s.rateOverTime = 90.0f;
  s.startLifetime = {0.15f, 0.3f};
  s.startSpeed = {4.0f, 7.0f};
  s.startSize = {0.18f, 0.3f};
  s.endSize = 0.3f;
  s.startColor = color;
  s.endColor = {1.0f, 0.2f, 0.0f, 0.0f};
  s.coneAngle = 8.0f;
  s.worldSpace = false;
  Object& o = scene.CreateObject(std::move(name), &car);
  o.GetTransform().SetLocalPosition(at);
  o.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  return o.AddComponent<ParticleSystem>(s);
}

// ---- Body parts ---------------------------------------------------------------------------

struct PartSpec {
  const char* name;
  /// Tag that damageeffect knows.
  const char* tag;
  Vec3 center;
  Vec3 size;
  /// The angular axis a hard hit frees first: 0 x, 1 y, 2 z.
  int axis;
  bool trim;
};

// A bike's six: its mudguards, fairing, tail and side covers.
std::array<PartSpec, 6> BikeParts(const VehicleSpec& spec) {
  const VehicleShape& s = spec.shape;
  const WheelLayout& w = spec.wheels;
  const float r = w.radius;
  return {
      {{"FrontGuard", "front", {0, 2.0f * r + 0.05f, w.frontAxle}, {0.16f, 0.05f, 0.5f}, 0, true},
       {"RearGuard",
        "backbumper",
        {0, 2.0f * r + 0.05f, w.rearAxle},
        {0.18f, 0.05f, 0.5f},
        0,
        true},
       {"Fairing",
        "hood",
        {0, s.seatHeight + 0.05f, w.frontAxle - 0.25f},
        {0.34f, 0.22f, 0.12f},
        1,
        false},
       {"TailCowl", "trunk", {0, s.seatHeight, w.rearAxle + 0.3f}, {0.26f, 0.14f, 0.34f}, 1, false},
       {"SideCoverR", "doorR", {0.16f, s.seatHeight - 0.25f, 0.0f}, {0.04f, 0.2f, 0.36f}, 2, false},
       {"SideCoverL",
        "doorF",
        {-0.16f, s.seatHeight - 0.25f, 0.0f},
        {0.04f, 0.2f, 0.36f},
        2,
        false}}};
}

// A car's six: the bumpers, hood, trunk and two doors.
std::array<PartSpec, 6> CarParts(const VehicleSpec& spec) {
  const VehicleShape& s = spec.shape;
  const float lo = s.clearance;
  const float mid = lo + 0.5f * s.bodyHeight;
  const float top = lo + s.bodyHeight;
  const float halfL = 0.5f * s.length;
  const float halfW = 0.5f * s.width;
  const float hoodLength = std::max(0.4f, halfL - 0.5f * s.cabinLength + s.cabinOffset - 0.1f);
  return {{{"BumperFront",
            "front",
            {0, lo + 0.12f, halfL + 0.04f},
            {s.width * 0.92f, 0.22f, 0.12f},
            1,
            true},
           {"BumperRear",
            "backbumper",
            {0, lo + 0.12f, -halfL - 0.04f},
            {s.width * 0.92f, 0.22f, 0.12f},
            1,
            true},
           {"Hood",
            "hood",
            {0, top + 0.02f, halfL - 0.5f * hoodLength - 0.15f},
            {s.width * 0.8f, 0.05f, hoodLength},
            0,
            false},
           {"Trunk",
            "trunk",
            {0, top + 0.02f, -halfL + 0.45f},
            {s.width * 0.8f, 0.05f, 0.6f},
            0,
            false},
           {"DoorR",
            "doorR",
            {halfW + 0.03f, mid, 0.25f},
            {0.05f, 0.8f * s.bodyHeight, 1.0f},
            1,
            false},
           {"DoorL",
            "doorF",
            {-halfW - 0.03f, mid, 0.25f},
            {0.05f, 0.8f * s.bodyHeight, 1.0f},
            1,
            false}}};
}

// Six panels on the outside of the hull, each held by a joint.
std::array<PartSpec, 6> PartsOf(const VehicleSpec& spec) {
  return IsBike(spec.kind) ? BikeParts(spec) : CarParts(spec);
}

void BuildBodyParts(Scene& scene, Object& car, Rigidbody& hull, const VehicleSpec& spec) {
  MaterialPtr paint = Material::Create(spec.name + "Panels", spec.colors.body);
  MaterialPtr trim = Material::Create(spec.name + "Trim", spec.colors.trim);
  MeshPtr box = Primitives::Box();
  for (const PartSpec& ps : PartsOf(spec)) {
    Object& part = scene.CreateObject(ps.name, &car);
    part.SetTag(ps.tag);
    part.SetLayer(car.Layer());
    part.GetTransform().SetLocalPosition(ps.center);
    Object& look = scene.CreateObject("Mesh", &part);
    look.GetTransform().SetLocalScale(ps.size);
    look.AddComponent<MeshRenderer>(box, ps.trim ? trim : paint);
    part.AddComponent<BoxCollider>(ps.size);
    Rigidbody& body = part.AddComponent<Rigidbody>();
    body.SetMass(IsBike(spec.kind) ? 1.5f : 12.0f);
    body.SetInterpolate(true);
    part.AddComponent<ConfigurableJoint>().SetConnectedBody(&hull);
    DetachableObject& d = part.AddComponent<DetachableObject>();
    d.angularXMotion = ps.axis == 0;
    d.angularYMotion = ps.axis == 1;
    d.angularZMotion = ps.axis == 2;
  }
}

// ---- One vehicle --------------------------------------------------------------------------

AudioSource& Sound(Scene& scene, Object& car, const char* name, AudioClipPtr clip) {
  AudioSource& a = scene.CreateObject(name, &car).AddComponent<AudioSource>();
  a.clip = std::move(clip);
  return a;
}

// The light bar's siren: a looping source on the bar, heard from the car, with the wail and
// the yelp for PoliceLights1 to choose from each time it starts.
void Siren(Scene& scene, PoliceLights1& lights) {
  AudioSource& siren = scene.CreateObject("Siren", &lights.GetObject()).AddComponent<AudioSource>();
  siren.loop = true;
  siren.volume = 0.7f;
  siren.spatialBlend = 1.0f;
  siren.minDistance = 8.0f;
  ClipSynth synth;
  lights.policeAudioSource = &siren;
  lights.policeAudioClips = {synth.Siren(SirenKind::Wail), synth.Siren(SirenKind::Yelp)};
}

// Two fixed viewpoints the chase camera steps through (key C, the view button): the bonnet
// and a low view beside the rear wheel.
std::vector<ObjectRef> Viewpoints(Scene& scene, Object& car, const VehicleSpec& spec) {
  const bool bike = IsBike(spec.kind);
  const float eye =
      bike ? spec.shape.seatHeight + 0.75f
           : spec.shape.clearance + spec.shape.bodyHeight + 0.55f * spec.shape.cabinHeight;
  Object& hood = scene.CreateObject("ViewHood", &car);
  hood.GetTransform().SetLocalPosition({0.0f, eye, bike ? 0.2f : 0.3f * spec.shape.length});
  Object& side = scene.CreateObject("ViewSide", &car);
  side.GetTransform().SetLocalPosition(
      {bike ? 1.4f : spec.shape.width + 0.6f, 0.7f, -0.5f * spec.shape.length - 1.0f});
  side.GetTransform().SetLocalEulerAngles({6.0f, -14.0f, 0.0f});
  return {ObjectRef(&hood), ObjectRef(&side)};
}

Object& BuildVehicle(GameplaySceneParts& p, int index, const VehicleSpec& spec) {
  Scene& scene = p.scene;
  Object& car = scene.CreateObject(fmt::format("Vehicle{}", index));
  car.SetTag("Player");
  car.SetLayer(p.vehicleLayer);
  // The level manager shows the first child when the vehicle is destroyed.
  BuildExplosion(scene, car);
  VehicleModel model = BuildVehicleModel(scene, &car, spec);

  const bool bike = IsBike(spec.kind);
  const VehicleShape& s = spec.shape;
  const float hullBottom = bike ? spec.wheels.radius : s.clearance;
  const float hullTop = bike ? s.seatHeight + 0.2f : s.clearance + s.bodyHeight + s.cabinHeight;
  const float length = bike ? spec.wheels.Wheelbase() + spec.wheels.radius : s.length;
  car.AddComponent<BoxCollider>(Vec3{bike ? 0.5f : s.width, hullTop - hullBottom, length})
      .SetCenter({0.0f, 0.5f * (hullTop + hullBottom), 0.0f});
  Rigidbody& hull = car.AddComponent<Rigidbody>();
  hull.SetMass(spec.handling.mass);

  VehiclePhysics& physics = car.AddComponent<VehiclePhysics>(MakeVehicleTuning(spec));
  physics.carSettings = MakeCarSettings(spec);
  physics.carSettings.cameraViews = Viewpoints(scene, car, spec);
  const float tail = -0.5f * length;
  const float exhaustY = bike ? spec.wheels.radius + 0.1f : s.clearance + 0.15f;
  for (float x : bike ? std::vector<float>{0.12f} : std::vector<float>{-0.35f, 0.35f})
    physics.carSettings.boostParticles.push_back(
        ObjectRef(&Flame(scene, car, x < 0 ? "BoostL" : "BoostR", {x, exhaustY, tail},
                         {0.4f, 0.7f, 1.0f, 1.0f})
                       .GetObject()));

  M_VehicleController& controller = car.AddComponent<M_VehicleController>();
  controller.psNitro =
      &Flame(scene, car, "Nitro", {0.0f, exhaustY + 0.1f, tail - 0.1f}, {1.0f, 0.6f, 0.2f, 1.0f});
  controller.body = model.root;
  Object& probe = scene.CreateObject("SurfaceProbe", &car);
  probe.GetTransform().SetLocalPosition({0.0f, 0.5f * hullBottom, 0.0f});
  controller.rayCastPos = &probe;
  Object& spinTo = scene.CreateObject("SpinTarget", &car);
  spinTo.GetTransform().SetLocalPosition({6.0f, 0.0f, 6.0f});
  controller.hitMovePos = &spinTo;

  ClipSynth synth;
  moneyadd& money = car.AddComponent<moneyadd>();
  money.rcc = p.cameraRig;
  money.coins = p.coinsText;
  money.sound = &Sound(scene, car, "PickupSound", synth.Coin()).GetObject();
  money.sound1 = &Sound(scene, car, "HurdleSound", synth.Crash()).GetObject();
  money.particl = PickupEffects(p, car);
  money.randomtextp = p.praise;
  money.psNitro = controller.psNitro;
  // A bicycle has no engine to hear.
  if (spec.kind != VehicleKind::Bicycle) car.AddComponent<CarEngineSound>();
  car.AddComponent<slowmotions>();
  car.AddComponent<TrackRespawn>().fade = p.respawnFade;
  car.AddComponent<damageeffect>();
  BuildBodyParts(scene, car, hull, spec);

  GameplayWheelVisuals& visuals = car.AddComponent<GameplayWheelVisuals>();
  visuals.wheels = model.wheels;
  visuals.fork = model.fork;
  if (model.padel) model.padel->linkToBike = &car.AddComponent<GameplayBikeMotion>();
  if (model.policeLights) Siren(scene, *model.policeLights);

  car.SetActive(false);
  return car;
}

}  // namespace

void BuildGameplayVehicles(GameplaySceneParts& p) {
  // Each vehicle is a scene root: the parts that climb to the top of a car's hierarchy (the
  // hurdle spin, the skid marks' velocity lead) must find the car itself.
  std::vector<Object*> vehicles;
  for (size_t i = 0; i < p.vehicleSpecs.size(); ++i)
    vehicles.push_back(&BuildVehicle(p, int(i), p.vehicleSpecs[i]));
  p.gm.vehicles = vehicles;
}

}  // namespace sr
