// The renderer on headless backends: static batching, instancing, culling, the camera and
// light registries, draw order, quality presets and screenshots without pixels.

#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "tests/engine/render/render_fixture.h"

namespace sr::test {
namespace {

// Runs whole engine frames over small scenes on backends without pixels and compares the
// renderer's statistics with what the backend received. The first group uses the null backend and
// checks counts: merged static pieces, instanced copies, culled objects, cameras, shadows and 2D
// draws. The second group uses the recording backend, where the order of draws, the instance
// matrices and the merged triangles can be inspected. Changes to the scene are generally judged
// after the next frame, since the statistics describe the last one drawn.
class RendererNull : public NullRendererFixture {
 protected:
  // 300 static pieces of three materials in one 100 m square, seen from above it.
  void BuildLevel(int pieces = 300) {
    for (int i = 0; i < 3; ++i) materials_.push_back(Material::Create("M" + std::to_string(i)));
    MeshPtr box = Primitives::Box(), wedge = Primitives::Wedge();
    for (int i = 0; i < pieces; ++i) {
      // Twenty pieces to a row, 5 m apart, with rows 6 m apart. The last of 300 lands at x = 19 *
      // 5 + 2 = 97 and z = 14 * 6 + 2 = 86, still inside the square.
      Vec3 p{float(i % 20) * 5.0f + 2.0f, 0.0f, float(i / 20) * 6.0f + 2.0f};
      // Shape alternates by twos and material by threes, so each material mixes boxes and wedges,
      // and merging has to join different meshes.
      pieces_.push_back(&AddMesh(p, i % 2 ? box : wedge, materials_[size_t(i % 3)], true));
      // The running sum is the triangle count the tests expect when every piece is drawn.
      triangles_ += pieces_.back()->GetMesh()->IndexCount() / 3;
    }
  }
  // The fixed 1 taken off is the sky, so the result is right only for a frame that draws the sky
  // exactly once.
  int SceneDrawCalls() const {
    // Sky and 2D list aside.
    return renderer_.Stats().drawCalls - renderer_.Stats().shadowDrawCalls - 1 -
           renderer_.Stats().canvasDrawCalls;
  }

