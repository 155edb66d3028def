/*
 * Opens an SDL window with a GL context and turns SDL's events into calls on the engine's Input.
 * Create() brings up video, the window, the context and gamepad support in that order; the
 * destructor takes down whatever was reached, so a failed step just drops the half-built object.
 * Each PumpEvents() drains the queue through HandleEvent() and then samples the gamepad. Held
 * buttons, finger numbers and the focus and hidden flags persist between events, and
 * ReleaseInput() clears the held ones when focus goes or the window is hidden.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

// Built with a leak checker (AddressSanitizer, or LeakSanitizer alone)?
#if defined(__SANITIZE_ADDRESS__)
#define SKYRAMP_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
// __has_feature is called in an #if of its own because a preprocessor without it could not parse
// the call, even behind a failed defined().
#define SKYRAMP_LEAK_CHECKED 1
#endif
#endif
#ifndef SKYRAMP_LEAK_CHECKED
#define SKYRAMP_LEAK_CHECKED 0
#endif
#if SKYRAMP_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_caps.h"

namespace sr {
namespace {

// Gives nullopt for keys the engine has no name for, and HandleEvent() then queues nothing. The
// three ranges are mapped by offset, so Key must keep its letters, digits and function keys
// consecutive: SDLK_c is SDLK_a + 2 and becomes Key::A + 2.
std::optional<Key> KeyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    // Both Enter keys become one engine key, so the game cannot tell them apart.
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;  // the phone's back button
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_MINUS:
      return Key::Minus;
    case SDLK_EQUALS:
      return Key::Equals;
    case SDLK_LEFTBRACKET:
      return Key::LeftBracket;
    case SDLK_RIGHTBRACKET:
      return Key::RightBracket;
    default:
      return std::nullopt;
  }
}

SDL_Window* Sdl(void* w) {
  return static_cast<SDL_Window*>(w);
}

#if SKYRAMP_LEAK_CHECKED
// Keeps every library loaded so far, the GL driver's among them, mapped until exit. A driver
// keeps what it allocates once per process in its own globals; when it is unloaded with the
// last context, the leak checker sees those blocks orphaned, from code it can no longer name.
void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // The main program is listed with an empty name and is skipped. RTLD_NOLOAD loads nothing
        // new; together with RTLD_NODELETE it marks a library that is already mapped to stay so.
        if (info->dlpi_name && *info->dlpi_name)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // Zero continues the walk; any other value would stop it after the first library.
        return 0;
      },
      nullptr);
}
#else
void PinLoadedLibraries() {}
#endif

#if SKYRAMP_GLES
// The browser's WebGL 2, which is OpenGL ES 3.0.
constexpr int kGlProfile = SDL_GL_CONTEXT_PROFILE_ES, kGlMajor = 3, kGlMinor = 0, kGlFlags = 0;
constexpr const char* kGlName = "OpenGL ES 3.0 (WebGL 2)";
#else
// Create() uses the profile and version twice: to request the context, and to check what the
// driver really gave.
constexpr int kGlProfile = SDL_GL_CONTEXT_PROFILE_CORE, kGlMajor = 3, kGlMinor = 3;
constexpr int kGlFlags = SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG;
constexpr const char* kGlName = "OpenGL 3.3 core";
#endif

// Reports what GL the driver gives without our context request, for the error line.
std::string OfferedGl(SDL_Window* window) {
  // Clears the failed request's attributes, so that the driver may offer whatever it has by
  // default.
  SDL_GL_ResetAttributes();
  // SDL makes the new context current, which both glGetString calls rely on.
  SDL_GLContext any = SDL_GL_CreateContext(window);
  if (!any) return fmt::format("no OpenGL context at all ({})", SDL_GetError());
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string text = fmt::format("OpenGL \"{}\" on \"{}\"", v ? v : "?", r ? r : "?");
  SDL_GL_DeleteContext(any);
  return text;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
  // Tells a driver the user asked for from one SDL chose by itself, which decides below whether
  // "offscreen" and "dummy" are accepted.
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(
        "No display: SDL cannot start video ({}). Run with --headless to play without "
        "a window, or set SDL_VIDEODRIVER=offscreen to render off screen",
        SDL_GetError());
    return nullptr;
  }
  // SDL may return null here, and a std::string must not be built from null.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // An empty variable counts as unset. With it unset, "offscreen" is refused as a fallback; with
  // SDL_VIDEODRIVER=offscreen the same driver goes through.
  if ((!requested || !*requested) && (driver == "offscreen" || driver == "dummy")) {
    // No Window exists yet whose destructor would do this, so the successful init is balanced by
    // hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Log::Error(
        "No display found (SDL fell back to its \"{}\" driver). Run with --headless to "
        "play without a window, or set SDL_VIDEODRIVER=offscreen to render off screen",
        driver);
    return nullptr;
  }

  // From here on the object answers for the video subsystem: each later return of null destroys
  // it, and the destructor shuts down what was opened. The constructor is private, so
  // std::make_unique cannot be used.
  std::unique_ptr<Window> w(new Window());
  w->driver_ = driver;
  // The attributes must be set before the window is created, because SDL uses them to choose the
  // window's pixel format as well as the context.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kGlProfile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, kGlFlags);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // A depth buffer, so a software renderer can draw the scene straight into the window
  // rather than into a framebuffer of its own copied over each frame (see GlBackend).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Captures by reference and reads SDL's attributes at the time of the call, so the second try
  // below picks up the changed depth size. Sizes of zero or less are raised to 1.
  auto open = [&] {
    return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            std::max(options.width, 1), std::max(options.height, 1), flags);
  };
  w->window_ = open();
  if (!w->window_) {
    // Without the depth buffer the scene has framebuffers of its own, so try once more.
    const std::string why = SDL_GetError();
    // Zero sets no minimum for depth bits; the other attributes stay as requested.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    w->window_ = open();
    if (w->window_) Log::Info("The window has no depth buffer ({})", why);
  }
  if (!w->window_) {
    Log::Error("Cannot open a window on the \"{}\" video driver: {}", driver, SDL_GetError());
    return nullptr;  // the destructor shuts video down again
  }
  w->fullscreen_ = options.fullscreen;
  w->context_ = SDL_GL_CreateContext(Sdl(w->window_));
  if (!w->context_) {
    // Copied first, because OfferedGl() makes SDL calls of its own that can replace the error
    // text.
    std::string why = SDL_GetError();
    Log::Error("No {} context on the \"{}\" video driver ({}); the driver offers {}", kGlName,
               driver, why, OfferedGl(Sdl(w->window_)));
    return nullptr;
  }
  SDL_GL_MakeCurrent(Sdl(w->window_), w->context_);
  // Must come after the context is created, when the driver's libraries have been loaded and can
  // be found.
  PinLoadedLibraries();

  // The number is read as ten times the major version plus the minor: 46 splits into 4 and 6.
  const int version = GlVersion();
  const bool desktop = GlIsDesktop();
  w->gl_.major = version / 10;
  w->gl_.minor = version % 10;
  w->gl_.es = !desktop;
#if !SKYRAMP_GLES
  if (desktop) {
    // Starts at zero, so a context that does not answer the query is recorded as not core.
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    w->gl_.core = (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
  }
#endif
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString can return null, which must not reach the string.
  w->gl_.version = v ? v : "";
  w->gl_.renderer = GlRendererName();
  // A driver may give something other than what was asked for. The kind must match the build and
  // the version must be at least the one requested: on desktop 4.6 passes as 46 against 33, while
  // 3.2 fails as 32.
  if (desktop != (kGlProfile != SDL_GL_CONTEXT_PROFILE_ES) || version < kGlMajor * 10 + kGlMinor) {
    Log::Error("The GL context is \"{}\" on \"{}\"; {} is needed", w->gl_.version, w->gl_.renderer,
               kGlName);
    return nullptr;
  }
  // Needs the current context. The result is ignored, since a window without vsync is still
  // usable.
  w->SetVsync(options.vsync);
  // A failure costs the gamepads but not the window. The flag tells the destructor whether there
  // is a subsystem to quit.
  w->controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!w->controllers_) Log::Info("Gamepads unavailable: {}", SDL_GetError());
  glm::ivec2 px = w->DrawableSize();
  Log::Info("Window {}x{} pixels on the \"{}\" video driver, OpenGL {} ({})", px.x, px.y, driver,
            w->gl_.version, w->gl_.renderer);
  return w;
}

// Undoes Create() in reverse, testing each handle because creation may have stopped partway. The
// controller closes before its subsystem quits, and the context goes before its window. Video is
// quit without a test, since a Window is built after video has started.
Window::~Window() {
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(Sdl(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Swap() {
  SDL_GL_SwapWindow(Sdl(window_));
}

// Held to at least 1x1, so that a window reported with no area does not give callers a zero to
// divide by.
glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Sdl(window_), &w, &h);
  return {std::max(w, 1), std::max(h, 1)};
}

// The lower bound of 1 matters to ToPixels(), which divides by this size.
glm::ivec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(Sdl(window_), &w, &h);
  return {std::max(w, 1), std::max(h, 1)};
}

bool Window::SetFullscreen(bool fullscreen) {
  // fullscreen_ changes after SDL has agreed, so a refused switch leaves the flag, and the next
  // F11 toggle, in step with the window.
  if (SDL_SetWindowFullscreen(Sdl(window_), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error("Cannot switch fullscreen {}: {}", fullscreen ? "on" : "off", SDL_GetError());
    return false;
  }
  fullscreen_ = fullscreen;
  Log::Info("Fullscreen {}", fullscreen ? "on" : "off");
  return true;
}

bool Window::SetVsync(bool vsync) {
  if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0) {
    Log::Info("Vsync {} not available on this driver: {}", vsync ? "on" : "off", SDL_GetError());
    // The request failed, so the flag is read back from the driver. Any nonzero interval counts as
    // on, including the -1 of adaptive vsync.
    vsync_ = SDL_GL_GetSwapInterval() != 0;
    return false;
  }
  vsync_ = vsync;
  return true;
}

glm::vec2 Window::ToPixels(float x, float y) const {
  // Events come in window coordinates from the top left; input wants pixels from the bottom.
  glm::vec2 size = Size(), pixels = DrawableSize();
  // The scale differs from 1 on high-DPI screens. With a 1280x720 window drawn at 2560x1440 it is
  // 2, and an event at (100, 20) becomes (200, (720 - 20) * 2) = (200, 1400).
  glm::vec2 scale = pixels / size;
  return {x * scale.x, (size.y - y) * scale.y};
}

void Window::ReleaseInput(Input& input) {
  // Keys and fingers held when focus went are never released to us; let go of them now.
  input.ReleaseAll();
  // Our own records must be cleared along with the Input's, or the next mouse motion would report
  // the button as held again. A finger still on the screen is then unknown, and its motion is
  // ignored until it goes down anew.
  mouseHeld_ = false;
  primaryFinger_ = -1;
  fingers_.clear();
}

void Window::PumpEvents(Engine& engine) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(&e, engine);
  // Sampled after the queue is empty, so a gamepad connected by one of these events is read in the
  // same call.
  UpdateGamepad(engine);
}

// The event is passed as void* to keep SDL's types out of the header; it must point to an
// SDL_Event.
void Window::HandleEvent(const void* event, Engine& engine) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  Input& input = engine.GetInput();
  switch (e.type) {
    case SDL_QUIT:
      Log::Info("Window closed; quitting");
      engine.RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      // The flag is tested as well, so repeated events of one kind queue a single change.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
        focused_ = false;
        ReleaseInput(input);
        input.QueueFocus(false);
        Log::Info("Window lost focus; the game keeps running");
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
        focused_ = true;
        input.QueueFocus(true);
        Log::Info("Window regained focus");
      } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN && !hidden_) {
        // Minimised, or in the browser a page in a hidden tab: as good as the background.
        hidden_ = true;
        ReleaseInput(input);
        input.QueueFocus(false);
        Log::Info("Window hidden");
      } else if (e.window.event == SDL_WINDOWEVENT_SHOWN && hidden_) {
        hidden_ = false;
        // Being shown does not mean having focus, so the last known focus is passed on rather than
        // true.
        input.QueueFocus(focused_);
        Log::Info("Window shown again");
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      input.ReleaseAll();
      input.QueueFocus(false);
      Log::Info("App going to the background");
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      input.QueueFocus(focused_);
      Log::Info("App back in the foreground");
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Drops the system's key repeat before the F11 test; otherwise holding F11 would flip
      // fullscreen over and over.
      if (e.key.repeat) break;
      bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen_);
      // F11 lies in the mapped range, so the game receives it as a key besides the toggle.
      if (std::optional<Key> key = KeyFromSdl(e.key.keysym.sym)) input.QueueKey(*key, down);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as finger events
      // Motion does not change the button, so the state kept from the last button event goes with
      // it.
      input.QueuePointer(ToPixels(float(e.motion.x), float(e.motion.y)), mouseHeld_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
      input.QueuePointer(ToPixels(float(e.button.x), float(e.button.y)), mouseHeld_);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      glm::ivec2 px = DrawableSize();
      // SDL gives finger positions as fractions from the top left. On a 1000x500 drawing area,
      // (0.25, 0.2) becomes (250, 0.8 * 500) = (250, 400).
      glm::vec2 pos{e.tfinger.x * float(px.x), (1.0f - e.tfinger.y) * float(px.y)};
      int64_t id = e.tfinger.fingerId;
      // The first finger down drives the pointer (touch 0); others are touches 1, 2, ...
      if (e.type == SDL_FINGERDOWN && primaryFinger_ < 0) primaryFinger_ = id;
      if (id == primaryFinger_) {
        bool held = e.type != SDL_FINGERUP;
        input.QueuePointer(pos, held);
        // The pointer is free again for the next finger to go down; fingers already down keep the
        // touch numbers they have.
        if (!held) primaryFinger_ = -1;
        break;
      }
      auto it = std::find_if(fingers_.begin(), fingers_.end(),
                             [id](const Finger& f) { return f.sdlId == id; });
      if (e.type == SDL_FINGERDOWN) {
        int touch = 1;
        // Finds the lowest number not in use: with touches 1 and 3 held, a new finger becomes 2.
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [touch](const Finger& f) { return f.id == touch; }))
          ++touch;
        fingers_.push_back({id, touch});
        input.QueueTouch(touch, pos, TouchPhase::Began);
      } else if (it != fingers_.end()) {
        // Fingers without an entry, such as those forgotten by ReleaseInput(), do not get here.
        input.QueueTouch(it->id, pos,
                         e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved);
        // Erased last, because the call above still reads the touch number through the iterator.
        if (e.type == SDL_FINGERUP) fingers_.erase(it);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!controller_) {
        // In this event `which` is a device index, whereas the removal event carries an instance
        // id. The id is therefore fetched from the opened device and kept for that comparison.
        controller_ = SDL_GameControllerOpen(e.cdevice.which);
        if (controller_) {
          SDL_Joystick* j =
              SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(controller_));
          controllerId_ = SDL_JoystickInstanceID(j);
          Log::Info("Gamepad connected: {}",
                    SDL_GameControllerName(static_cast<SDL_GameController*>(controller_)));
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && e.cdevice.which == controllerId_) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
        controller_ = nullptr;
        controllerId_ = -1;
        // A blank state lets go of whatever was held when the gamepad was unplugged.
        input.SetGamepad(GamepadState{});
        Log::Info("Gamepad disconnected");
      }
      break;
    default:
      break;
  }
}

void Window::UpdateGamepad(Engine& engine) {
  if (!controller_) return;
  auto* c = static_cast<SDL_GameController*>(controller_);
  auto axis = [c](SDL_GameControllerAxis a) {
    // SDL's axes run from -32768 to 32767, so the lowest value divides to slightly below -1 and is
    // clamped.
    return std::clamp(float(SDL_GameControllerGetAxis(c, a)) / 32767.0f, -1.0f, 1.0f);
  };
  GamepadState s;
  s.connected = true;
  // SDL's stick y grows downwards; ours grows upwards.
  s.leftStick = {axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)};
  s.rightStick = {axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY)};
  s.leftTrigger = std::max(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.0f);
  s.rightTrigger = std::max(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0.0f);
  // The order must match the button indices of GamepadState. If ButtonCount grew without a new
  // entry here, the missing ones would be zero, which is SDL_CONTROLLER_BUTTON_A.
  const SDL_GameControllerButton map[GamepadState::ButtonCount] = {
      SDL_CONTROLLER_BUTTON_A,
      SDL_CONTROLLER_BUTTON_B,
      SDL_CONTROLLER_BUTTON_X,
      SDL_CONTROLLER_BUTTON_Y,
      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
      SDL_CONTROLLER_BUTTON_BACK,
      SDL_CONTROLLER_BUTTON_START};
  for (int b = 0; b < GamepadState::ButtonCount; ++b)
    s.buttons[size_t(b)] = SDL_GameControllerGetButton(c, map[b]) != 0;
  engine.GetInput().SetGamepad(s);
}

}  // namespace sr
