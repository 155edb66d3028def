// The GL backend under SDL's offscreen driver: the context, pixels of a small scene at each
// quality preset (sky, a lit box, a shadow, fog), render textures, the 2D list, blending,
// texture offsets, screenshot files, and GLSL ES portability of the shaders.

#include <stb_image.h>

#include <filesystem>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace sr::test {
namespace {

class GlRender : public GlFixture {
 protected:
  Scene& scene() { return engine_.Scenes().Active(); }
  MeshRenderer& Add(const char* name, MeshPtr mesh, MaterialPtr mat, Vec3 pos,
                    bool isStatic = true) {
    Object& o = scene().CreateObject(name);
    o.GetTransform().SetPosition(pos);
    return o.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat), isStatic);
  }
  Camera& AddCamera(Vec3 pos, Vec3 lookAt) {
    Object& o = scene().CreateObject("Main Camera");
    o.SetTag("MainCamera");
    o.GetTransform().SetPosition(pos);
    o.GetTransform().LookAt(lookAt);
    return o.AddComponent<Camera>();
  }
};

TEST_F(GlRender, OffscreenGivesAGl33CoreContext) {
  const GlContextInfo& gl = window_->Gl();
  RecordProperty("gl_version", gl.version);
  RecordProperty("gl_renderer", gl.renderer);
  EXPECT_GE(gl.major * 10 + gl.minor, 33) << gl.version;
  EXPECT_TRUE(gl.core) << gl.version;
  EXPECT_EQ(window_->VideoDriver(), "offscreen");
  EXPECT_EQ(window_->DrawableSize(), glm::ivec2(320, 240));
}

TEST_F(GlRender, EveryShaderBuildsAsGlsl330AndAsGlslEs300) {
  for (bool es : {false, true}) {
    std::string report;
    EXPECT_TRUE(gl_->CheckShaders(es, report)) << (es ? "ES: " : "desktop: ") << report;
  }
  // The backend still draws after the check's programs are gone.
  renderer_->Settings().ambient = Vec3(1);
  Object& o = scene().CreateObject("Box");
  o.GetTransform().SetPosition({0, 0, 5});
  o.AddComponent<MeshRenderer>(Primitives::Box({2, 2, 2}),
                               Material::Create("Green", {0, 1, 0, 1}, Shading::Unlit));
  AddCamera({0, 0, 0}, {0, 0, 1});
  engine_.RunFrames(1);
  Grab();
  EXPECT_TRUE(ColorNear(At(160, 120), {0, 1, 0, 1}, 0.01f));
}

// A red box floating over grey ground, a far white wall in full fog, the sun from behind the
// camera's right shoulder, seen from above and behind.
class GlScene : public GlRender {
 protected:
  void Build() {
    RenderSettings& rs = renderer_->Settings();
    rs.sky.top = {0.2f, 0.4f, 0.8f, 1};
    rs.sky.horizon = {0.7f, 0.8f, 0.9f, 1};
    rs.sky.ground = {0.3f, 0.3f, 0.3f, 1};
    rs.ambient = Vec3(0.3f);
    rs.fog.enabled = true;
    rs.fog.color = {0.8f, 0.75f, 0.7f, 1};
    rs.fog.start = 30;
    rs.fog.end = 60;
    Object& sun = scene().CreateObject("Sun");
    sun.GetTransform().SetRotation(LookRotation(sunDirection_));
    sun.AddComponent<Light>(LightType::Directional, Vec4(1, 1, 1, 1), sunIntensity_);
    Add("Box", Primitives::Box({2, 2, 2}), Material::Create("Red", boxColor_), {0, 2, 8});
    Add("Ground", Primitives::Plane(200, 200, 4), Material::Create("Grey", groundColor_),
        {0, 0, 30});
    Add("Wall", Primitives::Box({60, 30, 2}), Material::Create("White"), {0, 2, 150});
    camera_ = &AddCamera({0, 6, -2}, {0, 2, 8});
  }
  const Vec3 sunDirection_ = glm::normalize(Vec3(1, -1, 1));
  const float sunIntensity_ = 0.8f;
  const Vec4 boxColor_{0.9f, 0.2f, 0.2f, 1};
  const Vec4 groundColor_{0.6f, 0.6f, 0.6f, 1};
  Camera* camera_ = nullptr;
};