  std::vector<MaterialPtr> materials_;
  std::vector<MeshRenderer*> pieces_;
  int64_t triangles_ = 0;
};

TEST_F(RendererNull, StaticPiecesMergeIntoOneDrawPerMaterial) {
  BuildLevel();
  AddCamera({50, 80, -40}, {45, 0, 0});
  renderer_.SetQualityLevel(0);  // no shadow pass: count scene draws only
  engine_.Frame(1 / 60.0f);
  const RenderStats& s = renderer_.Stats();
  EXPECT_EQ(s.staticBatches, 3);
  EXPECT_EQ(SceneDrawCalls(), 3);
  EXPECT_EQ(s.triangles, triangles_);
  // The backend's own count holds no sky draw, so it is compared without any subtraction.
  EXPECT_EQ(backend().Counts().drawCalls, 3);
  EXPECT_EQ(backend().Counts().triangles, triangles_);
  EXPECT_EQ(backend().Counts().badRanges, 0);
}

TEST_F(RendererNull, StaticBatchesFollowEnableDisableAndDestroy) {
  BuildLevel(30);
  AddCamera({50, 80, -40}, {45, 0, 0});
  renderer_.SetQualityLevel(0);
  engine_.Frame(1 / 60.0f);
  ASSERT_EQ(renderer_.Stats().triangles, triangles_);

  // Piece 0 is a wedge and piece 1 a box, so the two removals below take away different triangle
  // counts.
  int64_t one = pieces_[0]->GetMesh()->IndexCount() / 3;
  pieces_[0]->GetObject().SetActive(false);
  engine_.Frame(1 / 60.0f);
  EXPECT_EQ(renderer_.Stats().triangles, triangles_ - one);

  pieces_[0]->GetObject().SetActive(true);
  // Read before the piece is destroyed; its pointer in pieces_ must not be used afterwards.
  int64_t other = pieces_[1]->GetMesh()->IndexCount() / 3;
  pieces_[1]->GetObject().Destroy();
  engine_.Frame(1 / 60.0f);  // destroyed at the end of this frame
  engine_.Frame(1 / 60.0f);
  EXPECT_EQ(renderer_.Stats().triangles, triangles_ - other);

  // A piece's mesh edited in place is merged again.
  MeshPtr grown = Primitives::Box();
  // The piece gets a box of its own, because the pieces made by BuildLevel share their meshes and
  // an edit to one of those would change many of them.
  pieces_[2]->SetMesh(grown);
  engine_.Frame(1 / 60.0f);
  // Sampled after a frame, so that it already includes the newly assigned box.
  int64_t before = renderer_.Stats().triangles;
  std::vector<uint32_t> fewer(grown->Triangles().begin(), grown->Triangles().begin() + 6);
  grown->SetTriangles(fewer);
  engine_.Frame(1 / 60.0f);
  // Six indices keep 2 of the box's 12 triangles, so the total falls by 10. The renderer has to
  // notice the change inside the mesh, since the piece still points at the same one.
  EXPECT_EQ(renderer_.Stats().triangles, before - 10);
}

TEST_F(RendererNull, StaticCellsAreCulledByDrawDistance) {
  MaterialPtr m = Material::Create("Road");
  MeshPtr box = Primitives::Box();
  // Two pieces in each of four cells along z, 0..512 m.
  for (int cell = 0; cell < 4; ++cell)
    for (int k = 0; k < 2; ++k) AddMesh({float(k) * 4.0f, 0, cell * 128.0f + 10.0f}, box, m, true);
  // The pieces lie at z = 10, 138, 266 and 394, which is 15, 143, 271 and 399 m ahead of this
  // camera. A limit of 150 m therefore reaches two cells and 600 m all four.
  AddCamera({0, 2, -5});
  renderer_.SetQualityLevel(0);  // 150 m: only the first two cells
  engine_.Frame(1 / 60.0f);
  EXPECT_EQ(renderer_.Stats().staticBatches, 4);
  EXPECT_EQ(renderer_.Stats().staticBatchesDrawn, 2);
  renderer_.SetQualityLevel(2);  // 600 m: all of them
  engine_.Frame(1 / 60.0f);
  EXPECT_EQ(renderer_.Stats().staticBatchesDrawn, 4);
}

TEST_F(RendererNull, MovingCopiesOfOneMeshAndMaterialShareADrawCall) {
  MeshPtr ring = Primitives::Torus();
  MaterialPtr gold = Material::Create("Coin");
  MaterialPtr red = Material::Create("Red");
  for (int i = 0; i < 100; ++i) AddMesh({float(i % 10), 1, 10.0f + float(i)}, ring, gold);
  // Same mesh but another material, so it cannot join the rings above and costs the second draw
  // call.
  AddMesh({0, 1, 12}, ring, red);
  AddCamera({0, 2, 0});
  renderer_.SetQualityLevel(0);
  engine_.Frame(1 / 60.0f);
  EXPECT_EQ(renderer_.Stats().visibleRenderers, 101);
  EXPECT_EQ(SceneDrawCalls(), 2);
  EXPECT_EQ(backend().Counts().instances, 101);
}

// One placement of the box, with the quality level and layer mask to view it under and whether it
// should then be drawn.
struct CullCase {
  const char* name;
  Vec3 position;
  int quality;
  // Bit n lets layer n through, so ~(1u << 3) admits every layer but 3.
  uint32_t cullingMask;
  bool visible;
};

TEST_F(RendererNull, CullsByDrawDistanceViewAndLayer) {
  const CullCase cases[] = {
      {"ahead", {0, 0, 20}, 1, ~0u, true},
      {"behind", {0, 0, -20}, 1, ~0u, false},
      {"far to the side", {200, 0, 20}, 1, ~0u, false},
      {"200 m ahead at medium (300 m)", {0, 0, 200}, 1, ~0u, true},
      {"200 m ahead at low (150 m)", {0, 0, 200}, 0, ~0u, false},
      {"500 m ahead at high (600 m)", {0, 0, 500}, 2, ~0u, true},
      {"layer 3 not in the mask", {0, 0, 20}, 1, ~(1u << 3), false},
  };
  MeshRenderer& box = AddMesh({0, 0, 0}, Primitives::Box(), Material::Create("Box"));
  box.GetObject().SetLayer(3);
  Camera& cam = AddCamera({0, 0, 0});
  // Beyond the longest draw distance in the table, 600 m, so the quality preset sets the limit and
  // not the camera's far plane.
  cam.farClip = 1000;
  for (const CullCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One moving box serves all the rows; each frame has to pick up its new place.
    box.GetTransform().SetPosition(c.position);
    cam.cullingMask = c.cullingMask;
    renderer_.SetQualityLevel(c.quality);
    engine_.Frame(1 / 60.0f);
    EXPECT_EQ(renderer_.Stats().visibleRenderers, c.visible ? 1 : 0);
    // An object left out by the layer mask counts as neither visible nor culled, so the last row
    // expects 0 in both. Only distance and view add to the culled count.
    EXPECT_EQ(renderer_.Stats().culledRenderers, c.visible || c.cullingMask != ~0u ? 0 : 1);
  }
}

TEST_F(RendererNull, MainCameraIsTheLiveOneTaggedMainCamera) {
  Camera& other = AddCamera({0, 0, 0}, {}, "Untagged");
  // A live camera without the tag is not enough.
  EXPECT_EQ(renderer_.MainCamera(), nullptr);
  Camera& main = AddCamera({0, 0, 0});
  Camera& second = AddCamera({0, 0, 0});
  // Two cameras carry the tag, and the one added first wins.
  EXPECT_EQ(renderer_.MainCamera(), &main);
  EXPECT_EQ(Camera::Main(engine_), &main);
  // Disabling takes effect at once, with no frame in between, and the next tagged camera takes
  // over.
  main.SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine_), &second);
  second.GetObject().Destroy();
  // Destruction completes during the frame, so the camera is gone from the registry only after it.
  engine_.Frame(1 / 60.0f);
  EXPECT_EQ(Camera::Main(engine_), nullptr);
  main.SetEnabled(true);
  EXPECT_EQ(Camera::Main(engine_), &main);
  // The untagged camera and the re-enabled one remain.
  EXPECT_EQ(renderer_.Cameras().size(), 2u);
  (void)other;
}

