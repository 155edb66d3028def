/*
 * Builds the services one on top of the other and publishes them through the engine, with null
 * output in place of screen and sound when headless. If the window or its GL backend fails,
 * construction stops early and the later members stay null, which the remaining methods allow for.
 * The destructor empties the scenes first and closes the window last.
 */
#include "app/game_services.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/address_opener.h"
#include "engine/render/gl_backend.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_loop.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_address_opener.h"
#include "engine/render/window.h"
#include "engine/ui/ui_canvas2d_adapter.h"
#include "engine/ui/ui_system.h"
#include "platform/ad_platform.h"
#include "platform/app_paths.h"
#include "platform/system_url_opener.h"

namespace sr {

GameServices::GameServices(Engine& engine, const AppPaths& paths, bool headless,
                           const WindowOptions& window)
    : engine_(engine), paths_(std::make_unique<AppPaths>(paths)), random_(std::random_device{}()) {
  // The engine is handed a pointer to a member here, so this object must not move; its copy
  // operations are deleted.
  engine_.Provide<std::mt19937>(&random_);
  engine_.Provide<AppPaths>(paths_.get());

  std::unique_ptr<RenderBackend> backend;
  if (!headless) {
    window_ = Window::Create(window);
    if (!window_) return;
    backend = GlBackend::Create(*window_);
    if (!backend) {
      // Dropping the window makes HasWindow() false, so a missing GL backend looks the same to the
      // caller as a missing window.
      window_.reset();
      return;
    }
    engine_.SetCanQuit(GetWindowLoopTraits().canQuit);
  } else {
    backend = std::make_unique<NullRenderBackend>();
  }
  renderer_ = std::make_unique<Renderer>(std::move(backend));
  renderer_->Install(engine_);

  ui_ = std::make_unique<UiSystem>(engine_);
  // Headless, the UI system still exists but gets no draw target.
  if (window_) {
    uiTarget_ = std::make_unique<UiCanvas2DAdapter>(*renderer_);
    ui_->SetDrawTarget(uiTarget_.get());
  }

  audio_ = std::make_unique<AudioSystem>(
      AudioSettings{.output = headless ? AudioOutput::Null : AudioOutput::Device});
  audio_->Install(engine_);

  physics_ = std::make_unique<PhysicsWorld>();
  physics_->Install(engine_);

  // Headless runs (tests, servers) open nothing outside the process.
  if (headless)
    addressOpener_ = std::make_unique<NullAddressOpener>();
  else
    addressOpener_ = std::make_unique<SdlAddressOpener>();
  // Built on a reference to the address opener, which therefore has to exist first and is declared
  // before it, so it is destroyed after it.
  urlOpener_ = std::make_unique<SystemUrlOpener>(*addressOpener_);
  engine_.Provide<UrlOpener>(urlOpener_.get());

  // Before the first scene: the ad configuration reads the remote settings when it starts.
  ads_ = std::make_unique<AdPlatform>(engine_, paths_->assetsFolder, paths_->dataFolder);
  engine_.Provide<AdPlatform>(ads_.get());
}

GameServices::~GameServices() {
  // Scenes go first so their components sign out of the services below while they exist.
  engine_.Scenes().Active().TearDown();
  engine_.Scenes().Persistent().TearDown();
  // The engine's pointer is cleared before the object goes, so no lookup can return a destroyed
  // platform.
  engine_.Provide<AdPlatform>(nullptr);
  ads_.reset();
  engine_.Provide<UrlOpener>(nullptr);
  if (physics_) physics_->Uninstall();
  if (audio_) audio_->Uninstall();
  // The UI system holds a pointer to its draw target, so it goes before the target, and the target
  // before the renderer it draws with.
  ui_.reset();
  uiTarget_.reset();
  if (renderer_) renderer_->Uninstall();
  renderer_.reset();
  // Last, since the GL backend owned by the renderer was created on this window.
  window_.reset();
}

int GameServices::RunWindowed(long long frames) {
  if (!window_) return 1;
  WindowLoopOptions options;
  options.maxFrames = frames;
  RunWindowLoop(engine_, *window_, options);
  return 0;
}

bool GameServices::LoopOutlivesRun() const {
  return window_ && GetWindowLoopTraits().returnsAtOnce;
}

bool GameServices::SaveScreenshot(const std::filesystem::path& path) {
  // Null after a failed window or backend; a headless run does have a renderer and passes the
  // request on.
  if (!renderer_) return false;
  return renderer_->SaveScreenshot(path);
}

}  // namespace sr
