#include "engine/render/gl_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/render/canvas2d.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/window.h"

namespace sr {
namespace {

std::atomic<uint64_t> gNextOwner{1};

static_assert(sizeof(InstanceData) == 112, "instance layout is shared with the shader");
static_assert(sizeof(StreamVertex) == 24, "stream vertex layout is shared with the shader");
static_assert(sizeof(Vertex2D) == 36, "2D vertex layout is shared with the shader");

// Interleaved mesh vertex on the GPU.
struct GpuVertex {
  float position[3];
  float normal[3];
  uint32_t color;
  float uv[2];
};
static_assert(sizeof(GpuVertex) == 36);

// GL names of dead meshes and textures, freed at the start of the next frame. Shared weakly,
// so a mesh that outlives its backend (and context) frees nothing.
struct Garbage {
  std::vector<GLuint> buffers, textures, vertexArrays, framebuffers, renderbuffers;
};

class GlMesh final : public GpuResource {
 public:
  GlMesh(uint64_t owner, std::weak_ptr<Garbage> garbage)
      : GpuResource(owner), garbage_(std::move(garbage)) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
  }
  ~GlMesh() override {
    if (auto g = garbage_.lock()) {
      g->vertexArrays.push_back(vao);
      g->buffers.push_back(vbo);
      g->buffers.push_back(ibo);
    }
  }
  GLuint vao = 0, vbo = 0, ibo = 0;
  size_t vertexBytes = 0, indexBytes = 0;
  GLsizei indexCount = 0;

 private:
  std::weak_ptr<Garbage> garbage_;
};

class GlTexture final : public GpuResource {
 public:
  GlTexture(uint64_t owner, std::weak_ptr<Garbage> garbage)
      : GpuResource(owner), garbage_(std::move(garbage)) {
    glGenTextures(1, &texture);
  }
  ~GlTexture() override {
    if (auto g = garbage_.lock()) {
      g->textures.push_back(texture);
      if (framebuffer) g->framebuffers.push_back(framebuffer);
      if (depth) g->renderbuffers.push_back(depth);
    }
  }
  GLuint texture = 0, framebuffer = 0, depth = 0;

 private:
  std::weak_ptr<Garbage> garbage_;
};

// A framebuffer the backend draws the scene or the screen image into.
struct Target {
  GLuint framebuffer = 0, color = 0, depth = 0;
  int width = 0, height = 0, samples = 0;
  /// Samples the driver really gave: it may round a request up to a count it has.
  int actualSamples = 0;
  bool colorTexture = false;
};

struct MeshUniforms {
  GLint viewProj, shadowMatrices, shadowTexelSizes, texST, color, emission, fogColor, fogLine,
      cameraPos, ambient, sunToLight, sunColor, shadowTexel, pointCount, pointPos, pointColor;
};

// One build of the mesh shader. A program keeps its uniforms, so each holds the pass it was
// last given and is brought up to date when first used in another.
struct MeshVariant {
  GlProgram program;
  MeshUniforms u{};
  uint64_t pass = 0;
  bool built = false;
  bool failed = false;
};

// Variant index: six feature bits, two bits of shadow filter radius, one of two cascades.
constexpr uint32_t kTextured = 1, kVertexColor = 2, kLit = 4, kShadows = 8, kPointLights = 16,
                   kFog = 32, kRadiusShift = 6, kRadiusMask = 3u << kRadiusShift,
                   kTwoCascades = 256;
constexpr size_t kMeshVariants = 512;
// Every line of the mesh shader is in the fullest variant or the barest.
constexpr uint32_t kFullestMesh = kTextured | kVertexColor | kLit | kShadows | kPointLights | kFog |
                                  1u << kRadiusShift | kTwoCascades;

GlMeshFeatures FeaturesOf(uint32_t key) {
  GlMeshFeatures f;
  f.textured = key & kTextured;
  f.vertexColor = key & kVertexColor;
  f.lit = key & kLit;
  f.shadows = key & kShadows;
  f.shadowRadius = int((key & kRadiusMask) >> kRadiusShift);
  f.shadowCascades = key & kTwoCascades ? 2 : 1;
  f.pointLights = key & kPointLights;
  f.fog = key & kFog;
  return f;
}

// The variant a material needs in a pass; features that cannot apply are left out so equal
// work shares one program.
uint32_t MeshKey(const Material& m, const LightingData& l) {
  uint32_t key = 0;
  if (m.MainTexture()) key |= kTextured;
  if (m.vertexColors) key |= kVertexColor;
  if (l.fog.enabled && m.fog) key |= kFog;
  if (m.shading != Shading::Lit) return key;
  key |= kLit;
  if (l.pointCount > 0) key |= kPointLights;
  if (!l.shadows) return key;
  key |= kShadows | uint32_t(std::clamp(l.shadowFilterRadius, 0, 3)) << kRadiusShift;
  if (l.shadowCascades > 1) key |= kTwoCascades;
  return key;
}
// One build of the canvas shader, made when a draw of its kind first comes.
struct CanvasVariant {
  GlProgram program;
  GLint screen = -1;
  bool built = false;
  bool failed = false;
};

struct StreamUniforms {
  GLint viewProj, distanceField, threshold, fogOn, fogColor, fogRange, cameraPos;
};
struct SkyUniforms {
  GLint skyInverse, top, horizon, ground, exponents;
};

void SetMatrix(GLint location, const Mat4& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, &m[0][0]);
}
void SetVec3(GLint location, Vec3 v) {
  glUniform3f(location, v.x, v.y, v.z);
}
void SetVec4(GLint location, Vec4 v) {
  glUniform4f(location, v.x, v.y, v.z, v.w);
}

