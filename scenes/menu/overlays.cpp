// The dialogs opened over the menu pages (achievements, settings, free coins) and the screens
// shown while the gameplay scene loads (the ads panel and the loading screen).

#include <fmt/format.h>

#include <cctype>
#include <functional>

#include "ads/ad_loading_panel.h"
#include "ads/ads_caller_qx.h"
#include "ads/ads_shown_gate.h"
#include "ads/chart_boost_generic.h"
#include "ads/iap_panel.h"
#include "ads/placement_keeper.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "menus/achievements_manager.h"
#include "menus/crash_report_page.h"
#include "menus/main_menu.h"
#include "menus/settings.h"
#include "platform/app_paths.h"
#include "scenes/menu/scene_parts.h"
#include "scenes/menu_widgets.h"

namespace sr {
namespace {

// Builds the menu's dialogs and loading screens as hidden objects and leaves their roots in
// MenuSceneParts, from where the scene builder hands them to the pages that open them. Small row
// builders make the widgets, store pointers to them in a controller component and connect the
// buttons back to that controller, which later decides what shows. The main page has to be built
// first, since it supplies the achievements controller, and the daily reward panel must exist
// before it is dressed. Sibling order matters as well: what is built later covers what was built
// earlier.
constexpr Vec4 kLoadingColor{0.07f, 0.09f, 0.17f, 1.0f};

// One achievement row: title and description, reward, then claim button, "claimed" label and
// check mark sharing the right end.
Achievements BuildAchievementRow(Object& card, int i, const MenuContent::Achievement& a,
                                 AchievementsManager& manager) {
  // Rows are 60 high with a gap of 8, so each starts 68 below the one before.
  Layout at = Layout::Column(i, MenuContent::kAchievements, {840, 60}, 8, {0, -34});
  Object& row = MakePanel(card, fmt::format("Achievement{}", i), at, UiPalette::kPanelLight, 16);
  // The row's background takes no taps; the claim button on it does.
  row.GetComponent<Image>()->raycastTarget = false;
  MakeText(row, "Title", a.title, Layout::At(kMiddleLeft, {360, 30}, {20, 12}), UiFont::kBody,
           UiPalette::kText, TextAlign::MiddleLeft)
      .bold = true;
  MakeText(row, "Description", a.description, Layout::At(kMiddleLeft, {440, 24}, {20, -14}),
           UiFont::kSmall - 2, UiPalette::kTextDim, TextAlign::MiddleLeft);
  MakeText(row, "Reward", fmt::format("+{}", a.reward),
           Layout::At(kMiddleRight, {140, 40}, {-200, 0}), UiFont::kBody, UiPalette::kGold,
           TextAlign::MiddleRight)
      .bold = true;

  // The entry only points at the row's objects, which belong to the scene, so it can be returned
  // by value.
  Achievements entry;
  entry.reward = a.reward;
  Button& claim = MakeButton(row, "Claim", "CLAIM", Layout::At(kMiddleRight, {160, 48}, {-12, 0}),
                             UiPalette::kSuccess, UiFont::kSmall);
  // The index is captured by value and must equal the entry's position in manager.achievements,
  // which holds because the caller appends the rows in index order.
  claim.onClick.AddListener([&manager, i] { manager.ClaimAchievement(i); });
  AddClip(claim.GetObject(), PulseClip());
  entry.claimButton = &claim.GetObject();
  // Measured from the row's right edge, the label covers 58 to 188 and the tick 12 to 54, so these
  // two fit side by side. The claim button covers 12 to 172 and overlaps both, so it must not show
  // together with them.
  Text& claimed = MakeText(row, "Claimed", "CLAIMED", Layout::At(kMiddleRight, {130, 40}, {-58, 0}),
                           UiFont::kSmall, UiPalette::kTextDim);
  claimed.bold = true;
  entry.claimedImage = &claimed.GetObject();
  // A corner radius of 21 on a 42 square makes a circle.
  Image& tick = MakeImage(row, "Tick", Layout::At(kMiddleRight, {42, 42}, {-12, 0}),
                          UiPalette::kSuccess, 21, false);
  MakeText(tick.GetObject(), "Text", "\u2714", Layout::Fill(), 28.0f).bold = true;
  entry.tick = &tick.GetObject();
  // Hidden until the page's controller sorts them out.
  for (Object* o : {entry.claimButton, entry.claimedImage, entry.tick}) o->SetActive(false);
  return entry;
}

// Rows of the settings dialog: graphics, sound, music, steering assist, crash report.
constexpr int kSettingsRows = 5;

// A settings row: its label on the left and a pair of buttons sharing one spot on the right,
// "On" shown while the setting is on, "Off" while it is off; a tap on either flips it.
void BuildOnOffRow(Object& card, const char* name, const char* label, int index,
                   std::function<void(int)> set, Object*& on, Object*& off) {
  // The index is the row's place among kSettingsRows: graphics has 0, the on/off rows 1 to 3, the
  // crash report 4. Two rows with the same index would lie on top of each other.
  Object& row =
      MakeGroup(card, name, Layout::Column(index, kSettingsRows, {560, 72}, 18, {0, -44}));
  MakeText(row, "Label", label, Layout::At(kMiddleLeft, {300, 60}), UiFont::kBody, UiPalette::kText,
           TextAlign::MiddleLeft)
      .bold = true;
  const Layout spot = Layout::At(kMiddleRight, {210, 64});
  Button& onButton = MakeButton(row, "On", "ON", spot, UiPalette::kSuccess);
  // A button shows the current state, so a tap has to ask for the opposite one: ON sends 0 and OFF
  // sends 1. Each handler keeps its own copy of the setter, which outlives this call.
  onButton.onClick.AddListener([set] { set(0); });
  Button& offButton = MakeButton(row, "Off", "OFF", spot, UiPalette::kNeutral);
  offButton.onClick.AddListener([set] { set(1); });
  // The controller shows the stored state's button when the panel first opens.
  on = &onButton.GetObject();
  // The out parameters are references to the controller's pointer fields, so assigning them here
  // is what connects the row to the controller.
  off = &offButton.GetObject();
  on->SetActive(false);
  off->SetActive(false);
}

// The level names lie on top of each other in one box, all hidden, and the arrow buttons step
// through them by way of Settings.
void BuildQualityRow(Object& card, Settings& settings) {
  Object& row =
      MakeGroup(card, "Quality", Layout::Column(0, kSettingsRows, {560, 72}, 18, {0, -44}));
  MakeText(row, "Label", "GRAPHICS", Layout::At(kMiddleLeft, {260, 60}), UiFont::kBody,
           UiPalette::kText, TextAlign::MiddleLeft)
      .bold = true;
  // A radius of 32, half the height of 64, gives the box fully round ends.
  Object& box = MakePanel(row, "Box", Layout::At(kMiddleRight, {330, 64}), UiPalette::kTrack, 32);
  box.GetComponent<Image>()->raycastTarget = false;
  for (const char* level : {"LOW", "MEDIUM", "HIGH"}) {
    std::string name = level;
    // Lower-cases all but the first letter for the object name, so "MEDIUM" shows on screen while
    // its object is called "Medium".
    for (size_t c = 1; c < name.size(); ++c) name[c] = char(std::tolower(name[c]));
    // The side margins of 60 match the room an arrow button takes: 56 wide plus 4 from the edge.
    Text& t =
        MakeText(box, name, level, Layout::Fill(60, 0, 60, 0), UiFont::kButton, UiPalette::kGold);
    t.bold = true;
    t.GetObject().SetActive(false);
    // Order matters here: position 0 is low, 1 medium, 2 high.
    settings.qyality.push_back(&t.GetObject());
  }
  Button& left = MakeButton(box, "Left", "\u25C0", Layout::At(kMiddleLeft, {56, 56}, {4, 0}),
                            UiPalette::kSecondary, 26.0f);
  left.onClick.AddListener([&settings] { settings.left(); });
  Button& right = MakeButton(box, "Right", "\u25B6", Layout::At(kMiddleRight, {56, 56}, {-4, 0}),
                             UiPalette::kSecondary, 26.0f);
  right.onClick.AddListener([&settings] { settings.right(); });
  settings.back = &left.GetObject();
  settings.next = &right.GetObject();
  // Low has no step down: the step-left button waits hidden until a higher level shows.
  left.GetObject().SetActive(false);
}

// The crash-report row: "none", or show / send / delete for a report an earlier run left.
void BuildCrashReportRow(Object& card, CrashReportPage& page) {
  // Index 4 is the last of the five rows; adding a row means changing kSettingsRows and the
  // indices together.
  Object& row =
      MakeGroup(card, "CrashReport", Layout::Column(4, kSettingsRows, {560, 72}, 18, {0, -44}));
  MakeText(row, "Label", "CRASH REPORT", Layout::At(kMiddleLeft, {240, 60}), UiFont::kBody,
           UiPalette::kText, TextAlign::MiddleLeft)
      .bold = true;
  // "NONE" and the button group share the right end of the row. The label starts visible and the
  // group hidden, so the row reads as having no report until the page switches them.
  Text& none = MakeText(row, "None", "NONE", Layout::At(kMiddleRight, {210, 60}), UiFont::kBody,
                        UiPalette::kTextDim);
  none.bold = true;
  page.noReport = &none.GetObject();
  // Three buttons of 104 in a group 330 wide, at its left, centre and right, leave gaps of 9
  // between them.
  Object& buttons = MakeGroup(row, "Buttons", Layout::At(kMiddleRight, {330, 64}));
  const Vec2 size{104, 60};
  MakeButton(buttons, "Show", "SHOW", Layout::At(kMiddleLeft, size), UiPalette::kSecondary, 24.0f)
      .onClick.AddListener([&page] { page.ShowReport(); });
  Button& send =
      MakeButton(buttons, "Send", "SEND", Layout::Centered(size), UiPalette::kPrimary, 24.0f);
  send.onClick.AddListener([&page] { page.SendReport(); });
  page.sendButton = &send.GetObject();
  MakeButton(buttons, "Delete", "DELETE", Layout::At(kMiddleRight, size), UiPalette::kDanger, 24.0f)
      .onClick.AddListener([&page] { page.DeleteReport(); });
  page.reportButtons = &buttons;
  buttons.SetActive(false);
}

// The dialog that shows a crash report over the settings.
void BuildCrashReportViewer(Object& canvas, CrashReportPage& page) {
  // The viewer hangs on the canvas and not inside the settings dialog, so closing the settings
  // does not by itself close it.
  Object& card = MakeModal(canvas, "CrashReportPanel", {1100, 640}, "CRASH REPORT");
  // The text starts empty, and its margins keep it clear of the buttons below, whose tops are 94
  // above the card's edge (24 + 70).
  Text& text = MakeText(card, "Report", "", Layout::Fill(36, 110, 36, 96), UiFont::kSmall - 4,
                        UiPalette::kText, TextAlign::UpperLeft);
  text.wordWrap = true;
  page.viewerText = &text;
  Button& send = MakeButton(card, "Send", "SEND", Layout::At(kBottomCenter, {200, 70}, {-120, 24}),
                            UiPalette::kPrimary);
  send.onClick.AddListener([&page] { page.SendReport(); });
  page.viewerSendButton = &send.GetObject();
  MakeButton(card, "Delete", "DELETE", Layout::At(kBottomCenter, {200, 70}, {120, 24}),
             UiPalette::kDanger)
      .onClick.AddListener([&page] { page.DeleteReport(); });
  MakeCloseButton(card).onClick.AddListener([&page] { page.CloseReport(); });
  // The page gets the modal's root rather than the card, so that the backdrop is shown and hidden
  // along with it.
  page.viewer = card.Parent();
  page.viewer->SetActive(false);
}

// Packs count from 1 while row positions count from 0, hence pack - 1. The boxes need 3 * 250 + 2
// * 30 = 810 of the card's 900 width. The progress text starts empty and is handed to the panel
// through the reference parameter.
void BuildPack(Object& card, int pack, int coins, Text*& progress, IAPPanel& panel) {
  Object& box =
      MakePanel(card, fmt::format("Pack{}", pack),
                Layout::Row(pack - 1, 3, {250, 290}, 30, {0, -40}), UiPalette::kPanelLight, 22);
  box.GetComponent<Image>()->raycastTarget = false;
  MakeText(box, "Amount", std::to_string(coins), Layout::At(kTopCenter, {230, 70}, {0, -24}),
           UiFont::kTitle - 8, UiPalette::kGold);
  MakeText(box, "Label", "COINS", Layout::At(kTopCenter, {230, 30}, {0, -92}), UiFont::kSmall,
           UiPalette::kTextDim)
      .bold = true;
  Text& p = MakeText(box, "Progress", "", Layout::At(kTopCenter, {230, 40}, {0, -140}),
                     UiFont::kBody, UiPalette::kText);
  p.bold = true;
  progress = &p;
  Button& watch = MakeButton(box, "Watch", "\u25B6 WATCH",
                             Layout::At(kBottomCenter, {200, 70}, {0, 22}), UiPalette::kSuccess);
  // Picks the method once, at build time, and the handler keeps a copy of the pointer. A pack
  // number other than 1 or 2 ends up at BuyCoinPack3, so a fourth pack needs its own case.
  void (IAPPanel::*buy)() = pack == 1   ? &IAPPanel::BuyCoinPack1
                            : pack == 2 ? &IAPPanel::BuyCoinPack2
                                        : &IAPPanel::BuyCoinPack3;
  watch.onClick.AddListener([&panel, buy] { (panel.*buy)(); });
}

}  // namespace

// The controller was put on the awards button by the main page, so that page must be built first
// or the pointer below is not set. This dialog only adds rows to it.
void BuildMenuAchievementsPanel(MenuSceneParts& parts) {
  Object& card = MakeModal(*parts.canvas, "AchievementsPanel", {900, 640}, "ACHIEVEMENTS");
  AchievementsManager& manager = *parts.achievementsManager;
  // The content needs at least kAchievements entries, as they are indexed without a check.
  for (int i = 0; i < MenuContent::kAchievements; ++i)
    manager.achievements.push_back(
        BuildAchievementRow(card, i, parts.content.achievements[size_t(i)], manager));
  // MakeModal returns the card, but the dialog is opened and closed through its parent; hiding
  // only the card would leave the backdrop up.
  Object* root = card.Parent();
  MakeCloseButton(card).onClick.AddListener([root] { root->SetActive(false); });
  parts.achievementsPanel = root;
  root->SetActive(false);
}

// Both controllers of this dialog, Settings and CrashReportPage, sit on its root, while their
// widgets sit on the card.
void BuildMenuSettingsPanel(MenuSceneParts& parts) {
  MainMenu* menu = parts.menu;
  Object& card = MakeModal(*parts.canvas, "SettingsPanel", {680, 610}, "SETTINGS");
  Object* root = card.Parent();
  // The controller sits on the dialog's root: its Back() closes the whole dialog.
  Settings& settings = root->AddComponent<Settings>();
  BuildQualityRow(card, settings);
  // The setter captures the controller by reference; it sits on the dialog's root, and so do the
  // buttons below it, so they go away together.
  BuildOnOffRow(
      card, "Sound", "SOUND", 1, [&settings](int v) { settings.SetSound(v); }, settings.soundon,
      settings.soundoff);
  BuildOnOffRow(
      card, "Music", "MUSIC", 2, [&settings](int v) { settings.SetMusic(v); }, settings.musicon,
      settings.musicoff);
  BuildOnOffRow(
      card, "Assist", "STEERING ASSIST", 3, [&settings](int v) { settings.SetSteeringAssist(v); },
      settings.assistOn, settings.assistOff);
  CrashReportPage& reports = root->AddComponent<CrashReportPage>();
  // Read once, here, so the menu's links have to be loaded before this panel is built; a later
  // change to them would not reach the page.
  reports.sendAddress = menu->links.crashReportAddress;
  // Without the AppPaths service the data folder keeps its default value.
  if (const AppPaths* paths = parts.scene.GetEngine().Service<AppPaths>())
    reports.dataFolder = paths->dataFolder;
  BuildCrashReportRow(card, reports);
  // Closing goes through MainMenu here, unlike the achievements dialog, which just hides its root.
  MakeCloseButton(card).onClick.AddListener([menu] { menu->CloseSettings(); });
  parts.settingsPanel = root;
  root->SetActive(false);
  // Built after the dialog so that it draws over the settings it is opened from.
  BuildCrashReportViewer(*parts.canvas, reports);
}

void BuildMenuStorePanel(MenuSceneParts& parts) {
  Object& card = MakeModal(*parts.canvas, "StorePanel", {900, 500}, "FREE COINS");
  Object* root = card.Parent();
  IAPPanel& panel = root->AddComponent<IAPPanel>();
  panel.coinsText = &MakeCoinsPill(card, "Coins", Layout::At(kTopLeft, {210, 56}, {24, -24}));
  // Each pack writes its progress label into its own field of the panel, so the pack number, coin
  // constant and field must be changed together.
  BuildPack(card, 1, IAPPanel::kPack1Coins, panel.reward1Text, panel);
  BuildPack(card, 2, IAPPanel::kPack2Coins, panel.reward2Text, panel);
  BuildPack(card, 3, IAPPanel::kPack3Coins, panel.reward3Text, panel);
  MakeText(card, "Hint", "Each video counts toward its pack's coins.",
           Layout::At(kBottomCenter, {800, 30}, {0, 14}), UiFont::kSmall, UiPalette::kTextDim);
  MakeCloseButton(card).onClick.AddListener([&panel] { panel.Back(); });
  parts.storePanel = root;
  root->SetActive(false);
}

// Restyles the panel that DailyReward has already built, finding its parts by name. A title,
// button or day list that is not found is skipped, so renaming one loses its styling without an
// error.
void DressMenuDailyRewardPanel(MenuSceneParts& parts) {
  Object& root = *parts.dailyRewardPanel;
  root.GetComponent<Image>()->color = UiPalette::kBackdrop;
  // A card behind the component's own parts: they move onto it and keep their places on it.
  const std::vector<Object*> items = root.Children();
  // The child list was copied before the card was added, so the card is not moved into itself, and
  // moving the children cannot disturb the loop.
  Object& card = MakePanel(root, "Card", Layout::Centered({1220, 560}));
  card.GetComponent<Image>()->shadowColor = {0, 0, 0, 0.45f};
  card.GetComponent<Image>()->shadowOffset = {0, -10};
  for (Object* o : items) o->SetParent(&card, false);
  AddClip(card, PopInClip());

  // The lookups from here on start at the card, so they work only once the parts have been moved
  // onto it.
  if (Text* title = card.Find("Title") ? card.Find("Title")->GetComponent<Text>() : nullptr) {
    title->SetText("DAILY PRIZE");
    title->fontSize = UiFont::kHeading;
    title->color = UiPalette::kGold;
    title->outlineWidth = 3.0f;
    title->outlineColor = UiPalette::kOutline;
  }
  // A null layout leaves the button where DailyReward put it, as for Claim; Close passes one and
  // moves to the corner.
  auto dressButton = [&card](const char* name, Vec4 color, const Layout* at) {
    Object* o = card.Find(name);
    if (!o) return;
    Image* face = o->GetComponent<Image>();
    face->color = color;
    face->cornerRadius = UiMetrics::kButtonRadius;
    // The shadow is the face colour at 62 percent, shifted down by kLip, so it reads as the
    // button's darker lower edge; a channel of 0.5 becomes 0.31.
    face->shadowColor = {color.r * 0.62f, color.g * 0.62f, color.b * 0.62f, color.a};
    face->shadowOffset = {0.0f, -UiMetrics::kLip};
    if (at) at->ApplyTo(*o->GetComponent<RectTransform>());
    if (Text* label = o->GetComponentInChildren<Text>(true)) {
      label->outlineWidth = 2.0f;
      label->outlineColor = UiPalette::kOutline;
      // The label is stretched over the face, so it still fits after the button has been resized.
      label->GetObject().GetComponent<RectTransform>()->StretchToParent();
    }
  };
  dressButton("Claim", UiPalette::kSuccess, nullptr);
  if (Object* claim = card.Find("Claim/Text")) claim->GetComponent<Text>()->SetText("CLAIM");
  const Layout corner = Layout::At(kTopRight, {64, 64}, {-18, -18});
  dressButton("Close", UiPalette::kDanger, &corner);
  if (Object* days = card.Find("Days"))
    for (Object* day : days->Children())
      if (Image* face = day->GetComponent<Image>()) {
        face->cornerRadius = 18.0f;
        face->shadowColor = {0, 0, 0, 0.3f};
        face->shadowOffset = {0, -4};
      }
}

// Called after the other canvas builders, so the loading screen covers the pages and dialogs, and
// before the pages are wired, because MainMenu and LevelSelection both receive it.
void BuildMenuLoadingPanels(MenuSceneParts& parts) {
  // The ads panel only carries its placement: the ad and its loading panel draw themselves.
  // A root, so it can outlive the menu that loads the level under it (PlacementKeeper).
  Object& ads = parts.scene.CreateObject("AdsPanel");
  ads.AddComponent<PlacementKeeper>();
  AdsCaller_QX& placement = ads.AddComponent<AdsCaller_QX>();
  placement.adLocation = AdLocation::Selection;
  // Stores the builder function without calling it, so no ad loading panel is made here.
  placement.AdLoadingPannel = BuildAdLoadingPanel;
  // Stays off until something activates it through parts.adsPanel, which the scene builder passes
  // on to MainMenu.
  ads.SetActive(false);
  parts.adsPanel = &ads;

  // Fills the canvas with a fully opaque colour, so the menu does not show through.
  Object& loading = MakePanel(*parts.canvas, "Loading", Layout::Fill(), kLoadingColor, 0.0f);
  MakeText(loading, "Title", "SKYRAMP", Layout::Centered({900, 120}, {0, 120}), 88.0f,
           UiPalette::kGold);
  Text& label = MakeText(loading, "Text", "LOADING...", Layout::Centered({700, 80}, {0, -10}),
                         UiFont::kHeading);
  AddClip(label.GetObject(), PulseClip());
  MakeText(loading, "Tip", parts.content.loadingTips,
           Layout::At(kBottomCenter, {1000, 40}, {0, 60}), UiFont::kBody, UiPalette::kTextDim);
  AddClip(loading, FadeInClip("FadeIn", true));
  // The interstitial placement of the level loads, of all three modes, once the game shows
  // ads; when first shown it also has Chartboost cache its four locations, the game-end
  // chain's among them.
  loading.AddComponent<AdsShownGate>();
  // As a child of the loading screen it can be active only while that screen is. Its own flag is
  // off too, so showing the screen is not enough to start it; it has to be switched on separately.
  Object& interstitial = parts.scene.CreateObject("Interstitial", &loading);
  interstitial.AddComponent<ChartBoostGeneric>().CallTypeName = CallType::Selection;
  interstitial.SetActive(false);
  loading.SetActive(false);
  parts.loadingPanel = &loading;
}

}  // namespace sr
