#pragma once
// Internal to the GL backend: the per-instance data of a pass (world and normal matrices),
// sent once per pass and pointed at per draw.

#include <cstdint>
#include <span>

#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_state.h"
#include "engine/render/render_backend.h"

namespace sr {

class GlResources;

class GlInstanceBuffer {
 public:
  GlInstanceBuffer();
  ~GlInstanceBuffer();
  GlInstanceBuffer(const GlInstanceBuffer&) = delete;
  GlInstanceBuffer& operator=(const GlInstanceBuffer&) = delete;

  /// Sends this pass's instances.
  void Upload(std::span<const InstanceData> instances);
  /// Points the bound vertex array's instance attributes (4-10) at instances[first...].
  void Bind(uint32_t first) const;
  /// Draws `batch`'s instances of its mesh (with the bound program and state); false when the
  /// mesh has no triangles (no draw call).
  bool Draw(const DrawBatch& batch, GlResources& resources) const;

 private:
  GlStreamBuffer buffer_;
};

}  // namespace sr
