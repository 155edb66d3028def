/*
 * Makes and refreshes the GL copies of meshes and textures. A Prepare call finds the copy the
 * object holds, replaces it if it belongs to another GlResources, binds it, and sends the data
 * when the version last uploaded differs from the object's. The upload helpers act on whatever is
 * bound, so they rely on that bind. Dying copies only queue their names in the shared garbage
 * lists, which DrainGarbage deletes in batches. The scratch vectors are members, so their memory
 * is reused between uploads.
 */
#include "engine/render/internal/gl_resources.h"

#include <algorithm>
#include <atomic>
#include <span>

#include "engine/render/color.h"
#include "engine/render/internal/gl_caps.h"
#include "engine/render/internal/gl_targets.h"

namespace sr {
namespace {

// Each GlResources takes its own number, so a copy left by an earlier one is recognised and made
// anew instead of its names being used in the wrong context.
std::atomic<uint64_t> gNextOwner{1};

// The next mipmap level of a `width` x `height` image of `channels` bytes a pixel: each pixel
// the mean of the 2x2 it covers (2x1 or 1x2 where a side is already 1).
void HalveImage(std::span<const uint8_t> from, int width, int height, int channels,
                std::vector<uint8_t>& to) {
  // Odd sides round down: a width of 5 gives 2, whose pixels cover columns 0-1 and 2-3, and column
  // 4 is left out.
  int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
  to.resize(size_t(w) * size_t(h) * size_t(channels));
  // A zero step reads the same row or column twice, so the sum still has four samples and the
  // division by 4 holds.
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
        // Adding 2 rounds to nearest: 10, 11, 11 and 11 sum to 43 and give 11, not 10.
        to[(size_t(y) * size_t(w) + size_t(x)) * size_t(channels) + size_t(c)] =
            uint8_t((sum + 2) / 4);
      }
    }
}

// Vertex attributes 0-3 from GpuVertex; 4-10 per instance (their buffer is bound per draw).
void SetUpMeshAttributes(const GlMesh& gm) {
  // The calls below record into the bound vertex array: each pointer keeps the buffer bound to
  // GL_ARRAY_BUFFER at that moment, and the index buffer binding is stored too, so the mesh's own
  // array must be bound first.
  glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(2);
  // Normalised, so bytes 0-255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  for (GLuint loc = 4; loc <= 10; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
}

