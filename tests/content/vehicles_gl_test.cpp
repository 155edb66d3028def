// The vehicle models through GL on SDL's offscreen driver: vehicle 0 on screen, and the ten
// thumbnails rendered into their textures and drawn on the 2D list. Each case skips when no
// GL 3.3 core context can be made (fails where SKYRAMP_REQUIRE_GL is set). The pictures are written
// to the build folder (vehicles_*.png) for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/vehicle_catalog.h"
#include "content/vehicle_models.h"
#include "content/vehicle_thumbnail.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/gl_backend.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "tests/support/gl_fixture.h"

namespace sr {
namespace {

constexpr int kWidth = 640, kHeight = 400;
constexpr Vec4 kBackground{0.86f, 0.89f, 0.93f, 1.0f};

class VehiclesGl : public test::GlFixture {
 protected:
  VehiclesGl() {
    title_ = "vehicles";
    screenWidth_ = kWidth;
    screenHeight_ = kHeight;
  }
  void SetUp() override {
    GlFixture::SetUp();
    if (!renderer_) return;
    renderer_->SetQualityLevel(2);
    // A high sun from the front right.
    Object& sun = scene().CreateObject("Sun");
    sun.GetTransform().SetRotation(LookRotation(glm::normalize(Vec3(-0.5f, -1.0f, -0.4f))));
    sun.AddComponent<Light>(LightType::Directional, Vec4(1.0f, 0.97f, 0.9f, 1.0f), 0.85f);
    renderer_->Settings().ambient = Vec3(0.42f, 0.44f, 0.5f);
  }

  Scene& scene() { return engine_.Scenes().Active(); }
  static bool Near(Vec4 a, Vec4 b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
  }
  // Share of the pixels in a box (bottom-left origin) that differ from `colour`.
  float Covered(int x0, int y0, int x1, int y1, Vec4 colour) const {
    int differ = 0, total = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++total) differ += !Near(At(x, y), colour, 0.03f);
    return total ? float(differ) / float(total) : 0.0f;
  }
  void Save(const std::string& name) {
    EXPECT_TRUE(renderer_->SaveScreenshot(std::string(SKYRAMP_BINARY_DIR) + "/" + name));
  }

