#pragma once
// Internal to the GL backend: what the context can do, read once when the backend starts.
// Every choice that differs between drivers (a GPU or a CPU rasterizer, the sample counts on
// offer, GLSL ES support, whether the window keeps its image) reads it from here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class GlErrors;
class Window;

struct GlCaps {
  /// GL_RENDERER, for log lines.
  std::string renderer;
  /// A CPU rasterizer (llvmpipe, softpipe, SwiftShader): every pixel, sample and shader
  /// instruction costs CPU time.
  bool software = false;
  /// Largest MSAA sample count.
  int maxSamples = 0;
  /// Sample counts the driver offers for colour renderbuffers; empty: unknown (probe).
  std::vector<int> sampleCounts;
  /// The context compiles GLSL ES 3.00 (phones' shaders): its own, or as well as its own.
  bool esShaders = false;
  /// Textures can swizzle their channels (not in WebGL 2, where one-channel textures go up
  /// with their value beside a white luminance instead).
  bool swizzle = true;
  /// Longest wait on a fence the context allows, in nanoseconds; 0 (WebGL 2): no waits, the
  /// browser paces the page's frames itself.
  uint64_t maxFenceWaitNs = 1'000'000'000;
  /// On a software renderer whose window keeps its image after a swap: frames are composed
  /// in the window itself, which saves a full-screen copy each frame (see WindowKeepsImage).
  bool drawInWindow = false;

  /// The current context's, for `window` (whose image is tried on a software renderer).
  static GlCaps Query(Window& window, GlErrors& errors);
};

/// The current context's version as major * 10 + minor: 33 for OpenGL 3.3, 30 for ES 3.0.
int GlVersion();
/// True for desktop OpenGL; false for OpenGL ES and WebGL.
bool GlIsDesktop();
/// The renderer of the current context (GL_RENDERER). A browser masks that as its own name;
/// where it tells the real one (WEBGL_debug_renderer_info), that is given instead, so a CPU
/// renderer under WebGL is known as one.
std::string GlRendererName();
/// True when the current context offers the extension, named as GL names it ("GL_EXT_...").
bool GlHasExtension(std::string_view name);

/// True when the window has a depth buffer and its image is still there after a swap: a
/// single-buffered surface (SDL's offscreen driver), or a driver that presents by copying the
/// back buffer out (llvmpipe on X11). Then the last frame can be read from the window.
bool WindowKeepsImage(Window& window, GlErrors& errors);

}  // namespace sr