TEST_F(GlScene, SkyLitBoxShadowAndFogAtEachQualityLevel) {
  Build();
  const RenderSettings& rs = renderer_->Settings();
  float facing = glm::dot(Vec3(0, 0, -1), -sunDirection_);  // the box's face towards us
  float up = glm::dot(kUp, -sunDirection_);
  Vec3 litBox = Vec3(boxColor_) * (rs.ambient + sunIntensity_ * facing);
  Vec3 litGround = Vec3(groundColor_) * (rs.ambient + sunIntensity_ * up);
  Vec3 shadowedGround = Vec3(groundColor_) * rs.ambient;
  for (int quality : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << "quality " << quality);
    renderer_->SetQualityLevel(quality);
    engine_.RunFrames(2);
    Grab();
    ASSERT_EQ(width_, 320);
    // Sky: the gradient along the ray through the top-centre pixel.
    Vec2 top{160.5f, 238.5f};
    Vec4 sky = rs.sky.Evaluate(camera_->ScreenPointToRay(top).direction);
    EXPECT_TRUE(ColorNear(At(160, 238), sky, 0.02f));
    EXPECT_GT(At(160, 238).b, At(160, 238).r);
    // The box's face towards the camera, lit by sun and ambient.
    EXPECT_TRUE(ColorNear(At(camera_->WorldToScreenPoint({0, 2, 7})), Vec4(litBox, 1), 0.02f));
    // Ground beside the box in the sun, and in the box's shadow (none at low quality).
    Vec4 lit = At(camera_->WorldToScreenPoint({-2.5f, 0, 10}));
    Vec4 shade = At(camera_->WorldToScreenPoint({2.5f, 0, 10}));
    EXPECT_TRUE(ColorNear(lit, Vec4(litGround, 1), 0.02f));
    EXPECT_TRUE(ColorNear(shade, Vec4(quality == 0 ? litGround : shadowedGround, 1), 0.03f));
    // The far wall is past the fog's end: all fog colour.
    EXPECT_TRUE(ColorNear(At(camera_->WorldToScreenPoint({0, 2, 149})), rs.fog.color, 0.02f));
    // Every draw the renderer counted reached GL.
    EXPECT_EQ(gl_->GlDrawCalls(), renderer_->Stats().drawCalls);
    // The preset's MSAA; a software renderer pays for every sample, so it never gets more
    // (llvmpipe has only 4x: medium's 2x goes without).
    int samples = renderer_->Quality().msaaSamples;
    if (quality == 0) {
      EXPECT_EQ(gl_->SceneSamples(), 0);
    } else if (gl_->SoftwareRenderer()) {
      EXPECT_LE(gl_->SceneSamples(), samples);
    } else {
      EXPECT_GE(gl_->SceneSamples(), samples);
    }
    EXPECT_NE(gl_->SceneSamples(), 1);
    if (quality == 2) {
      EXPECT_GE(gl_->SceneSamples(), 4);
    }
    EXPECT_EQ(gl_->SceneSize().x, quality == 0 ? 240 : 320);
  }
}

TEST_F(GlScene, ScreenshotFileMatchesTheScreenTopRowFirst) {
  Build();
  struct Marker : Behaviour {
    void LateUpdate() override {
      GetEngine().Service<Renderer>()->DrawList2D().FillRect({0, 0, 20, 20}, {0, 1, 0, 1});
    }
  };
  scene().CreateObject("Marker").AddComponent<Marker>();
  engine_.RunFrames(1);
  const TempDir dir("glshot");
  const auto file = dir / "shot.png";
  Log::Capture log;
  ASSERT_TRUE(renderer_->SaveScreenshot(file));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Screenshot saved to " + file.string() + " (320x240)"));
  int w = 0, h = 0, n = 0;
  stbi_uc* png = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(png);
  Grab();
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  // The bottom-left marker is at the end of the file's rows.
  const stbi_uc* corner = png + (size_t(h - 5) * size_t(w) + 5) * 4;
  EXPECT_EQ(corner[0], 0);
  EXPECT_EQ(corner[1], 255);
  EXPECT_EQ(corner[3], 255);
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        differing += png[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4 + size_t(c)] !=
                     pixels_[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)];
  EXPECT_EQ(differing, 0);
  stbi_image_free(png);
  // Written through a temporary file that is gone now.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// No sun, no ambient: a point light alone lights the ground within its reach, and the ground
