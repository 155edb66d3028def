#pragma once
// Building blocks of the menu pages in the house style (engine/ui/ui_style.h): the coin pill,
// buttons with a lock as their first child, lock and badge icons drawn from rounded shapes,
// page title bars and modal dialogs. Sizes are reference pixels of the 1280x720 layout.

#include <string>

#include "engine/ui/ui_style.h"

namespace sr {

/// Colours the menu adds to the house palette.
struct MenuColors {
  static constexpr Vec4 kTopBar{0.06f, 0.08f, 0.16f, 0.82f};
  static constexpr Vec4 kCard{0.13f, 0.17f, 0.30f, 0.96f};
  static constexpr Vec4 kLockShade{0.07f, 0.09f, 0.16f, 0.74f};
  static constexpr Vec4 kLockBadge{0.10f, 0.12f, 0.20f, 1.0f};
  static constexpr Vec4 kSteel{0.80f, 0.83f, 0.90f, 1.0f};
  static constexpr Vec4 kHighlight{1.0f, 0.84f, 0.20f, 0.95f};
};

/// Room the menu pages leave for ads.
struct MenuMetrics {
  /// Height above the bottom edge that rows at the bottom centre keep clear of: a standard
  /// banner (320x50) shown at the bottom centre, and a margin above it.
  static constexpr float kBannerClearance = 50.0f + 12.0f;
};

/// A dark pill with a gold coin and the balance; returns the balance text ("<name>/Text").
Text& MakeCoinsPill(Object& parent, std::string name, const Layout& layout);

/// A round padlock icon: a dark disc with a steel shackle and a gold body.
Object& MakeLockIcon(Object& parent, std::string name, const Layout& layout);

/// A rounded button whose FIRST child is "Lock" (a shade over the face with a padlock at
/// `lockAt`, `lockSize` across) and whose label is "Text" after it: the menus show the lock
/// by activating the button's first child. Starts with the lock hidden.
Button& MakeLockedButton(Object& parent, std::string name, std::string label, const Layout& layout,
                         Vec4 color, Layout lockAt, float fontSize = 0.0f);

/// A red notification dot with "!" ("<name>", its text "Text"); inactive until shown.
Object& MakeBadge(Object& parent, std::string name, const Layout& layout);

/// A strip across the top of `page` ("TopBar") with `title` centred ("TopBar/Title").
Object& MakeTopBar(Object& page, const std::string& title);

/// A modal dialog: the full-parent dim backdrop `name` (blocks what is behind) and its centred
/// rounded card "Card" with `title` at its top ("Card/Title"). Returns the card; the backdrop
/// is its parent. Starts active; builders hide it.
Object& MakeModal(Object& parent, std::string name, Vec2 cardSize, const std::string& title);

/// A round red "X" in the top-right corner of a card.
Button& MakeCloseButton(Object& card, std::string name = "Close");

}  // namespace sr
