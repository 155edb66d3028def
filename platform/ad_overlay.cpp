#include "platform/ad_overlay.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_style.h"

namespace sr {
namespace {

std::string_view KindName(AdKind kind) {
  switch (kind) {
    case AdKind::Rewarded:
      return "Rewarded video";
    case AdKind::Banner:
      return "Banner";
    case AdKind::Interstitial:
      break;
  }
  return "Interstitial";
}

}  // namespace

ObjectRef AdOverlay::Build(Engine& engine, AdNetworkSim& network,
                           const AdNetworkSim::Showing& showing) {
  Scene& scene = engine.Scenes().Persistent();
  Scene::BuildScope build(scene);
  Object& canvas = MakeCanvas(scene, "AdOverlay " + network.Name(), kFullScreenSortOrder);
  // An opaque backdrop: the ad covers the game and swallows its touches.
  Object& page = MakePanel(canvas, "Ad", Layout::Fill(), {0.02f, 0.02f, 0.05f, 1.0f}, 0.0f);
  MakeText(page, "Network", "Test ad: " + network.Name(),
           Layout::At(kTopCenter, {1000, 90}, {0, -120}), UiFont::kTitle, UiPalette::kGold);
  MakeText(page, "Kind", std::string(KindName(showing.kind)),
           Layout::At(kMiddleCenter, {1000, 60}, {0, 60}), UiFont::kHeading);
  MakeText(page, "Placement", "Placement: " + showing.slot,
           Layout::At(kMiddleCenter, {1000, 50}, {0, -10}), UiFont::kBody, UiPalette::kTextDim);
  Text& countdown = MakeText(page, "Countdown", "", Layout::At(kMiddleCenter, {1000, 50}, {0, -80}),
                             UiFont::kBody, UiPalette::kText);
  Button& close = MakeButton(page, "Close", "CLOSE", Layout::At(kTopRight, {200, 80}, {-30, -30}),
                             UiPalette::kDanger);
  AdNetworkSim* net = &network;
  close.onClick.AddListener(
      [net] { net->CloseAd(net->ShowFinishedWatching() ? AdClose::Finished : AdClose::Skipped); });

  AdOverlay& overlay = canvas.AddComponent<AdOverlay>();
  overlay.network_ = net;
  overlay.countdown_ = &countdown;
  overlay.closeLabel_ = close.GetObject().Find("Text")->GetComponent<Text>();
  if (showing.kind != AdKind::Rewarded) countdown.GetObject().SetActive(false);
  return ObjectRef(canvas);
}

ObjectRef AdOverlay::BuildBanner(Engine& engine, std::string_view network, std::string_view unit,
                                 Vec2 anchor, Vec2 size) {
  Scene& scene = engine.Scenes().Persistent();
  Scene::BuildScope build(scene);
  Object& canvas = MakeCanvas(scene, "AdBanner " + std::string(network), kBannerSortOrder);
  Layout at = Layout::At(anchor, size);
  if (size.x <= 0.0f) {  // full width, as a smart banner is
    at.anchorMin.x = 0.0f;
    at.anchorMax.x = 1.0f;
    at.sizeDelta.x = 0.0f;
  }
  Object& banner = MakePanel(canvas, "Banner", at, {0.95f, 0.95f, 0.98f, 1.0f}, 0.0f);
  MakeText(banner, "Text", "Test banner: " + std::string(network) + " " + std::string(unit),
           Layout::Fill(8, 4, 8, 4), UiFont::kSmall, {0.1f, 0.1f, 0.15f, 1.0f});
  canvas.SetActive(false);
  return ObjectRef(canvas);
}

void AdOverlay::Update() {
  if (!network_ || !network_->OnScreen()) return;
  const AdNetworkSim::Showing& showing = *network_->OnScreen();
  if (showing.kind != AdKind::Rewarded) return;
  // Text changes only when the whole second does: no string building every frame.
  float left = network_->Settings().videoSeconds - showing.seconds;
  int seconds = left > 0.0f ? int(std::ceil(left)) : 0;
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (seconds > 0) {
    countdown_->SetText(fmt::format("Reward in {} s", seconds));
    closeLabel_->SetText("SKIP");
  } else {
    countdown_->SetText("Reward earned");
    closeLabel_->SetText("CLOSE");
  }
}

}  // namespace sr
