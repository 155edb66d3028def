/*
 * Holds the GL renderer's GLSL text as constants, one vertex and one fragment body each, and
 * builds the lines that go in front of them. The bodies carry no version line: a build joins the
 * #define lines to a body, if it has variants, and GlslSource puts the version on top. Both stages
 * of a program need the same defines, since an output of the vertex stage and the matching
 * fragment input sit behind the same #ifdef. The functions keep no state, so equal arguments give
 * equal text.
 */
#include "engine/render/internal/gl_shaders.h"

namespace sr {

// GLSL allows nothing but blanks and comments ahead of #version, so any #define lines must already
// be at the start of `body`; put in front of the result they would break the build.
std::string GlslSource(std::string_view body, bool es) {
  // ES fragment shaders have no default precision for float, and sampler2DShadow has none in
  // either stage, so leaving these out fails to compile. Stating highp for both stages also keeps
  // a uniform they share, such as u_sunToLight in the mesh shader, at one precision, which ES
  // requires for linking.
  std::string s = es ? "#version 300 es\n"
                       "precision highp float;\n"
                       "precision highp int;\n"
                       "precision highp sampler2DShadow;\n"
                     : "#version 330 core\n";
  s.append(body);
  return s;
}

// Each feature is compiled in or out (GlMeshDefines), so a draw pays only for what its
// material and pass use: no branch on a uniform, no fetch of a white texture. On a software
// renderer every instruction here runs for every pixel.
const GlShaderSource kGlMeshShader{"mesh", R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normalMatrix;
uniform mat4 u_viewProj;
#ifdef TEXTURED
uniform vec4 u_texST;
out vec2 v_uv;
#endif
#ifdef VERTEX_COLOR
out vec4 v_color;
#endif
#ifdef LIT
out vec3 v_normal;
#endif
#ifdef SHADOWS
uniform mat4 u_shadowMatrices[SHADOW_CASCADES];
// Per cascade: the side of a texel in metres (the normal offset).
uniform float u_shadowTexelSizes[SHADOW_CASCADES];
uniform vec3 u_sunToLight;
out vec3 v_shadowPos0;
#if SHADOW_CASCADES > 1
out vec3 v_shadowPos1;
#endif
#endif
#if defined(FOG) || defined(POINT_LIGHTS)
out vec3 v_worldPos;
#endif
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
#ifdef TEXTURED
  v_uv = a_uv * u_texST.xy + u_texST.zw;
#endif
#ifdef VERTEX_COLOR
  v_color = a_color;
#endif
#ifdef LIT
  v_normal = a_normalMatrix * a_normal;
#endif
#ifdef SHADOWS
  // A point is looked up in the map a little out from its surface, on the side facing the
  // sun and further where the light grazes it, so the surface does not shadow itself
  // (stripes, blotches) while shadows stay attached to their casters. The sun's projection
  // is orthographic: w stays 1 and the coordinates can be worked out per vertex.
  vec3 n = normalize(v_normal);
  float nl = dot(n, u_sunToLight);
  vec3 out0 = (nl < 0.0 ? -n : n) * (1.0 + 2.0 * (1.0 - abs(nl)));
  v_shadowPos0 = (u_shadowMatrices[0] * vec4(world.xyz + out0 * u_shadowTexelSizes[0], 1.0)).xyz;
#if SHADOW_CASCADES > 1
  v_shadowPos1 = (u_shadowMatrices[1] * vec4(world.xyz + out0 * u_shadowTexelSizes[1], 1.0)).xyz;
#endif
#endif
#if defined(FOG) || defined(POINT_LIGHTS)
  v_worldPos = world.xyz;
#endif
  gl_Position = u_viewProj * world;
}
)",
                                   R"(
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_mainTex;
#endif
#ifdef VERTEX_COLOR
in vec4 v_color;
#endif
#ifdef LIT
in vec3 v_normal;
uniform vec3 u_emission;
uniform vec3 u_ambient;
uniform vec3 u_sunToLight;
uniform vec3 u_sunColor;
#endif
#ifdef SHADOWS
in vec3 v_shadowPos0;
#if SHADOW_CASCADES > 1
in vec3 v_shadowPos1;
#endif
uniform sampler2DShadow u_shadowMap;
// One texel of the whole map in texture coordinates.
uniform vec2 u_shadowTexel;
#endif
#if defined(FOG) || defined(POINT_LIGHTS)
in vec3 v_worldPos;
#endif
#ifdef POINT_LIGHTS
uniform int u_pointCount;
uniform vec4 u_pointPos[4];
uniform vec3 u_pointColor[4];
#endif
#ifdef FOG
uniform vec3 u_fogColor;
uniform vec3 u_cameraPos;
// Fog factor = clamp(distance * x + y): (end - distance) / (end - start), worked out once.
uniform vec2 u_fogLine;
#endif
uniform vec4 u_color;
layout(location = 0) out vec4 o_color;

