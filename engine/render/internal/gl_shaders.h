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

/// Lit and unlit meshes, instanced (world matrix and normal matrix per instance). Its
/// features are compiled in by the lines of GlMeshDefines() put in front of both stages.
extern const GlShaderSource kGlMeshShader;
/// Camera-facing particles and 3D text (distance-field mode), world-space vertices.
extern const GlShaderSource kGlStreamShader;
/// The sky gradient on a full-screen triangle.
extern const GlShaderSource kGlSkyShader;
/// Depth of shadow casters seen from the sun.
extern const GlShaderSource kGlShadowShader;
/// The 2D list: textured quads (plain ones with a white texture), distance-field text and
/// rounded rectangles, one kind per build (GlCanvasDefines() put in front of both stages).
extern const GlShaderSource kGlCanvasShader;

/// The builds of kGlCanvasShader: one per kind of 2D draw.
enum class GlCanvasVariant { Textured, Text, RoundedRect, Count };
/// The #define line selecting `variant` in kGlCanvasShader.
std::string GlCanvasDefines(GlCanvasVariant variant);

/// What one variant of the mesh shader does.
struct GlMeshFeatures {
  bool textured = false;     // samples the main texture (else the colour alone)
  bool vertexColor = false;  // multiplies in vertex colours
  bool lit = false;          // ambient and sun (else the colour as is)
  bool shadows = false;      // the sun's shadow map (lit only)
  int shadowRadius = 0;      // filter width beyond 2x2 texels, 0..3 (with shadows)
  int shadowCascades = 1;    // 1 or 2 (with shadows)
  bool pointLights = false;  // up to four point lights (lit only)
  bool fog = false;
};

/// The #define lines selecting `features` in kGlMeshShader, to go before either stage's body.
std::string GlMeshDefines(const GlMeshFeatures& features);

/// A complete shader: version line for desktop GL 3.3 core or GLSL ES 3.00, then `body`.
std::string GlslSource(std::string_view body, bool es);

}  // namespace sr
