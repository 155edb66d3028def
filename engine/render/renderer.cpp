/*
 * Turns the live render components into the batches, streams and matrices the backend draws.
 * Components sign in to and out of registries by kind. Each frame Render steps the particles,
 * refreshes the static batches, orders the cameras and, for each one, works out view and lighting,
 * draws the sun's shadows if it is the chosen camera, then draws its pass. All passes share the
 * same instance, stream and item buffers, so the spans given to the backend go stale when the next
 * pass starts. EndFrame follows Render, because it lays the canvas over the finished scene before
 * presenting.
 */
#include "engine/render/renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/static_batcher.h"
#include "engine/render/text_mesh.h"
#include "engine/storage/files.h"

namespace sr {

// A candidate draw of the current pass. Everything is borrowed: `model` in particular must stay
// valid and unchanged until the matrix is copied into an instance.
struct Renderer::DrawItem {
  const Mesh* mesh;
  const Material* material;
  const Mat4* model;
  float distance;
  bool mirrored;
};

// One camera's view, worked out once by MakeView and then read by culling, lighting, shadows and
// billboards. Each plane holds an inward unit normal in xyz and its offset in w, so a dot product
// gives metres inside the plane.
struct Renderer::PassView {
  Vec3 position{0.0f};
  Vec3 forward{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
  Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
  Vec4 planes[6];
  float drawDistance = 0.0f;
  float aspect = 1.0f;
  float fovY = 1.0f;
  uint32_t mask = 0xFFFFFFFFu;
};

namespace {

// Static batches point at this very object, and MakeInstance recognises it by address, so a copy
// of it would lose the shortcut there.
const Mat4 kIdentity{1.0f};

// Draws that may share an instanced draw sit together: material, mesh, then winding.
bool OpaqueBefore(const auto& a, const auto& b) {
  if (a.material->Id() != b.material->Id()) return a.material->Id() < b.material->Id();
  if (a.mesh->Id() != b.mesh->Id()) return a.mesh->Id() < b.mesh->Id();
  return a.mirrored < b.mirrored;
}

// A layer outside 0..31 is in no mask; testing the range first also avoids an undefined shift. A
// mask of 5 (binary 101) shows layers 0 and 2.
bool InLayer(uint32_t mask, int layer) {
  return layer >= 0 && layer < 32 && (mask >> layer & 1u);
}

InstanceData MakeInstance(const Mat4& model) {
  InstanceData d;
  d.model = model;
  if (&model != &kIdentity) {
    // The inverse transpose keeps normals at right angles to their surface under uneven scale: a
    // scale of (2, 1, 1) gives normals a scale of (0.5, 1, 1). For kIdentity the defaults of
    // InstanceData are already right.
    glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
    for (int i = 0; i < 3; ++i) d.normal[i] = Vec4(n[i], 0.0f);
  }
  return d;
}

TexturePtr SoftDot() {
  constexpr int kSize = 32;
  std::vector<uint8_t> px(size_t(kSize * kSize * 4));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Pixel centres are mapped to -1..1, so the dot is symmetrical: x = 0 gives 0.5 / 32 * 2 - 1
      // = -0.96875 and x = 31 gives 0.96875.
      Vec2 d = (Vec2(float(x), float(y)) + 0.5f) / float(kSize) * 2.0f - 1.0f;
      float a = glm::clamp(1.0f - glm::length(d), 0.0f, 1.0f);
      uint8_t* p = &px[size_t((y * kSize + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      // Squaring makes the fade towards the rim softer, and the 0.5 rounds to nearest: halfway
      // out, a = 0.5 gives 0.25 * 255 + 0.5 = 64.25, stored as 64.
      p[3] = uint8_t(a * a * 255.0f + 0.5f);
    }
  TexturePtr t = Texture::Create(kSize, kSize, TextureFormat::Rgba8, px, "Particle");
  t->wrap = TextureWrap::Clamp;
  return t;
}

}  // namespace

// An item that already sits in a registry is left alone, so signing in twice changes nothing. The
// slot keeps the index that Remove needs to find the item without a search.
template <class T>
void Renderer::Registry<T>::Add(T* item, Renderer* owner, uint64_t serial) {
  if (item->slot_.renderer) return;
  item->slot_ = {owner, int(items.size()), serial};
  items.push_back(item);
}

// Removes in constant time by moving the last item into the gap, so the registry does not stay in
// order of registration. Code that needs that order compares serials instead.
template <class T>
void Renderer::Registry<T>::Remove(T* item) {
  int i = item->slot_.index;
  // An item that never signed in has index -1; comparing the stored pointer also turns away an
  // index that belongs to another registry.
  if (i < 0 || size_t(i) >= items.size() || items[size_t(i)] != item) return;
  items[size_t(i)] = items.back();
  items[size_t(i)]->slot_.index = i;
  items.pop_back();
  // Cleared last, because when the item is itself the last in the list, the move above has just
  // written its index again.
  item->slot_ = {};
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend, RendererOptions options)
    : backend_(std::move(backend)),
      options_(std::move(options)),
      presets_(DefaultQualityPresets()),
      batcher_(std::make_unique<StaticBatcher>()) {
  // A level out of range in the options is logged and leaves the member's initial value in place.
  SetQualityLevel(options_.qualityLevel);
  if (!options_.fontPath.empty()) font_ = Font::Load(options_.fontPath);
  particleMaterial_ =
      Material::Create("Default particle", kWhite, Shading::Unlit, BlendMode::Additive);
  particleMaterial_->SetMainTexture(SoftDot());
  // The passes empty these buffers with clear(), which keeps their capacity, so after warming up a
  // frame of usual size allocates little or nothing here.
  for (auto* v : {&opaqueItems_, &transparentItems_}) v->reserve(1024);
  for (auto* v : {&opaqueBatches_, &transparentBatches_, &casterBatches_, &sortedBatches_})
    v->reserve(512);
  batchOrder_.reserve(512);
  cameraOrder_.reserve(16);
  instances_.reserve(2048);
  streamVertices_.reserve(8192);
  streamIndices_.reserve(12288);
  streams_.reserve(128);
  sortScratch_.reserve(256);
  lines_.reserve(8);
  quads_.reserve(128);
}

// Signs everything out, so that neither the components' slots nor the engine keep a pointer to a
// renderer that is gone.
Renderer::~Renderer() {
  Uninstall();
}

// Installing on the same engine again does nothing; installing on another first leaves the old
// one, since a renderer serves one engine at a time.
void Renderer::Install(Engine& engine) {
  if (engine_ == &engine) return;
  if (engine_) Uninstall();
  engine_ = &engine;
  engine.AddSubsystem(*this);
  engine.Provide<Renderer>(this);
  // Components that went live before the renderer arrived are picked up here; Add ignores those
  // that have signed in already.
  SignInLiveComponents(engine);
}

void Renderer::Uninstall() {
  if (!engine_) return;
  SignOutAll();
  engine_->RemoveSubsystem(*this);
  // Another renderer may have been provided in the meantime, so the service is withdrawn only if
  // it is still this one.
  if (engine_->Service<Renderer>() == this) engine_->Provide<Renderer>(nullptr);
  engine_ = nullptr;
}

void Renderer::SignInLiveComponents(Engine& engine) {
  std::vector<Component*> found;
  for (Scene* scene : {&engine.Scenes().Persistent(), &engine.Scenes().Active()}) {
    found.clear();
    scene->FindComponents(found);
    for (Component* c : found) {
      if (!c->IsActiveAndEnabled() || c->IsDestroyed()) continue;
      if (auto* m = dynamic_cast<MeshRenderer*>(c)) Add(m);
      if (auto* cam = dynamic_cast<Camera*>(c)) Add(cam);
      if (auto* l = dynamic_cast<Light*>(c)) Add(l);
      if (auto* p = dynamic_cast<ParticleSystem*>(c)) Add(p);
      if (auto* t = dynamic_cast<TextMesh*>(c)) Add(t);
    }
  }
}

// Resets the slots as well as the lists. A component whose slot still named this renderer would be
// refused by the next renderer's Add.
void Renderer::SignOutAll() {
  auto clear = [](auto& registry) {
    for (auto* item : registry.items) item->slot_ = {};
    registry.items.clear();
  };
  clear(cameras_);
  clear(dynamic_);
  clear(statics_);
  clear(lights_);
  clear(particles_);
  clear(texts_);
  staticDirty_ = true;
}

// Static renderers are drawn through the batcher, so a change among them marks the batches for
// rebuilding at the next Render. `static_` must have the same value at Remove as it had here,
// because it picks the registry there too.
void Renderer::Add(MeshRenderer* r) {
  if (r->static_) {
    statics_.Add(r, this, nextSerial_++);
    staticDirty_ = true;
  } else {
    dynamic_.Add(r, this, nextSerial_++);
  }
}

void Renderer::Remove(MeshRenderer* r) {
  // Without this test, a renderer that does not hold the component would still mark its static
  // batches dirty.
  if (r->slot_.renderer != this) return;
  if (r->static_) {
    statics_.Remove(r);
    staticDirty_ = true;
  } else {
    dynamic_.Remove(r);
  }
}

void Renderer::Add(Camera* c) {
  cameras_.Add(c, this, nextSerial_++);
}
void Renderer::Remove(Camera* c) {
  cameras_.Remove(c);
}
void Renderer::Add(Light* l) {
  lights_.Add(l, this, nextSerial_++);
}
void Renderer::Remove(Light* l) {
  lights_.Remove(l);
}
void Renderer::Add(ParticleSystem* p) {
  particles_.Add(p, this, nextSerial_++);
}
void Renderer::Remove(ParticleSystem* p) {
  particles_.Remove(p);
}
void Renderer::Add(TextMesh* t) {
  texts_.Add(t, this, nextSerial_++);
}
void Renderer::Remove(TextMesh* t) {
  texts_.Remove(t);
}

void Renderer::SetQualityLevel(int level) {
  if (level < 0 || level > 2) {
    Log::Error("Quality level {} is not 0, 1 or 2; keeping {}", level, qualityLevel_);
    return;
  }
  qualityLevel_ = level;
}

// The tagged camera that registered first wins. Serials decide, not list order, since removing any
// camera may reshuffle the list. Null when no live camera has the tag.
Camera* Renderer::MainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_.items)
    if (c->GetObject().CompareTag("MainCamera") && (!best || c->slot_.serial < best->slot_.serial))
      best = c;
  return best;
}

// Chosen like the main camera: the directional light that registered first. Further directional
// lights add nothing to the picture, as MakeLighting takes only this one and point lights.
Light* Renderer::Sun() const {
  Light* best = nullptr;
  for (Light* l : lights_.items)
    if (l->type == LightType::Directional && (!best || l->slot_.serial < best->slot_.serial))
      best = l;
  return best;
}

Vec2 Renderer::ScreenSize() const {
  return Vec2(backend_->ScreenSize());
}

void Renderer::BeginFrame(Engine& /*engine*/) {
  // The canvas takes the screen size once per frame, so 2D drawing has to come after this and
  // before EndFrame.
  canvas_.Begin(ScreenSize());
}

Renderer::PassView Renderer::MakeView(const Camera& camera) const {
  PassView v;
  const Transform& t = camera.GetTransform();
  Quat rot = t.Rotation();
  v.position = t.Position();
  v.forward = rot * kForward;
  v.right = rot * kRight;
  v.up = rot * kUp;
  v.aspect = camera.Aspect();
  // Kept within 1..179 degrees so that the tangent of half the angle, which DrawShadows takes,
  // stays positive and finite.
  v.fovY = glm::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDegToRad;
  v.view = camera.ViewMatrix();
  v.projection = camera.ProjectionMatrix(v.aspect);
  v.viewProjection = v.projection * v.view;
  v.drawDistance = std::min(Quality().drawDistance, camera.farClip);
  v.mask = camera.cullingMask;
  // Frustum planes from the rows of the clip matrix, normals pointing inwards.
  const Mat4& m = v.viewProjection;
  // GLM stores matrices by column, so m[c][i] is row i of column c and a row has to be gathered
  // from all four columns.
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A point is in view when -w <= x, y, z <= w in clip space. Each half of that is a plane: w + x
  // >= 0 is row 3 plus row 0. The order is left, right, bottom, top, near, far.
  const Vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  // Dividing by the normal's length turns the plane value into metres, which Visible needs to
  // compare it with a radius.
  for (int i = 0; i < 6; ++i) v.planes[i] = planes[i] / glm::length(Vec3(planes[i]));
  return v;
}

// Tests a sphere, first against the draw distance (measured to its nearest point), then against
// each plane. With radius 2, a centre 1.5 m outside a plane is kept and one 2.5 m outside is
// dropped. A sphere just off a corner of the view may pass, which costs a draw but loses nothing
// visible.
bool Renderer::Visible(const PassView& view, Vec3 centre, float radius) const {
  if (glm::distance(centre, view.position) - radius > view.drawDistance) return false;
  for (const Vec4& p : view.planes)
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
  return true;
}

// After this, instance and index numbers start from 0 again. The batch lists are not cleared here:
// BuildBatches and DrawShadows do that for the ones they fill.
void Renderer::ResetPassBuffers() {
  instances_.clear();
  streamVertices_.clear();
  streamIndices_.clear();
  streams_.clear();
  opaqueItems_.clear();
  transparentItems_.clear();
}

// Fills the opaque and transparent lists with what this camera can see. Both lists must be empty
// on entry, as items are only appended.
void Renderer::CollectItems(const PassView& view) {
  for (const StaticBatch& b : batcher_->Batches()) {
    if (!InLayer(view.mask, b.layer) || !Visible(view, b.centre, b.radius)) continue;
    ++stats_.staticBatchesDrawn;
    DrawItem item{b.mesh.get(), b.material.get(), &kIdentity,
                  glm::distance(b.centre, view.position), false};
    (b.material->Transparent() ? transparentItems_ : opaqueItems_).push_back(item);
  }
  for (MeshRenderer* r : dynamic_.items) {
    const Mesh* mesh = r->GetMesh().get();
    const Material* material = r->GetMaterial().get();
    if (!mesh || !material || !InLayer(view.mask, r->GetObject().Layer())) continue;
    if (mesh->IndexCount() == 0 || !mesh->Validate()) continue;
    const Mat4& model = r->GetTransform().LocalToWorld();
    Bounds world = mesh->LocalBounds().Transformed(model);
    Vec3 centre = world.Center();
    if (!Visible(view, centre, glm::length(world.Extents()))) {
      ++stats_.culledRenderers;
      continue;
    }
    ++stats_.visibleRenderers;
    // A negative determinant means the matrix flips handedness: a scale of (-1, 1, 1) gives -1 and
    // is mirrored, while (-1, -1, 1) gives 1 and is only a half turn.
    DrawItem item{mesh, material, &model, glm::distance(centre, view.position),
                  glm::determinant(glm::mat3(model)) < 0.0f};
    (material->Transparent() ? transparentItems_ : opaqueItems_).push_back(item);
  }
}

// Sorts the items, appends their instance data and merges neighbours with the same mesh, material
// and winding into one draw. The depth buffer lets opaque items be regrouped freely. Transparent
// ones must stay far to near, so they merge only where equal ones happen to be neighbours. Both
// kinds append to the same instance buffer, so it is not cleared here.
void Renderer::BuildBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& out,
                            bool opaque) {
  if (opaque) {
    // Near to far within each run of one mesh and material.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.material != b.material || a.mesh != b.mesh || a.mirrored != b.mirrored)
        return OpaqueBefore(a, b);
      return a.distance < b.distance;
    });
  } else {
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.distance != b.distance) return a.distance > b.distance;
      return OpaqueBefore(a, b);
    });
  }
  out.clear();
  for (const DrawItem& item : items) {
    uint32_t at = uint32_t(instances_.size());
    instances_.push_back(MakeInstance(*item.model));
    // An instanced draw reads one unbroken range, so an item can only join the batch that ends
    // where its own data begins. Items A, A, B in an empty buffer give A with first 0 and count 2,
    // then B with first 2 and count 1.
    if (!out.empty()) {
      DrawBatch& last = out.back();
      if (last.mesh == item.mesh && last.material == item.material &&
          last.mirrored == item.mirrored && last.firstInstance + last.instanceCount == at) {
        ++last.instanceCount;
        continue;
      }
    }
    out.push_back({item.mesh, item.material, at, 1, item.mirrored});
    // The items of a run are sorted near to far, so the item that opens a batch gives the batch's
    // nearest distance.
    if (opaque) batchOrder_.push_back({item.distance, int(out.size() - 1)});
  }
  if (opaque) {
    // Runs draw front to back (by their nearest object), so nearer surfaces fill the depth
    // buffer first and the pixels they hide are never shaded.
    std::sort(batchOrder_.begin(), batchOrder_.end(), [](const Sortable& a, const Sortable& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
    });
    sortedBatches_.clear();
    for (const Sortable& s : batchOrder_) sortedBatches_.push_back(out[size_t(s.index)]);
    // Only the draws change order; the instances stay put, since each batch carries its own
    // firstInstance. Swapping keeps both allocations for later passes.
    out.swap(sortedBatches_);
    batchOrder_.clear();
  }
  for (const DrawBatch& b : out)
    stats_.triangles += int64_t(b.mesh->IndexCount() / 3) * b.instanceCount;
  stats_.drawCalls += int(out.size());
}