#ifdef SHADOWS
// How much sun reaches the point, 0..1: one hardware-filtered 2x2 lookup (a bilinear blend
// of four depth tests) or a square of them, in the finest cascade that covers the point. On a
// software renderer each lookup costs about as much as the rest of the pixel's shading.
float SunShadow() {
  // The filter reaches this far around the point; the lookup stays clear of a cascade's
  // edges so it never reads its neighbour's texels.
  vec2 margin = u_shadowTexel * (0.5 * float(SHADOW_RADIUS) + 1.0);
  vec2 width = vec2(1.0, 1.0 / float(SHADOW_CASCADES));
  vec3 p = v_shadowPos0;
  vec2 lo = margin, hi = width - margin;
#if SHADOW_CASCADES > 1
  bool near = all(greaterThan(p.xy, lo)) && all(lessThan(p.xy, hi)) && p.z < 1.0;
  p = near ? p : v_shadowPos1;
  lo = near ? lo : lo + vec2(0.0, width.y);
  hi = near ? hi : hi + vec2(0.0, width.y);
#endif
#if SHADOW_RADIUS == 0
  float lit = texture(u_shadowMap, p);
#else
  // (radius + 1)^2 taps a texel apart, centred on the point: each radius adds a texel to
  // the filter's width (radius 1: four taps, a tent over 3x3 texels).
  const int taps = SHADOW_RADIUS + 1;
  float lit = 0.0;
  for (int y = 0; y < taps; ++y) {
    for (int x = 0; x < taps; ++x) {
      vec2 offset = vec2(float(x), float(y)) - 0.5 * float(SHADOW_RADIUS);
      lit += texture(u_shadowMap, vec3(p.xy + offset * u_shadowTexel, p.z));
    }
  }
  lit /= float(taps * taps);
#endif
  // Past the map's edges nothing is shadowed.
  bool outside = any(lessThanEqual(p.xy, lo)) || any(greaterThanEqual(p.xy, hi)) || p.z >= 1.0;
  return outside ? 1.0 : lit;
}
#endif

void main() {
  vec4 albedo = u_color;
#ifdef TEXTURED
  albedo *= texture(u_mainTex, v_uv);
#endif
#ifdef VERTEX_COLOR
  albedo *= v_color;
#endif
  vec3 rgb = albedo.rgb;
#ifdef LIT
  vec3 n = normalize(v_normal);
  n = gl_FrontFacing ? n : -n;
  float ndl = max(dot(n, u_sunToLight), 0.0);
  vec3 light = u_ambient;
#ifdef SHADOWS
  light += u_sunColor * (ndl * SunShadow());
#else
  light += u_sunColor * ndl;
#endif
#ifdef POINT_LIGHTS
  for (int i = 0; i < u_pointCount; ++i) {
    vec3 d = u_pointPos[i].xyz - v_worldPos;
    float dist = length(d);
    float fall = clamp(1.0 - dist / u_pointPos[i].w, 0.0, 1.0);
    light += u_pointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
  }
#endif
  rgb = rgb * light + u_emission;
#endif
#ifdef FOG
  float f = clamp(distance(v_worldPos, u_cameraPos) * u_fogLine.x + u_fogLine.y, 0.0, 1.0);
  rgb = mix(u_fogColor, rgb, f);
#endif
  o_color = vec4(rgb, albedo.a);
}
)"};

