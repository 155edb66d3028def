// The main page of the menu, its promotion window and the privacy notice.

#include <iterator>

#include "ads/ad_loading_panel.h"
#include "ads/ads_caller_qx.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "menus/achievements_manager.h"
#include "menus/main_menu.h"
#include "scenes/menu/scene_parts.h"
#include "scenes/menu_widgets.h"

namespace sr {
namespace {

// The promotion window: a card with the promoted app's icon (itself a button) and a play
// button; the cross-promotion handler fills both, the scene shows the card once it has.
void BuildPromoWindow(Object& page) {
  Layout at = Layout::At(kMiddleRight, {250, 300}, {-28, 40});
  Object& card = MakePanel(page, "PromoWindow", at, MenuColors::kCard);
  MakeText(card, "Title", "NEW GAME", Layout::At(kTopCenter, {230, 40}, {0, -12}), UiFont::kBody,
           UiPalette::kGold)
      .bold = true;
  Button& icon =
      MakeButton(card, "Icon", "", Layout::Centered({150, 150}, {0, 10}), UiPalette::kWhite);
  icon.GetObject().GetComponent<Image>()->shadowColor = {0, 0, 0, 0.35f};
  MakeButton(card, "Play", "PLAY", Layout::At(kBottomCenter, {180, 60}, {0, 18}),
             UiPalette::kSuccess);
  AddClip(card, PopInClip());
  card.SetActive(false);
}

void BuildSideButtons(MenuSceneParts& parts, Object& page) {
  MainMenu* menu = parts.menu;
  auto at = [](int i) { return Layout::At(kMiddleLeft, {270, 66}, {28, 120 - 84.0f * float(i)}); };
  MakeButton(page, "Settings", "\u2699  SETTINGS", at(0), UiPalette::kSecondary, 28.0f)
      .onClick.AddListener([menu] { menu->OpenSettings(); });
  Button& awards =
      MakeButton(page, "Achievements", "\u2605  AWARDS", at(1), UiPalette::kSecondary, 28.0f);
  Object& badge = MakeBadge(awards.GetObject(), "Badge", Layout::At(kTopRight, {34, 34}, {10, 10}));
  MakeButton(page, "Daily", "\u2600  DAILY PRIZE", at(2), UiPalette::kSecondary, 28.0f)
      .onClick.AddListener([menu] { menu->dailyreward(); });
  MakeButton(page, "FreeCoins", "$  FREE COINS", at(3), UiPalette::kSuccess, 28.0f)
      .onClick.AddListener([menu] { menu->OpenStore(); });
  // The awards button carries the achievements controller: it is enabled whenever the main
  // page shows, so its badge is up to date there (the page itself is opened over it).
  parts.achievementsManager = &awards.GetObject().AddComponent<AchievementsManager>();
  parts.achievementsManager->notification = &badge;
  parts.awardsButton = &awards;
}

void BuildLinks(MainMenu* menu, Object& page) {
  struct Link {
    const char* name;
    const char* label;
    Vec4 color;
    void (MainMenu::*handler)();
  };
  const Link links[] = {
      {"RateUs", "RATE US", UiPalette::kSecondary, &MainMenu::RateUs},
      {"MoreGames", "MORE GAMES", UiPalette::kSecondary, &MainMenu::MoreGame},
      {"Privacy", "PRIVACY", UiPalette::kNeutral, &MainMenu::privacypolicybtn},
      {"Exit", "EXIT", UiPalette::kDanger, &MainMenu::EXIT},
  };
  const float widths[] = {170, 210, 160, 120};
  float x = 28;
  for (size_t i = 0; i < std::size(links); ++i) {
    const Link& l = links[i];
    // Where the game cannot end itself (a browser page) there is no exit to offer.
    if (l.handler == &MainMenu::EXIT && !menu->GetEngine().CanQuit()) continue;
    auto handler = l.handler;
    // The row reaches past the middle of the screen, so it sits above a bottom banner.
    MakeButton(page, l.name, l.label,
               Layout::At(kBottomLeft, {widths[i], 58}, {x, MenuMetrics::kBannerClearance}),
               l.color, UiFont::kSmall)
        .onClick.AddListener([menu, handler] { (menu->*handler)(); });
    x += widths[i] + 14;
  }
}

}  // namespace

void BuildMenuMainPage(MenuSceneParts& parts) {
  MainMenu* menu = parts.menu;
  Object& page = MakeGroup(*parts.canvas, "MainPanel");
  parts.mainPanel = &page;
  AddClip(page, FadeInClip("FadeIn", true));

  Object& logo = MakeGroup(page, "Logo", Layout::At(kTopLeft, {560, 150}, {28, -14}));
  MakeText(logo, "Title", "SKYRAMP", Layout::At(kTopLeft, {560, 100}), 88.0f, UiPalette::kGold,
           TextAlign::MiddleLeft);
  MakeText(logo, "Tagline", "STUNT DRIVING", Layout::At(kBottomLeft, {560, 40}, {8, 6}),
           UiFont::kBody, UiPalette::kText, TextAlign::MiddleLeft)
      .bold = true;

  menu->coinsText = &MakeCoinsPill(page, "Coins", Layout::At(kTopRight, {230, 60}, {-96, -24}));
  MakeButton(page, "AddCoins", "+", Layout::At(kTopRight, {60, 60}, {-26, -24}),
             UiPalette::kSuccess, 40.0f)
      .onClick.AddListener([menu] { menu->OpenStore(); });

  BuildSideButtons(parts, page);
  BuildLinks(menu, page);
  BuildPromoWindow(page);

  Button& play = MakeButton(page, "Play", "PLAY", Layout::At(kBottomRight, {330, 120}, {-40, 36}),
                            UiPalette::kPrimary, 56.0f);
  play.onClick.AddListener([menu] { menu->Play(); });
  AddClip(play.GetObject(), PulseClip());

  Object& placement = MakeGroup(page, "AdPlacement");
  AdsCaller_QX& ads = placement.AddComponent<AdsCaller_QX>();
  ads.adLocation = AdLocation::MainMenu;
  ads.AdLoadingPannel = BuildAdLoadingPanel;
}

void BuildMenuPrivacyNotice(MenuSceneParts& parts) {
  MainMenu* menu = parts.menu;
  Object& card = MakeModal(*parts.canvas, "Privacy", {720, 420}, "PRIVACY POLICY");
  Text& body = MakeText(card, "Body", parts.content.privacyNotice, Layout::Fill(48, 130, 48, 100),
                        UiFont::kBody, UiPalette::kText);
  body.wordWrap = true;
  MakeButton(card, "Read", "READ POLICY", Layout::At(kBottomCenter, {260, 80}, {-150, 32}),
             UiPalette::kSecondary)
      .onClick.AddListener([menu] { menu->privacypolicybtn(); });
  MakeButton(card, "Accept", "ACCEPT", Layout::At(kBottomCenter, {260, 80}, {150, 32}),
             UiPalette::kSuccess)
      .onClick.AddListener([menu] { menu->privacypolicyaccept(); });
  parts.privacyPanel = card.Parent();
}

}  // namespace sr
