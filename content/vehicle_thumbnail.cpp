#include "content/vehicle_thumbnail.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "content/vehicle_models.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "vehicles/biker.h"
#include "vehicles/ik_animator.h"
#include "vehicles/police_lights1.h"

namespace sr {
namespace {

// Where the thumbnail camera stands: looking along `view`, back just far enough that every
// point of `points` lies inside `fill` of the picture, with the outline centred in it (the
// target shifts across the view until its extremes balance; the fov is narrow, so a few
// rounds settle it).
struct ThumbnailFraming {
  Vec3 eye{0.0f};
  float nearest = 0.0f;  // depth of the nearest and farthest point from the eye, metres
  float farthest = 0.0f;
};

ThumbnailFraming FrameThumbnail(const std::vector<Vec3>& points, Quat view, float fovDegrees,
                                float aspect, float fill) {
  const Vec3 right = view * kRight, up = view * kUp, forward = view * kForward;
  const float tanV = std::tan(0.5f * fovDegrees * kDegToRad) * std::clamp(fill, 0.1f, 1.0f);
  const float tanH = tanV * aspect;
  Vec3 middle(0.0f);
  for (Vec3 p : points) middle += p;
  middle /= float(points.size());
  Vec3 target = middle;
  float distance = 0.0f;
  for (int round = 0; round < 4; ++round) {
    distance = 0.0f;
    for (Vec3 p : points) {
      const Vec3 d = p - target;
      const float z = glm::dot(d, forward);
      distance = std::max({distance, std::abs(glm::dot(d, right)) / tanH - z,
                           std::abs(glm::dot(d, up)) / tanV - z});
    }
    Vec2 lo(FLT_MAX), hi(-FLT_MAX);
    for (Vec3 p : points) {
      const Vec3 d = p - target;
      const float depth = std::max(glm::dot(d, forward) + distance, 1e-3f);
      const Vec2 s{glm::dot(d, right) / depth, glm::dot(d, up) / depth};
      lo = glm::min(lo, s);
      hi = glm::max(hi, s);
    }
    const Vec2 off = 0.5f * (lo + hi) * distance;
    target += right * off.x + up * off.y;
  }
  ThumbnailFraming out;
  out.eye = target - forward * distance;
  out.nearest = FLT_MAX;
  out.farthest = 0.0f;
  for (Vec3 p : points) {
    const float depth = glm::dot(p - out.eye, forward);
    out.nearest = std::min(out.nearest, depth);
    out.farthest = std::max(out.farthest, depth);
  }
  return out;
}

// Removes the thumbnail studio once its camera has drawn: the first late-frame pass comes
// before the first render, so at the second the picture is in the texture.
class ThumbnailStudio : public Behaviour {
 public:
  Camera* camera = nullptr;

  void LateUpdate() override {
    if (++lateFrames_ < 2) return;
    if (camera) camera->SetEnabled(false);
    GetObject().Destroy();
  }

 private:
  int lateFrames_ = 0;
};

}  // namespace

TexturePtr RenderVehicleThumbnail(Scene& scene, const VehicleSpec& spec,
                                  const ThumbnailOptions& options) {
  Renderer* renderer = scene.GetEngine().Service<Renderer>();
  if (!renderer || renderer->Backend().Name() == "null") return nullptr;
  TexturePtr texture =
      Texture::CreateRenderTarget(options.width, options.height, "Thumbnail/" + spec.name);
  if (!texture) return nullptr;  // the size was refused, with an error line

  Scene::BuildScope scope(scene);
  Object& studio = scene.CreateObject("ThumbnailStudio/" + spec.name);
  studio.GetTransform().SetPosition(options.studio);
  const VehicleModel model = BuildVehicleModel(scene, &studio, spec);
  // Nothing in the shot should move: the rider keeps its built pose, the lights stay lit.
  if (model.policeLights) model.policeLights->SetEnabled(false);
  if (model.riderAnimator) model.riderAnimator->SetEnabled(false);

  std::vector<MeshRenderer*> renderers;
  studio.GetComponentsInChildren(renderers, true);
  // Framed on the parts' vertices: a box around a wheel reaches past its tyre.
  std::vector<Vec3> points;
  for (const MeshRenderer* r : renderers) {
    if (!r->GetMesh()) continue;
    const Mat4& toWorld = r->GetTransform().LocalToWorld();
    for (Vec3 v : r->GetMesh()->Vertices()) points.push_back(Vec3(toWorld * Vec4(v, 1.0f)));
  }
  if (points.empty()) points.push_back(options.studio);
  Object& cameraObject = scene.CreateObject("Camera", &studio);
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.fieldOfView = 30.0f;
  camera.targetTexture = texture;
  camera.clearFlags = CameraClear::SolidColor;
  camera.backgroundColor = options.background;
  const Quat view = QuatFromEuler({options.pitch, 180.0f + options.yaw, 0.0f});
  const ThumbnailFraming framing = FrameThumbnail(
      points, view, camera.fieldOfView, float(options.width) / float(options.height), options.fill);
  cameraObject.GetTransform().SetPosition(framing.eye);
  cameraObject.GetTransform().SetRotation(view);
  camera.nearClip = std::max(0.05f, framing.nearest - 0.5f);
  camera.farClip = framing.farthest + 0.5f;
  studio.AddComponent<ThumbnailStudio>().camera = &camera;
  return texture;
}

}  // namespace sr