// Sampling of the bound texture: filter, mipmaps, wrap and, for one channel, white with the
// value as alpha (where the context has swizzles; else the pixels went up so).
void SetSampling(const Texture& t, bool swizzle) {
  if (t.Format() == TextureFormat::Alpha8 && swizzle) {
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    for (int i = 0; i < 4; ++i)
      glTexParameteri(GL_TEXTURE_2D, GLenum(GL_TEXTURE_SWIZZLE_R + i), swizzle[i]);
  }
  bool linear = t.filter == TextureFilter::Bilinear;
  // The mipmap filters need every level down to 1x1, which UploadMipmaps supplies; lacking one,
  // the texture would be incomplete.
  GLint minFilter = t.mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                              : (linear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

GlMesh::GlMesh(uint64_t owner, std::weak_ptr<GlGarbage> garbage)
    : GpuResource(owner), garbage_(std::move(garbage)) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
}

GlMesh::~GlMesh() {
  if (auto g = garbage_.lock()) {
    g->vertexArrays.push_back(vao);
    g->buffers.push_back(vbo);
    g->buffers.push_back(ibo);
  }
}

GlTexture::GlTexture(uint64_t owner, std::weak_ptr<GlGarbage> garbage)
    : GpuResource(owner), garbage_(std::move(garbage)) {
  glGenTextures(1, &texture);
}

GlTexture::~GlTexture() {
  if (auto g = garbage_.lock()) {
    g->textures.push_back(texture);
    if (framebuffer) g->framebuffers.push_back(framebuffer);
    if (depth) g->renderbuffers.push_back(depth);
  }
}

GlResources::GlResources(const GlCaps& caps) : caps_(caps), owner_(gNextOwner++) {}

GlResources::~GlResources() {
  // Needs the context still current. garbage_ goes right after, so copies that die later find
  // nothing to lock.
  DrainGarbage();
  glDeleteTextures(1, &white_);
}

void GlResources::Init() {
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  scratch_.reserve(4096);
}

void GlResources::DrainGarbage() {
  GlGarbage& g = *garbage_;
  if (!g.buffers.empty()) glDeleteBuffers(GLsizei(g.buffers.size()), g.buffers.data());
  if (!g.textures.empty()) glDeleteTextures(GLsizei(g.textures.size()), g.textures.data());
  if (!g.vertexArrays.empty())
    glDeleteVertexArrays(GLsizei(g.vertexArrays.size()), g.vertexArrays.data());
  if (!g.framebuffers.empty())
    glDeleteFramebuffers(GLsizei(g.framebuffers.size()), g.framebuffers.data());
  if (!g.renderbuffers.empty())
    glDeleteRenderbuffers(GLsizei(g.renderbuffers.size()), g.renderbuffers.data());
  // Emptied so that no name is deleted twice: GL may hand a freed name out again for a new object.
  g.buffers.clear();
  g.textures.clear();
  g.vertexArrays.clear();
  g.framebuffers.clear();
  g.renderbuffers.clear();
}

GlMesh* GlResources::PrepareMesh(const Mesh& m) {
  auto* gm = static_cast<GlMesh*>(m.Gpu());
  if (!gm || gm->owner != owner_) {
    auto made = std::make_unique<GlMesh>(owner_, garbage_);
    gm = made.get();
    m.SetGpu(std::move(made));
    // Both branches leave the vertex array bound, because UploadMesh reaches the index buffer
    // through its element array binding.
    glBindVertexArray(gm->vao);
    SetUpMeshAttributes(*gm);
  } else {
    glBindVertexArray(gm->vao);
  }
  if (gm->uploadedVersion != m.Version()) UploadMesh(m, *gm);
  return gm;
}

void GlResources::UploadMesh(const Mesh& m, GlMesh& gm) {
  size_t n = m.Vertices().size();
  scratch_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    GpuVertex& v = scratch_[i];
    Vec3 p = m.Vertices()[i];
    // Missing arrays fall back to an up normal, zero uv and white; one that is present must have
    // an entry for every vertex.
    Vec3 nrm = m.Normals().empty() ? kUp : m.Normals()[i];
    Vec2 uv = m.Uvs().empty() ? Vec2(0.0f) : m.Uvs()[i];
    v = {{p.x, p.y, p.z},
         {nrm.x, nrm.y, nrm.z},
         m.Colors().empty() ? 0xFFFFFFFFu : PackRgba8(m.Colors()[i]),
         {uv.x, uv.y}};
  }
  GLenum usage = m.Dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  size_t vbytes = n * sizeof(GpuVertex), ibytes = m.Triangles().size() * sizeof(uint32_t);
  glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
  // A dynamic mesh's storage only grows. At 36 bytes a vertex, 100 vertices take 3600 bytes; 60
  // then overwrite the first 2160, and 120 get new storage of 4320. A static mesh gets storage of
  // the exact size on each upload.
  if (vbytes > gm.vertexBytes || !m.Dynamic()) {
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbytes), scratch_.data(), usage);
    gm.vertexBytes = vbytes;
  } else if (vbytes) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), scratch_.data());
  }
  if (ibytes > gm.indexBytes || !m.Dynamic()) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibytes), m.Triangles().data(), usage);
    gm.indexBytes = ibytes;
  } else if (ibytes) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), m.Triangles().data());
  }
  // Counts the current indices, not the storage, which may be larger for a dynamic mesh.
  gm.indexCount = GLsizei(m.Triangles().size());
  gm.uploadedVersion = m.Version();
}

