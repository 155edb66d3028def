#pragma once
// Internal to the GL backend: the GL functions and types, included from here alone (libepoxy
// loads them on desktop GL; in the browser they are the GLES 3 ones of WebGL 2, which
// Emscripten links). Queries of what the context offers belong in gl_caps.

#if SKYRAMP_GLES
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
