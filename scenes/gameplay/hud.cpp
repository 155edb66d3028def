// The gameplay canvas: the in-play HUD (coins, clock, checkpoints and damage along the top,
// the driving controls with speed, boost and pause, pickup pop-ups), the 3-2-1-Go countdown
// and the objective banner. The HUD stays hidden until the start signal shows it.

#include <fmt/format.h>

#include "cameras/vehicle_camera.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_style.h"
#include "gameplay/back_to_checkpoint.h"
#include "gameplay/game_manager.h"
#include "gameplay/objective.h"
#include "gameplay/track_respawn.h"
#include "scenes/gameplay/scene_parts.h"
#include "scenes/menu_widgets.h"
#include "vehicles/driving_hud.h"

namespace sr {
namespace {

/// Colours the gameplay screens add to the house palette.
struct HudColors {
  static constexpr Vec4 kPill{0.03f, 0.04f, 0.08f, 0.72f};
  static constexpr Vec4 kHealth{0.30f, 0.85f, 0.40f, 1.0f};
};

Image& Pill(Object& parent, std::string name, const Layout& layout) {
  Image& pill = MakeImage(parent, std::move(name), layout, HudColors::kPill,
                          0.5f * layout.sizeDelta.y, false);
  pill.shadowColor = {0, 0, 0, 0.3f};
  pill.shadowOffset = {0, -3};
  return pill;
}

Text& Bold(Text& t, float outline = 2.0f) {
  t.bold = true;
  t.outlineWidth = outline;
  t.outlineColor = UiPalette::kOutline;
  return t;
}

// A flag on a pole, from two rectangles, for the checkpoint counter.
void FlagIcon(Object& parent, const Layout& layout) {
  Object& icon = MakeGroup(parent, "Icon", layout);
  MakeImage(icon, "Pole", Layout::At(kBottomLeft, {4, 26}, {4, 2}), UiPalette::kWhite, 2, false);
  MakeImage(icon, "Flag", Layout::At(kTopLeft, {16, 12}, {8, -2}), UiPalette::kDanger, 2, false);
}

// A dial face with two hands, for the clock.
void ClockIcon(Object& parent, const Layout& layout) {
  const float s = layout.sizeDelta.y;
  Image& face = MakeImage(parent, "Icon", layout, UiPalette::kWhite, 0.5f * s, false);
  MakeImage(face.GetObject(), "Face", Layout::Fill(3, 3, 3, 3), HudColors::kPill, 0.5f * s - 3,
            false);
  MakeImage(face.GetObject(), "Hour", Layout::At(kMiddleCenter, {3, 0.3f * s}, {0, 0.12f * s}),
            UiPalette::kWhite, 1, false);
  MakeImage(face.GetObject(), "Minute", Layout::At(kMiddleCenter, {0.3f * s, 3}, {0.12f * s, 0}),
            UiPalette::kWhite, 1, false);
}

// Coins and damage top left, clock and checkpoints top centre (the driving controls take the
// top right).
void BuildStatusBar(GameplaySceneParts& p, Object& hud) {
  GameManager& gm = p.gm;
  p.coinsText = &MakeCoinsPill(hud, "Coins", Layout::At(kTopLeft, {230, 58}, {24, -20}));
  gm.coinsText = p.coinsText;

  // Damage: the bar starts full and loses a sixth per lost body part.
  MakeText(hud, "DamageLabel", "CAR", Layout::At(kTopLeft, {60, 26}, {30, -90}), UiFont::kSmall,
           UiPalette::kTextDim, TextAlign::MiddleLeft)
      .bold = true;
  gm.vehiclesdemagebarfilling =
      &MakeFillBar(hud, "Damage", Layout::At(kTopLeft, {168, 22}, {86, -92}), HudColors::kHealth);

  Image& timer = Pill(hud, "Timer", Layout::At(kTopCenter, {220, 64}, {0, -18}));
  ClockIcon(timer.GetObject(), Layout::At(kMiddleLeft, {36, 36}, {16, 0}));
  p.timerText = &Bold(MakeText(timer.GetObject(), "Text", "00:00", Layout::Fill(56, 0, 18, 0),
                               40.0f, UiPalette::kText, TextAlign::MiddleCenter));

  Image& checks = Pill(hud, "Checkpoints", Layout::At(kTopCenter, {150, 44}, {0, -90}));
  FlagIcon(checks.GetObject(), Layout::At(kMiddleLeft, {28, 30}, {16, 0}));
  gm.checkspoint = &Bold(MakeText(checks.GetObject(), "Text", "00/00", Layout::Fill(46, 0, 14, 0),
                                  UiFont::kBody, UiPalette::kText, TextAlign::MiddleCenter));
}

// Coin and praise pop-ups of the pickups: each shows itself when activated and hides itself
// again, since the pickups only ever switch them on.
Object& PopUp(Object& hud, std::string name, std::string text, Vec2 at, Vec4 color, float size) {
  Text& t = Bold(
      MakeText(hud, std::move(name), std::move(text), Layout::Centered({520, 90}, at), size, color),
      3.0f);
  UiClip clip;
  clip.name = "Show";
  clip.duration = 1.4f;
  clip.playOnEnable = true;
  clip.pingPong = true;
  clip.animateScale = true;
  clip.scaleFrom = 0.6f;
  clip.scaleTo = 1.15f;
  clip.animateAlpha = true;
  clip.alphaFrom = 0.0f;
  clip.deactivateAtEnd = true;
  AddClip(t.GetObject(), clip);
  t.GetObject().SetActive(false);
  return t.GetObject();
}

void BuildPopUps(GameplaySceneParts& p, Object& hud) {
  p.ringPopUp = &PopUp(hud, "RingBonus", "+50", {0, 150}, UiPalette::kGold, 56.0f);
  p.bigRingPopUp = &PopUp(hud, "BigRingBonus", "+100", {0, 150}, UiPalette::kGold, 64.0f);
  const char* praise[4] = {"AWESOME!", "GREAT JUMP!", "SUPERB!", "WOW!"};
  for (int i = 0; i < 4; ++i)
    p.praise.push_back(
        &PopUp(hud, fmt::format("Praise{}", i), praise[i], {0, 70}, UiPalette::kPrimary, 60.0f));
}

void BuildCountdown(GameplaySceneParts& p, Object& canvas) {
  Text& count = Bold(MakeText(canvas, "Count", "", Layout::Centered({600, 240}, {0, 40}), 180.0f,
                              UiPalette::kGold),
                     6.0f);
  UiClip pop;
  pop.name = "Pop";
  pop.duration = 0.45f;
  pop.ease = UiEase::OutBack;
  pop.animateScale = true;
  pop.scaleFrom = 2.2f;
  pop.animateAlpha = true;
  pop.alphaFrom = 0.0f;
  AddClip(count.GetObject(), pop);
  p.gm.countText = &count;
}

// The objective of the game mode, along the top while the countdown runs; when it closes the
// level clock starts (its object is the banner's `controls`), together with the start signal.
void BuildObjective(GameplaySceneParts& p, Object& canvas) {
  Object& banner = MakePanel(canvas, "Objective", Layout::At(kTopCenter, {820, 96}, {0, -22}),
                             HudColors::kPill, 24.0f);
  AddClip(banner, PopInClip());
  objective& o = banner.AddComponent<objective>();
  o.time = p.objectiveSeconds;
  o.controls = p.gm.timerobj;
  MakeText(banner, "Title", "OBJECTIVE", Layout::At(kTopCenter, {400, 30}, {0, -6}), UiFont::kSmall,
           UiPalette::kGold)
      .bold = true;
  const char* texts[3][2] = {
      {"Mode1", "Wreck the getaway car before it reaches the end!"},
      {"Career", "Pass every checkpoint before the clock runs out!"},
      {"CoinsMode", "Grab all the coins you can, then cross the finish!"},
  };
  for (const auto& [name, line] : texts) {
    Text& t = Bold(MakeText(banner, name, line, Layout::Fill(20, 6, 20, 34), UiFont::kBody));
    t.GetObject().SetActive(false);
    o.text.push_back(&t.GetObject());
  }
}

}  // namespace

void BuildGameplayHud(GameplaySceneParts& p) {
  Object& canvas = MakeCanvas(p.scene);
  p.canvas = &canvas;
  Object& hud = MakeGroup(canvas, "HUD");
  p.hud = &hud;
  p.gm.gameplayPanel = &hud;

  BuildStatusBar(p, hud);
  // Pedals, steering, nitro, speed and boost, and pause, view, righting and control mode
  // along the top right, all through the chase camera.
  if (p.chaseCamera) BuildDrivingHud(hud, *p.chaseCamera);
  BuildPopUps(p, hud);
  // Back to the last checkpoint: below the top-right row, and Backspace.
  BackToCheckpoint& back = hud.AddComponent<BackToCheckpoint>();
  back.runningWhenActive = &hud;
  MakeButton(hud, "BackToCheckpoint", "BACK", Layout::At(kTopRight, {96, 96}, {-24, -136}),
             UiPalette::kPanelLight, UiFont::kSmall)
      .onClick.AddListener([&back] { back.Ask(); });
  hud.SetActive(false);

  // Over the HUD, under the countdown and the panels; they never take a touch. The black one
  // hides the player's car being put back on the track: dark at the moment it moves.
  p.fadeRed = &MakeFlashOverlay(canvas, "FadeRed");
  UiAnimation& dark = MakeFlashOverlay(canvas, "RespawnFade", Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  UiClip clip = FlashClip(std::string(TrackRespawn::kFadeTrigger), 2.0f * TrackRespawn::kFadeDark);
  clip.alphaTo = 1.0f;
  dark.clips = {clip};
  p.respawnFade = &dark;
  BuildCountdown(p, canvas);
  BuildObjective(p, canvas);
}

}  // namespace sr