// Writes one line per enabled feature and drops those that depend on lighting when `lit` is off.
// With everything off the result is empty and the shader outputs u_color alone.
std::string GlMeshDefines(const GlMeshFeatures& f) {
  std::string s;
  if (f.textured) s += "#define TEXTURED 1\n";
  if (f.vertexColor) s += "#define VERTEX_COLOR 1\n";
  if (f.lit) s += "#define LIT 1\n";
  // The vertex stage's shadow code reads v_normal, which is declared only under LIT, so SHADOWS
  // without LIT would not compile. An unlit mesh that asks for shadows gets the same text as one
  // that does not.
  if (f.lit && f.shadows) {
    // Radius and cascade count always accompany SHADOWS: the shader uses them in #if tests, and
    // the count also sizes its uniform arrays.
    s += "#define SHADOWS 1\n#define SHADOW_RADIUS ";
    // Clamping to 0..3 keeps the value a single digit; a 10 would come out as ':'. Radius 3 means
    // 4 x 4 = 16 lookups at offsets -1.5 to 1.5 texels, with a margin of 2.5 texels to the
    // cascade's edge.
    s += char('0' + (f.shadowRadius < 0 ? 0 : f.shadowRadius > 3 ? 3 : f.shadowRadius));
    s += "\n#define SHADOW_CASCADES ";
    // The shader has positions for two cascades only, so any larger count becomes 2 and anything
    // below 1 becomes 1. The count must agree with the map's layout, because SunShadow divides the
    // height by it: with 2, the first cascade owns v from 0 to 0.5 and the second 0.5 to 1.
    s += f.shadowCascades > 1 ? '2' : '1';
    s += "\n";
  }
  // The light loop sits inside the LIT block, so an unlit build would only pay for passing
  // v_worldPos along. u_pointCount must not exceed 4, the size of the arrays. Light falls off as
  // (1 - distance / w) squared: with w = 10, a light 5 away arrives at 0.25.
  if (f.lit && f.pointLights) s += "#define POINT_LIGHTS 1\n";
  // Fog works with or without lighting, as it blends the finished colour. For a start of 50 and an
  // end of 250, u_fogLine is (-0.005, 1.25), so at distance 150 half of the surface colour
  // remains.
  if (f.fog) s += "#define FOG 1\n";
  return s;
}

// One build serves both modes, switched by float uniforms tested against 0.5. In distance-field
// mode the texture's alpha gives only coverage: with a threshold of 0.5 and an fwidth of 0.04, w
// is 0.03 and alpha ramps from 0.47 to 0.53. The 1e-4 floors keep smoothstep's two edges apart and
// the fog division finite when start equals end.
const GlShaderSource kGlStreamShader{"stream", R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_viewProj;
out vec4 v_color;
out vec2 v_uv;
out vec3 v_worldPos;
void main() {
  v_color = a_color;
  v_uv = a_uv;
  v_worldPos = a_position;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)",
                                     R"(
in vec4 v_color;
in vec2 v_uv;
in vec3 v_worldPos;
uniform sampler2D u_tex;
uniform float u_distanceField;
uniform float u_threshold;
uniform float u_fogOn;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform vec3 u_cameraPos;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 t = texture(u_tex, v_uv);
  float w = max(fwidth(t.a) * 0.75, 1e-4);
  vec4 c = v_color * t;
  if (u_distanceField > 0.5)
    c = vec4(v_color.rgb, v_color.a * smoothstep(u_threshold - w, u_threshold + w, t.a));
  if (u_fogOn > 0.5) {
    float dist = distance(v_worldPos, u_cameraPos);
    float f = clamp((u_fogRange.y - dist) / max(u_fogRange.y - u_fogRange.x, 1e-4), 0.0, 1.0);
    c.rgb = mix(u_fogColor, c.rgb, f);
  }
  o_color = c;
}
)"};