GlTexture* GlResources::PrepareTexture(const Texture& t) {
  auto* gt = static_cast<GlTexture*>(t.Gpu());
  if (!gt || gt->owner != owner_) {
    auto made = std::make_unique<GlTexture>(owner_, garbage_);
    gt = made.get();
    t.SetGpu(std::move(made));
    // GlMainPass::Begin refuses the target if its framebuffer is still 0 after this.
    if (t.IsRenderTarget()) {
      MakeRenderTexture(t, *gt);
      gt->uploadedVersion = t.Version();
    }
  }
  glBindTexture(GL_TEXTURE_2D, gt->texture);
  // A render target's pixels are what cameras draw; it has none on the CPU to send.
  if (t.IsRenderTarget()) gt->uploadedVersion = t.Version();
  if (gt->uploadedVersion != t.Version()) UploadPixels(t, *gt);
  return gt;
}

void GlResources::UploadPixels(const Texture& t, GlTexture& gt) {
  bool alpha = t.Format() == TextureFormat::Alpha8;
  // Rows are tightly packed: a one-byte format 5 pixels wide has rows of 5 bytes, where the
  // default alignment of 4 would step 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Pixels edited after the first upload (the font atlas as glyphs are added) go into the
  // storage it has: specifying it anew would make the driver hold a second copy until the
  // frames drawn with the old one are done.
  UploadLevel(0, t.Width(), t.Height(), alpha, t.Pixels(), gt.uploadedVersion > 0);
  SetSampling(t, caps_.swizzle);
  if (t.mipmaps) UploadMipmaps(t, gt.uploadedVersion > 0);
  gt.uploadedVersion = t.Version();
}

// Every smaller level of the bound texture, averaged here: a software driver would build a
// blit shader for glGenerateMipmap, about two megabytes it then keeps.
void GlResources::UploadMipmaps(const Texture& t, bool storageMade) {
  bool alpha = t.Format() == TextureFormat::Alpha8;
  int channels = t.BytesPerPixel(), w = t.Width(), h = t.Height();
  std::span<const uint8_t> from = t.Pixels();
  // An 8x2 image gives levels of 4x1, 2x1 and 1x1; a 1x1 image gives none.
  for (int level = 1; w > 1 || h > 1; ++level) {
    HalveImage(from, w, h, channels, mipTo_);
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    UploadLevel(level, w, h, alpha, mipTo_, storageMade);
    // Swapping keeps the level just made as the next source and frees mipTo_ to be overwritten;
    // HalveImage must not read and write the same vector.
    mipFrom_.swap(mipTo_);
    from = mipFrom_;
  }
}

void GlResources::UploadLevel(int level, int w, int h, bool alpha, std::span<const uint8_t> pixels,
                              bool storageMade) {
  // GL_R8 goes with the swizzle in SetSampling, which reads red as alpha; both depend on
  // caps_.swizzle.
  GLint internal = alpha ? GL_R8 : GL_RGBA8;
  GLenum format = alpha ? GL_RED : GL_RGBA;
  const void* data = pixels.data();
  if (alpha && !caps_.swizzle) {
    // Luminance and alpha samples as (L, L, L, A): white, with the value as alpha.
    alphaPairs_.resize(pixels.size() * 2);
    for (size_t i = 0; i < pixels.size(); ++i) {
      // Values 0 and 128 become 255, 0, 255, 128.
      alphaPairs_[2 * i] = 255;
      alphaPairs_[2 * i + 1] = pixels[i];
    }
    internal = GL_LUMINANCE_ALPHA;
    format = GL_LUMINANCE_ALPHA;
    data = alphaPairs_.data();
  }
  if (storageMade)
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, format, GL_UNSIGNED_BYTE, data);
  else
    glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, format, GL_UNSIGNED_BYTE, data);
}

GLuint GlResources::TextureName(const Texture* t) {
  // White is returned without being bound, so callers bind the name themselves.
  return t ? PrepareTexture(*t)->texture : white_;
}

}  // namespace sr