void SetBlend(BlendMode mode) {
  if (mode == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  if (mode == BlendMode::Additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Streams `bytes` into a buffer, growing it when needed and orphaning the old storage (the
// GPU may still be reading it). The element-array binding belongs to the bound vertex array.
void Stream(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(target, buffer);
  if (bytes > capacity) capacity = std::max({bytes, capacity * 2, size_t(64 * 1024)});
  glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

// The next mipmap level of a `width` x `height` image of `channels` bytes a pixel: each pixel
// the mean of the 2x2 it covers (2x1 or 1x2 where a side is already 1).
void HalveImage(std::span<const uint8_t> from, int width, int height, int channels,
                std::vector<uint8_t>& to) {
  int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
  to.resize(size_t(w) * size_t(h) * size_t(channels));
  int dx = width > 1 ? 1 : 0, dy = height > 1 ? 1 : 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t row0 = size_t(2 * y) * size_t(width), row1 = size_t(2 * y + dy) * size_t(width);
      const size_t x0 = size_t(2 * x), x1 = size_t(2 * x + dx);
      for (int c = 0; c < channels; ++c) {
        auto at = [&](size_t row, size_t col) {
          return unsigned(from[(row + col) * size_t(channels) + size_t(c)]);
        };
        unsigned sum = at(row0, x0) + at(row0, x1) + at(row1, x0) + at(row1, x1);
        to[(size_t(y) * size_t(w) + size_t(x)) * size_t(channels) + size_t(c)] =
            uint8_t((sum + 2) / 4);
      }
    }
}

// The count for a wish of `wanted` samples among the driver's `counts`: on a GPU the
// smallest at or above it, else its largest; on a software renderer the largest at or
// below it, else 0 (none).
int PickSamples(const std::vector<int>& counts, int wanted, bool software) {
  int below = 0, above = 0;
  for (int c : counts) {
    if (c < 2) continue;
    if (c <= wanted) below = std::max(below, c);
    if (c >= wanted && (!above || c < above)) above = c;
  }
  if (software) return below;
  return above ? above : below;
}

}  // namespace

struct GlBackend::Impl {
  explicit Impl(Window& w) : window(w) {}
  ~Impl();

  bool Init();
  GlMesh* PrepareMesh(const Mesh& mesh);
  GlTexture* PrepareTexture(const Texture& texture);
  GLuint TextureName(const Texture* texture);
  bool EnsureTarget(Target& t, int width, int height, int samples, bool colorTexture);
  void FreeTarget(Target& t);
  int ChooseSamples(int wanted, glm::ivec2 size);
  void EnsureShadowMap(int size, int cascades);
  void UploadMipmaps(const Texture& t, bool storageMade);
  void BindInstances(uint32_t first);
  MeshVariant* UseMeshVariant(uint32_t key);
  bool BuildMeshVariant(MeshVariant& v, uint32_t key, bool es, std::string* error) const;
  void DrawBatches(std::span<const DrawBatch> batches, const LightingData& lighting);
  void DrawStreams(const CameraPass& pass, const FrameGeometry& geometry);
  void DrawSky(const CameraPass& pass);
  void SetPassUniforms(const MeshVariant& v);
  void DrainGarbage();
  void CheckErrors(const char* where);
  bool WindowKeepsImage();
  void ThrottleFrames();
  const CanvasVariant* UseCanvasVariant(const Canvas2DDraw& draw);
  bool BuildCanvasVariant(GlProgram& program, GlCanvasVariant variant, bool es,
                          std::string* error) const;

  Window& window;
  uint64_t owner = gNextOwner++;
  std::shared_ptr<Garbage> garbage = std::make_shared<Garbage>();
  GlProgram stream, sky, shadow;
  std::array<MeshVariant, kMeshVariants> meshVariants;
  std::array<CanvasVariant, size_t(GlCanvasVariant::Count)> canvasVariants;
  // The camera pass being drawn (valid during DrawCameraPass) and its serial.
  const CameraPass* pass = nullptr;
  uint64_t passSerial = 0;
  MeshVariant* boundVariant = nullptr;
  StreamUniforms su{};
  SkyUniforms ku{};
  GLint shadowViewProj = -1;
  GLuint instanceBuffer = 0, streamVao = 0, streamVbo = 0, streamIbo = 0;
  GLuint canvasVao = 0, canvasVbo = 0, canvasIbo = 0, emptyVao = 0;
  size_t instanceCapacity = 0, streamVboCapacity = 0, streamIboCapacity = 0;
  size_t canvasVboCapacity = 0, canvasIboCapacity = 0;
  GLuint white = 0;
  GLuint shadowFramebuffer = 0, shadowTexture = 0;
  // Side of one cascade and their number: the map is shadowSize * cascades x shadowSize.
  int shadowSize = 0, shadowCascades = 0;
  // finalImage: the screen image when it cannot be the window's own (see windowKeepsImage).
  Target finalImage, sceneMs, sceneScaled;
  // The window's framebuffer (GL name 0), as a target.
  Target windowImage;
  // The window's image survives a swap and the renderer is a CPU one: frames are composed
  // in the window itself, which saves a full-screen copy each frame.
  bool windowKeepsImage = false;
  // Where this frame's screen image is composed (and the last finished one can be read).
  Target* screenImage = &finalImage;
  Target* scene = &finalImage;
  glm::ivec2 screen{1, 1}, scaled{1, 1};
  int samples = 0;
  int maxSamples = 0;
  // A CPU rasterizer: every pixel, sample and shader instruction costs CPU time.
  bool software = false;
  // The last multisample choice, so a count the driver lacks is not probed every frame.
  int msaaWanted = -1;
  glm::ivec2 msaaSize{0, 0};
  int msaaChosen = 0;
  // Sample counts the driver offers for colour renderbuffers; empty: unknown (probe).
  std::vector<int> sampleCounts;
  std::vector<GpuVertex> scratch;
  std::vector<uint8_t> mipFrom, mipTo;
  const Material* boundMaterial = nullptr;
  int errors = 0;
  int drawCalls = 0;
  // Fences of the last two presented frames (see ThrottleFrames).
  std::array<GLsync, 2> frameFences{};
  int frameFence = 0;
};

GlBackend::Impl::~Impl() {
  for (GLsync f : frameFences)
    if (f) glDeleteSync(f);
  DrainGarbage();
  FreeTarget(finalImage);
  FreeTarget(sceneMs);
  FreeTarget(sceneScaled);
  GLuint buffers[] = {instanceBuffer, streamVbo, streamIbo, canvasVbo, canvasIbo};
  glDeleteBuffers(5, buffers);
  GLuint arrays[] = {streamVao, canvasVao, emptyVao};
  glDeleteVertexArrays(3, arrays);
  GLuint textures[] = {white, shadowTexture};
  glDeleteTextures(2, textures);
  if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
}

bool GlBackend::Impl::Init() {
  // The barest mesh variant; the others are built when first drawn (a failure is logged and
  // its draws are skipped). Each linked program holds most of a megabyte of a software
  // driver's memory, so none is built that no draw needs; CheckShaders builds them all.
  bool ok =
      BuildMeshVariant(meshVariants[0], 0, false, nullptr) &&
      stream.Build(kGlStreamShader.name, kGlStreamShader.vertex, kGlStreamShader.fragment, false) &&
      sky.Build(kGlSkyShader.name, kGlSkyShader.vertex, kGlSkyShader.fragment, false) &&
      shadow.Build(kGlShadowShader.name, kGlShadowShader.vertex, kGlShadowShader.fragment, false);
  if (!ok) return false;

  auto u = [](const GlProgram& p, const char* name) { return p.Uniform(name); };
  su = {u(stream, "u_viewProj"), u(stream, "u_distanceField"), u(stream, "u_threshold"),
        u(stream, "u_fogOn"),    u(stream, "u_fogColor"),      u(stream, "u_fogRange"),
        u(stream, "u_cameraPos")};
  ku = {u(sky, "u_skyInverse"), u(sky, "u_top"), u(sky, "u_horizon"), u(sky, "u_ground"),
        u(sky, "u_exponents")};
  shadowViewProj = u(shadow, "u_viewProj");
  glUseProgram(stream.Id());
  glUniform1i(u(stream, "u_tex"), 0);
  glUseProgram(0);

  glGenBuffers(1, &instanceBuffer);
  glGenVertexArrays(1, &emptyVao);

  glGenVertexArrays(1, &streamVao);
  glGenBuffers(1, &streamVbo);
  glGenBuffers(1, &streamIbo);
  glBindVertexArray(streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(StreamVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(StreamVertex),
                        reinterpret_cast<void*>(offsetof(StreamVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                        reinterpret_cast<void*>(offsetof(StreamVertex, uv)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);

  glGenVertexArrays(1, &canvasVao);
  glGenBuffers(1, &canvasVbo);
  glGenBuffers(1, &canvasIbo);
  glBindVertexArray(canvasVao);
  glBindBuffer(GL_ARRAY_BUFFER, canvasVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, shape)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvasIbo);
  glBindVertexArray(0);

  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_internalformat_query")) {
    GLint n = 0;
    glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &n);
    sampleCounts.assign(size_t(std::clamp(n, 0, 32)), 0);
    if (n > 0)
      glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, GLsizei(sampleCounts.size()),
                            sampleCounts.data());
  }
  const std::string& name = window.Gl().renderer;
  for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    software |= name.find(cpu) != std::string::npos;
  EnsureShadowMap(1, 1);  // a valid depth texture on unit 1 even without shadows
  scratch.reserve(4096);
  glm::ivec2 size = window.DrawableSize();
  windowImage.width = size.x;
  windowImage.height = size.y;
  windowKeepsImage = software && WindowKeepsImage();
  if (windowKeepsImage) {
    screenImage = &windowImage;
    Log::Info("Frames are drawn straight into the window (it keeps its image after a swap)");
  } else if (!EnsureTarget(finalImage, size.x, size.y, 0, true))
    return false;
  CheckErrors("set-up");
  return errors == 0;
}

void GlBackend::Impl::DrainGarbage() {
  Garbage& g = *garbage;
  if (!g.buffers.empty()) glDeleteBuffers(GLsizei(g.buffers.size()), g.buffers.data());
  if (!g.textures.empty()) glDeleteTextures(GLsizei(g.textures.size()), g.textures.data());
  if (!g.vertexArrays.empty())
    glDeleteVertexArrays(GLsizei(g.vertexArrays.size()), g.vertexArrays.data());
  if (!g.framebuffers.empty())
    glDeleteFramebuffers(GLsizei(g.framebuffers.size()), g.framebuffers.data());
  if (!g.renderbuffers.empty())
    glDeleteRenderbuffers(GLsizei(g.renderbuffers.size()), g.renderbuffers.data());
  g.buffers.clear();
  g.textures.clear();
  g.vertexArrays.clear();
  g.framebuffers.clear();
  g.renderbuffers.clear();
}

void GlBackend::Impl::CheckErrors(const char* where) {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (++errors <= 8) Log::Error("GL error 0x{:04x} during {}", unsigned(e), where);
  }
}

GlMesh* GlBackend::Impl::PrepareMesh(const Mesh& m) {
  auto* gm = static_cast<GlMesh*>(m.Gpu());
  if (!gm || gm->owner != owner) {
    auto made = std::make_unique<GlMesh>(owner, garbage);
    gm = made.get();
    m.SetGpu(std::move(made));
    glBindVertexArray(gm->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm->vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    for (GLuint loc = 4; loc <= 10; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ibo);
  } else {
    glBindVertexArray(gm->vao);
  }
  if (gm->uploadedVersion != m.Version()) {
    size_t n = m.Vertices().size();
    scratch.resize(n);
    for (size_t i = 0; i < n; ++i) {
      GpuVertex& v = scratch[i];
      Vec3 p = m.Vertices()[i];
      Vec3 nrm = m.Normals().empty() ? kUp : m.Normals()[i];
      Vec2 uv = m.Uvs().empty() ? Vec2(0.0f) : m.Uvs()[i];
      v = {{p.x, p.y, p.z},
           {nrm.x, nrm.y, nrm.z},
           m.Colors().empty() ? 0xFFFFFFFFu : PackRgba8(m.Colors()[i]),
           {uv.x, uv.y}};
    }
    GLenum usage = m.Dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    size_t vbytes = n * sizeof(GpuVertex), ibytes = m.Triangles().size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, gm->vbo);
    if (vbytes > gm->vertexBytes || !m.Dynamic()) {
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbytes), scratch.data(), usage);
      gm->vertexBytes = vbytes;
    } else if (vbytes) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), scratch.data());
    }
    if (ibytes > gm->indexBytes || !m.Dynamic()) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibytes), m.Triangles().data(), usage);
      gm->indexBytes = ibytes;
    } else if (ibytes) {
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), m.Triangles().data());
    }
    gm->indexCount = GLsizei(m.Triangles().size());
    gm->uploadedVersion = m.Version();
  }
  return gm;
}

