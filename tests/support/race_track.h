#pragma once
// Race pieces for tests, built into a scene inside its build step: opponent cars on the
// vehicle physics component with their driver, lap tracker and rank text, and a square test
// track of lap checkpoints and turn markers on a flat road. Used by the vehicles tests and by
// the level-play race (tests/gameplay).
//
// The track runs clockwise round a square: north (yaw 0) up the west side from the start,
// then east, south and west, with a right turn in each corner. Each corner's marker is a
// volume turned 45 degrees, so cars in parallel lanes start their turns in step and keep
// their lanes. One checkpoint crosses each side; checkpoint 0 is just after the start.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "gameplay/info_list.h"
#include "gameplay/lap_trigger_script.h"
#include "gameplay/track_info.h"
#include "gameplay/turn_angle_trigger.h"
#include "platform/vehicle_physics.h"
#include "vehicles/m_vehicle_controller_ai.h"

namespace sr::test {

/// An opponent car and its parts.
struct RaceCar {
  Object* car = nullptr;
  Object* body = nullptr;
  VehiclePhysics* physics = nullptr;
  M_VehicleControllerAI* ai = nullptr;
  InfoList* info = nullptr;
  TextMesh* rank = nullptr;
  ParticleSystem* collisionFx = nullptr;
  Object* hitMovePos = nullptr;
};

/// Size of a car's body collider (m), and the height the car is placed at over the road.
inline constexpr Vec3 kCarSize{1.8f, 0.9f, 4.2f};
inline constexpr float kCarHeight = 0.7f;

/// A static box at `position` turned by `yaw`, tagged `tag`; a trigger unless `solid`.
inline Object& Box(Scene& scene, const std::string& name, const std::string& tag, Vec3 position,
                   Vec3 size, float yaw = 0.0f, bool solid = false, Object* parent = nullptr) {
  Object& o = scene.CreateObject(name, parent);
  o.SetTag(tag);
  o.GetTransform().SetPositionAndRotation(position, QuatFromEuler({0.0f, yaw, 0.0f}));
  o.AddComponent<BoxCollider>(size).SetTrigger(!solid);
  return o;
}

/// A flat road tagged "Road" whose top is at y = 0.
inline Object& RoadPlane(Scene& scene, float halfSize = 1000.0f) {
  Object& road = Box(scene, "Road", "Road", {0.0f, -0.5f, 0.0f},
                     {2.0f * halfSize, 1.0f, 2.0f * halfSize}, 0.0f, true);
  return road;
}

/// An opponent car standing on the road at `position` facing `yaw`, tagged "Opponent", with
/// its driver (enabled unless `driverEnabled` is false), its lap tracker and a rank text.
/// Children in order: Body, the probe and ray origins, HitMovePos, CollisionFx, Rank.
inline RaceCar AddRaceCar(Scene& scene, const std::string& name, Vec3 position, float yaw,
                          bool driverEnabled = true) {
  RaceCar c;
  c.car = &scene.CreateObject(name);
  c.car->SetTag("Opponent");
  c.car->GetTransform().SetPositionAndRotation(position + Vec3(0.0f, kCarHeight, 0.0f),
                                               QuatFromEuler({0.0f, yaw, 0.0f}));
  c.car->AddComponent<BoxCollider>(kCarSize).SetCenter({0.0f, 0.35f, 0.0f});
  c.body = &scene.CreateObject("Body", c.car);
  auto origin = [&](const char* n, Vec3 local) {
    Object& o = scene.CreateObject(n, c.car);
    o.GetTransform().SetLocalPosition(local);
    return &o;
  };
  // Ray origins inside the body collider, which the rays then never hit.
  Object* down = origin("RayCastDown", {0.0f, 0.0f, 0.0f});
  Object* forward = origin("RayCastForward", {0.0f, 0.3f, 1.9f});
  Object* left = origin("RayCastLeft", {-0.7f, 0.3f, 0.0f});
  Object* right = origin("RayCastRight", {0.7f, 0.3f, 0.0f});
  c.hitMovePos = origin("HitMovePos", {0.0f, 0.0f, 0.0f});
  Object& fx = scene.CreateObject("CollisionFx", c.car);
  ParticleSettings once;
  once.looping = false;
  once.playOnAwake = false;
  c.collisionFx = &fx.AddComponent<ParticleSystem>(once);
  Object& rank = scene.CreateObject("Rank", c.car);
  rank.GetTransform().SetLocalPosition({0.0f, 2.5f, 0.0f});
  c.rank = &rank.AddComponent<TextMesh>();

  c.physics = &c.car->AddComponent<VehiclePhysics>();
  c.ai = &c.car->AddComponent<M_VehicleControllerAI>();
  c.ai->rayCastDown = down;
  c.ai->rayCastForward = forward;
  c.ai->rayCastLeft = left;
  c.ai->rayCastRight = right;
  c.ai->hitMovePos = c.hitMovePos;
  c.ai->psCollision = c.collisionFx;
  c.ai->SetEnabled(driverEnabled);
  c.info = &c.car->AddComponent<InfoList>();
  c.info->textMesh = c.rank;
  return c;
}

/// Numbers of the square test track.
struct TestTrackOptions {
  /// Lane centre line: the square's side, metres, and its south-west corner.
  float side = 400.0f;
  Vec3 origin{0.0f, 0.0f, 0.0f};
  /// Steering share of each corner's marker.
  float steerAmount = 1.0f;
  /// Radius of the centre lane's turn that the markers are laid out for, metres: a marker's
  /// near face lies where that turn must begin.
  float turnRadius = 56.0f;
  /// Marker size along the corner's diagonal beyond the turn, and across it.
  float markerSpare = 40.0f;
  float markerWidth = 200.0f;
};

/// The built track.
struct TestTrack {
  TrackInfo* info = nullptr;
  Object* checkPointsRoot = nullptr;
  std::vector<Object*> checkPoints;
  std::vector<TurnAngleTrigger*> markers;
  /// Start point of the centre lane (cars face yaw 0 there) and the lane spacing.
  Vec3 start{0.0f};
  float laneSpacing = 8.0f;
};

/// The square track: a checkpoint across each side (0 on the start side), a marker in each
/// corner, a TrackInfo for the level manager. Lanes run either side of the centre line.
inline TestTrack BuildTestTrack(Scene& scene, const TestTrackOptions& o = {}) {
  TestTrack t;
  const float s = o.side;
  const Vec3 p = o.origin;
  t.start = p + Vec3(0.0f, 0.0f, 150.0f);
  Object& trackObj = scene.CreateObject("Track");
  t.info = &trackObj.AddComponent<TrackInfo>();
  t.checkPointsRoot = &scene.CreateObject("CheckPoints", &trackObj);
  t.info->checkPoints = t.checkPointsRoot;

  // Checkpoints: across the west side near the start, then one across each other side.
  const Vec3 size{160.0f, 6.0f, 2.0f};
  const Vec3 cps[4] = {p + Vec3(0.0f, 2.0f, 180.0f), p + Vec3(s * 0.5f, 2.0f, s),
                       p + Vec3(s, 2.0f, s * 0.5f), p + Vec3(s * 0.5f, 2.0f, 0.0f)};
  const float cpYaw[4] = {0.0f, 90.0f, 180.0f, 270.0f};
  for (int i = 0; i < 4; ++i)
    t.checkPoints.push_back(&Box(scene, fmt::format("CheckPoint{}", i), "LapCheckPoint", cps[i],
                                 size, cpYaw[i], false, t.checkPointsRoot));
  for (int i = 0; i < 4; ++i)
    t.checkPoints[size_t(i)]->AddComponent<LapTriggerScript>().nextTrigger =
        t.checkPoints[size_t((i + 1) % 4)];

  // Corner markers: NW turns to 90, NE to 180, SE to 270, SW to 0. Each volume faces along
  // the corner's diagonal and sits so its near face is crossed before the turn begins.
  const Vec3 corners[4] = {p + Vec3(0.0f, 0.0f, s), p + Vec3(s, 0.0f, s), p + Vec3(s, 0.0f, 0.0f),
                           p};
  const float targets[4] = {90.0f, 180.0f, 270.0f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    // The diagonal from the corner back into the square; the marker's centre lies on it.
    const float diagYaw = 45.0f + 90.0f * float(i);
    const Vec3 diagonal = QuatFromEuler({0.0f, diagYaw, 0.0f}) * kForward;
    // The centre lane's turn spans r / sqrt(2) either side of the corner along the diagonal.
    const float half = o.turnRadius * 0.70710678f;
    const float depth = 2.0f * half + o.markerSpare;
    const Vec3 centre = corners[i] + diagonal * (depth * 0.5f - half) + kUp * 2.0f;
    Object& m = Box(scene, fmt::format("Turn{}", i), "Untagged", centre,
                    {o.markerWidth, 6.0f, depth}, diagYaw);
    auto& marker = m.AddComponent<TurnAngleTrigger>();
    marker.steerAmount = o.steerAmount;
    marker.targetAngle = targets[i];
    marker.isLeft = false;
    t.markers.push_back(&marker);
  }
  return t;
}

}  // namespace sr::test
