#pragma once
// A linked GL shader program. GL types stay out of this header (GLuint is a 32-bit name).

#include <cstdint>
#include <string>
#include <string_view>

namespace sr {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false plus an error line with the compiler's log on failure (and
  /// the log in `error` when given). `es` builds the GLSL ES 3.00 form, which on a desktop
  /// context is a portability check; a context that runs only GLSL ES (WebGL 2, phones) gets
  /// that form whatever `es` says.
  bool Build(std::string_view name, std::string_view vertex, std::string_view fragment, bool es,
             std::string* error = nullptr);
  uint32_t Id() const { return id_; }
  /// Location of a uniform, -1 when the program has none by that name (or optimised it out).
  int Uniform(const char* name) const;

 private:
  uint32_t id_ = 0;
};

}  // namespace sr
