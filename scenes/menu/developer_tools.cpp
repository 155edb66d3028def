// The menu's developer tools (only with the developer setting): the frame-rate overlay, a
// "DEV" button that shows a small panel, and from it the ad test screen and the sample scene.
//
//   Canvas/Fps                  FSPDisplay
//   Canvas/DevButton            shows or hides the developer panel (AppController_QX)
//   Canvas/DevPanel             AdTest, SampleScene (UIController), Close
//   Canvas/AdTest               AdsTest_QX: MainMenuPannel and selectionPannel, each with a
//                               ChartBoostGeneric placement; GamePlay loads "GamePlay";
//                               Ads: one ShowAds_QX button per operation, the Simple and
//                               Rewarded indicators; Close (adsoff)

#include <functional>
#include <string>
#include <vector>

#include "ads/ads_test_qx.h"
#include "ads/adsoff.h"
#include "ads/chart_boost_generic.h"
#include "ads/show_ads_qx.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_style.h"
#include "menus/app_controller_qx.h"
#include "menus/fsp_display.h"
#include "menus/ui_controller.h"
#include "scenes/menu/scene_parts.h"

namespace sr {
namespace {

// Adds the developer tools to the menu canvas: an FSPDisplay on the canvas itself, a full-size ad
// test screen and a small panel, both hidden at first, and a DEV button. The screen is made first,
// then the panel, then the button; later siblings draw and take taps over earlier ones, so DEV
// stays within reach while the ad test screen is open. Tool places the buttons on a grid by slot
// number. The click handlers keep pointers or references to objects and components under this
// canvas, which therefore have to live as long as the buttons.
constexpr Vec2 kButton{250, 64};

// Slots fill the grid row by row, and the columns are centred on the parent's middle. With 4
// columns, slot 5 is row 1, column 1: x = -1.5 * 262 + 262 = -131 and y = -90 - 74 = -164. With
// one column x is 0.
Button& Tool(Object& parent, std::string name, std::string label, int slot, int columns,
             std::function<void()> onClick, Vec4 color = UiPalette::kPanelLight) {
  const int row = slot / columns, column = slot % columns;
  const Vec2 at{
      -0.5f * float(columns - 1) * (kButton.x + 12.0f) + float(column) * (kButton.x + 12.0f),
      -90.0f - float(row) * (kButton.y + 10.0f)};
  Button& b = MakeButton(parent, std::move(name), std::move(label),
                         Layout::At(kTopCenter, kButton, at), color, UiFont::kSmall);
  b.onClick.AddListener(std::move(onClick));
  return b;
}

// One placement panel of the ad test screen: a title and its ChartBoostGeneric, shown each
// time the panel is.
Object& PlacementPanel(Object& screen, const char* name, const char* title, CallType type) {
  // Both placement panels get this same spot, 96 above the bottom edge, so they would overlap if
  // shown together.
  Object& panel = MakeGroup(screen, name, Layout::At(kBottomCenter, {600, 70}, {0, 96}));
  MakeText(panel, "Title", title, Layout::Fill(), UiFont::kBody, UiPalette::kGold);
  panel.AddComponent<ChartBoostGeneric>().CallTypeName = type;
  panel.SetActive(false);
  return panel;
}

// Fills the ad test screen. The components go on first because the buttons made afterwards call
// them; the caller hides the finished screen.
void BuildAdTest(MenuSceneParts& parts, Object& screen) {
  AdsTest_QX& test = screen.AddComponent<AdsTest_QX>();
  test.MainMenuPannel =
      &PlacementPanel(screen, "MainMenuPannel", "MAIN MENU PLACEMENT", CallType::MainMenu);
  test.selectionPannel =
      &PlacementPanel(screen, "selectionPannel", "SELECTION PLACEMENT", CallType::Selection);
  // The component's target is the whole screen it sits on, and CLOSE below calls it.
  screen.AddComponent<adsoff>().ads = &screen;

  Object& ads = MakeGroup(screen, "Ads", Layout::Fill());
  ShowAds_QX& show = ads.AddComponent<ShowAds_QX>();
  show.simple = &MakeText(ads, "Simple", "SIMPLE", Layout::At(kTopLeft, {200, 40}, {24, -24}),
                          UiFont::kBody, UiPalette::kSuccess)
                     .GetObject();
  show.rewarded = &MakeText(ads, "Rewarded", "REWARDED", Layout::At(kTopLeft, {200, 40}, {24, -64}),
                            UiFont::kBody, UiPalette::kGold)
                       .GetObject();
  // Both labels start hidden; ShowAds_QX holds them through its two pointers.
  show.simple->SetActive(false);
  show.rewarded->SetActive(false);
  ShowAds_QX* s = &show;
  // Each string serves as both object name and button label, so names must stay unique under
  // "Ads". An operation has to be a void method without arguments to fit the table.
  const std::vector<std::pair<const char*, void (ShowAds_QX::*)()>> operations = {
      {"ShowRewardedAd", &ShowAds_QX::ShowRewardedAd},
      {"ShowVideoRewardedAd", &ShowAds_QX::ShowVideoRewardedAd},
      {"ShowAppLovinRewarded", &ShowAds_QX::ShowAppLovinRewarded},
      {"ShowVideoAd", &ShowAds_QX::ShowVideoAd},
      {"ShowVungle", &ShowAds_QX::ShowVungle},
      {"VungleRewarded", &ShowAds_QX::VungleRewarded},
      {"EnableRewarded", &ShowAds_QX::EnableRewarded},
      {"EnableSimple", &ShowAds_QX::EnableSimple},
      {"ChartBoost", &ShowAds_QX::ChartBoost},
      {"ChartBoostMMEnd", &ShowAds_QX::ChartBoostMMEnd},
      {"ChartBoostGLEnd", &ShowAds_QX::ChartBoostGLEnd},
      {"ChartBoostStatic", &ShowAds_QX::ChartBoostStatic},
      {"AdMobBanner", &ShowAds_QX::AdMobBanner},
      {"AdMobInterstitial", &ShowAds_QX::AdMobInterstitial},
      {"HideAdMobBanner", &ShowAds_QX::HideAdMobBanner},
      {"DestroyAdMobBanner", &ShowAds_QX::DestroyAdMobBanner},
      {"ShowAppLovin", &ShowAds_QX::ShowAppLovin},
      {"ShowAppLovinBanner", &ShowAds_QX::ShowAppLovinBanner},
      {"HideAppLovinBanner", &ShowAds_QX::HideAppLovinBanner},
      {"DestroyAppLovinBanner", &ShowAds_QX::DestroyAppLovinBanner},
  };
  int slot = 0;
  // The method pointer is copied into the handler because the table is a local that is gone by the
  // time of a tap.
  for (const auto& [name, op] : operations)
    Tool(ads, name, name, slot++, 4, [s, op = op] { (s->*op)(); });

  AdsTest_QX* t = &test;
  adsoff* off = screen.GetComponent<adsoff>();
  // The operations take slots 0 to 19, rows 0 to 4. Starting at 24 puts these four in row 6 and
  // leaves row 5 empty as a gap; more than four further operations would run into them.
  Tool(
      screen, "MainMenu", "MAIN MENU", 24, 4, [t] { t->BtnMainMenu(); }, UiPalette::kSecondary);
  Tool(
      screen, "Selection", "SELECTION", 25, 4, [t] { t->BtnSelection(); }, UiPalette::kSecondary);
  Tool(
      screen, "GamePlay", "GAMEPLAY", 26, 4, [t] { t->BtnGamePlay(); }, UiPalette::kSuccess);
  Tool(
      screen, "Close", "CLOSE", 27, 4, [off] { off->adsfalse(); }, UiPalette::kDanger);
  (void)parts;
}

}  // namespace

// Needs parts.canvas to be set already.
void BuildMenuDeveloperTools(MenuSceneParts& parts) {
  Object& canvas = *parts.canvas;
  canvas.AddComponent<FSPDisplay>();

  Object& screen = MakePanel(canvas, "AdTest", Layout::Fill(), UiPalette::kPanel, 0.0f);
  BuildAdTest(parts, screen);
  screen.SetActive(false);

  Object& panel =
      MakePanel(canvas, "DevPanel", Layout::Centered({600, 360}), UiPalette::kPanel, 24.0f);
  MakeText(panel, "Title", "DEVELOPER", Layout::At(kTopCenter, {500, 50}, {0, -20}),
           UiFont::kHeading, UiPalette::kGold);
  UIController& scenes = panel.AddComponent<UIController>();
  Object* adTest = &screen;
  Object* dev = &panel;
  // The panel hides itself as the test screen opens, as it would otherwise lie over the middle of
  // it.
  Tool(panel, "AdTest", "AD TEST", 0, 1, [adTest, dev] {
    adTest->SetActive(true);
    dev->SetActive(false);
  });
  Tool(panel, "SampleScene", "SAMPLE SCENE", 1, 1, [&scenes] { scenes.Play(); });
  Tool(
      panel, "Close", "CLOSE", 2, 1, [dev] { dev->SetActive(false); }, UiPalette::kNeutral);
  panel.SetActive(false);

  Button& toggle =
      MakeButton(canvas, "DevButton", "DEV", Layout::At(kBottomLeft, {110, 56}, {24, 24}),
                 UiPalette::kNeutral, UiFont::kSmall);
  // The panel's own flag is read at each tap, so the button still toggles correctly after CLOSE or
  // AD TEST has hidden the panel.
  toggle.onClick.AddListener([dev] { AppController_QX::ButtonsOff({dev}, !dev->ActiveSelf()); });
}

}  // namespace sr
