#include "engine/render/internal/gl_caps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#if SKYRAMP_GLES
#include <emscripten/emscripten.h>
#endif

#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_errors.h"
#include "engine/render/window.h"

namespace sr {
namespace {

// The counts the driver lists for RGBA8 renderbuffers, where it can say (GL 4.2 or the
// query extension); empty otherwise.
std::vector<int> SampleCounts() {
  std::vector<int> counts;
  if (GlVersion() >= 42 || GlHasExtension("GL_ARB_internalformat_query")) {
    GLint n = 0;
    glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &n);
    counts.assign(size_t(std::clamp(n, 0, 32)), 0);
    if (n > 0)
      glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, GLsizei(counts.size()),
                            counts.data());
  }
  return counts;
}

// Tried on a texture of its own: WebGL 2 refuses the parameter.
bool SwizzleWorks() {
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_RED);
  const bool works = glGetError() == GL_NO_ERROR;
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
  return works;
}

// WebGL 2 caps client waits at MAX_CLIENT_WAIT_TIMEOUT_WEBGL (0 in browsers); desktop GL and
// ES proper have no such limit and refuse the query.
uint64_t FenceWaitLimit() {
  constexpr uint64_t kSecond = 1'000'000'000;
  if (GlIsDesktop()) return kSecond;
  constexpr GLenum kMaxClientWaitTimeoutWebGl = 0x9247;
  GLint64 limit = 0;
  glGetInteger64v(kMaxClientWaitTimeoutWebGl, &limit);
  if (glGetError() != GL_NO_ERROR) return kSecond;
  return std::min(kSecond, uint64_t(std::max<GLint64>(limit, 0)));
}

}  // namespace

GlCaps GlCaps::Query(Window& window, GlErrors& errors) {
  GlCaps caps;
  caps.renderer = window.Gl().renderer;
  glGetIntegerv(GL_MAX_SAMPLES, &caps.maxSamples);
  caps.sampleCounts = SampleCounts();
  for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    caps.software |= caps.renderer.find(cpu) != std::string::npos;
  caps.esShaders =
      !GlIsDesktop() || GlHasExtension("GL_ARB_ES3_compatibility") || GlVersion() >= 43;
  caps.swizzle = SwizzleWorks();
  caps.maxFenceWaitNs = FenceWaitLimit();
  caps.drawInWindow = caps.software && WindowKeepsImage(window, errors);
  return caps;
}

// Tried once: a marker colour (all but black, one frame) is presented and read back; a swap
// chain that hands over another buffer shows anything but the marker.
bool WindowKeepsImage(Window& window, GlErrors& errors) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint depthType = GL_NONE, depthBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
  if (depthType != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  if (depthBits < 16) return false;
  const uint8_t marker[4] = {3, 1, 2, 255};
  glClearColor(marker[0] / 255.0f, marker[1] / 255.0f, marker[2] / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  window.Swap();
  // Read in the window's own channel order (no conversion pass in the driver).
  uint8_t seen[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1, 1, kGlWindowReadFormat, GL_UNSIGNED_BYTE, seen);
  errors.Check("trying the window's image");
  if (kGlWindowReadFormat == GL_RGBA) std::swap(seen[0], seen[2]);
  return seen[0] == marker[2] && seen[1] == marker[1] && seen[2] == marker[0];
}

namespace {

std::string GlText(GLenum name) {
  const char* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

}  // namespace

#if SKYRAMP_GLES

namespace {

// The unmasked renderer of the page's current WebGL context, malloc'ed; null when hidden.
EM_JS(char*, UnmaskedWebGlRenderer, (), {
  var info = GLctx && GLctx.getExtension("WEBGL_debug_renderer_info");
  var name = info ? GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) : "";
  if (!name) return 0;
  var size = lengthBytesUTF8(name) + 1;
  var text = _malloc(size);
  stringToUTF8(name, text, size);
  return text;
});

}  // namespace

std::string GlRendererName() {
  char* unmasked = UnmaskedWebGlRenderer();
  if (!unmasked) return GlText(GL_RENDERER);
  std::string name = unmasked;
  std::free(unmasked);
  return name;
}

int GlVersion() {
  // "OpenGL ES 3.0 (WebGL 2.0 ...)": the numbers after the prefix.
  const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (!text || std::sscanf(text, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
  return major * 10 + minor;
}

bool GlIsDesktop() {
  return false;
}

bool GlHasExtension(std::string_view name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (e && name == e) return true;
  }
  return false;
}

#else

std::string GlRendererName() {
  return GlText(GL_RENDERER);
}

int GlVersion() {
  return epoxy_gl_version();
}

bool GlIsDesktop() {
  return epoxy_is_desktop_gl();
}

bool GlHasExtension(std::string_view name) {
  return epoxy_has_gl_extension(std::string(name).c_str());
}

#endif

}  // namespace sr