TEST_F(RendererNull, RenderTextureCamerasDrawFirstThenByDepth) {
  // The x positions 3, 1 and 2 serve as marks for telling the passes apart below.
  Camera& overlay = AddCamera({3, 0, 0}, {}, "Untagged");
  overlay.depth = 5;
  Camera& main = AddCamera({1, 0, 0});
  main.depth = -1;
  Camera& thumb = AddCamera({2, 0, 0}, {}, "Untagged");
  // The highest depth here, so sorting by depth alone would put this camera last; its render
  // target must move it to the front.
  thumb.depth = 10;
  thumb.targetTexture = Texture::CreateRenderTarget(64, 64);
  engine_.Frame(1 / 60.0f);
  const NullRenderCounts& c = backend().Counts();
  ASSERT_EQ(c.cameraPasses, 3);
  EXPECT_EQ(c.passes[0].target, thumb.targetTexture.get());
  EXPECT_EQ(c.passes[1].position.x, 1.0f);
  EXPECT_EQ(c.passes[2].position.x, 3.0f);
}

TEST_F(RendererNull, PicksUpComponentsMadeBeforeInstallAndLetsGoAfterUninstall) {
  // Undoes the fixture's install so that the mesh and the camera below are created with no
  // renderer to sign in to.
  renderer_.Uninstall();
  AddMesh({0, 0, 10}, Primitives::Box(), Material::Create("Box"));
  Camera& cam = AddCamera({0, 0, 0});
  EXPECT_EQ(engine_.Service<Renderer>(), nullptr);
  renderer_.Install(engine_);
  EXPECT_EQ(renderer_.MainCamera(), &cam);
  engine_.Frame(1 / 60.0f);
  EXPECT_EQ(renderer_.Stats().visibleRenderers, 1);
  renderer_.Uninstall();
  // The camera still exists, but an uninstalled renderer no longer knows it.
  EXPECT_EQ(renderer_.MainCamera(), nullptr);
  cam.GetObject().Destroy();  // signing out of an uninstalled renderer is harmless
  engine_.Frame(1 / 60.0f);
}