// goes dark again when it is switched off.
TEST_F(GlRender, PointLightLightsWithinReachUntilSwitchedOff) {
  renderer_->Settings().ambient = Vec3(0);
  Add("Ground", Primitives::Plane(40, 40, 2), Material::Create("White"), {0, 0, 8});
  Object& lamp = scene().CreateObject("Police light");
  lamp.GetTransform().SetPosition({0, 1, 8});
  Light& light = lamp.AddComponent<Light>(LightType::Point, Vec4(1, 0, 0, 1), 1.0f);
  light.range = 4;
  Camera& cam = AddCamera({0, 5, 0}, {0, 0, 8});
  engine_.RunFrames(2);
  Grab();
  // Straight below: one metre away, facing it, (1 - 1/4)^2 of its colour.
  EXPECT_TRUE(ColorNear(At(cam.WorldToScreenPoint({0, 0, 8})), {0.5625f, 0, 0, 1}, 0.02f));
  EXPECT_TRUE(ColorNear(At(cam.WorldToScreenPoint({0, 0, 14})), {0, 0, 0, 1}, 0.01f));
  light.SetEnabled(false);
  engine_.RunFrames(1);
  Grab();
  EXPECT_TRUE(ColorNear(At(cam.WorldToScreenPoint({0, 0, 8})), {0, 0, 0, 1}, 0.01f));
}

TEST_F(GlRender, RenderTextureCameraFeedsTheCanvas) {
  renderer_->Settings().ambient = Vec3(1);
  MaterialPtr green = Material::Create("Green", {0, 1, 0, 1}, Shading::Unlit);
  Add("Car", Primitives::Box({1, 1, 1}), green, {100, 0, 5}, false);
  AddCamera({0, 0, 0}, {0, 0, 1});
  Object& thumbObject = scene().CreateObject("Thumbnail camera");
  thumbObject.GetTransform().SetPosition({100, 0, 0});
  Camera& thumb = thumbObject.AddComponent<Camera>();
  thumb.targetTexture = Texture::CreateRenderTarget(64, 64, "Thumbnail");
  thumb.clearFlags = CameraClear::SolidColor;
  thumb.backgroundColor = {0, 0, 1, 1};
  thumb.fieldOfView = 30;
  struct Show : Behaviour {
    TexturePtr texture;
    void LateUpdate() override {
      GetEngine().Service<Renderer>()->DrawList2D().DrawTexture(texture, {10, 10, 100, 100});
    }
  };
  scene().CreateObject("Panel").AddComponent<Show>().texture = thumb.targetTexture;
  engine_.RunFrames(2);
  Grab();
  EXPECT_TRUE(ColorNear(At(60, 60), {0, 1, 0, 1}, 0.01f));  // the car in the thumbnail
  EXPECT_TRUE(ColorNear(At(12, 12), {0, 0, 1, 1}, 0.01f));  // the thumbnail's background
  EXPECT_EQ(renderer_->Stats().cameraPasses, 2);
}

TEST_F(GlRender, CanvasShapesAndTextOverTheScene) {
  renderer_.reset();
  RendererOptions ro;
  auto backend = GlBackend::Create(*window_);
  gl_ = backend.get();
  renderer_ = std::make_unique<Renderer>(std::move(backend), ro);
  renderer_->Install(engine_);
  Camera& cam = AddCamera({0, 0, 0}, {0, 0, 1});
  cam.clearFlags = CameraClear::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  struct Ui : Behaviour {
    void LateUpdate() override {
      Renderer& r = *GetEngine().Service<Renderer>();
      Canvas2D& c = r.DrawList2D();
      c.FillRect({0, 0, 50, 50}, {1, 0, 0, 1});
      c.FillRoundedRect({100, 100, 80, 80}, 40, {1, 1, 1, 1});
      c.FillRect({200, 0, 40, 40}, {1, 1, 1, 0.5f});
      TextStyle s;
      s.size = 40;
      c.DrawText(*r.DefaultFont(), "HELLO", {10, 180, 300, 50}, s);
      c.PushClipRect({250, 100, 10, 10});
      c.FillRect({240, 90, 40, 40}, {0, 0, 1, 1});
      c.PopClipRect();
    }
  };
  scene().CreateObject("UI").AddComponent<Ui>();
  engine_.RunFrames(1);
  Grab();
  EXPECT_TRUE(ColorNear(At(25, 25), {1, 0, 0, 1}, 0.01f));
  EXPECT_TRUE(ColorNear(At(140, 140), {1, 1, 1, 1}, 0.01f));          // inside the circle
  EXPECT_TRUE(ColorNear(At(102, 102), {0, 0, 0, 1}, 0.01f));          // outside its rounded corner
  EXPECT_TRUE(ColorNear(At(220, 20), {0.5f, 0.5f, 0.5f, 1}, 0.01f));  // half-transparent white
  EXPECT_TRUE(ColorNear(At(255, 105), {0, 0, 1, 1}, 0.01f));          // inside the clip
  EXPECT_TRUE(ColorNear(At(245, 95), {0, 0, 0, 1}, 0.01f));           // clipped away
  int lit = 0;
  for (int y = 180; y < 230; ++y)
    for (int x = 10; x < 310; ++x) lit += At(x, y).r > 0.9f;
  EXPECT_GT(lit, 300);  // letter strokes
  EXPECT_LT(lit, 300 * 50 / 2);
}

