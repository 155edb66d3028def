#pragma once
// Internal to the GL backend: the GPU copies of meshes and textures (vertex arrays, buffers,
// texture storage and mipmaps), made on first draw and updated when their CPU data changes.
// A mesh or texture holds its copy; GL names of dead ones are freed at the start of the next
// frame, and a copy that outlives its backend (and context) frees nothing.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/gpu_resource.h"
#include "engine/render/internal/gl_api.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace sr {

struct GlCaps;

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
struct GlGarbage {
  std::vector<GLuint> buffers, textures, vertexArrays, framebuffers, renderbuffers;
};

class GlMesh final : public GpuResource {
 public:
  GlMesh(uint64_t owner, std::weak_ptr<GlGarbage> garbage);
  ~GlMesh() override;
  GLuint vao = 0, vbo = 0, ibo = 0;
  size_t vertexBytes = 0, indexBytes = 0;
  GLsizei indexCount = 0;

 private:
  std::weak_ptr<GlGarbage> garbage_;
};

class GlTexture final : public GpuResource {
 public:
  GlTexture(uint64_t owner, std::weak_ptr<GlGarbage> garbage);
  ~GlTexture() override;
  GLuint texture = 0;
  // A render texture's framebuffer and depth buffer (see MakeRenderTexture).
  GLuint framebuffer = 0, depth = 0;

 private:
  std::weak_ptr<GlGarbage> garbage_;
};

class GlResources {
 public:
  /// `caps` are filled in before the first texture is prepared.
  explicit GlResources(const GlCaps& caps);
  ~GlResources();
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;

  /// The 1x1 white texture drawn where a draw has none.
  void Init();
  /// The mesh's copy, its vertex array bound (vertex attributes 0-3, instance attributes 4-10
  /// enabled), its data sent when it changed.
  GlMesh* PrepareMesh(const Mesh& mesh);
  /// The texture's copy, bound on the active unit, its pixels sent when they changed.
  GlTexture* PrepareTexture(const Texture& texture);
  /// PrepareTexture's name, or the white texture's for null.
  GLuint TextureName(const Texture* texture);
  /// Frees the GL names of copies that died since the last call.
  void DrainGarbage();

 private:
  void UploadMesh(const Mesh& m, GlMesh& gm);
  void UploadPixels(const Texture& t, GlTexture& gt);
  void UploadMipmaps(const Texture& t, bool storageMade);
  // One level of the bound texture, new storage or into the storage made before.
  void UploadLevel(int level, int w, int h, bool alpha, std::span<const uint8_t> pixels,
                   bool storageMade);

  const GlCaps& caps_;
  uint64_t owner_;
  std::shared_ptr<GlGarbage> garbage_ = std::make_shared<GlGarbage>();
  GLuint white_ = 0;
  std::vector<GpuVertex> scratch_;
  std::vector<uint8_t> mipFrom_, mipTo_, alphaPairs_;
};

}  // namespace sr