LightingData Renderer::MakeLighting(const PassView& view, const Light* sun) const {
  LightingData l;
  l.ambient = settings_.ambient;
  l.fog = settings_.fog;
  if (sun) {
    l.hasSun = true;
    l.sunDirection = sun->Direction();
    l.sunColor = Vec3(sun->color) * sun->intensity;
  }
  // The nearest point lights whose reach comes within the draw distance.
  float nearest[kMaxPointLights];
  for (Light* p : lights_.items) {
    if (p->type != LightType::Point) continue;
    Vec3 pos = p->GetTransform().Position();
    // Distance to the edge of the light's reach, negative when the camera is inside it. A light 30
    // m off with range 10 scores 20 and comes before one 25 m off with range 2, which scores 23.
    float d = glm::distance(pos, view.position) - p->range;
    if (d > view.drawDistance) continue;
    int slot = l.pointCount;
    // When all slots are taken, the last one holds the farthest light kept, and only a strictly
    // nearer light may replace it.
    if (slot == kMaxPointLights) {
      if (d >= nearest[kMaxPointLights - 1]) continue;
      slot = kMaxPointLights - 1;
    } else {
      ++l.pointCount;
    }
    // Shifts farther lights down to keep both arrays sorted near to far. With 5, 9, 12 and 20
    // held, a new 7 drops the 20 and leaves 5, 7, 9, 12.
    while (slot > 0 && nearest[slot - 1] > d) {
      nearest[slot] = nearest[slot - 1];
      l.points[size_t(slot)] = l.points[size_t(slot - 1)];
      --slot;
    }
    nearest[slot] = d;
    l.points[size_t(slot)] = {pos, std::max(p->range, 1e-3f), Vec3(p->color) * p->intensity};
  }
  return l;
}

