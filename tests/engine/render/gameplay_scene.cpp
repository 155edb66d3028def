/*
 * Builds a fixed driving scene and the small behaviours that keep it busy every frame.
 * BuildGameplayScene runs once and creates the light, level, coins and cars, then the camera,
 * which needs the first car as its target. From then on the engine drives the behaviours: Update
 * moves cars and turns coins by the frame's delta time, while LateUpdate places the camera and
 * draws the HUD. The camera follow relies on that split, because it reads the position the car was
 * given in Update.
 */
#include "tests/engine/render/gameplay_scene.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"

namespace sr {
namespace {

// Equals the 50 rows of 12 m laid by BuildGameplayScene (300 pieces, six to a row), so change it
// together with that loop.
constexpr float kTrackLength = 600.0f;

// Drives along +z and wraps round at the end of the track.
class CarMover : public Behaviour {
 public:
  float speed = 20.0f;
  void Update() override {
    Vec3 p = GetTransform().Position();
    p.z += speed * GetEngine().GetTime().DeltaTime();
    // Subtracting the length instead of setting zero keeps the overshoot: 600.3 becomes 0.3. One
    // subtraction is enough while a single step is shorter than the track, which at 20 m/s means a
    // frame under 30 seconds.
    if (p.z > kTrackLength) p.z -= kTrackLength;
    GetTransform().SetPosition(p);
  }
};

class Spinner : public Behaviour {
 public:
  void Update() override {
    GetTransform().Rotate({0.0f, 90.0f * GetEngine().GetTime().DeltaTime(), 0.0f});
  }
};

class Chase : public Behaviour {
 public:
  // Not owned. It must be set before the first LateUpdate, which dereferences it without a check,
  // and the object must outlive this component.
  Object* target = nullptr;
  void LateUpdate() override {
    Vec3 t = target->GetTransform().Position();
    // The offsets are along world axes, not the car's own, which works because the cars only move
    // along +z and never turn. With the player starting at (-2, 0, 5), the camera sits at (-2, 4,
    // -4) and looks at (-2, 1, 11).
    GetTransform().SetPosition(t + Vec3(0.0f, 4.0f, -9.0f));
    GetTransform().LookAt(t + Vec3(0.0f, 1.0f, 6.0f));
  }
};

// The HUD: panels, a coin icon, counters, a timer, a nitro gauge and a health bar.
class Hud : public Behaviour {
 public:
  TexturePtr icon;
  void LateUpdate() override {
    Renderer* r = GetEngine().Service<Renderer>();
    // Without a renderer or a font the HUD draws nothing, so the scene can still run in such a
    // setup.
    if (!r || !r->DefaultFont()) return;
    Canvas2D& c = r->DrawList2D();
    const Font& font = *r->DefaultFont();
    Vec2 s = c.Size();
    double t = GetEngine().GetTime().GameTime();
    // The origin is the bottom left with y upwards, so a 60-high panel at s.y - 76 ends 16 below
    // the top edge.
    c.FillRoundedRect({16, s.y - 76, 300, 60}, 14, {0, 0, 0, 0.55f});
    c.DrawTexture(icon, {28, s.y - 68, 44, 44});
    // The stack buffer is reused for both texts, so formatting them needs no heap string. The size
    // returned by format_to_n is the untruncated length, so each text must fit in 31 characters
    // for the views below to stay inside the buffer.
    std::array<char, 32> buf{};
    // The number changes ten times a second and cycles through 1250 to 1349: at t = 12.34 it is
    // 1250 + 123 % 100 = 1273.
    auto n = fmt::format_to_n(buf.data(), buf.size() - 1, "{}", 1250 + int(t * 10) % 100).size;
    TextStyle big;
    big.size = 34;
    big.valign = VerticalAlign::Middle;
    big.outlineWidth = 2;
    c.DrawText(font, std::string_view(buf.data(), n), {84, s.y - 76, 220, 60}, big);
    // Whole minutes, then the remaining seconds padded to five characters: t = 75.5 gives
    // 01:15.50.
    n = fmt::format_to_n(buf.data(), buf.size() - 1, "{:02}:{:05.2f}", int(t) / 60,
                         t - 60 * (int(t) / 60))
            .size;
    TextStyle timer = big;
    timer.align = HorizontalAlign::Center;
    c.FillRoundedRect({s.x * 0.5f - 110, s.y - 76, 220, 60}, 14, {0, 0, 0, 0.55f});
    c.DrawText(font, std::string_view(buf.data(), n), {s.x * 0.5f - 110, s.y - 76, 220, 60}, timer);
    // The sine is mapped to 0..1, so the gauge is half full at t = 0, full near 1.57 and empty
    // near 4.71.
    ImageFill gauge{ImageFill::Method::Radial360, float(0.5 + 0.5 * std::sin(t)), 0, true};
    // A corner radius of half the side turns both squares into circles, and the 10-unit inset
    // keeps them concentric.
    c.FillRoundedRect({s.x - 156, 24, 132, 132}, 66, {0.1f, 0.1f, 0.1f, 0.6f});
    c.FillRoundedRect({s.x - 146, 34, 112, 112}, 56, {1.0f, 0.5f, 0.1f, 0.9f}, gauge);
    ImageFill bar{ImageFill::Method::Horizontal, 0.7f, 0, true};
    c.FillRoundedRect({24, 24, 320, 28}, 14, {0.2f, 0.2f, 0.2f, 0.7f});
    // Uses the same rectangle as the background, so the unfilled 30% shows the dark bar beneath.
    c.FillRoundedRect({24, 24, 320, 28}, 14, {0.2f, 0.85f, 0.3f, 1.0f}, bar);
    TextStyle small;
    small.size = 22;
    for (int i = 0; i < 4; ++i)
      c.DrawText(font, kRanks[i], {s.x - 120, s.y - 40.0f - 28.0f * float(i), 100, 28}, small);
  }
  static constexpr const char* kRanks[4] = {"1st  You", "2nd  Red", "3rd  Blue", "4th  Gold"};
};

}  // namespace

// Counts are raised as the objects are created, so they follow the loops if those change. A
// renderer is optional: without one only the fog setup is skipped.
GameplaySceneCounts BuildGameplayScene(Scene& scene) {
  GameplaySceneCounts counts;
  Renderer* renderer = scene.GetEngine().Service<Renderer>();
  if (renderer) {
    RenderSettings& rs = renderer->Settings();
    rs.fog.enabled = true;
    rs.fog.start = 120.0f;
    rs.fog.end = 280.0f;
    // Matching the horizon lets distant pieces fade into the sky without a visible edge.
    rs.fog.color = rs.sky.horizon;
  }
  Object& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
  sun.AddComponent<Light>(LightType::Directional, Vec4(1.0f, 0.96f, 0.9f, 1.0f), 1.0f);

  // Level: six materials, four kinds of piece.
  const std::array<MaterialPtr, 6> materials = {Material::Create("Road", {0.35f, 0.35f, 0.38f, 1}),
                                                Material::Create("Kerb", {0.85f, 0.2f, 0.2f, 1}),
                                                Material::Create("Ramp", {0.95f, 0.75f, 0.2f, 1}),
                                                Material::Create("Barrier", {0.9f, 0.9f, 0.9f, 1}),
                                                Material::Create("Grass", {0.3f, 0.6f, 0.25f, 1}),
                                                Material::Create("Rock", {0.5f, 0.45f, 0.4f, 1})};
  MeshPtr box = Primitives::Box(), wedge = Primitives::Wedge(), cylinder = Primitives::Cylinder();
  Object& level = scene.CreateObject("Level");
  for (int i = 0; i < 300; ++i) {
    // Integer division puts six pieces in each row: i = 13 gives row 2, z = 24, and kind 1, a
    // kerb.
    float z = float(i / 6) * 12.0f;
    int kind = i % 6;
    Object& piece = scene.CreateObject(fmt::format("Piece{}", i), &level);
    Transform& t = piece.GetTransform();
    MeshPtr mesh = box;
    switch (kind) {
      case 0:
        t.SetPosition({0, -0.25f, z});
        // The depth equals the row spacing, so road tiles meet without gaps. The tile's top is at
        // -0.25 + 0.5 / 2 = 0, the height the cars drive at.
        t.SetLocalScale({12, 0.5f, 12});
        break;
      case 1:
        t.SetPosition({-6.5f, 0.1f, z});
        t.SetLocalScale({1, 0.4f, 12});
        break;
      case 2:
        t.SetPosition({3, 0.5f, z});
        t.SetLocalScale({4, 1, 5});
        mesh = wedge;
        break;
      case 3:
        t.SetPosition({7.5f, 0.6f, z});
        t.SetLocalScale({0.6f, 1.2f, 0.6f});
        mesh = cylinder;
        break;
      case 4:
        t.SetPosition({-16, -0.3f, z});
        t.SetLocalScale({20, 0.4f, 12});
        break;
      default:
        t.SetPosition({18, 1.5f, z});
        t.SetLocalScale({4, 3, 4});
        break;
    }
    // The kind picks the material as well, so the array order above has to match the switch cases.
    piece.AddComponent<MeshRenderer>(mesh, materials[size_t(kind)], true);
    ++counts.staticPieces;
  }

  // Coin rings: one mesh and material, spinning.
  MeshPtr ring = Primitives::Torus(0.8f, 0.12f, 24, 8);
  MaterialPtr gold = Material::Create("Coin", {1.0f, 0.8f, 0.1f, 1});
  for (int i = 0; i < 100; ++i) {
    Object& coin = scene.CreateObject(fmt::format("Ring{}", i));
    // Three lanes at x = -2.5, 0 and 2.5, one ring every 6 m: ring 4 is at x = 0, z = 34.
    coin.GetTransform().SetPosition({(i % 3 - 1) * 2.5f, 1.5f, 10.0f + 6.0f * float(i)});
    coin.AddComponent<MeshRenderer>(ring, gold);
    coin.AddComponent<Spinner>();
    ++counts.coinRings;
  }

  // Cars: a body and cabin in the car's colour, four wheels sharing one mesh and material.
  MeshPtr wheel = Primitives::Cylinder(0.35f, 0.3f, 16);
  MaterialPtr tyre = Material::Create("Tyre", {0.08f, 0.08f, 0.08f, 1});
  const Vec4 colors[4] = {
      {0.1f, 0.4f, 0.9f, 1}, {0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.2f, 0.8f, 1}, {0.9f, 0.7f, 0.1f, 1}};
  const char* ranks[4] = {"1st", "2nd", "3rd", "4th"};
  Object* player = nullptr;
  for (int i = 0; i < 4; ++i) {
    Object& car = scene.CreateObject(fmt::format("Car{}", i));
    car.GetTransform().SetPosition({(i % 2 ? 2.0f : -2.0f), 0.0f, 5.0f + 4.0f * float(i)});
    // Each car is 1 m/s faster than the one behind it at the start, so the player, the slowest,
    // sees the gaps change during a run.
    car.AddComponent<CarMover>().speed = 20.0f + float(i);
    MaterialPtr paint = Material::Create(fmt::format("Paint{}", i), colors[i]);
    // The parts are scaled themselves while the car root keeps its unit scale; scaling the root
    // would distort the wheels and label too.
    Object& body = scene.CreateObject("Body", &car);
    body.GetTransform().SetLocalPosition({0, 0.6f, 0});
    body.GetTransform().SetLocalScale({1.8f, 0.6f, 4.0f});
    body.AddComponent<MeshRenderer>(box, paint);
    Object& cabin = scene.CreateObject("Cabin", &car);
    cabin.GetTransform().SetLocalPosition({0, 1.15f, -0.3f});
    cabin.GetTransform().SetLocalScale({1.5f, 0.5f, 2.0f});
    cabin.AddComponent<MeshRenderer>(box, paint);
    for (int w = 0; w < 4; ++w) {
      Object& wh = scene.CreateObject(fmt::format("Wheel{}", w), &car);
      wh.GetTransform().SetLocalPosition({w % 2 ? 0.95f : -0.95f, 0.35f, w < 2 ? 1.3f : -1.3f});
      // Tips the cylinder's axis from upright to sideways, so it lies along the car's x axis like
      // an axle.
      wh.GetTransform().SetLocalEulerAngles({0, 0, 90});
      wh.AddComponent<MeshRenderer>(wheel, tyre);
    }
    Object& label = scene.CreateObject("Rank", &car);
    label.GetTransform().SetLocalPosition({0, 2.4f, 0});
    label.AddComponent<TextMesh>(ranks[i], Vec4(1, 1, 1, 1), 0.6f).outlineWidth = 0.04f;
    if (i == 0) {
      player = &car;
      Object& nitro = scene.CreateObject("Nitro", &car);
      // Just behind the body, whose rear end is at z = -2; the half turn below points the flame
      // backwards.
      nitro.GetTransform().SetLocalPosition({0, 0.5f, -2.1f});
      nitro.GetTransform().SetLocalEulerAngles({0, 180, 0});
      ParticleSettings flames;
      // With lifetimes of at most 0.4 s, 80 particles a second keep about 32 alive at the very
      // most.
      flames.rateOverTime = 80;
      flames.startLifetime = {0.25f, 0.4f};
      flames.startSpeed = {3, 5};
      flames.startSize = {0.3f, 0.5f};
      flames.startColor = {1.0f, 0.6f, 0.2f, 1};
      flames.endColor = {1.0f, 0.1f, 0.0f, 0};
      flames.endSize = 0.3f;
      flames.coneAngle = 10;
      nitro.AddComponent<ParticleSystem>(flames);
    }
    ++counts.cars;
  }

  Object& camera = scene.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  Camera& cam = camera.AddComponent<Camera>();
  cam.fieldOfView = 60;
  // Well past the fog's end at 280, so pieces hidden by full fog still lie within the clip range.
  cam.farClip = 800;
  camera.AddComponent<Chase>().target = player;

  Object& hud = scene.CreateObject("HUD");
  std::vector<uint8_t> px(32 * 32 * 4, 255);
  hud.AddComponent<Hud>().icon = Texture::Create(32, 32, TextureFormat::Rgba8, px, "Coin icon");
  return counts;
}

}  // namespace sr
