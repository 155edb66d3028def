// Scene 0: the title over the splash vehicle driving through the meadow, then on to the menu.
// It also starts what serves the whole run: the crash reporter, the ad framework and the
// notice that progress cannot be saved.

#include "ads/ad_mob_qx.h"
#include "ads/ads_ids_qx.h"
#include "ads/data_qx.h"
#include "ads/lovin_qx.h"
#include "content/vehicle_catalog.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_style.h"
#include "gameplay/scene_switch.h"
#include "platform/ad_platform.h"
#include "platform/app_paths.h"
#include "platform/crash_reporter.h"
#include "saved/save_problem_notice.h"
#include "saved/saved_keys.h"
#include "scenes/game_scenes.h"
#include "scenes/startup/splash_drive.h"

namespace sr {
namespace {

// Above every page of every scene for the whole run: the notice that progress is not being
// saved, a strip under the top bars that lets touches through.
void BuildSaveProblemNotice(Scene& scene) {
  Object& canvas = MakeCanvas(scene, "Notices", 100);
  auto& notice = canvas.AddComponent<SaveProblemNotice>();
  Object& banner = MakePanel(canvas, "SaveProblem", Layout::At(kTopCenter, {1000, 64}, {0, -96}),
                             {0.55f, 0.10f, 0.08f, 0.92f}, 18.0f);
  banner.GetComponent<Image>()->raycastTarget = false;
  AddClip(banner, PopInClip());
  notice.banner = &banner;
  notice.message = &MakeText(banner, "Text", "", Layout::Fill(20, 4, 20, 4), UiFont::kBody);
  notice.message->wordWrap = true;
}

}  // namespace

void BuildStartupScene(Scene& scene) {
  // First, so that it starts before everything else: crash reports for the whole run.
  CrashReporter& reporter = scene.CreateObject("CrashReporter").AddComponent<CrashReporter>();
  reporter.contextKeys = {std::string(keys::kMode), std::string(keys::kLevelNo),
                          std::string(keys::kCurrentVehicle)};

  const AppPaths* paths = scene.GetEngine().Service<AppPaths>();
  const std::vector<VehicleSpec> specs =
      paths ? VehicleCatalog::Load(paths->Asset(VehicleCatalog::kFile)) : VehicleCatalog::BuiltIn();
  BuildSplashDrive(scene, specs.front());

  Object& canvas = MakeCanvas(scene);
  MakeText(canvas, "Title", "SKYRAMP", Layout::Centered({900, 160}, {0, 80}), UiFont::kTitle,
           UiPalette::kGold);
  MakeText(canvas, "Tagline", "stunt driving", Layout::Centered({600, 60}, {0, -10}), UiFont::kBody,
           UiPalette::kText);

  Object& switcher = scene.CreateObject("SceneSwitch");
  switcher.AddComponent<SceneSwitch>().time = 3;

  // The ad framework starts here and keeps its objects for the whole run.
  auto& ids = scene.CreateObject("AdsIds_QX").AddComponent<AdsIds_QX>();
  if (auto* ads = scene.GetEngine().Service<AdPlatform>()) ids.ApplySettings(ads->Settings());
  scene.CreateObject("AdMob_QX").AddComponent<AdMob_QX>();
  scene.CreateObject("Lovin_QX").AddComponent<Lovin_QX>();
  scene.CreateObject("Data_QX").AddComponent<Data_QX>();
  BuildSaveProblemNotice(scene);
}

}  // namespace sr