GlTexture* GlBackend::Impl::PrepareTexture(const Texture& t) {
  auto* gt = static_cast<GlTexture*>(t.Gpu());
  if (!gt || gt->owner != owner) {
    auto made = std::make_unique<GlTexture>(owner, garbage);
    gt = made.get();
    t.SetGpu(std::move(made));
    if (t.IsRenderTarget()) {
      glBindTexture(GL_TEXTURE_2D, gt->texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glGenRenderbuffers(1, &gt->depth);
      glBindRenderbuffer(GL_RENDERBUFFER, gt->depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.Width(), t.Height());
      glGenFramebuffers(1, &gt->framebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, gt->framebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gt->texture, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gt->depth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Render target \"{}\" ({}x{}) is not usable by GL", t.Name(), t.Width(),
                   t.Height());
      gt->uploadedVersion = t.Version();
    }
  }
  glBindTexture(GL_TEXTURE_2D, gt->texture);
  // A render target's pixels are what cameras draw; it has none on the CPU to send.
  if (t.IsRenderTarget()) gt->uploadedVersion = t.Version();
  if (gt->uploadedVersion != t.Version()) {
    bool alpha = t.Format() == TextureFormat::Alpha8;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pixels edited after the first upload (the font atlas as glyphs are added) go into the
    // storage it has: specifying it anew would make the driver hold a second copy until the
    // frames drawn with the old one are done.
    if (gt->uploadedVersion > 0)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.Width(), t.Height(), alpha ? GL_RED : GL_RGBA,
                      GL_UNSIGNED_BYTE, t.Pixels().data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t.Width(), t.Height(), 0,
                   alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t.Pixels().data());
    if (alpha) {
      // Sampled as white with the stored value as alpha.
      const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
      for (int i = 0; i < 4; ++i)
        glTexParameteri(GL_TEXTURE_2D, GLenum(GL_TEXTURE_SWIZZLE_R + i), swizzle[i]);
    }
    bool linear = t.filter == TextureFilter::Bilinear;
    GLint minFilter = t.mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                : (linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t.mipmaps) UploadMipmaps(t, gt->uploadedVersion > 0);
    gt->uploadedVersion = t.Version();
  }
  return gt;
}

