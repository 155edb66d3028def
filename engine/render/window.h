#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context (functions through libepoxy; in the
// browser a WebGL 2 context, which is OpenGL ES 3.0), and the
// event pump that feeds the engine's Input: keys, the mouse as the pointer (touch 0), further
// fingers as touches 1 and up, one gamepad through SDL's game controller API. F11 toggles
// fullscreen; losing focus or going to the background reaches the game as
// Input::FocusLost() (pausing is the game's choice); closing the window asks the engine to
// quit.
//
// Runs on any SDL video driver with GL: X11 or Wayland on desktops, Xvfb, and SDL's offscreen
// driver (EGL on Mesa's llvmpipe) when SDL_VIDEODRIVER=offscreen is set, for tests and
// screenshots without a screen. SDL and GL types stay out of this header.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace sr {

class Engine;
class Input;

struct WindowOptions {
  std::string title = "Skyramp";
  /// Size in screen coordinates (the drawing area may have more pixels on high-DPI screens).
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;
  /// Waits for the display's refresh on each swap.
  bool vsync = true;
};

/// What the GL driver gave.
struct GlContextInfo {
  int major = 0;
  int minor = 0;
  bool core = false;
  /// OpenGL ES (WebGL 2 in the browser) rather than desktop OpenGL.
  bool es = false;
  std::string version;   // GL_VERSION
  std::string renderer;  // GL_RENDERER
};

class Window {
 public:
  /// Opens the window and its GL context (3.3 core; ES 3.0 in the browser); null plus an error line
  /// when there is no display (the line points to --headless) or no such context (the line says
  /// what the driver offers). A driver SDL falls back to by itself ("offscreen", "dummy") counts as
  /// no display; asking for it with SDL_VIDEODRIVER does not.
  static std::unique_ptr<Window> Create(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Moves SDL's pending events into `engine`'s input (applied at its next frame).
  void PumpEvents(Engine& engine);
  /// Shows the drawn frame.
  void Swap();

  /// Drawing area in pixels.
  glm::ivec2 DrawableSize() const;
  /// Size in screen coordinates.
  glm::ivec2 Size() const;
  bool Fullscreen() const { return fullscreen_; }
  /// Borderless fullscreen on the current display, or back to the window; false when the
  /// driver refuses (with an error line).
  bool SetFullscreen(bool fullscreen);
  /// Turns waiting for the display refresh on or off; false when the driver cannot.
  bool SetVsync(bool vsync);
  bool Vsync() const { return vsync_; }
  bool HasFocus() const { return focused_; }
  /// SDL's video driver: "x11", "wayland", "offscreen", ...
  const std::string& VideoDriver() const { return driver_; }
  const GlContextInfo& Gl() const { return gl_; }

 private:
  Window() = default;
  struct Finger {
    int64_t sdlId;
    int id;
  };
  void HandleEvent(const void* event, Engine& engine);
  void ReleaseInput(Input& input);
  glm::vec2 ToPixels(float x, float y) const;
  void UpdateGamepad(Engine& engine);

  void* window_ = nullptr;      // SDL_Window
  void* context_ = nullptr;     // SDL_GLContext
  void* controller_ = nullptr;  // SDL_GameController
  int32_t controllerId_ = -1;
  bool controllers_ = false;
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool focused_ = true;
  bool hidden_ = false;
  bool mouseHeld_ = false;
  int64_t primaryFinger_ = -1;
  std::vector<Finger> fingers_;
  std::string driver_;
  GlContextInfo gl_;
};

}  // namespace sr