// Drawn after the opaque meshes at the far plane, so the depth test leaves only the pixels
// nothing covers. The far point is linear in screen space, so it is worked out per vertex.
const GlShaderSource kGlSkyShader{"sky", R"(
uniform mat4 u_skyInverse;
out vec4 v_far;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_far = u_skyInverse * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)",
                                  R"(
in vec4 v_far;
uniform vec4 u_top;
uniform vec4 u_horizon;
uniform vec4 u_ground;
uniform vec2 u_exponents;
layout(location = 0) out vec4 o_color;
void main() {
  vec3 dir = v_far.xyz / v_far.w;
  float y = clamp(dir.y / length(dir), -1.0, 1.0);
  // One pow for either half: both sides of a select would be worked out for every pixel.
  bool up = y >= 0.0;
  float t = pow(abs(y), up ? u_exponents.x : u_exponents.y);
  o_color = vec4(mix(u_horizon.rgb, up ? u_top.rgb : u_ground.rgb, t), 1.0);
}
)"};

// Attributes 0 and 4 to 7 match the mesh shader's a_position and a_model, so the same instance
// layout feeds both. The brackets make two matrix-vector products instead of a costlier
// matrix-matrix one. The fragment stage is empty because depth is written without it.
const GlShaderSource kGlShadowShader{"shadow", R"(
layout(location = 0) in vec3 a_position;
layout(location = 4) in mat4 a_model;
uniform mat4 u_viewProj;
void main() {
  gl_Position = u_viewProj * (a_model * vec4(a_position, 1.0));
}
)",
                                     R"(
void main() {}
)"};

// One build per kind of 2D draw (GlCanvasDefines): a software renderer would otherwise run
// the texture fetch, both distance fields and every derivative for every pixel of the UI.
const GlShaderSource kGlCanvasShader{"canvas", R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_shape = a_shape;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)",
                                     R"(
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
uniform sampler2D u_tex;
layout(location = 0) out vec4 o_color;
void main() {
#if defined(CANVAS_TEXTURED)
  o_color = v_color * texture(u_tex, v_uv);
#elif defined(CANVAS_TEXT)
  // Alpha is a distance field with its edge at shape.y.
  float a = texture(u_tex, v_uv).a;
  float w = max(fwidth(a) * 0.75, 1e-4);
  o_color = vec4(v_color.rgb, v_color.a * smoothstep(v_shape.y - w, v_shape.y + w, a));
#else
  // Rounded rectangle: uv is the offset from its centre in pixels, shape.y the corner radius,
  // shape.zw the half size.
  vec2 q = abs(v_uv) - (v_shape.zw - vec2(v_shape.y));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_shape.y;
  float aa = max(fwidth(d), 1e-4);
  o_color = vec4(v_color.rgb, v_color.a * clamp(0.5 - d / aa, 0.0, 1.0));
#endif
}
)"};

// Yields exactly one line, since the fragment stage picks its branch with #if, #elif and #else.
std::string GlCanvasDefines(GlCanvasVariant variant) {
  switch (variant) {
    case GlCanvasVariant::Textured:
      return "#define CANVAS_TEXTURED 1\n";
    // The edge comes from a_shape, a vertex attribute, so unlike the stream shader's u_threshold
    // it can change within one draw.
    case GlCanvasVariant::Text:
      return "#define CANVAS_TEXT 1\n";
    case GlCanvasVariant::RoundedRect:
    // Count is no kind of draw and shares the rounded rectangle's path. Naming it instead of
    // adding a default lets compilers warn when a new kind is not handled here.
    case GlCanvasVariant::Count:
      break;
  }
  // The shader reaches this kind through its #else. For a half size of 50 x 20 and radius 8, the
  // offset (50, 0) gives q = (8, -12) and d = 8 - 8 = 0, right on the edge, so coverage is 0.5.
  return "#define CANVAS_ROUNDED_RECT 1\n";
}

}  // namespace sr
