#pragma once
// Internal to the GL backend: the builds of the mesh shader, one per set of features a
// material needs in a pass (texture, vertex colours, lighting, shadows and their filter,
// point lights, fog). Each is built when a draw first needs it: a linked program holds most
// of a megabyte of a software driver's memory, so none is built that no draw needs.

#include <array>
#include <cstdint>
#include <string>

#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_program.h"
#include "engine/render/internal/gl_shaders.h"
#include "engine/render/render_backend.h"

namespace sr {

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

// Variant key: six feature bits, two bits of shadow filter radius, one of two cascades.
inline constexpr uint32_t kTextured = 1, kVertexColor = 2, kLit = 4, kShadows = 8,
                          kPointLights = 16, kFog = 32, kRadiusShift = 6,
                          kRadiusMask = 3u << kRadiusShift, kTwoCascades = 256;
inline constexpr size_t kMeshVariants = 512;
// Every line of the mesh shader is in the fullest variant or the barest.
inline constexpr uint32_t kFullestMesh = kTextured | kVertexColor | kLit | kShadows | kPointLights |
                                         kFog | 1u << kRadiusShift | kTwoCascades;

GlMeshFeatures FeaturesOf(uint32_t key);
/// The variant a material needs in a pass; features that cannot apply are left out so equal
/// work shares one program.
uint32_t MeshKey(const Material& m, const LightingData& l);
/// Builds variant `key` into `v` (as GLSL ES 3.00 when `es`: a portability check only, no
/// uniforms read); false with the compiler's log in `error` when given.
bool BuildMeshVariant(MeshVariant& v, uint32_t key, bool es, std::string* error);

class GlMeshPrograms {
 public:
  /// The barest variant, which every context must build.
  bool Init();
  /// Starts a camera pass: variants used from now on get its uniforms.
  void BeginPass(const CameraPass& pass);
  /// Variant `key` in use (built on first use, its pass uniforms set once per pass); null
  /// when it does not build (the failure is logged once and its draws are skipped).
  MeshVariant* Use(uint32_t key);
  /// Forgets which program is bound (another pass bound its own).
  void Unbind() { bound_ = nullptr; }
  MeshVariant* Bound() const { return bound_; }

 private:
  void SetPassUniforms(const MeshVariant& v) const;

  std::array<MeshVariant, kMeshVariants> variants_;
  // The camera pass being drawn (valid during a pass) and its serial.
  const CameraPass* pass_ = nullptr;
  uint64_t passSerial_ = 0;
  MeshVariant* bound_ = nullptr;
};

}  // namespace sr
