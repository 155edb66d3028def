#pragma once
// The GPU copy of a mesh or texture, made and owned by a render backend. A mesh or texture
// holds it so the copy dies with it; the backend's subclass frees the GPU objects (and must
// cope with outliving its backend).

#include <cstdint>

namespace sr {

class GpuResource {
 public:
  explicit GpuResource(uint64_t owner) : owner(owner) {}
  virtual ~GpuResource() = default;
  /// The backend instance that made it: another backend (a new GL context) makes its own.
  const uint64_t owner;
  /// Version of the CPU data last uploaded.
  uint64_t uploadedVersion = 0;
};

}  // namespace sr
