#pragma once
// Internal to the GL backend: the GL functions and types, included from here alone (libepoxy
// loads them on desktop GL). Queries of what the context offers belong in gl_caps.

#include <epoxy/gl.h>