TEST_F(RendererNull, QualityLevelsOutsideZeroToTwoAreRefused) {
  // Set before the capture begins, as the level that both refused calls must leave in place.
  renderer_.SetQualityLevel(2);
  Log::Capture log;
  renderer_.SetQualityLevel(3);
  renderer_.SetQualityLevel(-1);
  EXPECT_EQ(renderer_.QualityLevel(), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Quality level 3 is not 0, 1 or 2; keeping 2"));
  AddCamera({0, 0, 0});
  // The preset reaches the backend with the frame; its 4 samples and 2048 shadow map show that
  // level 2 is really in use.
  engine_.Frame(1 / 60.0f);
  EXPECT_EQ(backend().LastQuality().msaaSamples, 4);
  EXPECT_EQ(backend().LastQuality().shadowMapSize, 2048);
}

TEST_F(RendererNull, ShadowPassOnlyWithASunAndShadowsInThePreset) {
  AddMesh({0, 0, 10}, Primitives::Box(), Material::Create("Box"));
  AddCamera({0, 1, 0});
  // One combination of preset and sun, with the shadow passes and caster draws it should give.
  struct Case {
    int quality;
    bool sun;
    int shadowPasses;
    int casterDraws;  // the box, once in each cascade it reaches
  };
  Object& sunObject = scene().CreateObject("Sun");
  sunObject.GetTransform().SetEulerAngles({50, 0, 0});
  Light& sun = sunObject.AddComponent<Light>();
  // Level 0 draws no shadows even with a sun, and level 1 draws none once the sun is off. The
  // other two rows fill a single shadow pass, in which the box reaches two cascades and so is
  // drawn twice.
  for (Case c :
       {Case{0, true, 0, 0}, Case{1, true, 1, 2}, Case{2, true, 1, 2}, Case{1, false, 0, 0}}) {
    SCOPED_TRACE(c.quality);
    renderer_.SetQualityLevel(c.quality);
    sun.SetEnabled(c.sun);
    engine_.Frame(1 / 60.0f);
    EXPECT_EQ(backend().Counts().shadowPasses, c.shadowPasses);
    EXPECT_EQ(renderer_.Stats().shadowDrawCalls, c.casterDraws);
  }
}

TEST_F(RendererNull, ScreenshotWithoutPixelsFailsWithALogLine) {
  AddCamera({0, 0, 0});
  engine_.Frame(1 / 60.0f);
  Log::Capture log;
  EXPECT_FALSE(renderer_.SaveScreenshot("/tmp/never.png"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Screenshot /tmp/never.png not saved: the null renderer has no pixels"));
}

TEST_F(RendererNull, CanvasDrawsCountAndEmptyAfterTheFrame) {
  AddCamera({0, 0, 0});
  struct Painter : Behaviour {
    // Runs as part of the frame, so the list is filled before the renderer draws it.
    void LateUpdate() override {
      Canvas2D& c = GetEngine().Service<Renderer>()->DrawList2D();
      c.FillRect({0, 0, 10, 10}, kWhite);
      c.DrawTexture(Texture::Solid(kBlack), {10, 10, 10, 10});
    }
  };
  scene().CreateObject("Painter").AddComponent<Painter>();
  engine_.Frame(1 / 60.0f);
  EXPECT_EQ(renderer_.Stats().canvasDrawCalls, 2);
  EXPECT_EQ(backend().Counts().canvasDraws, 2);
  // The frame empties the list, while the statistics keep the count of what was drawn.
  EXPECT_TRUE(renderer_.DrawList2D().Draws().empty());
  EXPECT_EQ(renderer_.DrawList2D().Size(), Vec2(1280, 720));
}

// These tests compare the order of batches and their matrices, so they need the recording backend.
class RendererRecorded : public RecordingRendererFixture {};

TEST_F(RendererRecorded, OpaqueGroupsByMaterialTransparentGoesFarToNear) {
  MeshPtr box = Primitives::Box();
  MaterialPtr a = Material::Create("A"), b = Material::Create("B");
  MaterialPtr glass =
      Material::Create("Glass", {1, 1, 1, 0.5f}, Shading::Lit, BlendMode::AlphaBlend);
  MaterialPtr smoke =
      Material::Create("Smoke", {1, 1, 1, 0.5f}, Shading::Unlit, BlendMode::AlphaBlend);
  AddMesh({0, 0, 10}, box, a);
  AddMesh({1, 0, 11}, box, b);
  AddMesh({2, 0, 12}, box, a);
  // By distance the see-through boxes run smoke 40, glass 30, smoke 20, glass 5, glass 4. The
  // smoke at 20 separates the far glass from the near pair, so they cannot share a draw without
  // breaking the order.
  MeshRenderer& nearGlass = AddMesh({0, 0, 5}, box, glass);
  MeshRenderer& farGlass = AddMesh({0, 0, 30}, box, glass);
  MeshRenderer& midSmoke = AddMesh({0, 0, 20}, box, smoke);
  MeshRenderer& farSmoke = AddMesh({0, 0, 40}, box, smoke);
  MeshRenderer& nearestGlass = AddMesh({0, 0, 4}, box, glass);
  AddCamera({0, 0, 0});
  renderer_.SetQualityLevel(0);
  engine_.Frame(1 / 60.0f);
  ASSERT_EQ(backend().passes.size(), 1u);
  const auto& p = backend().passes[0];
  ASSERT_EQ(p.opaque.size(), 2u);
  EXPECT_EQ(p.opaque[0].material, a.get());
  // The boxes at 10 and 12 share a draw although the box of the other material stands between them
  // at 11. Depth testing makes that harmless for opaque surfaces.
  EXPECT_EQ(p.opaque[0].instances, 2u);
  EXPECT_EQ(p.opaque[1].material, b.get());
  // Far to near; neighbours with one mesh and material still share an instanced draw, whose
  // instances draw in order.
  ASSERT_EQ(p.transparent.size(), 4u);
  const MeshRenderer* order[] = {&farSmoke, &farGlass, &midSmoke, &nearGlass};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(p.transparent[i].material, order[i]->GetMaterial().get());
    EXPECT_EQ(p.transparent[i].models.at(0), order[i]->GetTransform().LocalToWorld());
  }
  // The glass boxes at 5 and 4 are neighbours in the sorted order, so one draw holds both, the
  // farther one first.
  ASSERT_EQ(p.transparent[3].instances, 2u);
  EXPECT_EQ(p.transparent[3].models[1], nearestGlass.GetTransform().LocalToWorld());
}

// Nearer surfaces fill the depth buffer first, so the pixels they hide are never shaded:
// runs of one mesh and material go by their nearest object, their instances near to far.
TEST_F(RendererRecorded, OpaqueRunsDrawFrontToBack) {
  MeshPtr box = Primitives::Box(), ball = Primitives::Sphere();
  MaterialPtr road = Material::Create("Road"), paint = Material::Create("Paint");
  // The far piece is added first, so the order of adding cannot produce the expected result by
  // chance.
  MeshRenderer& farRoad = AddMesh({0, 0, 40}, box, road);
  MeshRenderer& nearRoad = AddMesh({0, 0, 20}, box, road);
  MeshRenderer& car = AddMesh({0, 0, 8}, box, paint);
  // Same paint as the car but another mesh, so it forms a run of its own.
  MeshRenderer& wheel = AddMesh({1, 0, 12}, ball, paint);
  AddCamera({0, 0, 0});
  renderer_.SetQualityLevel(0);
  engine_.Frame(1 / 60.0f);
  ASSERT_EQ(backend().passes.size(), 1u);
  const auto& opaque = backend().passes[0].opaque;
  ASSERT_EQ(opaque.size(), 3u);
  // The runs start at about 8, 12 and 20 m. The road goes last because its nearest piece is at 20,
  // although it also holds the one at 40.
  const MeshRenderer* first[] = {&car, &wheel, &nearRoad};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(opaque[i].models.at(0), first[i]->GetTransform().LocalToWorld()) << i;
  }
  ASSERT_EQ(opaque[2].instances, 2u);
  EXPECT_EQ(opaque[2].models[1], farRoad.GetTransform().LocalToWorld());
}

TEST_F(RendererRecorded, NearestFourPointLightsWithinReach) {
  AddCamera({0, 0, 0});
  Object& sunObject = scene().CreateObject("Sun");
  sunObject.AddComponent<Light>(LightType::Directional, Vec4(1, 0, 0, 1), 2.0f);
  // Deliberately out of order: the nearest four are 5, 10, 20 and 30, so 50 and 400 must be left
  // out.
  const float distances[] = {50, 5, 400, 30, 10, 20};
  for (float d : distances) {
    Object& o = scene().CreateObject("Police light");
    o.GetTransform().SetPosition({0, 0, d});
    Light& l = o.AddComponent<Light>(LightType::Point, Vec4(0, 0, 1, 1), 3.0f);
    l.range = 8;
  }
  engine_.Frame(1 / 60.0f);
  const LightingData& l = backend().passes.at(0).lighting;
  EXPECT_TRUE(l.hasSun);
  // Colour times intensity: red 1 at 2.0 gives (2, 0, 0), just as the blue point lights at 3.0
  // give (0, 0, 3) below.
  EXPECT_EQ(l.sunColor, Vec3(2, 0, 0));
  ASSERT_EQ(l.pointCount, 4);
  const float expected[] = {5, 10, 20, 30};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(l.points[size_t(i)].position.z, expected[i]);
    EXPECT_EQ(l.points[size_t(i)].color, Vec3(0, 0, 3));
  }
}

