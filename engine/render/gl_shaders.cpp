#include "engine/render/gl_shaders.h"

namespace sr {

std::string GlslSource(std::string_view body, bool es) {
  std::string s = es ? "#version 300 es\n"
                       "precision highp float;\n"
                       "precision highp int;\n"
                       "precision highp sampler2DShadow;\n"
                     : "#version 330 core\n";
  s.append(body);
  return s;
}

const GlShaderSource kGlMeshShader{"mesh", R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normalMatrix;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
uniform vec4 u_texST;
out vec3 v_worldPos;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out vec4 v_shadowPos;
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  v_worldPos = world.xyz;
  v_normal = a_normalMatrix * a_normal;
  v_color = a_color;
  v_uv = a_uv * u_texST.xy + u_texST.zw;
  v_shadowPos = u_shadowMatrix * world;
  gl_Position = u_viewProj * world;
}
)",
                                   R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec4 v_shadowPos;
uniform sampler2D u_mainTex;
uniform sampler2DShadow u_shadowMap;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_lit;
uniform float u_vertexColor;
uniform float u_fogOn;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform vec3 u_cameraPos;
uniform vec3 u_ambient;
uniform vec3 u_sunToLight;
uniform vec3 u_sunColor;
uniform float u_shadowOn;
uniform float u_shadowTexel;
uniform float u_shadowBias;
uniform int u_shadowRadius;
uniform int u_pointCount;
uniform vec4 u_pointPos[4];
uniform vec3 u_pointColor[4];
layout(location = 0) out vec4 o_color;

float SunShadow(float ndl) {
  vec3 p = v_shadowPos.xyz / v_shadowPos.w;
  if (u_shadowOn < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
    return 1.0;
  // Grazing light needs more bias against self-shadowing stripes.
  float depth = p.z - u_shadowBias * (1.0 + 3.0 * (1.0 - ndl));
  float sum = 0.0;
  float taps = 0.0;
  for (int y = -u_shadowRadius; y <= u_shadowRadius; ++y) {
    for (int x = -u_shadowRadius; x <= u_shadowRadius; ++x) {
      sum += texture(u_shadowMap, vec3(p.xy + vec2(float(x), float(y)) * u_shadowTexel, depth));
      taps += 1.0;
    }
  }
  return sum / taps;
}

void main() {
  vec4 albedo = u_color * texture(u_mainTex, v_uv);
  if (u_vertexColor > 0.5) albedo *= v_color;
  vec3 rgb = albedo.rgb;
  if (u_lit > 0.5) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, u_sunToLight), 0.0);
    vec3 light = u_ambient;
    if (ndl > 0.0) light += u_sunColor * ndl * SunShadow(ndl);
    for (int i = 0; i < u_pointCount; ++i) {
      vec3 d = u_pointPos[i].xyz - v_worldPos;
      float dist = length(d);
      float fall = clamp(1.0 - dist / u_pointPos[i].w, 0.0, 1.0);
      light += u_pointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
    }
    rgb = rgb * light + u_emission;
  }
  if (u_fogOn > 0.5) {
    float dist = distance(v_worldPos, u_cameraPos);
    float f = clamp((u_fogRange.y - dist) / max(u_fogRange.y - u_fogRange.x, 1e-4), 0.0, 1.0);
    rgb = mix(u_fogColor, rgb, f);
  }
  o_color = vec4(rgb, albedo.a);
}
)"};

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

const GlShaderSource kGlSkyShader{"sky", R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)",
                                  R"(
in vec2 v_ndc;
uniform mat4 u_skyInverse;
uniform vec4 u_top;
uniform vec4 u_horizon;
uniform vec4 u_ground;
uniform vec2 u_exponents;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 far = u_skyInverse * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w);
  float y = clamp(dir.y, -1.0, 1.0);
  vec4 c = y >= 0.0 ? mix(u_horizon, u_top, pow(y, u_exponents.x))
                    : mix(u_horizon, u_ground, pow(-y, u_exponents.y));
  o_color = vec4(c.rgb, 1.0);
}
)"};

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
