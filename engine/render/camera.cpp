/*
 * Derives a camera's matrices from its transform and lens settings, and uses them to convert
 * points between world, viewport and pixels. The projection methods share ViewMatrix,
 * ProjectionMatrix and the viewport's pixel size. Enabling adds the camera to the renderer
 * service; disabling or destroying it removes it from the renderer held in slot_.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace sr {

Camera::~Camera() {
  if (slot_.renderer) slot_.renderer->Remove(this);
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Unscaled pose; mirroring z turns our +z-forward frame into GL's -z-forward one.
  Mat4 pose = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  // The inverse pose runs first, then z flips: a point 5 m ahead ends at z = -5, hence the negated
  // view.z in WorldToViewportPoint.
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  float fov = glm::clamp(fieldOfView, 1.0f, 179.0f) * kDegToRad;
  float n = glm::max(nearClip, 1e-4f);
  float f = glm::max(farClip, n + 1e-3f);
  return glm::perspective(fov, glm::max(aspect, 1e-4f), n, f);
}

Vec2 Camera::TargetSize() const {
  if (targetTexture) return targetTexture->Size();
  if (Renderer* r = GetEngine().Service<Renderer>()) return r->ScreenSize();
  return {1280.0f, 720.0f};
}

Vec2 Camera::PixelSize() const {
  // At least one pixel per axis keeps Aspect and ScreenPointToRay from dividing by zero.
  return glm::max(TargetSize() * Vec2(viewport.width, viewport.height), Vec2(1.0f));
}

float Camera::Aspect() const {
  Vec2 s = PixelSize();
  return s.x / s.y;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
  Vec4 clip = ProjectionMatrix(Aspect()) * view;
  // Guards points in the camera's own plane. Points behind keep a negative w, which mirrors x and
  // y, so check the sign of the returned z.
  float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  Vec2 ndc = Vec2(clip) / w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  Vec2 p = viewport.Min() * TargetSize() + Vec2(v) * PixelSize();
  return {p.x, p.y, v.z};
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
  Vec2 local = pixel - viewport.Min() * TargetSize();
  Vec2 ndc = local / PixelSize() * 2.0f - 1.0f;
  Mat4 inv = glm::inverse(ProjectionMatrix(Aspect()) * ViewMatrix());
  // GL depth runs from -1 at the near plane to 1 at the far plane; dividing by w afterwards undoes
  // the perspective.
  Vec4 nearP = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farP = inv * Vec4(ndc, 1.0f, 1.0f);
  Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
  return {a, glm::normalize(b - a)};
}

Camera* Camera::Main(const Engine& engine) {
  Renderer* r = engine.Service<Renderer>();
  return r ? r->MainCamera() : nullptr;
}

void Camera::OnEnable() {
  if (Renderer* r = GetEngine().Service<Renderer>()) r->Add(this);
}

void Camera::OnDisable() {
  if (slot_.renderer) slot_.renderer->Remove(this);
}

}  // namespace sr