// For each cascade, fits a box in the sun's view, gathers the casters that touch it and writes the
// matching lookup matrix into `lighting`. It must run before DrawCamera for the same view: that
// call copies `lighting` into its pass and reuses the buffers filled here.
void Renderer::DrawShadows(const PassView& view, LightingData& lighting) {
  const QualityPreset& q = Quality();
  const int size = q.shadowMapSize;
  const int count = std::clamp(q.shadowCascades, 1, kMaxShadowCascades);
  const float dist = std::min(q.shadowDistance, view.drawDistance);
  const float tanY = std::tan(view.fovY * 0.5f), tanX = tanY * view.aspect;
  // Distance from the view axis to a corner of the view, per metre ahead.
  const float spread = std::sqrt(tanX * tanX + tanY * tanY);
  const Vec3 dir = lighting.sunDirection;
  // lookAt breaks down when its up vector is parallel to the view direction, so a sun within about
  // 8 degrees of vertical uses another axis.
  const Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kUp;
  // Looks from the world origin, not the camera, so these axes and the texel grid snapped to below
  // stay fixed while the camera moves.
  const Mat4 axes = glm::lookAt(Vec3(0.0f), dir, up);
  const Mat4 toTexture =
      glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));

  ShadowPass pass;
  pass.mapSize = size;
  pass.cascadeCount = count;
  ResetPassBuffers();
  casterBatches_.clear();
  // One entry more than there are cascades, so that the casters of cascade c are those from entry
  // c up to entry c + 1.
  std::array<size_t, kMaxShadowCascades + 1> firstCaster{};
  for (int c = 0; c < count; ++c) {
    // Cascade c shows the view from the camera out to `reach`: the smallest sphere around
    // that part (centred on its far end for a view wider than 90 degrees across the
    // corners). Unlike a box fitted to it, the sphere keeps its size as the camera turns, so
    // texels do not crawl along shadow edges when it does.
    float reach = c + 1 < count ? dist * std::clamp(q.shadowSplit, 0.05f, 1.0f) : dist;
    // The sphere passes through the camera and the far corners. With reach 40 and spread 0.5, the
    // centre is 40 * 1.25 * 0.5 = 25 m ahead and the radius is 25; a far corner lies 15 m beyond
    // the centre and 20 m aside, which is also 25 m away.
    float ahead = spread >= 1.0f ? reach : reach * (1.0f + spread * spread) * 0.5f;
    float radius = spread >= 1.0f ? reach * spread : ahead;
    Vec3 centre = view.position + view.forward * ahead;
    // Snap the centre to whole texels so the map does not shimmer as the camera moves.
    float texel = 2.0f * radius / float(size);
    Vec3 local = Vec3(axes * Vec4(centre, 1.0f));
    // Only the two axes across the map are snapped; depth along the sunlight does not affect where
    // texels fall. With a texel of 0.5, x = 3.7 becomes 3.5.
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = Vec3(glm::inverse(axes) * Vec4(local, 1.0f));
    // Reach far back towards the sun so tall casters outside the view still cast into it.
    float back = radius + 150.0f;
    // With radius 25 the eye stands 175 m towards the sun and the box is 200 m deep: the sphere
    // fills depths 150 to 200, and casters in the 150 m before it are still caught.
    Mat4 lightView = glm::lookAt(centre - dir * back, centre, up);
    Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
    Mat4 viewProj = lightProj * lightView;
    // The sun's view looks along -z, so -p.z is the depth ahead. The box is widened by the
    // object's radius on every side, so one that only reaches into it counts.
    auto inBox = [&](Vec3 p, float r) {
      p = Vec3(lightView * Vec4(p, 1.0f));
      return std::abs(p.x) <= radius + r && std::abs(p.y) <= radius + r && -p.z >= -r &&
             -p.z <= back + radius + r;
    };
    // The opaque list serves as scratch space for each cascade in turn. The instances are not
    // cleared with it, because the batches of all cascades index into one buffer.
    opaqueItems_.clear();
    for (const StaticBatch& b : batcher_->Batches())
      if (b.castShadows && !b.material->Transparent() && inBox(b.centre, b.radius))
        opaqueItems_.push_back({b.mesh.get(), b.material.get(), &kIdentity, 0.0f, false});
    // Neither the camera's frustum nor its layer mask is tested here, so an object the camera does
    // not show can still throw a shadow into its view.
    for (MeshRenderer* r : dynamic_.items) {
      const Mesh* mesh = r->GetMesh().get();
      const Material* material = r->GetMaterial().get();
      if (!r->castShadows || !mesh || !material || material->Transparent()) continue;
      if (mesh->IndexCount() == 0 || !mesh->Validate()) continue;
      const Mat4& model = r->GetTransform().LocalToWorld();
      Bounds world = mesh->LocalBounds().Transformed(model);
      if (!inBox(world.Center(), glm::length(world.Extents()))) continue;
      opaqueItems_.push_back({mesh, material, &model, 0.0f, false});
    }
    // Depth only: any material will do, so runs of one mesh share a draw.
    std::sort(opaqueItems_.begin(), opaqueItems_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.mesh->Id() < b.mesh->Id(); });
    firstCaster[size_t(c)] = casterBatches_.size();
    for (const DrawItem& item : opaqueItems_) {
      uint32_t at = uint32_t(instances_.size());
      instances_.push_back(MakeInstance(*item.model));
      // A batch may grow only within its own cascade. Without the first test, a mesh that ends one
      // cascade and begins the next would be merged across the boundary and drawn into the wrong
      // one.
      if (casterBatches_.size() > firstCaster[size_t(c)] &&
          casterBatches_.back().mesh == item.mesh) {
        ++casterBatches_.back().instanceCount;
        continue;
      }
      casterBatches_.push_back({item.mesh, item.material, at, 1, false});
    }
    pass.cascades[size_t(c)].viewProjection = viewProj;
    // Cascade c fills [c, c + 1) / count of the map's width; depths lose a bias of a texel
    // against self-shadowing (the lookup's normal offset and the casters' slope offset do
    // the rest).
    Mat4 toCascade = glm::translate(Mat4(1.0f), Vec3(0.0f, float(c) / float(count), 0.0f)) *
                     glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f / float(count), 1.0f));
    // Depth 0..1 spans back + radius metres, so this quotient is one texel's length in depth
    // units: a texel of 0.05 m over 200 m takes off 0.00025.
    Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, -texel / (back + radius)));
    lighting.shadowMatrices[size_t(c)] = bias * toCascade * toTexture * viewProj;
    lighting.shadowTexelSizes[size_t(c)] = texel;
  }
  firstCaster[size_t(count)] = casterBatches_.size();
  // The spans are made only now that the list is complete, since it may have moved in memory while
  // it grew.
  for (int c = 0; c < count; ++c)
    pass.cascades[size_t(c)].casters =
        std::span<const DrawBatch>(casterBatches_)
            .subspan(firstCaster[size_t(c)], firstCaster[size_t(c) + 1] - firstCaster[size_t(c)]);
  for (const DrawBatch& b : casterBatches_)
    stats_.triangles += int64_t(b.mesh->IndexCount() / 3) * b.instanceCount;
  stats_.shadowDrawCalls += int(casterBatches_.size());
  stats_.drawCalls += int(casterBatches_.size());
  backend_->DrawShadowPass(pass, {instances_, {}, {}});

  // MakeLighting leaves this false, so a camera whose shadows were not drawn never looks up
  // another camera's map.
  lighting.shadows = true;
  lighting.shadowCascades = count;
  lighting.shadowMapSize = size;
  lighting.shadowFilterRadius = q.shadowFilterRadius;
}

