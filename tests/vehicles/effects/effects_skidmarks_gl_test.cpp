// Skid marks as the player sees them: dark strips on the ground, fading with intensity,
// drawn through the GL backend under SDL's offscreen driver (skipped without a GL context).

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "tests/support/gl_fixture.h"
#include "vehicles/skidmarks1.h"

namespace sr::test {
namespace {

class SkidmarksGl : public GlFixture {
 protected:
  Scene& scene() { return engine_.Scenes().Active(); }
};

TEST_F(SkidmarksGl, StripsAreDarkOnTheGroundAndFadeWithIntensity) {
  const Vec4 ground{0.8f, 0.8f, 0.8f, 1.0f};
  Object& plane = scene().CreateObject("Ground");
  plane.AddComponent<MeshRenderer>(Primitives::Plane(40, 40, 1),
                                   Material::Create("Ground", ground, Shading::Unlit));
  Object& cam = scene().CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetPosition({0.0f, 6.0f, 0.0f});
  cam.GetTransform().LookAt({0.0f, 0.0f, 0.0f}, kForward);
  Camera& camera = cam.AddComponent<Camera>();

  // The manager, with the material it picks when the scene gives none.
  Object& o = scene().CreateObject("Skidmarks");
  o.GetTransform().SetPosition({3.0f, 0.0f, 3.0f});
  o.AddComponent<MeshRenderer>();
  Skidmarks1& marks = o.AddComponent<Skidmarks1>();
  engine_.RunFrames(1);  // moves the manager to the origin

  // Two strips heading +z, wider than the default so they cover whole pixels: full at x = -1,
  // half at x = +1.
  marks.markWidth = 0.6f;
  for (float x : {-1.0f, 1.0f}) {
    int32_t last = -1;
    for (int i = 0; i < 8; ++i)
      last =
          marks.AddSkidMark({x, 0.0f, -2.0f + 0.5f * float(i)}, kUp, x < 0.0f ? 1.0f : 0.5f, last);
  }
  engine_.RunFrames(1);
  Grab();

  const Vec3 full = camera.WorldToScreenPoint({-1.0f, 0.0f, 0.5f});
  const Vec3 half = camera.WorldToScreenPoint({1.0f, 0.0f, 0.5f});
  const Vec3 bare = camera.WorldToScreenPoint({0.0f, 0.0f, 0.5f});
  const Vec3 beforeStart = camera.WorldToScreenPoint({-1.0f, 0.0f, -2.6f});
  EXPECT_TRUE(ColorNear(At(full), {0.0f, 0.0f, 0.0f, 1.0f}, 0.02f));
  EXPECT_TRUE(ColorNear(At(half), ground * 0.5f, 0.02f));
  EXPECT_TRUE(ColorNear(At(bare), ground, 0.02f));
  EXPECT_TRUE(ColorNear(At(beforeStart), ground, 0.02f));
}

}  // namespace
}  // namespace sr::test