TEST_F(GlRender, VertexAlphaIsOpacityAndTextureOffsetScrolls) {
  Camera& cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam.clearFlags = CameraClear::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  // Skid-mark style: two quads whose vertex alpha is 0.25 on the left and 1 on the right.
  auto marks = std::make_shared<Mesh>("Marks");
  const Vec3 v[8] = {{-2, -1, 0},   {-0.1f, -1, 0}, {-0.1f, 1, 0}, {-2, 1, 0},
                     {0.1f, -1, 0}, {2, -1, 0},     {2, 1, 0},     {0.1f, 1, 0}};
  Vec4 c[8];
  for (int i = 0; i < 8; ++i) c[i] = Vec4(1, 1, 1, i < 4 ? 0.25f : 1.0f);
  const uint32_t idx[12] = {0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5};
  marks->SetVertices(v);
  marks->SetColors(c);
  marks->SetTriangles(idx);
  MaterialPtr skid = Material::Create("Skid", {1, 1, 1, 1}, Shading::Unlit, BlendMode::AlphaBlend);
  skid->vertexColors = true;
  Add("Skidmarks", marks, skid, {0, 1.2f, 0}, false);
  // A quad showing a two-texel texture, red on the left and blue on the right.
  const uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  TexturePtr strip = Texture::Create(2, 1, TextureFormat::Rgba8, px, "Strip");
  strip->filter = TextureFilter::Nearest;
  strip->mipmaps = false;
  MaterialPtr water = Material::Create("Water", {1, 1, 1, 1}, Shading::Unlit);
  water->SetTexture("_MainTex", strip);
  auto quad = std::make_shared<Mesh>("Quad");
  const Vec3 qv[4] = {{-2, -0.8f, 0}, {2, -0.8f, 0}, {2, 0.8f, 0}, {-2, 0.8f, 0}};
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const uint32_t qi[6] = {0, 3, 2, 0, 2, 1};
  quad->SetVertices(qv);
  quad->SetUvs(uv);
  quad->SetTriangles(qi);
  Add("Water", quad, water, {0, -1, 0}, false);
  engine_.RunFrames(1);
  Grab();
  Vec3 left = cam.WorldToScreenPoint({-1, 1.2f, 0}), right = cam.WorldToScreenPoint({1, 1.2f, 0});
  EXPECT_TRUE(ColorNear(At(left), {0.25f, 0.25f, 0.25f, 1}, 0.01f));
  EXPECT_TRUE(ColorNear(At(right), {1, 1, 1, 1}, 0.01f));
  Vec3 waterLeft = cam.WorldToScreenPoint({-1, -1, 0});
  EXPECT_TRUE(ColorNear(At(waterLeft), {1, 0, 0, 1}, 0.01f));
  water->SetTextureOffset("_MainTex", {0.5f, 0});
  engine_.RunFrames(1);
  Grab();
  EXPECT_TRUE(ColorNear(At(waterLeft), {0, 0, 1, 1}, 0.01f));
}

TEST_F(GlRender, BackFacesAreCulledAndMirroredPiecesStillShowTheirFronts) {
  Camera& cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam.clearFlags = CameraClear::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  MaterialPtr white = Material::Create("White", {1, 1, 1, 1}, Shading::Unlit);
  // A single triangle facing away from the camera (its front is towards +z).
  auto away = std::make_shared<Mesh>("Away");
  const Vec3 v[3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
  const uint32_t i[3] = {0, 1, 2};
  away->SetVertices(v);
  away->SetTriangles(i);
  Add("Away", away, white, {-1.5f, 0, 0}, false);
  // A box mirrored on x: its faces must still point out.
  MeshRenderer& mirrored = Add("Mirrored", Primitives::Box(), white, {1.5f, 0, 0}, false);
  mirrored.GetTransform().SetLocalScale({-1, 1, 1});
  engine_.RunFrames(1);
  Grab();
  EXPECT_TRUE(ColorNear(At(cam.WorldToScreenPoint({-1.5f, -0.3f, 0})), {0, 0, 0, 1}, 0.01f));
  EXPECT_TRUE(ColorNear(At(cam.WorldToScreenPoint({1.5f, 0, -0.5f})), {1, 1, 1, 1}, 0.01f));
}

}  // namespace
}  // namespace sr::test
