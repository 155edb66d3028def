#pragma once
// Internal to the GL backend: the GL functions and types, included from here alone (libepoxy
// loads them on desktop GL; in the browser they are the GLES 3 ones of WebGL 2, which
// Emscripten links). Queries of what the context offers belong in gl_caps.

#if SKYRAMP_GLES
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace sr {

#if SKYRAMP_GLES
/// The order the window's pixels are read back in without a conversion pass: ES and WebGL
/// read RGBA, desktop drivers keep BGRA.
constexpr GLenum kGlWindowReadFormat = GL_RGBA;
#else
constexpr GLenum kGlWindowReadFormat = GL_BGRA;
#endif

}  // namespace sr
