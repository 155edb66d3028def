#pragma once
// Everything the game runs on besides the engine itself: the window and renderer (or their
// headless stand-ins), audio, UI, physics and the platform services. Made once per process,
// in dependency order, and torn down in reverse.

#include <filesystem>
#include <memory>
#include <random>

#include "engine/render/window.h"

namespace sr {

class Engine;
class Renderer;
class UiSystem;
class UiCanvas2DAdapter;
class AudioSystem;
class PhysicsWorld;
class AddressOpener;
class UrlOpener;
class AdPlatform;
struct AppPaths;

class GameServices {
 public:
  /// Headless: null renderer and audio, no window. Otherwise opens a window (HasWindow() says
  /// whether that worked) with GL rendering and the audio device; `window` sets its size.
  GameServices(Engine& engine, const AppPaths& paths, bool headless,
               const WindowOptions& window = {});
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  bool HasWindow() const { return window_ != nullptr; }
  /// Runs the windowed loop; `frames` < 0 runs until the player quits.
  int RunWindowed(long long frames);
  /// True when RunWindowed returns while the game goes on (the browser's page drives the
  /// frames): the engine and these services must then stay alive after it.
  bool LoopOutlivesRun() const;
  /// Writes the last frame as PNG; false (with an error line) headless.
  bool SaveScreenshot(const std::filesystem::path& path);

 private:
  Engine& engine_;
  std::unique_ptr<AppPaths> paths_;
  std::mt19937 random_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<UiCanvas2DAdapter> uiTarget_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<AddressOpener> addressOpener_;
  std::unique_ptr<UrlOpener> urlOpener_;
  std::unique_ptr<AdPlatform> ads_;
};

}  // namespace sr
