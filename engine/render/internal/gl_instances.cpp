/*
 * Streams instance data into one buffer and draws batches out of it. Upload must come before the
 * Draw calls that read it. Draw points the instance attributes at the batch's first instance,
 * because GL 3.3 and ES 3.0 have no base-instance draw.
 */
#include "engine/render/internal/gl_instances.h"

#include "engine/render/internal/gl_resources.h"

namespace sr {

// A 64-byte world matrix and three 16-byte normal matrix columns.
static_assert(sizeof(InstanceData) == 112, "instance layout is shared with the shader");

GlInstanceBuffer::GlInstanceBuffer() {
  glGenBuffers(1, &buffer_.name);
}

GlInstanceBuffer::~GlInstanceBuffer() {
  glDeleteBuffers(1, &buffer_.name);
}

void GlInstanceBuffer::Upload(std::span<const InstanceData> instances) {
  buffer_.Stream(GL_ARRAY_BUFFER, instances.data(), instances.size_bytes());
}

void GlInstanceBuffer::Bind(uint32_t first) const {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.name);
  size_t base = size_t(first) * sizeof(InstanceData);
  constexpr GLsizei kStride = sizeof(InstanceData);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(base + c * sizeof(Vec4)));
  // Columns hold three floats but lie 16 bytes apart: for first = 2, column 1 starts at 224 + 64 +
  // 16 = 304.
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(base + sizeof(Mat4) + c * sizeof(Vec4)));
}

bool GlInstanceBuffer::Draw(const DrawBatch& b, GlResources& resources) const {
  GlMesh* gm = resources.PrepareMesh(*b.mesh);
  if (gm->indexCount == 0) return false;
  Bind(b.firstInstance);
  glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr,
                          GLsizei(b.instanceCount));
  return true;
}

}  // namespace sr
