// The gameplay scene's dialogs: the pause panel (with the pause ad placement), the level
// complete and mission failed panels with their coin count-ups, and the rate prompt. Every
// control calls the level manager; the complete panel's controls appear once its count-up
// has banked the reward.

#include <initializer_list>
#include <utility>

#include "ads/ad_loading_panel.h"
#include "ads/ads_caller_qx.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_style.h"
#include "gameplay/game_manager.h"
#include "scenes/gameplay/scene_parts.h"
#include "scenes/menu_widgets.h"

namespace sr {
namespace {

using Handler = void (GameManager::*)();

Button& Control(Object& parent, GameManager& gm, std::string name, std::string label,
                const Layout& layout, Vec4 color, Handler handler) {
  Button& b = MakeButton(parent, std::move(name), std::move(label), layout, color);
  b.onClick.AddListener([&gm, handler] { (gm.*handler)(); });
  return b;
}

// A "label ... value" line of a result card; returns the value text ("<name>/Value").
Text& Row(Object& card, std::string name, std::string label, float y, float valueSize = 34.0f,
          Vec4 valueColor = UiPalette::kText) {
  Object& row = MakeGroup(card, std::move(name), Layout::At(kTopCenter, {520, 54}, {0, y}));
  MakeText(row, "Label", std::move(label), Layout::Fill(0, 0, 200, 0), UiFont::kBody,
           UiPalette::kTextDim, TextAlign::MiddleLeft);
  Text& value = MakeText(row, "Value", "0", Layout::Fill(260, 0, 0, 0), valueSize, valueColor,
                         TextAlign::MiddleRight);
  value.bold = true;
  value.outlineWidth = 2.0f;
  value.outlineColor = UiPalette::kOutline;
  return value;
}

void Divider(Object& card, float y) {
  MakeImage(card, "Divider", Layout::At(kTopCenter, {520, 3}, {0, y}), {1, 1, 1, 0.15f}, 1.5f,
            false);
}

Object& Modal(GameplaySceneParts& p, std::string name, Vec2 size, const std::string& title,
              Vec4 titleColor) {
  Object& card = MakeModal(*p.canvas, std::move(name), size, title);
  card.Find("Title")->GetComponent<Text>()->color = titleColor;
  return card;
}

void BuildPausePanel(GameplaySceneParts& p) {
  GameManager& gm = p.gm;
  Object& card = Modal(p, "PausePanel", {560, 618}, "PAUSED", UiPalette::kText);
  // The game is frozen while this shows: its animation runs on real time.
  card.GetComponent<UiAnimation>()->unscaledTime = true;
  p.pauseLevelText = &MakeText(card, "Level", "", Layout::At(kTopCenter, {500, 34}, {0, -86}),
                               UiFont::kBody, UiPalette::kTextDim);
  const Vec2 size{360, 86};
  const Vec2 at{0, -52};
  Control(card, gm, "Resume", "RESUME", Layout::Column(0, 4, size, 22, at), UiPalette::kSuccess,
          &GameManager::Resume);
  // The level manager's reset: the car lifted clear and set upright, then back to driving.
  MakeButton(card, "ResetCar", "RESET CAR", Layout::Column(1, 4, size, 22, at),
             UiPalette::kPanelLight)
      .onClick.AddListener([&gm] {
        gm.reset();
        gm.Resume();
      });
  Control(card, gm, "Restart", "RESTART", Layout::Column(2, 4, size, 22, at), UiPalette::kSecondary,
          &GameManager::Restartp);
  Control(card, gm, "Home", "MENU", Layout::Column(3, 4, size, 22, at), UiPalette::kNeutral,
          &GameManager::Homep);

  Object& panel = *card.Parent();
  // The pause placement runs each time the panel shows.
  AdsCaller_QX& ads = panel.AddComponent<AdsCaller_QX>();
  ads.adLocation = AdLocation::Pause;
  ads.AdLoadingPannel = [](Scene& scene) { return BuildAdLoadingPanel(scene); };
  panel.SetActive(false);
  gm.pausePanel = &panel;
}

// Home, restart and next under a result card; `next` false leaves it out.
std::vector<Object*> ResultControls(GameplaySceneParts& p, Object& card, bool next) {
  Object& row = MakeGroup(card, "Buttons", Layout::At(kBottomCenter, {660, 96}, {0, 30}));
  const int count = next ? 3 : 2;
  const Vec2 size{190, 84};
  std::vector<Object*> controls;
  controls.push_back(&Control(row, p.gm, "Home", "MENU", Layout::Row(0, count, size, 24),
                              UiPalette::kNeutral, &GameManager::Home)
                          .GetObject());
  controls.push_back(&Control(row, p.gm, "Restart", "RETRY", Layout::Row(1, count, size, 24),
                              UiPalette::kSecondary, &GameManager::Restart)
                          .GetObject());
  if (next)
    controls.push_back(&Control(row, p.gm, "Next", "NEXT", Layout::Row(2, count, size, 24),
                                UiPalette::kSuccess, &GameManager::Next)
                            .GetObject());
  return controls;
}

void BuildCompletePanel(GameplaySceneParts& p) {
  GameManager& gm = p.gm;
  Object& card = Modal(p, "MissionComplete", {700, 560}, "LEVEL COMPLETE", UiPalette::kGold);
  gm.rewardtex = &Row(card, "Reward", "Level reward", -104, 34.0f, UiPalette::kGold);
  gm.coinscollectreward = &Row(card, "Collected", "Coin rings", -160);
  p.winTimerText = &Row(card, "Time", "Time", -216);
  p.clockLabel = card.Find("Time/Label")->GetComponent<Text>();
  Divider(card, -280);
  gm.totallevelsreward = &Row(card, "Total", "TOTAL", -296, 52.0f, UiPalette::kGold);
  // Shown by the count-up once the reward is banked.
  gm.button = ResultControls(p, card, true);
  for (Object* control : gm.button) control->SetActive(false);
  card.Parent()->SetActive(false);
  gm.missionCompletePanel = card.Parent();
}

void BuildFailPanel(GameplaySceneParts& p) {
  GameManager& gm = p.gm;
  Object& card = Modal(p, "MissionFail", {700, 520}, "MISSION FAILED", UiPalette::kDanger);
  gm.levelfailcoin = &Row(card, "Collected", "Coins from rings", -110);
  Divider(card, -176);
  gm.levelfailtotalcoin = &Row(card, "Total", "TOTAL", -192, 52.0f, UiPalette::kGold);
  Button& video = Control(card, gm, "FreeCoins", "+300 COINS (VIDEO)",
                          Layout::At(kTopCenter, {420, 70}, {0, -276}), UiPalette::kPrimary,
                          &GameManager::BuyCoinPack1);
  AddClip(video.GetObject(), PulseClip());
  ResultControls(p, card, false);
  card.Parent()->SetActive(false);
  gm.missionFailPanel = card.Parent();
}

void BuildRatePanel(GameplaySceneParts& p) {
  GameManager& gm = p.gm;
  Object& card = Modal(p, "RateUs", {720, 430}, "ENJOYING SKYRAMP?", UiPalette::kGold);
  // Opaque: it opens over the complete panel, which must not show through.
  card.GetComponent<Image>()->color.a = 1.0f;
  Text& body =
      MakeText(card, "Body", "A quick rating helps us build more levels.",
               Layout::At(kTopCenter, {640, 70}, {0, -100}), UiFont::kBody, UiPalette::kTextDim);
  body.wordWrap = true;
  const Vec2 size{200, 80};
  const Vec2 at{0, -90};
  struct Answer {
    const char* name;
    const char* label;
    Vec4 color;
    Handler handler;
  };
  const Answer answers[] = {{"No", "NO THANKS", UiPalette::kNeutral, &GameManager::rateusno},
                            {"Later", "LATER", UiPalette::kSecondary, &GameManager::rateuslater},
                            {"Rate", "RATE NOW", UiPalette::kSuccess, &GameManager::rateus}};
  for (int i = 0; i < 3; ++i) {
    Button& b = Control(card, gm, answers[i].name, answers[i].label,
                        Layout::Row(i, 3, size, 20, at), answers[i].color, answers[i].handler);
    b.GetObject().Find("Text")->GetComponent<Text>()->fontSize = UiFont::kSmall + 4.0f;
  }
  card.Parent()->SetActive(false);
  gm.Rateuspanel = card.Parent();
}

}  // namespace

void BuildGameplayPanels(GameplaySceneParts& p) {
  // Drawing order: later panels cover earlier ones (the rate prompt covers the complete panel).
  BuildPausePanel(p);
  BuildFailPanel(p);
  BuildCompletePanel(p);
  BuildRatePanel(p);
}

}  // namespace sr