TEST_F(RendererRecorded, MirroredPiecesKeepTheirFrontsWhenMerged) {
  MaterialPtr m = Material::Create("Road");
  MeshRenderer& normal = AddMesh({0, 0, 10}, Primitives::Box(), m, true);
  MeshRenderer& mirrored = AddMesh({4, 0, 10}, Primitives::Box(), m, true);
  // A negative scale on one axis turns the winding round, so merging has to reverse the triangles
  // of this piece or its faces would point inwards. It is set before the first frame, when the
  // pieces are merged.
  mirrored.GetTransform().SetLocalScale({-1, 1, 1});
  AddCamera({0, 0, 0});
  renderer_.SetQualityLevel(0);
  engine_.Frame(1 / 60.0f);
  const auto& p = backend().passes.at(0);
  // One batch proves that both boxes went into the same mesh; drawn separately, they would not
  // test the merging.
  ASSERT_EQ(p.opaque.size(), 1u);
  const Mesh& merged = *p.opaque[0].mesh;
  // Every merged triangle still faces out of its box.
  std::span<const Vec3> v = merged.Vertices();
  std::span<const uint32_t> t = merged.Triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    Vec3 centre = (a + b + c) / 3.0f;
    // The boxes stand at x = 0 and x = 4, so the midpoint 2 tells which one a triangle came from.
    // The merged vertices are compared as world positions, with no model matrix applied.
    Vec3 boxCentre =
        centre.x > 2.0f ? mirrored.GetTransform().Position() : normal.GetTransform().Position();
    // On a convex box the line from the box centre to a face points outwards, so a correctly wound
    // triangle gives a positive product.
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), centre - boxCentre), 0.0f) << "triangle " << i / 3;
  }
}

