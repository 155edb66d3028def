/*
 * Turns a material and the pass's lighting into a variant key, builds the shader for that key on
 * demand and keeps its uniforms current. The key is both the index into variants_ and the source
 * of the shader's defines, so MeshKey and FeaturesOf must agree on its bits. BeginPass has to come
 * before Use, which reads the pass through a stored pointer, so the pass must outlive its draws.
 */
#include "engine/render/internal/gl_mesh_programs.h"

#include <algorithm>
#include <cstring>

#include "engine/render/internal/gl_state.h"

namespace sr {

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

uint32_t MeshKey(const Material& m, const LightingData& l) {
  // A textured, lit material with shadows of radius 2 and two cascades gives 1 + 4 + 8 + (2 << 6)
  // + 256 = 397. Lighting bits are left out for unlit materials, and shadow bits when the pass has
  // no shadows. With the radius held to 0-3 the key cannot pass 511, the last index of variants_.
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

bool BuildMeshVariant(MeshVariant& v, uint32_t key, bool es, std::string* error) {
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

bool GlMeshPrograms::Init() {
  return BuildMeshVariant(variants_[0], 0, false, nullptr);
}

void GlMeshPrograms::BeginPass(const CameraPass& pass) {
  pass_ = &pass;
  // Counted up before any use, so the first pass is 1 and a fresh variant, whose pass is 0, gets
  // its uniforms.
  ++passSerial_;
}

MeshVariant* GlMeshPrograms::Use(uint32_t key) {
  MeshVariant& v = variants_[key];
  // Built once, on first use; a failure is logged by the build and its draws are skipped.
  if (!v.built && !v.failed && !BuildMeshVariant(v, key, false, nullptr)) v.failed = true;
  if (!v.built) {
    bound_ = nullptr;
    return nullptr;
  }
  if (&v != bound_) glUseProgram(v.program.Id());
  bound_ = &v;
  if (v.pass != passSerial_) {
    SetPassUniforms(v);
    v.pass = passSerial_;
  }
  return &v;
}

void GlMeshPrograms::SetPassUniforms(const MeshVariant& v) const {
  const MeshUniforms& mu = v.u;
  const LightingData& l = pass_->lighting;
  SetMatrix(mu.viewProj, pass_->viewProjection);
  SetVec3(mu.cameraPos, pass_->position);
  SetVec3(mu.ambient, l.ambient);
  SetVec3(mu.sunToLight, l.hasSun ? -l.sunDirection : kUp);
  SetVec3(mu.sunColor, l.hasSun ? l.sunColor : Vec3(0.0f));
  int cascades = std::clamp(l.shadowCascades, 1, kMaxShadowCascades);
  glUniformMatrix4fv(mu.shadowMatrices, cascades, GL_FALSE, &l.shadowMatrices[0][0][0]);
  glUniform1fv(mu.shadowTexelSizes, cascades, l.shadowTexelSizes.data());
  float side = float(std::max(l.shadowMapSize, 1));
  // With a side of 1024 and two cascades the texel is 1/1024 by 1/2048: the second size counts
  // both cascades.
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
  // Slope and offset of a line that is 1 at the fog's start and 0 at its end: 10 and 50 give
  // -0.025 and 1.25. The floor on the range avoids dividing by zero when the two are equal.
  float range = std::max(l.fog.end - l.fog.start, 1e-4f);
  glUniform2f(mu.fogLine, -1.0f / range, l.fog.end / range);
}

}  // namespace sr
