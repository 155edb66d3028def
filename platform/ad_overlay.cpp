#include "platform/ad_overlay.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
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

// The banner's look: a light face inside a thin grey border, dark title, grey unit id.
constexpr Vec4 kBannerBorder{0.62f, 0.65f, 0.71f, 1.0f};
constexpr Vec4 kBannerFace{0.97f, 0.97f, 0.99f, 1.0f};
constexpr Vec4 kBannerTitle{0.10f, 0.11f, 0.16f, 1.0f};
constexpr Vec4 kBannerUnit{0.33f, 0.36f, 0.44f, 1.0f};
constexpr float kBannerTitleSize = 17.0f;
constexpr float kBannerUnitSize = 13.0f;
constexpr float kBannerPadding = 8.0f;
// Text of a full-width banner is fitted to the standard width: the screen is at least that.
constexpr float kStandardBannerWidth = 320.0f;

// Wider than any DejaVu Sans letter, digit or mark a unit id holds (the widest, digits and
// most lower case, are about 0.64 em).
constexpr float kEstimatedEm = 0.66f;

float Measure(std::string_view text, float size, const Font* font) {
  if (font) return font->MeasureWidth(text, size);
  size_t characters = 0;
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
  return float(characters) * size * kEstimatedEm;
}

}  // namespace

std::string AdOverlay::FitWidth(std::string_view text, float fontSize, float maxWidth,
                                const Font* font) {
  if (Measure(text, fontSize, font) <= maxWidth) return std::string(text);
  // Byte offsets where characters start, and the end.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  const size_t count = starts.size();
  starts.push_back(text.size());
  constexpr std::string_view kEllipsis = "\u2026";
  std::string fitted;
  for (size_t keep = count; keep-- > 0;) {
    const size_t head = keep / 2, tail = keep - head;
    fitted.assign(text.substr(0, starts[head]));
    fitted += kEllipsis;
    fitted += text.substr(starts[count - tail]);
    if (Measure(fitted, fontSize, font) <= maxWidth) return fitted;
  }
  return std::string(kEllipsis);
}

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
  Object& banner = MakePanel(canvas, "Banner", at, kBannerBorder, 0.0f);
  MakeImage(banner, "Face", Layout::Fill(1, 1, 1, 1), kBannerFace, 0.0f, false);

  const Renderer* renderer = engine.Service<Renderer>();
  const Font* font = renderer ? renderer->DefaultFont().get() : nullptr;
  const float width = size.x > 0.0f ? size.x : kStandardBannerWidth;
  const float room = width - 2.0f * kBannerPadding;
  // Two lines centred together: the title a little above the middle, the unit id below.
  Text& title =
      MakeText(banner, "Title",
               FitWidth("Test Ad \u00B7 " + std::string(network), kBannerTitleSize, room, font),
               Layout::Centered({room, 22}, {0, 9}), kBannerTitleSize, kBannerTitle);
  title.bold = true;
  MakeText(banner, "Unit", FitWidth(unit, kBannerUnitSize, room, font),
           Layout::Centered({room, 18}, {0, -12}), kBannerUnitSize, kBannerUnit);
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
