/*
 * Holds the shader texts and the functions that write what goes in front of them. The defines from
 * GlMeshDefines belong between the version line and the body, because GLSL allows only comments
 * and white space before the version. Attribute locations are fixed in the text and must agree
 * with the pointers set on the C++ side: the instance matrices take 4 to 10, the canvas vertices 0
 * to 3. Uniforms are looked up by name, so one renamed here must be renamed there too.
 */
#include "engine/render/gl_shaders.h"

namespace sr {

std::string GlslSource(std::string_view body, bool es) {
  // GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so they
  // would not compile without these lines. Each variant ends in a newline, so a body that opens
  // with a #define still has it on a line of its own.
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
uniform mat4 u_shadowMatrix;
out vec3 v_shadowPos;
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
  // The sun's projection is orthographic (w stays 1), so the divide can be per vertex.
  vec4 s = u_shadowMatrix * world;
  v_shadowPos = s.xyz / s.w;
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
in vec3 v_shadowPos;
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowTexel;
uniform float u_shadowBias;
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
float SunShadow(float ndl) {
  vec3 p = v_shadowPos;
  // Grazing light needs more bias against self-shadowing stripes.
  float depth = p.z - u_shadowBias * (1.0 + 3.0 * (1.0 - ndl));
#if SHADOW_RADIUS == 0
  float lit = texture(u_shadowMap, vec3(p.xy, depth));
#else
  float lit = 0.0;
  for (int y = -SHADOW_RADIUS; y <= SHADOW_RADIUS; ++y) {
    for (int x = -SHADOW_RADIUS; x <= SHADOW_RADIUS; ++x)
      lit += texture(u_shadowMap, vec3(p.xy + vec2(float(x), float(y)) * u_shadowTexel, depth));
  }
  lit /= float((2 * SHADOW_RADIUS + 1) * (2 * SHADOW_RADIUS + 1));
#endif
  // Past the map's edges nothing is shadowed.
  bool outside = any(lessThanEqual(p.xy, vec2(0.0))) || any(greaterThanEqual(p, vec3(1.0)));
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
  light += u_sunColor * (ndl * SunShadow(ndl));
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

// Turns a feature set into one #define line per feature, to be put before both stages so that
// their in and out variables match. Shadows and point lights count only together with lit: the
// shader adds them inside its LIT block, so an unlit mesh gives the same text whether they are set
// or not.
std::string GlMeshDefines(const GlMeshFeatures& f) {
  std::string s;
  if (f.textured) s += "#define TEXTURED 1\n";
  if (f.vertexColor) s += "#define VERTEX_COLOR 1\n";
  if (f.lit) s += "#define LIT 1\n";
  if (f.lit && f.shadows) {
    s += "#define SHADOWS 1\n#define SHADOW_RADIUS ";
    // The radius is clamped to 0 to 3 so that it is a single digit the shader's #if can compare.
    // It grows the filter as a square: 0 takes one shadow fetch, 1 takes 9, 3 takes 49; a radius
    // of 5 is written as 3 and -1 as 0.
    s += char('0' + (f.shadowRadius < 0 ? 0 : f.shadowRadius > 3 ? 3 : f.shadowRadius));
    s += "\n";
  }
  if (f.lit && f.pointLights) s += "#define POINT_LIGHTS 1\n";
  // Fog does not depend on lit: the vertex shader passes the world position on for either fog or
  // point lights, so unlit meshes fade as well.
  if (f.fog) s += "#define FOG 1\n";
  return s;
}

// Vertices arrive in world space, so only the view-projection is applied. In distance-field mode
// the texture's alpha is a distance and the edge lies at u_threshold; the blend spans 1.5 times
// the alpha's change per pixel, which keeps edges about equally soft at any size. The floor on w
// keeps smoothstep's two edges apart, as equal ones give an undefined result. Fog changes the
// colour and leaves alpha alone: with a range of 10 to 50, a point 20 away keeps (50 - 20) / 40 =
// 0.75 of its own colour.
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

// The model matrix sits at location 4 as in the mesh shader, so the same instance buffer serves
// both; the normal matrix is simply not read. The fragment stage is empty because depth is written
// without it. The brackets make two matrix-by-vector products instead of a costlier
// matrix-by-matrix one.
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

// Positions run from 0 to u_screen with y upwards: x = 480 on a width of 1920 becomes 0.25 * 2 - 1
// = -0.5. a_shape.x picks the kind: 0 a textured quad, 1 distance-field text with its threshold in
// y, 2 a rounded rectangle with its corner radius in y and half size in zw, where uv is the offset
// from the centre. For half size (50, 20) and radius 8, the point (50, 0) gives q = (8, -12) and d
// = 8 - 8 = 0, so the edge itself gets half coverage.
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
  // Everything needing derivatives is worked out before branching on the kind.
  vec4 t = texture(u_tex, v_uv);
  float w = max(fwidth(t.a) * 0.75, 1e-4);
  vec2 q = abs(v_uv) - (v_shape.zw - vec2(v_shape.y));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_shape.y;
  float aa = max(fwidth(d), 1e-4);
  vec4 c;
  if (v_shape.x < 0.5)
    c = v_color * t;
  else if (v_shape.x < 1.5)
    c = vec4(v_color.rgb, v_color.a * smoothstep(v_shape.y - w, v_shape.y + w, t.a));
  else
    c = vec4(v_color.rgb, v_color.a * clamp(0.5 - d / aa, 0.0, 1.0));
  o_color = c;
}
)"};

}  // namespace sr