// Every smaller level of the bound texture, averaged here: a software driver would build a
// blit shader for glGenerateMipmap, about two megabytes it then keeps.
void GlBackend::Impl::UploadMipmaps(const Texture& t, bool storageMade) {
  bool alpha = t.Format() == TextureFormat::Alpha8;
  int channels = t.BytesPerPixel(), w = t.Width(), h = t.Height();
  std::span<const uint8_t> from = t.Pixels();
  for (int level = 1; w > 1 || h > 1; ++level) {
    HalveImage(from, w, h, channels, mipTo);
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    if (storageMade)
      glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                      mipTo.data());
    else
      glTexImage2D(GL_TEXTURE_2D, level, alpha ? GL_R8 : GL_RGBA8, w, h, 0,
                   alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, mipTo.data());
    mipFrom.swap(mipTo);
    from = mipFrom;
  }
}

GLuint GlBackend::Impl::TextureName(const Texture* t) {
  return t ? PrepareTexture(*t)->texture : white;
}

void GlBackend::Impl::FreeTarget(Target& t) {
  if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  if (t.color) {
    if (t.colorTexture)
      glDeleteTextures(1, &t.color);
    else
      glDeleteRenderbuffers(1, &t.color);
  }
  t = Target{};
}

bool GlBackend::Impl::EnsureTarget(Target& t, int width, int height, int samples,
                                   bool colorTexture) {
  if (t.framebuffer && t.width == width && t.height == height && t.samples == samples) return true;
  FreeTarget(t);
  t.width = width;
  t.height = height;
  t.samples = samples;
  t.colorTexture = colorTexture;
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  if (colorTexture) {
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  } else {
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  }
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (!colorTexture) {
    GLint colorSamples = 0, depthSamples = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &depthSamples);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &colorSamples);
    t.actualSamples = std::max(colorSamples, depthSamples);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("GL framebuffer {}x{} with {} samples is incomplete (0x{:04x})", width, height,
               samples, unsigned(status));
    FreeTarget(t);
    return false;
  }
  return true;
}

