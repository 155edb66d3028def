#pragma once
// The GL backend's shaders. Bodies are written in the common subset of GLSL 3.30 core and
// GLSL ES 3.00 (phones); GlslSource() puts the version line (and for ES the precision lines)
// in front.

#include <string>
#include <string_view>

namespace sr {

struct GlShaderSource {
  const char* name;
  const char* vertex;
  const char* fragment;
};

/// Lit and unlit meshes, instanced (world matrix and normal matrix per instance).
extern const GlShaderSource kGlMeshShader;
/// Camera-facing particles and 3D text (distance-field mode), world-space vertices.
extern const GlShaderSource kGlStreamShader;
/// The sky gradient on a full-screen triangle.
extern const GlShaderSource kGlSkyShader;
/// Depth of shadow casters seen from the sun.
extern const GlShaderSource kGlShadowShader;
/// The 2D list: textured quads, distance-field text and rounded rectangles.
extern const GlShaderSource kGlCanvasShader;

/// A complete shader: version line for desktop GL 3.3 core or GLSL ES 3.00, then `body`.
std::string GlslSource(std::string_view body, bool es);

}  // namespace sr
