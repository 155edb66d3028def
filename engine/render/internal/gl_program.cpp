/*
 * Compiles a vertex and a fragment shader, links them and hands the program to a GlProgram, which
 * owns it. Build runs the steps in order and stops at the first failure, whose log goes to the
 * error line and, if asked for, to the caller; the shaders are freed on success and failure alike.
 * A failed build leaves the object's earlier program in place.
 */
#include "engine/render/internal/gl_program.h"

#include "engine/core/log.h"
#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_caps.h"
#include "engine/render/internal/gl_shaders.h"

namespace sr {
namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The length GL reports counts the terminating null and may be 0 when there is no log; trailing
  // nulls and newlines are cut off below.
  std::string log(size_t(length > 0 ? length : 1), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

GLuint Compile(GLenum stage, std::string_view body, bool es, std::string& error) {
  std::string source = GlslSource(body, es);
  const char* text = source.c_str();
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view name, std::string_view vertex, std::string_view fragment,
                      bool es, std::string* errorOut) {
  es = es || !GlIsDesktop();
  std::string error;
  // Names the step last begun, so the error line tells which one failed.
  const char* stage = "vertex";
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, es, error);
  GLuint fs = 0;
  if (vs) {
    stage = "fragment";
    fs = Compile(GL_FRAGMENT_SHADER, fragment, es, error);
  }
  GLuint program = 0;
  if (vs && fs) {
    stage = "link";
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      error = InfoLog(program, true);
      glDeleteProgram(program);
      program = 0;
    }
  }
  // Detached, the compiled stages are freed now; attached, the driver would keep their
  // compiler IR (megabytes on Mesa) for as long as the program lives.
  if (program) {
    glDetachShader(program, vs);
    glDetachShader(program, fs);
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!program) {
    Log::Error("GL shader \"{}\" ({}{}) failed: {}", name, stage, es ? ", GLSL ES" : "", error);
    if (errorOut) *errorOut = error;
    return false;
  }
  // Replaced only once the new program has linked; uniform locations read from the old one do not
  // carry over.
  if (id_) glDeleteProgram(id_);
  id_ = program;
  return true;
}

int GlProgram::Uniform(const char* name) const {
  return glGetUniformLocation(id_, name);
}

}  // namespace sr
