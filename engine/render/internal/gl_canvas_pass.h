#pragma once
// Internal to the GL backend: the 2D list (UI, HUD) drawn over the screen image at full
// resolution, one build of the canvas shader per kind of draw, each made when a draw of its
// kind first comes.

#include <array>
#include <string>

#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_program.h"
#include "engine/render/internal/gl_shaders.h"
#include "engine/render/internal/gl_state.h"

namespace sr {

class Canvas2D;
struct Canvas2DDraw;
struct GlTarget;
class GlResources;

/// Builds the canvas shader's `variant` into `program` (as GLSL ES 3.00 when `es`); false with
/// the compiler's log in `error` when given.
bool BuildCanvasVariant(GlProgram& program, GlCanvasVariant variant, bool es, std::string* error);

class GlCanvasPass {
 public:
  GlCanvasPass();

  /// Draws `canvas` over `screen`; returns the draw calls made.
  int Draw(const Canvas2D& canvas, const GlTarget& screen, GlResources& resources);

 private:
  // One build of the canvas shader.
  struct Variant {
    GlProgram program;
    GLint screen = -1;
    bool built = false;
    bool failed = false;
  };
  const Variant* Use(const Canvas2DDraw& draw);

  std::array<Variant, size_t(GlCanvasVariant::Count)> variants_;
  GlStreamArray geometry_;
};

}  // namespace sr
