// The mode page (career, mode 1, the coins mode behind its lock) and the career level page
// (25 level buttons behind locks, popping in each time the page opens). A level whose file is
// damaged says so on its button or mode card, and in a notice when tapped.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <utility>

#include "content/level_library.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "gameplay/game_manager.h"
#include "menus/damaged_modes.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "platform/app_paths.h"
#include "scenes/menu/scene_parts.h"
#include "scenes/menu_widgets.h"

namespace sr {
namespace {

constexpr int kLevelButtons = 25;
constexpr int kLevelColumns = 5;
// The level grid lies between the top bar and the strip along the bottom edge kept clear for a
// banner ad, centred in the room between them.
constexpr float kTopBar = 96.0f;
constexpr float kBottomStrip = MenuMetrics::kBannerClearance;
constexpr Vec2 kLevelTile{120.0f, 92.0f};
constexpr Vec2 kLevelGap{20.0f, 14.0f};

// The "DAMAGED" band along the bottom of a button `width` wide, hidden until the page shows it.
Object& MakeDamagedMark(Object& button, float width = kLevelTile.x) {
  Image& band = MakeImage(button, "Damaged", Layout::At(kBottomCenter, {width - 14, 24}, {0, 5}),
                          UiPalette::kDanger, 8.0f, false);
  Text& label = MakeText(band.GetObject(), "Text", "DAMAGED", Layout::Fill(), 15.0f);
  label.bold = true;
  band.GetObject().SetActive(false);
  return band.GetObject();
}

// The notice a tap on a damaged level's button or mode card opens ("DamagedNotice/Card": Title,
// Message, Ok), hidden; its owner fills in the message.
struct DamagedNotice {
  Object* root;
  Text* title;
  Text* message;
};
DamagedNotice BuildDamagedNotice(Object& page, const std::string& title,
                                 std::function<void()> onOk) {
  Object& card = MakeModal(page, "DamagedNotice", {640, 340}, title);
  Text& message = MakeText(card, "Message", "", Layout::Fill(44, 120, 44, 96), UiFont::kBody);
  message.wordWrap = true;
  MakeButton(card, "Ok", "OK", Layout::At(kBottomCenter, {240, 80}, {0, 30}), UiPalette::kNeutral)
      .onClick.AddListener(std::move(onOk));
  card.Parent()->SetActive(false);
  return {card.Parent(), card.Find("Title")->GetComponent<Text>(), &message};
}

// A mode card: big title over a subtitle, a glyph in the middle.
void DressModeCard(Button& card, const MenuContent::Mode& mode, const char* glyph) {
  Object& o = card.GetObject();
  Object* label = o.Find("Text");
  Layout::At(kTopCenter, {300, 70}, {0, -24}).ApplyTo(*label->GetComponent<RectTransform>());
  label->GetComponent<Text>()->fontSize = UiFont::kHeading;
  MakeText(o, "Glyph", glyph, Layout::Centered({200, 140}, {0, 10}), 110.0f,
           {1.0f, 1.0f, 1.0f, 0.9f})
      .outlineWidth = 3.0f;
  Text& sub = MakeText(o, "Subtitle", mode.subtitle, Layout::At(kBottomCenter, {290, 90}, {0, 20}),
                       UiFont::kSmall, UiPalette::kText);
  sub.wordWrap = true;
  sub.bold = true;
}

}  // namespace

void BuildMenuModePage(MenuSceneParts& parts) {
  MainMenu* menu = parts.menu;
  Object& page = MakeGroup(*parts.canvas, "ModePanel");
  parts.modePanel = &page;
  MakeImage(page, "Shade", Layout::Fill(), {0.04f, 0.06f, 0.12f, 0.45f}, 0.0f, false);
  MakeTopBar(page, "CHOOSE A MODE");
  MakeButton(page, "Back", "\u25C0 BACK", Layout::At(kTopLeft, {150, 64}, {20, -16}),
             UiPalette::kNeutral)
      .onClick.AddListener([menu] { menu->BackFromMenu(); });
  MakeButton(page, "Home", "\u2302 HOME", Layout::At(kTopLeft, {160, 64}, {184, -16}),
             UiPalette::kNeutral)
      .onClick.AddListener([menu] { menu->BackFromMode(); });
  menu->coinsText1 = &MakeCoinsPill(page, "Coins", Layout::At(kTopRight, {230, 60}, {-26, -18}));

  const Vec2 size{340, 400};
  const Vec2 offset{0, -40};
  const auto& modes = parts.content.modes;
  Button& career = MakeButton(page, "Career", modes[0].title, Layout::Row(0, 3, size, 40, offset),
                              UiPalette::kPrimary);
  career.onClick.AddListener([menu] { menu->SelectMode(0); });
  DressModeCard(career, modes[0], "\u2691");
  // Mode 1 and the coins mode each play one level: a damaged one is said on its card.
  DamagedModeCards& guard = page.AddComponent<DamagedModeCards>();
  if (const AppPaths* paths = parts.scene.GetEngine().Service<AppPaths>())
    guard.levelDamaged = [assets = paths->assetsFolder](int k) {
      return LevelLibrary::Damaged(assets, k);
    };
  Button& mode1 = MakeButton(page, "Mode1", modes[1].title, Layout::Row(1, 3, size, 40, offset),
                             UiPalette::kSecondary);
  mode1.onClick.AddListener([menu, &guard, name = modes[1].title] {
    if (!guard.Blocks(GameManager::kModeOneLevel, name.c_str())) menu->SelectMode(1);
  });
  DressModeCard(mode1, modes[1], "\u26A1");
  guard.cards.push_back({GameManager::kModeOneLevel, &MakeDamagedMark(mode1.GetObject(), size.x)});
  Button& coins =
      MakeLockedButton(page, "CoinsMode", modes[2].title, Layout::Row(2, 3, size, 40, offset),
                       UiPalette::kSuccess, Layout::At(kTopRight, {72, 72}, {22, 22}));
  coins.onClick.AddListener([menu, &guard, name = modes[2].title] {
    if (!guard.Blocks(GameManager::kCoinsModeLevel, name.c_str())) menu->SelectMode(2);
  });
  DressModeCard(coins, modes[2], "$");
  guard.cards.push_back(
      {GameManager::kCoinsModeLevel, &MakeDamagedMark(coins.GetObject(), size.x)});
  menu->coinsMode = &coins;
  const DamagedNotice notice =
      BuildDamagedNotice(page, "MODE IS DAMAGED", [&guard] { guard.CloseNotice(); });
  guard.notice = notice.root;
  guard.message = notice.message;
  AddClip(page, FadeInClip("FadeIn", true));  // pages fade in as they replace each other
  page.SetActive(false);
}

void BuildMenuLevelPage(MenuSceneParts& parts) {
  Object& page = MakeGroup(*parts.canvas, "LevelPanel");
  parts.levelPanel = &page;
  MakeImage(page, "Shade", Layout::Fill(), {0.04f, 0.06f, 0.12f, 0.55f}, 0.0f, false);
  LevelSelection& levels = page.AddComponent<LevelSelection>();
  MakeTopBar(page, parts.content.modes[0].title);
  MakeButton(page, "Back", "\u25C0 BACK", Layout::At(kTopLeft, {150, 64}, {20, -16}),
             UiPalette::kNeutral)
      .onClick.AddListener([&levels] { levels.Back(); });
  parts.menu->coinstext1 =
      &MakeCoinsPill(page, "Coins", Layout::At(kTopRight, {230, 60}, {-26, -18}));

  // Checked when the page opens, not now: the menu's first frame reads no level file.
  if (const AppPaths* paths = parts.scene.GetEngine().Service<AppPaths>())
    levels.levelDamaged = [assets = paths->assetsFolder](int k) {
      return LevelLibrary::Damaged(assets, k);
    };

  const int rows = (kLevelButtons + kLevelColumns - 1) / kLevelColumns;
  const Vec2 centre{0.0f, 0.5f * (kBottomStrip - kTopBar)};
  for (int k = 0; k < kLevelButtons; ++k) {
    const int row = k / kLevelColumns, column = k % kLevelColumns;
    const Layout column0 = Layout::Column(row, rows, kLevelTile, kLevelGap.y, centre);
    const Layout at =
        Layout::Row(column, kLevelColumns, kLevelTile, kLevelGap.x, column0.anchoredPosition);
    Button& b =
        MakeLockedButton(page, fmt::format("Level{}", k), std::to_string(k + 1), at,
                         UiPalette::kPrimary, Layout::At(kTopRight, {40, 40}, {12, 12}), 40.0f);
    b.onClick.AddListener([&levels, k] { levels.SelectLevel(k); });
    levels.levelButtons.push_back(&b);
    levels.damagedMarks.push_back(&MakeDamagedMark(b.GetObject()));
  }
  const DamagedNotice notice =
      BuildDamagedNotice(page, "LEVEL IS DAMAGED", [&levels] { levels.CloseDamagedNotice(); });
  levels.damagedNotice = notice.root;
  levels.damagedTitle = notice.title;
  levels.damagedMessage = notice.message;
  AddClip(page, FadeInClip("FadeIn", true));  // pages fade in as they replace each other
  page.SetActive(false);
}

}  // namespace sr