TEST_F(RendererRecorded, ParticlesAndTextsBecomeStreamDrawsPerPass) {
  // Default options keep the font path that the fixture clears; the label needs a font to be
  // drawn.
  RendererOptions withFont;
  Renderer texts(std::make_unique<RecordingBackend>(), withFont);
  // The fixture's renderer makes way first, so that the components below sign in to the second
  // one.
  renderer_.Uninstall();
  texts.Install(engine_);
  AddCamera({0, 0, 0});
  Object& fx = scene().CreateObject("Sparkles");
  fx.GetTransform().SetPosition({0, 0, 10});
  ParticleSettings s;
  s.rateOverTime = 0;
  s.bursts = {{0.0f, 12}};
  s.startLifetime = {5, 5};
  fx.AddComponent<ParticleSystem>(s);
  Object& label = scene().CreateObject("Rank");
  label.GetTransform().SetPosition({0, 2, 10});
  label.AddComponent<TextMesh>("1st");
  engine_.Frame(1 / 60.0f);
  // The helper backend() would return the fixture's own backend, which saw none of this frame.
  auto& rec = static_cast<RecordingBackend&>(texts.Backend());
  const auto& p = rec.passes.at(0);
  ASSERT_EQ(p.streams.size(), 2u);
  EXPECT_FALSE(p.streams[0].distanceField);
  // Each particle is a quad of 4 vertices and 6 indices, so 12 particles use 72 indices. The three
  // letters of the label add 18, and together they take 15 * 4 = 60 vertices.
  EXPECT_EQ(p.streams[0].indexCount, 12u * 6u);
  EXPECT_EQ(p.streams[0].blend, BlendMode::Additive);
  EXPECT_TRUE(p.streams[1].distanceField);
  EXPECT_EQ(p.streams[1].indexCount, 3u * 6u);
  EXPECT_EQ(p.streamVertices, (12u + 3u) * 4u);
  EXPECT_EQ(texts.Stats().particles, 12);
  EXPECT_EQ(texts.Stats().textMeshes, 1);
  // This renderer is a local and is destroyed before the fixture's engine, so it has to sign off
  // while both still exist.
  texts.Uninstall();
}

}  // namespace
}  // namespace sr::test