// Turns each particle into a quad facing the camera. Whole systems are sorted far to near by their
// emitter's position; particles within a system keep their own order.
void Renderer::BuildParticles(const PassView& view) {
  sortScratch_.clear();
  for (size_t i = 0; i < particles_.items.size(); ++i) {
    const ParticleSystem* ps = particles_.items[i];
    if (ps->ParticleCount() == 0 || !InLayer(view.mask, ps->GetObject().Layer())) continue;
    float d = glm::distance(ps->GetTransform().Position(), view.position);
    if (d > view.drawDistance) continue;
    sortScratch_.push_back({d, int(i)});
  }
  std::sort(sortScratch_.begin(), sortScratch_.end(),
            [](const Sortable& a, const Sortable& b) { return a.distance > b.distance; });
  for (const Sortable& s : sortScratch_) {
    const ParticleSystem& ps = *particles_.items[size_t(s.index)];
    const Material& mat = ps.settings.material ? *ps.settings.material : *particleMaterial_;
    const Mat4& emitter = ps.GetTransform().LocalToWorld();
    bool local = !ps.settings.worldSpace;
    uint32_t first = uint32_t(streamIndices_.size());
    for (const Particle& p : ps.Particles()) {
      float t = p.NormalizedAge();
      Vec4 color = glm::mix(ps.settings.startColor, ps.settings.endColor, t) * mat.Color();
      // The size runs from p.size at birth to p.size * endSize at the end of life: size 2 with
      // endSize 0.5 gives a half side of 0.5 * 2 * 0.75 = 0.75 midway.
      float half = 0.5f * p.size * glm::mix(1.0f, ps.settings.endSize, t);
      // Local particles follow the emitter, while world-space ones stay where they are. The
      // emitter's scale moves local positions but does not enlarge the quads.
      Vec3 c = local ? Vec3(emitter * Vec4(p.position, 1.0f)) : p.position;
      Vec3 r = view.right * half, u = view.up * half;
      uint32_t base = uint32_t(streamVertices_.size());
      uint32_t packed = PackRgba8(color);
      // Corners run anticlockwise from the lower left as the camera sees them, and the two
      // triangles share the diagonal from the first corner to the third.
      streamVertices_.push_back({c - r - u, packed, {0, 0}});
      streamVertices_.push_back({c + r - u, packed, {1, 0}});
      streamVertices_.push_back({c + r + u, packed, {1, 1}});
      streamVertices_.push_back({c - r + u, packed, {0, 1}});
      streamIndices_.insert(streamIndices_.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    stats_.particles += ps.ParticleCount();
    uint32_t count = uint32_t(streamIndices_.size()) - first;
    const Texture* texture = mat.MainTexture().get();
    if (!streams_.empty()) {
      StreamDraw& last = streams_.back();
      // Only the latest draw is tried for merging; joining an earlier one would break the far to
      // near order. Tint does not matter here, as it is already in the vertices.
      if (last.texture == texture && last.blend == mat.blend && !last.distanceField &&
          last.fog == mat.fog && last.firstIndex + last.indexCount == first) {
        last.indexCount += count;
        continue;
      }
    }
    streams_.push_back({texture, mat.blend, false, 0.5f, mat.fog, first, count});
  }
}

// Lays out each text as a block centred on its object's origin and appends the glyph quads to the
// same streams as the particles. Running after BuildParticles, it puts texts over particles
// whatever their distances.
void Renderer::BuildTexts(const PassView& view) {
  sortScratch_.clear();
  for (size_t i = 0; i < texts_.items.size(); ++i) {
    const TextMesh* t = texts_.items[i];
    if (t->text_.empty() || !(t->font || font_) || !InLayer(view.mask, t->GetObject().Layer()))
      continue;
    float d = glm::distance(t->GetTransform().Position(), view.position);
    if (d > view.drawDistance) continue;
    sortScratch_.push_back({d, int(i)});
  }
  std::sort(sortScratch_.begin(), sortScratch_.end(),
            [](const Sortable& a, const Sortable& b) { return a.distance > b.distance; });
  for (const Sortable& s : sortScratch_) {
    const TextMesh& tm = *texts_.items[size_t(s.index)];
    const Font& font = tm.font ? *tm.font : *font_;
    const Transform& tr = tm.GetTransform();
    float size = std::max(tm.characterSize, 1e-4f);
    Vec3 scale = tr.LossyScale();
    Vec3 right = (tm.billboard ? view.right : tr.Right()) * scale.x;
    Vec3 up = (tm.billboard ? view.up : tr.Up()) * scale.y;
    Vec3 origin = tr.Position();
    font.BreakLines(tm.text_, size, 0.0f, lines_);
    float lineHeight = font.LineHeight(size);
    float top = float(lines_.size()) * lineHeight * 0.5f;
    // Goes from the top of a line down to its baseline, with the glyphs centred in the line. Two
    // lines of height 1 with ascent 0.8 and descent 0.2 give top = 1 and toBaseline = 0.5 + 0.3 =
    // 0.8, so the baselines are at 0.2 and -0.8.
    float toBaseline = lineHeight * 0.5f + (font.Ascent(size) - font.Descent(size)) * 0.5f;
    float widest = 0.0f;
    for (const TextLine& l : lines_) widest = std::max(widest, l.width);
    ++stats_.textMeshes;
    // The outline is the same quads drawn first with a lower edge threshold.
    int layers = tm.outlineWidth > 0.0f ? 2 : 1;
    for (int layer = 0; layer < layers; ++layer) {
      bool outline = layers == 2 && layer == 0;
      // A lower threshold puts the edge farther out: a width of 2 at 0.1 field per pixel gives 0.5
      // - 0.2 = 0.3. The floor of 0.02 matters because at 0 the whole quad would pass as text.
      float threshold =
          outline ? std::max(0.5f - tm.outlineWidth * font.FieldPerPixel(size), 0.02f) : 0.5f;
      uint32_t packed = PackRgba8(outline ? tm.outlineColor : tm.color);
      uint32_t first = uint32_t(streamIndices_.size());
      for (size_t i = 0; i < lines_.size(); ++i) {
        const TextLine& line = lines_[i];
        float x = tm.align == HorizontalAlign::Left     ? -widest * 0.5f
                  : tm.align == HorizontalAlign::Center ? -line.width * 0.5f
                                                        : widest * 0.5f - line.width;
        float baseline = top - float(i) * lineHeight - toBaseline;
        quads_.clear();
        font.LayoutLine(std::string_view(tm.text_).substr(line.begin, line.end - line.begin),
                        {x, baseline}, size, quads_);
        for (const GlyphQuad& q : quads_) {
          uint32_t base = uint32_t(streamVertices_.size());
          auto at = [&](float qx, float qy) { return origin + right * qx + up * qy; };
          streamVertices_.push_back({at(q.min.x, q.min.y), packed, q.uvMin});
          streamVertices_.push_back({at(q.max.x, q.min.y), packed, {q.uvMax.x, q.uvMin.y}});
          streamVertices_.push_back({at(q.max.x, q.max.y), packed, q.uvMax});
          streamVertices_.push_back({at(q.min.x, q.max.y), packed, {q.uvMin.x, q.uvMax.y}});
          streamIndices_.insert(streamIndices_.end(),
                                {base, base + 1, base + 2, base, base + 2, base + 3});
        }
      }
      uint32_t count = uint32_t(streamIndices_.size()) - first;
      if (count == 0) continue;
      const Texture* atlas = font.Atlas().get();
      if (!streams_.empty()) {
        StreamDraw& last = streams_.back();
        // Colour is in the vertices, so texts of different colours can share a draw. An outline
        // has a lower threshold than its fill, which keeps them apart and in order. Blend and fog
        // need no test, as they are the same for all text draws.
        if (last.texture == atlas && last.distanceField && last.threshold == threshold &&
            last.firstIndex + last.indexCount == first) {
          last.indexCount += count;
          continue;
        }
      }
      streams_.push_back({atlas, BlendMode::AlphaBlend, true, threshold, true, first, count});
    }
  }
}

// Builds and submits one camera's pass. The spans put into the pass point into member buffers, so
// nothing may be added to those between filling the pass and the backend call.
void Renderer::DrawCamera(const Camera& camera, const PassView& view,
                          const LightingData& lighting) {
  ResetPassBuffers();
  CollectItems(view);
  BuildBatches(opaqueItems_, opaqueBatches_, true);
  BuildBatches(transparentItems_, transparentBatches_, false);
  BuildParticles(view);
  BuildTexts(view);
  for (const StreamDraw& s : streams_) stats_.triangles += s.indexCount / 3;
  stats_.drawCalls += int(streams_.size());

  CameraPass pass;
  pass.target = camera.targetTexture.get();
  pass.viewport = camera.viewport;
  pass.clear = camera.clearFlags;
  pass.clearColor = camera.backgroundColor;
  pass.sky = settings_.sky;
  pass.view = view.view;
  pass.projection = view.projection;
  pass.viewProjection = view.viewProjection;
  pass.skyInverse = glm::inverse(view.projection * Mat4(glm::mat3(view.view)));
  pass.position = view.position;
  pass.lighting = lighting;
  pass.opaque = opaqueBatches_;
  pass.transparent = transparentBatches_;
  pass.streams = streams_;
  if (pass.clear == CameraClear::Sky) ++stats_.drawCalls;
  ++stats_.cameraPasses;
  backend_->DrawCameraPass(pass, {instances_, streamVertices_, streamIndices_});
}

void Renderer::Render(Engine& engine, float /*alpha*/) {
  stats_ = {};
  float dt = engine.GetTime().DeltaTime();
  // Particles advance once per frame, ahead of the camera loop, so several cameras show the same
  // moment and do not speed them up.
  for (size_t i = 0; i < particles_.items.size(); ++i) particles_.items[i]->Simulate(dt);

  const QualityPreset& q = Quality();
  backend_->BeginFrame(q);
  // Must be done before the camera loop, because both the shadow pass and the camera pass read the
  // batches.
  if (staticDirty_ || batcher_->Stale(statics_.items)) {
    batcher_->Build(statics_.items, options_.staticCellSize);
    staticDirty_ = false;
  }
  stats_.staticBatches = int(batcher_->Batches().size());

  // A copy is sorted, not the registry, whose order has to match the indices in the cameras' slots
  // for Remove to work.
  cameraOrder_.assign(cameras_.items.begin(), cameras_.items.end());
  std::sort(cameraOrder_.begin(), cameraOrder_.end(), [](const Camera* a, const Camera* b) {
    bool at = bool(a->targetTexture), bt = bool(b->targetTexture);
    if (at != bt) return at;  // render textures first: screen cameras may show them
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->slot_.serial < b->slot_.serial;
  });
  const Light* sun = Sun();
  const Camera* shadowCamera = MainCamera();
  // Without a tagged camera, the first screen camera in draw order gets the shadows; if there is
  // none either, the pointer stays null and no shadow pass is drawn.
  if (!shadowCamera)
    for (const Camera* c : cameraOrder_)
      if (!c->targetTexture) {
        shadowCamera = c;
        break;
      }
  // DrawShadows divides by the map size and by lengths that come from the shadow distance, so a
  // zero in either setting has to turn shadows off here.
  bool shadows = sun && sun->shadows && q.shadowMapSize > 0 && q.shadowDistance > 0.0f;
  bool screenDrawn = false;
  for (const Camera* camera : cameraOrder_) {
    PassView view = MakeView(*camera);
    LightingData lighting = MakeLighting(view, sun);
    // The shadow pass comes directly before the pass of the one camera that uses it.
    if (shadows && camera == shadowCamera) DrawShadows(view, lighting);
    DrawCamera(*camera, view, lighting);
    screenDrawn |= !camera->targetTexture;
  }
  backend_->FinishScene(screenDrawn);
}

void Renderer::EndFrame(Engine& /*engine*/) {
  backend_->DrawCanvas(canvas_);
  // The canvas figures have to be read before Clear below.
  stats_.canvasDrawCalls = int(canvas_.Draws().size());
  stats_.drawCalls += stats_.canvasDrawCalls;
  for (const Canvas2DDraw& d : canvas_.Draws()) stats_.triangles += d.indexCount / 3;
  backend_->Present();
  canvas_.Clear();
}

bool Renderer::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
  return backend_->ReadScreen(rgba, width, height);
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
  int w = 0, h = 0;
  if (!backend_->ReadScreen(screenshotPixels_, w, h) || w <= 0 || h <= 0) {
    Log::Error("Screenshot {} not saved: the {} renderer has no pixels", path.string(),
               backend_->Name());
    return false;
  }
  // PNG rows go top first; ours are bottom first. A screenshot is opaque whatever alpha a
  // camera's background left behind.
  size_t row = size_t(w) * 4;
  std::vector<uint8_t> flipped(screenshotPixels_.size());
  // Row y lands in row h - 1 - y: with three rows, 0 goes to 2, 1 stays and 2 goes to 0.
  for (int y = 0; y < h; ++y)
    std::memcpy(flipped.data() + size_t(h - 1 - y) * row,
                screenshotPixels_.data() + size_t(y) * row, row);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  std::string png;
  // stb takes a plain C function pointer, so the lambda captures nothing and reaches the output
  // string through `context`.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
  };
  if (!stbi_write_png_to_func(append, &png, w, h, 4, flipped.data(), int(row)) || png.empty()) {
    Log::Error("Screenshot {} not saved: PNG encoding failed", path.string());
    return false;
  }
  if (!WriteFileAtomic(path, png)) return false;
  Log::Info("Screenshot saved to {} ({}x{})", path.string(), w, h);
  return true;
}

}  // namespace sr