// True when the window has a depth buffer and its image is still there after a swap: a
// single-buffered surface (SDL's offscreen driver), or a driver that presents by copying the
// back buffer out (llvmpipe on X11). Then ReadScreen can read the last frame from the window.
// Tried once: a marker colour (all but black, one frame) is presented and read back; a
// swap chain that hands over another buffer shows anything but the marker.
bool GlBackend::Impl::WindowKeepsImage() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint depthType = GL_NONE, depthBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
  if (depthType != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  if (depthBits < 16) return false;
  const uint8_t marker[4] = {3, 1, 2, 255};
  glClearColor(marker[0] / 255.0f, marker[1] / 255.0f, marker[2] / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  window.Swap();
  // Read in the window's own channel order (no conversion pass in the driver).
  uint8_t seen[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, seen);
  CheckErrors("trying the window's image");
  return seen[0] == marker[2] && seen[1] == marker[1] && seen[2] == marker[0];
}

// Returns once the frame before the one just presented is drawn, so a GPU never holds more
// than two; on a software renderer, once the one just presented is. A CPU renderer draws on
// the game's own cores: recording the next frame while it draws this one buys little at 60
// Hz and keeps a second frame of binned triangles (megabytes) and a frame of input lag.
void GlBackend::Impl::ThrottleFrames() {
  constexpr GLuint64 kSecond = 1000000000;
  GLsync& current = frameFences[size_t(frameFence)];
  current = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (software) {
    glClientWaitSync(current, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
    glDeleteSync(current);
    current = nullptr;
    return;
  }
  frameFence ^= 1;
  GLsync& previous = frameFences[size_t(frameFence)];
  if (!previous) return;
  glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
  glDeleteSync(previous);
  previous = nullptr;
}

bool GlBackend::Impl::BuildCanvasVariant(GlProgram& program, GlCanvasVariant variant, bool es,
                                         std::string* error) const {
  std::string defines = GlCanvasDefines(variant);
  std::string name = std::string(kGlCanvasShader.name) + " " + std::to_string(int(variant));
  return program.Build(name, defines + kGlCanvasShader.vertex, defines + kGlCanvasShader.fragment,
                       es, error);
}

// The canvas build for `draw`'s kind, made on first use; null when it fails. Plain quads
// share the textured build (with the white texture): one program less is about a megabyte
// of driver memory less, and they cover little of the screen.
const CanvasVariant* GlBackend::Impl::UseCanvasVariant(const Canvas2DDraw& draw) {
  GlCanvasVariant kind = draw.shape == Canvas2DShape::Text          ? GlCanvasVariant::Text
                         : draw.shape == Canvas2DShape::RoundedRect ? GlCanvasVariant::RoundedRect
                                                                    : GlCanvasVariant::Textured;
  CanvasVariant& v = canvasVariants[size_t(kind)];
  if (!v.built && !v.failed) {
    // A failure is logged by the build; the draws of that kind are skipped.
    v.failed = !BuildCanvasVariant(v.program, kind, false, nullptr);
    v.built = !v.failed;
    if (v.built) {
      v.screen = v.program.Uniform("u_screen");
      glUseProgram(v.program.Id());
      glUniform1i(v.program.Uniform("u_tex"), 0);
    }
  }
  return v.built ? &v : nullptr;
}

int GlBackend::Impl::ChooseSamples(int wanted, glm::ivec2 size) {
  if (wanted == msaaWanted && size == msaaSize) return msaaChosen;
  msaaWanted = wanted;
  msaaSize = size;
  msaaChosen = 0;
  // A driver without the count rounds up. A GPU may take that for free; a CPU rasterizer
  // pays for every sample (llvmpipe has only 4x, so "2x" would cost what 4x does), so
  // there the preset's count is a limit: the largest count it really has below it, or none.
  if (!sampleCounts.empty()) {
    // The driver lists its counts: no trial framebuffers (at 4x and 720p a trial costs
    // 30 MB, which stays in the peak resident memory even when freed at once).
    msaaChosen = PickSamples(sampleCounts, wanted, software);
    if (msaaChosen && !EnsureTarget(sceneMs, size.x, size.y, msaaChosen, false)) msaaChosen = 0;
  } else {
    for (int s = wanted; s >= 2 && !msaaChosen; --s) {
      if (!EnsureTarget(sceneMs, size.x, size.y, s, false)) break;
      int got = sceneMs.actualSamples > 0 ? sceneMs.actualSamples : s;
      if (!software || got <= wanted) msaaChosen = got;
    }
  }
  if (!msaaChosen) {
    FreeTarget(sceneMs);
    if (software)
      Log::Info(
          "MSAA {}x (or fewer samples) is not offered by {}; the 3D scene is drawn "
          "without it",
          wanted, window.Gl().renderer);
  }
  return msaaChosen;
}

void GlBackend::Impl::EnsureShadowMap(int size, int cascades) {
  if (size == shadowSize && cascades == shadowCascades) return;
  if (shadowTexture) glDeleteTextures(1, &shadowTexture);
  if (!shadowFramebuffer) glGenFramebuffers(1, &shadowFramebuffer);
  glGenTextures(1, &shadowTexture);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  // 16 bits resolve millimetres over the sun's few hundred metres of depth, in half the
  // memory of 24 (which a software renderer would also have to read).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size * cascades, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  // Linear filtering on a compare texture gives a 2x2 filtered tap per lookup.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("GL shadow map of {} x {} texels is incomplete", size, size * cascades);
  shadowSize = size;
  shadowCascades = cascades;
}

bool GlBackend::Impl::BuildMeshVariant(MeshVariant& v, uint32_t key, bool es,
                                       std::string* error) const {
  std::string defines = GlMeshDefines(FeaturesOf(key));
  std::string name = std::string(kGlMeshShader.name) + " " + std::to_string(key);
  if (!v.program.Build(name, defines + kGlMeshShader.vertex, defines + kGlMeshShader.fragment, es,
                       error))
    return false;
  if (es) return true;  // a portability check only
  auto u = [&](const char* n) { return v.program.Uniform(n); };
  v.u = {u("u_viewProj"),    u("u_shadowMatrices"), u("u_shadowTexelSizes"), u("u_texST"),
         u("u_color"),       u("u_emission"),       u("u_fogColor"),         u("u_fogLine"),
         u("u_cameraPos"),   u("u_ambient"),        u("u_sunToLight"),       u("u_sunColor"),
         u("u_shadowTexel"), u("u_pointCount"),     u("u_pointPos"),         u("u_pointColor")};
  // Colour textures on unit 0, the shadow map on unit 1: two sampler types must never share
  // a unit.
  glUseProgram(v.program.Id());
  glUniform1i(u("u_mainTex"), 0);
  glUniform1i(u("u_shadowMap"), 1);
  v.built = true;
  return true;
}

MeshVariant* GlBackend::Impl::UseMeshVariant(uint32_t key) {
  MeshVariant& v = meshVariants[key];
  // Built once, on first use; a failure is logged by the build and its draws are skipped.
  if (!v.built && !v.failed && !BuildMeshVariant(v, key, false, nullptr)) v.failed = true;
  if (!v.built) {
    boundVariant = nullptr;
    return nullptr;
  }
  if (&v != boundVariant) glUseProgram(v.program.Id());
  boundVariant = &v;
  if (v.pass != passSerial) {
    SetPassUniforms(v);
    v.pass = passSerial;
  }
  return &v;
}

void GlBackend::Impl::BindInstances(uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  size_t base = size_t(first) * sizeof(InstanceData);
  constexpr GLsizei kStride = sizeof(InstanceData);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(base + c * sizeof(Vec4)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(base + sizeof(Mat4) + c * sizeof(Vec4)));
}

void GlBackend::Impl::SetPassUniforms(const MeshVariant& v) {
  const MeshUniforms& mu = v.u;
  const LightingData& l = pass->lighting;
  SetMatrix(mu.viewProj, pass->viewProjection);
  SetVec3(mu.cameraPos, pass->position);
  SetVec3(mu.ambient, l.ambient);
  SetVec3(mu.sunToLight, l.hasSun ? -l.sunDirection : kUp);
  SetVec3(mu.sunColor, l.hasSun ? l.sunColor : Vec3(0.0f));
  int cascades = std::clamp(l.shadowCascades, 1, kMaxShadowCascades);
  glUniformMatrix4fv(mu.shadowMatrices, cascades, GL_FALSE, &l.shadowMatrices[0][0][0]);
  glUniform1fv(mu.shadowTexelSizes, cascades, l.shadowTexelSizes.data());
  float side = float(std::max(l.shadowMapSize, 1));
  glUniform2f(mu.shadowTexel, 1.0f / side, 1.0f / (side * float(cascades)));
  float pos[kMaxPointLights * 4], color[kMaxPointLights * 3];
  for (int i = 0; i < l.pointCount; ++i) {
    const PointLightData& p = l.points[size_t(i)];
    std::memcpy(pos + i * 4, &p.position, sizeof(Vec3));
    pos[i * 4 + 3] = p.range;
    std::memcpy(color + i * 3, &p.color, sizeof(Vec3));
  }
  glUniform1i(mu.pointCount, l.pointCount);
  if (l.pointCount > 0) {
    glUniform4fv(mu.pointPos, l.pointCount, pos);
    glUniform3fv(mu.pointColor, l.pointCount, color);
  }
  float range = std::max(l.fog.end - l.fog.start, 1e-4f);
  glUniform2f(mu.fogLine, -1.0f / range, l.fog.end / range);
}

void GlBackend::Impl::DrawBatches(std::span<const DrawBatch> batches, const LightingData& l) {
  const MeshVariant* v = boundMaterial ? boundVariant : nullptr;
  for (const DrawBatch& b : batches) {
    const Material& m = *b.material;
    if (&m != boundMaterial) {
      boundMaterial = &m;
      v = UseMeshVariant(MeshKey(m, l));
      if (!v) continue;
      const MeshUniforms& mu = v->u;
      SetVec4(mu.color, m.Color());
      SetVec3(mu.emission, m.Emission());
      // Fog fades additive glows to nothing rather than to the fog colour.
      SetVec3(mu.fogColor, m.blend == BlendMode::Additive ? Vec3(0.0f) : Vec3(l.fog.color));
      Vec2 s = m.MainTextureScale(), o = m.MainTextureOffset();
      glUniform4f(mu.texST, s.x, s.y, o.x, o.y);
      glBindTexture(GL_TEXTURE_2D, TextureName(m.MainTexture().get()));
      SetBlend(m.blend);
      if (m.doubleSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
    }
    if (!v) continue;
    GlMesh* gm = PrepareMesh(*b.mesh);
    if (gm->indexCount == 0) continue;
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    BindInstances(b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr,
                            GLsizei(b.instanceCount));
    ++drawCalls;
  }
  glFrontFace(GL_CW);
}

void GlBackend::Impl::DrawSky(const CameraPass& pass) {
  // At the far plane: it passes (LEQUAL) only where the cleared depth is untouched.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky.Id());
  SetMatrix(ku.skyInverse, pass.skyInverse);
  SetVec4(ku.top, pass.sky.top);
  SetVec4(ku.horizon, pass.sky.horizon);
  SetVec4(ku.ground, pass.sky.ground);
  glUniform2f(ku.exponents, pass.sky.topExponent, pass.sky.groundExponent);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls;
  glDepthMask(GL_TRUE);
}

void GlBackend::Impl::DrawStreams(const CameraPass& pass, const FrameGeometry& g) {
  if (pass.streams.empty()) return;
  glBindVertexArray(streamVao);
  Stream(GL_ARRAY_BUFFER, streamVbo, streamVboCapacity, g.streamVertices.data(),
         g.streamVertices.size_bytes());
  Stream(GL_ELEMENT_ARRAY_BUFFER, streamIbo, streamIboCapacity, g.streamIndices.data(),
         g.streamIndices.size_bytes());
  glUseProgram(stream.Id());
  SetMatrix(su.viewProj, pass.viewProjection);
  SetVec3(su.cameraPos, pass.position);
  glUniform2f(su.fogRange, pass.lighting.fog.start, pass.lighting.fog.end);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  for (const StreamDraw& s : pass.streams) {
    SetBlend(s.blend == BlendMode::Opaque ? BlendMode::AlphaBlend : s.blend);
    glBindTexture(GL_TEXTURE_2D, TextureName(s.texture));
    glUniform1f(su.distanceField, s.distanceField ? 1.0f : 0.0f);
    glUniform1f(su.threshold, s.threshold);
    glUniform1f(su.fogOn, pass.lighting.fog.enabled && s.fog ? 1.0f : 0.0f);
    SetVec3(su.fogColor,
            s.blend == BlendMode::Additive ? Vec3(0.0f) : Vec3(pass.lighting.fog.color));
    glDrawElements(GL_TRIANGLES, GLsizei(s.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(s.firstIndex) * sizeof(uint32_t)));
    ++drawCalls;
  }
  glDepthMask(GL_TRUE);
}

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlBackend::~GlBackend() = default;

std::unique_ptr<GlBackend> GlBackend::Create(Window& window) {
  auto impl = std::make_unique<Impl>(window);
  if (!impl->Init()) {
    Log::Error("The GL renderer could not start on {}", window.Gl().renderer);
    return nullptr;
  }
  return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

glm::ivec2 GlBackend::ScreenSize() const {
  return impl_->window.DrawableSize();
}
int GlBackend::MaxSamples() const {
  return impl_->maxSamples;
}
int GlBackend::ErrorCount() const {
  return impl_->errors;
}
int GlBackend::GlDrawCalls() const {
  return impl_->drawCalls;
}
bool GlBackend::SoftwareRenderer() const {
  return impl_->software;
}
int GlBackend::SceneSamples() const {
  return impl_->samples;
}
glm::ivec2 GlBackend::SceneSize() const {
  return impl_->scaled;
}

void GlBackend::BeginFrame(const QualityPreset& quality) {
  Impl& m = *impl_;
  m.DrainGarbage();
  m.drawCalls = 0;
  m.screen = m.window.DrawableSize();
  float scale = std::clamp(quality.renderScale, 0.25f, 1.0f);
  m.scaled = glm::max(glm::ivec2(glm::round(Vec2(m.screen) * scale)), glm::ivec2(1));
  int wanted = std::min(quality.msaaSamples, m.maxSamples);
  m.samples = wanted > 1 ? m.ChooseSamples(wanted, m.scaled) : 0;
  m.windowImage.width = m.screen.x;
  m.windowImage.height = m.screen.y;
  // A multisampled image resolves only into one of its own format: the window's may differ.
  bool direct = m.windowKeepsImage && !m.samples;
  if (direct) {
    m.FreeTarget(m.finalImage);
    m.screenImage = &m.windowImage;
  } else {
    m.EnsureTarget(m.finalImage, m.screen.x, m.screen.y, 0, true);
    m.screenImage = &m.finalImage;
  }
  bool resize = m.scaled != m.screen;
  if (resize && !m.EnsureTarget(m.sceneScaled, m.scaled.x, m.scaled.y, 0, true)) {
    resize = false;
    m.scaled = m.screen;
  }
  if (!resize) m.FreeTarget(m.sceneScaled);
  m.scene = m.samples ? &m.sceneMs : resize ? &m.sceneScaled : m.screenImage;
  if (quality.shadowMapSize > 0)
    m.EnsureShadowMap(quality.shadowMapSize,
                      std::clamp(quality.shadowCascades, 1, kMaxShadowCascades));
}

void GlBackend::DrawShadowPass(const ShadowPass& pass, const FrameGeometry& geometry) {
  Impl& m = *impl_;
  int cascades = std::clamp(pass.cascadeCount, 1, kMaxShadowCascades);
  m.EnsureShadowMap(std::max(pass.mapSize, 1), cascades);
  glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFramebuffer);
  glViewport(0, 0, m.shadowSize, m.shadowSize * cascades);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  if (geometry.instances.empty()) return;
  Stream(GL_ARRAY_BUFFER, m.instanceBuffer, m.instanceCapacity, geometry.instances.data(),
         geometry.instances.size_bytes());
  glDisable(GL_BLEND);
  // Both faces: thin pieces and open meshes still cast. The slope offset keeps surfaces
  // that face the sun at a glancing angle from shadowing themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(m.shadow.Id());
  for (int c = 0; c < cascades; ++c) {
    const ShadowCascade& cascade = pass.cascades[size_t(c)];
    glViewport(0, c * m.shadowSize, m.shadowSize, m.shadowSize);
    SetMatrix(m.shadowViewProj, cascade.viewProjection);
    for (const DrawBatch& b : cascade.casters) {
      GlMesh* gm = m.PrepareMesh(*b.mesh);
      if (gm->indexCount == 0) continue;
      m.BindInstances(b.firstInstance);
      glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr,
                              GLsizei(b.instanceCount));
      ++m.drawCalls;
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::DrawCameraPass(const CameraPass& pass, const FrameGeometry& geometry) {
  Impl& m = *impl_;
  GLuint framebuffer = m.scene->framebuffer;
  glm::ivec2 size = m.scaled;
  if (pass.target) {
    if (!pass.target->IsRenderTarget()) return;
    GlTexture* rt = m.PrepareTexture(*pass.target);
    if (!rt->framebuffer) return;
    framebuffer = rt->framebuffer;
    size = {pass.target->Width(), pass.target->Height()};
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  int x = int(std::lround(pass.viewport.x * float(size.x)));
  int y = int(std::lround(pass.viewport.y * float(size.y)));
  int w = std::max(int(std::lround(pass.viewport.width * float(size.x))), 1);
  int h = std::max(int(std::lround(pass.viewport.height * float(size.y))), 1);
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (pass.clear) {
    case CameraClear::Sky:  // drawn after the opaque meshes
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::SolidColor:
      glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }
  if (!geometry.instances.empty())
    Stream(GL_ARRAY_BUFFER, m.instanceBuffer, m.instanceCapacity, geometry.instances.data(),
           geometry.instances.size_bytes());
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.shadowTexture);
  glActiveTexture(GL_TEXTURE0);
  m.pass = &pass;
  ++m.passSerial;
  m.boundMaterial = nullptr;
  m.boundVariant = nullptr;
  glDepthMask(GL_TRUE);
  m.DrawBatches(pass.opaque, pass.lighting);
  // The sky fills only what the opaque meshes left at the far plane.
  if (pass.clear == CameraClear::Sky) {
    m.DrawSky(pass);
    glEnable(GL_DEPTH_TEST);
    m.boundMaterial = nullptr;
    m.boundVariant = nullptr;
  }
  glDepthMask(GL_FALSE);
  m.DrawBatches(pass.transparent, pass.lighting);
  glDepthMask(GL_TRUE);
  m.DrawStreams(pass, geometry);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  m.pass = nullptr;
}

void GlBackend::FinishScene(bool screenDrawn) {
  Impl& m = *impl_;
  Target& out = *m.screenImage;
  if (!screenDrawn) {
    glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glViewport(0, 0, out.width, out.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  auto blit = [](const Target& from, const Target& to, GLenum filter) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer);
    glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, to.width, to.height, GL_COLOR_BUFFER_BIT,
                      filter);
  };
  bool scaledDown = m.scaled != m.screen;
  // A multisampled image resolves only into one of its own size, so resolve, then scale.
  if (m.samples) blit(m.sceneMs, scaledDown ? m.sceneScaled : out, GL_NEAREST);
  if (scaledDown) blit(m.sceneScaled, out, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
}

void GlBackend::DrawCanvas(const Canvas2D& canvas) {
  Impl& m = *impl_;
  if (canvas.Draws().empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, m.screenImage->framebuffer);
  glViewport(0, 0, m.screenImage->width, m.screenImage->height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  SetBlend(BlendMode::AlphaBlend);
  glBindVertexArray(m.canvasVao);
  Stream(GL_ARRAY_BUFFER, m.canvasVbo, m.canvasVboCapacity, canvas.Vertices().data(),
         canvas.Vertices().size_bytes());
  Stream(GL_ELEMENT_ARRAY_BUFFER, m.canvasIbo, m.canvasIboCapacity, canvas.Indices().data(),
         canvas.Indices().size_bytes());
  Vec2 size = glm::max(canvas.Size(), Vec2(1.0f));
  const CanvasVariant* bound = nullptr;
  for (const Canvas2DDraw& d : canvas.Draws()) {
    const CanvasVariant* v = m.UseCanvasVariant(d);
    if (!v) continue;
    if (v != bound) {
      bound = v;
      glUseProgram(v->program.Id());
      glUniform2f(v->screen, size.x, size.y);
    }
    if (d.clipped) {
      glEnable(GL_SCISSOR_TEST);
      int x = int(std::floor(d.clip.x)), y = int(std::floor(d.clip.y));
      glScissor(x, y, std::max(int(std::ceil(d.clip.x + d.clip.width)) - x, 0),
                std::max(int(std::ceil(d.clip.y + d.clip.height)) - y, 0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, m.TextureName(d.texture.get()));
    glBindVertexArray(m.canvasVao);
    glDrawElements(GL_TRIANGLES, GLsizei(d.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(d.firstIndex) * sizeof(uint32_t)));
    ++m.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void GlBackend::Present() {
  Impl& m = *impl_;
  if (m.screenImage != &m.windowImage) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.finalImage.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m.finalImage.width, m.finalImage.height, 0, 0, m.screen.x, m.screen.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m.CheckErrors("the frame");
  m.window.Swap();
  m.ThrottleFrames();
}

bool GlBackend::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& m = *impl_;
  const Target& t = *m.screenImage;
  bool inWindow = &t == &m.windowImage;
  if (!inWindow && !t.framebuffer) return false;
  width = t.width;
  height = t.height;
  rgba.resize(size_t(width) * size_t(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
  // The window's own read buffer is already the one it shows (front or only buffer). It is
  // read in its own channel order and swapped here: a converting read makes the driver keep
  // a screen-sized staging image.
  if (!inWindow) glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, inWindow ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (inWindow)
    for (size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  m.CheckErrors("reading the screen");
  return true;
}

bool GlBackend::CheckShaders(bool es, std::string& report) const {
  report.clear();
  if (es && !epoxy_has_gl_extension("GL_ARB_ES3_compatibility") && epoxy_gl_version() < 43) {
    report = "this context does not compile GLSL ES 3.00";
    return false;
  }
  bool ok = true;
  // The fullest and the barest mesh variants between them hold every line of its source.
  for (uint32_t key : {kFullestMesh, 0u, uint32_t(kLit | kShadows)}) {
    MeshVariant v;
    std::string error;
    if (!impl_->BuildMeshVariant(v, key, es, &error)) {
      ok = false;
      report += std::string(kGlMeshShader.name) + " " + std::to_string(key) + ": " + error + "\n";
    }
  }
  for (int c = 0; c < int(GlCanvasVariant::Count); ++c) {
    GlProgram p;
    std::string error;
    if (!impl_->BuildCanvasVariant(p, GlCanvasVariant(c), es, &error)) {
      ok = false;
      report += std::string(kGlCanvasShader.name) + " " + std::to_string(c) + ": " + error + "\n";
    }
  }
  for (const GlShaderSource* s : {&kGlStreamShader, &kGlSkyShader, &kGlShadowShader}) {
    GlProgram p;
    std::string error;
    if (!p.Build(s->name, s->vertex, s->fragment, es, &error)) {
      ok = false;
      report += std::string(s->name) + ": " + error + "\n";
    }
  }
  glUseProgram(0);  // the programs built here are gone
  return ok;
}

}  // namespace sr
