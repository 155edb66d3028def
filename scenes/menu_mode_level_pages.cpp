// The mode page (career, mode 1, the coins mode behind its lock) and the career level page
// (25 level buttons behind locks, popping in each time the page opens).

#include <fmt/format.h>

#include "engine/core/object.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "scenes/menu_scene_parts.h"
#include "scenes/menu_widgets.h"

namespace sr {
namespace {

// Sets both the number of buttons and, through the row count below, the height of the grid.
constexpr int kLevelButtons = 25;
constexpr int kLevelColumns = 5;

// A mode card: big title over a subtitle, a glyph in the middle.
void DressModeCard(Button& card, const MenuContent::Mode& mode, const char* glyph) {
  Object& o = card.GetObject();
  // The button already has a centred label called "Text". It is moved to the top and enlarged to
  // serve as the title, which frees the middle for the glyph.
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

// Needs parts.menu and parts.canvas to be set. The listeners capture the MainMenu pointer by
// value, so they don't depend on this local variable or on parts once building is over.
void BuildMenuModePage(MenuSceneParts& parts) {
  MainMenu* menu = parts.menu;
  Object& page = MakeGroup(*parts.canvas, "ModePanel");
  parts.modePanel = &page;
  MakeImage(page, "Shade", Layout::Fill(), {0.04f, 0.06f, 0.12f, 0.45f}, 0.0f, false);
  MakeTopBar(page, "CHOOSE A MODE");
  // The method names don't match the buttons: Back calls BackFromMenu, while Home calls
  // BackFromMode.
  MakeButton(page, "Back", "\u25C0 BACK", Layout::At(kTopLeft, {150, 64}, {20, -16}),
             UiPalette::kNeutral)
      .onClick.AddListener([menu] { menu->BackFromMenu(); });
  MakeButton(page, "Home", "\u2302 HOME", Layout::At(kTopLeft, {160, 64}, {184, -16}),
             UiPalette::kNeutral)
      .onClick.AddListener([menu] { menu->BackFromMode(); });
  // This is coinsText1; the level page fills coinstext1, a separate field whose name differs only
  // in the case of one letter.
  menu->coinsText1 = &MakeCoinsPill(page, "Coins", Layout::At(kTopRight, {230, 60}, {-26, -18}));

  const Vec2 size{340, 400};
  const Vec2 offset{0, -40};
  // The content must list at least three modes. A mode's index here is also its place in the row
  // and the number passed to SelectMode.
  const auto& modes = parts.content.modes;
  Button& career = MakeButton(page, "Career", modes[0].title, Layout::Row(0, 3, size, 40, offset),
                              UiPalette::kPrimary);
  career.onClick.AddListener([menu] { menu->SelectMode(0); });
  DressModeCard(career, modes[0], "\u2691");
  Button& mode1 = MakeButton(page, "Mode1", modes[1].title, Layout::Row(1, 3, size, 40, offset),
                             UiPalette::kSecondary);
  mode1.onClick.AddListener([menu] { menu->SelectMode(1); });
  DressModeCard(mode1, modes[1], "\u26A1");
  // The positive offset pushes the lock 22 units out past the card's top right corner.
  Button& coins =
      MakeLockedButton(page, "CoinsMode", modes[2].title, Layout::Row(2, 3, size, 40, offset),
                       UiPalette::kSuccess, Layout::At(kTopRight, {72, 72}, {22, 22}));
  // The listener is attached whether or not the lock is showing, so a press reaches SelectMode
  // either way.
  coins.onClick.AddListener([menu] { menu->SelectMode(2); });
  DressModeCard(coins, modes[2], "$");
  menu->coinsMode = &coins;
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

  const Vec2 size{100, 100};
  const float gap = 16;
  // Division rounded up, so a partly filled last row still counts: 25 buttons give 29 / 5 = 5
  // rows, and 26 would give 30 / 5 = 6.
  const int rows = (kLevelButtons + kLevelColumns - 1) / kLevelColumns;
  for (int k = 0; k < kLevelButtons; ++k) {
    const int row = k / kLevelColumns, column = k % kLevelColumns;
    // The grid comes from two one-dimensional layouts: Column places the row, and its position is
    // then the offset from which Row spreads the five columns. The -48 lowers the whole grid away
    // from the top bar. Button 7, for example, lands in row 1, column 2.
    const Layout column0 = Layout::Column(row, rows, size, gap, {0, -48});
    const Layout at = Layout::Row(column, kLevelColumns, size, gap, column0.anchoredPosition);
    // Object names and SelectLevel count from 0 while the label counts from 1, so "Level7" shows 8
    // and selects level 7.
    Button& b =
        MakeLockedButton(page, fmt::format("Level{}", k), std::to_string(k + 1), at,
                         UiPalette::kPrimary, Layout::At(kTopRight, {40, 40}, {12, 12}), 44.0f);
    b.onClick.AddListener([&levels, k] { levels.SelectLevel(k); });
    // Added in level order, so an index into levelButtons is the level number that SelectLevel
    // takes.
    levels.levelButtons.push_back(&b);
  }
  AddClip(page, FadeInClip("FadeIn", true));  // pages fade in as they replace each other
  page.SetActive(false);
}

}  // namespace sr