  const std::vector<VehicleSpec> specs_ =
      VehicleCatalog::Load(std::string(SKYRAMP_SOURCE_DIR) + "/assets/vehicles/vehicles.json");
};

TEST_F(VehiclesGl, VehicleZeroStandsOnTheGroundInItsColours) {
  const VehicleSpec& pip = specs_[0];
  {
    Scene::BuildScope scope(scene());
    Object& car = scene().CreateObject(pip.name);
    BuildVehicleModel(scene(), &car, pip);
    Object& ground = scene().CreateObject("Ground");
    ground.AddComponent<MeshRenderer>(Primitives::Plane(40, 40),
                                      Material::Create("Ground", {0.45f, 0.5f, 0.45f, 1}));
  }
  Object& eye = scene().CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition({4.2f, 2.3f, 5.2f});
  eye.GetTransform().LookAt({0.0f, 0.6f, 0.0f});
  Camera& camera = eye.AddComponent<Camera>();
  camera.fieldOfView = 40.0f;
  engine_.RunFrames(2);
  Grab();
  Save("vehicles_pip.png");
  // The body's yellow under the sun at the middle of the car, the dark tyres at a wheel.
  const Vec3 side = camera.WorldToScreenPoint({pip.shape.width * 0.5f, 0.45f, 0.0f});
  const Vec4 body = At(int(side.x), int(side.y));
  EXPECT_GT(body.r, 0.55f);
  EXPECT_GT(body.r, body.b + 0.25f) << "yellow";
  const float out = 0.5f * pip.wheels.width + 0.002f, down = 0.8f * pip.wheels.radius;
  const Vec3 tyre = camera.WorldToScreenPoint(pip.wheels.Center(1) + Vec3(out, -down, 0.0f));
  const Vec4 t = At(int(tyre.x), int(tyre.y));
  EXPECT_LT(t.r + t.g + t.b, 0.6f) << "a dark tyre";
  // The car fills the middle of the picture.
  EXPECT_GT(Covered(kWidth / 2 - 40, kHeight / 2 - 20, kWidth / 2 + 40, kHeight / 2 + 20,
                    At(5, kHeight - 5)),
            0.9f);
}

// Draws the thumbnails in a grid, five a row from the top left (canvas origin bottom left).
class ThumbnailWall : public Behaviour {
 public:
  std::vector<TexturePtr> pictures;
  void LateUpdate() override {
    Canvas2D& c = GetEngine().Service<Renderer>()->DrawList2D();
    for (size_t i = 0; i < pictures.size(); ++i) c.DrawTexture(pictures[i], Cell(int(i)));
  }
  static PixelRect Cell(int i) {
    return {float(8 + (i % 5) * 126), float(kHeight - 8 - 80 - (i / 5) * 88), 120.0f, 80.0f};
  }
};

TEST_F(VehiclesGl, ThumbnailsRenderOnceIntoTheirTextures) {
  ThumbnailWall& wall = scene().CreateObject("Wall").AddComponent<ThumbnailWall>();
  for (size_t i = 0; i < specs_.size(); ++i) {
    ThumbnailOptions o;
    o.width = 240;
    o.height = 160;
    o.background = kBackground;
    o.studio = {30.0f * float(i), -5000.0f, 0.0f};
    TexturePtr picture = RenderVehicleThumbnail(scene(), specs_[i], o);
    ASSERT_TRUE(picture) << specs_[i].name;
    EXPECT_TRUE(picture->IsRenderTarget());
    wall.pictures.push_back(picture);
  }
  Object& eye = scene().CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  Camera& camera = eye.AddComponent<Camera>();
  camera.clearFlags = CameraClear::SolidColor;
  camera.backgroundColor = {0.1f, 0.1f, 0.12f, 1.0f};
  engine_.RunFrames(1);
  EXPECT_EQ(renderer_->Stats().cameraPasses, 11) << "each thumbnail once, then the screen";
  engine_.RunFrames(2);
  EXPECT_EQ(renderer_->Stats().cameraPasses, 1) << "the studios are gone";
  for (const VehicleSpec& s : specs_) EXPECT_FALSE(scene().Find("ThumbnailStudio/" + s.name));
  Grab();
  Save("vehicles_thumbnails.png");
  for (int i = 0; i < int(specs_.size()); ++i) {
    SCOPED_TRACE(specs_[size_t(i)].name);
    const PixelRect r = ThumbnailWall::Cell(i);
    const int x0 = int(r.x), y0 = int(r.y);
    EXPECT_TRUE(Near(At(x0 + 3, y0 + 3), kBackground, 0.03f)) << "the studio background";
    EXPECT_GT(Covered(x0 + 45, y0 + 30, x0 + 75, y0 + 50, kBackground), 0.6f)
        << "the vehicle in the middle";
  }
}

// Draws each picture at its own screen rectangle, one texel to a pixel.
class PictureBoard : public Behaviour {
 public:
  std::vector<TexturePtr> pictures;
  std::vector<PixelRect> rects;
  void LateUpdate() override {
    Canvas2D& c = GetEngine().Service<Renderer>()->DrawList2D();
    for (size_t i = 0; i < pictures.size(); ++i) c.DrawTexture(pictures[i], rects[i]);
  }
};

TEST_F(VehiclesGl, AThumbnailFramesTheVehicleCentredAndClearAroundIt) {
  constexpr int kW = 256, kH = 128;
  constexpr Vec4 kScreen{1.0f, 0.0f, 1.0f, 1.0f};  // shows wherever the picture is clear
  PictureBoard& board = scene().CreateObject("Board").AddComponent<PictureBoard>();
  const size_t vehicles[] = {0, 1, 4, 6};  // a hatchback, a bicycle, a motorbike, a buggy
  for (size_t k = 0; k < std::size(vehicles); ++k) {
    ThumbnailOptions o;
    o.width = kW;
    o.height = kH;
    o.background = {0.0f, 0.0f, 0.0f, 0.0f};
    o.studio = {30.0f * float(k), -5000.0f, 0.0f};
    o.yaw = IsBike(specs_[vehicles[k]].kind) ? 55.0f : 35.0f;
    board.pictures.push_back(RenderVehicleThumbnail(scene(), specs_[vehicles[k]], o));
    ASSERT_TRUE(board.pictures.back());
    board.rects.push_back({float(40 + (k % 2) * 300), float(40 + (k / 2) * 170), kW, kH});
  }
  Object& eye = scene().CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  Camera& camera = eye.AddComponent<Camera>();
  camera.clearFlags = CameraClear::SolidColor;
  camera.backgroundColor = kScreen;
  engine_.RunFrames(3);
  Grab();
  Save("vehicles_framing.png");
  for (size_t k = 0; k < std::size(vehicles); ++k) {
    SCOPED_TRACE(specs_[vehicles[k]].name);
    const int x0 = int(board.rects[k].x), y0 = int(board.rects[k].y);
    int left = kW, right = -1, bottom = kH, top = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (!Near(At(x0 + x, y0 + y), kScreen, 0.1f)) {
          left = std::min(left, x);
          right = std::max(right, x);
          bottom = std::min(bottom, y);
          top = std::max(top, y);
        }
    ASSERT_GE(right, 0) << "the vehicle is in the picture";
    // Inside the picture with a margin on every side, and centred.
    EXPECT_GT(left, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_LT(right, kW - 1);
    EXPECT_LT(top, kH - 1);
    EXPECT_NEAR(left, kW - 1 - right, 0.06f * kW);
    EXPECT_NEAR(bottom, kH - 1 - top, 0.06f * kH);
    // Filling the picture along its tighter side.
    const float span = std::max(float(right - left + 1) / kW, float(top - bottom + 1) / kH);
    EXPECT_GT(span, 0.8f);
    EXPECT_LE(span, 0.92f);
  }
}

}  // namespace
}  // namespace sr
