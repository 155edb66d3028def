#pragma once
// The house look of every screen, and builders that make UI objects in it: a dark translucent
// panel, bright rounded buttons with a darker lip below, bold white labels with a soft
// outline, sizes that read well on a phone. All sizes are reference pixels (1280x720 layout).
//
//   Object& canvas = MakeCanvas(scene);
//   Object& panel = MakePanel(canvas, "MainPanel");
//   MakeText(panel, "Title", "SKYRAMP", Layout::At(kTopCenter, {800, 120}, {0, -40}),
//            UiFont::kTitle);
//   Button& play = MakeButton(panel, "Play", "PLAY", Layout::Centered({360, 110}, {0, -20}));
//   play.onClick.AddListener([this] { Play(); });
//
// Buttons are named objects with the label in a child "Text", so "Canvas/MainPanel/Play" is
// what a scenario presses and "Canvas/MainPanel/Play/Text" what it reads. This header
// brings every widget with it.

#include <string>

#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_animation.h"

namespace sr {

class Object;
class Scene;

/// Colours of the house style (RGBA in [0, 1], as written to the screen).
struct UiPalette {
  static constexpr Vec4 kBackdrop{0.04f, 0.06f, 0.12f, 0.72f};   // dims the game behind a page
  static constexpr Vec4 kPanel{0.09f, 0.12f, 0.22f, 0.94f};      // page and dialog body
  static constexpr Vec4 kPanelLight{0.16f, 0.21f, 0.36f, 1.0f};  // cards and rows on a panel
  static constexpr Vec4 kPrimary{1.0f, 0.62f, 0.10f, 1.0f};      // main call to action
  static constexpr Vec4 kSecondary{0.16f, 0.56f, 0.98f, 1.0f};   // other actions
  static constexpr Vec4 kSuccess{0.20f, 0.78f, 0.35f, 1.0f};     // claim, buy, next
  static constexpr Vec4 kDanger{0.92f, 0.26f, 0.24f, 1.0f};      // quit, fail, close
  static constexpr Vec4 kNeutral{0.42f, 0.47f, 0.58f, 1.0f};     // back, cancel
  static constexpr Vec4 kGold{1.0f, 0.84f, 0.20f, 1.0f};         // coins and rewards
  static constexpr Vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Vec4 kTextDim{0.74f, 0.79f, 0.90f, 1.0f};
  static constexpr Vec4 kOutline{0.0f, 0.0f, 0.0f, 0.55f};
  static constexpr Vec4 kTrack{0.03f, 0.04f, 0.08f, 0.85f};  // empty part of bars
  static constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Vec4 kClear{0.0f, 0.0f, 0.0f, 0.0f};
};

/// Font sizes in reference pixels; at phone size (x1.5) body text is about 39 pixels.
struct UiFont {
  static constexpr float kTitle = 64.0f;
  static constexpr float kHeading = 44.0f;
  static constexpr float kButton = 34.0f;
  static constexpr float kBody = 28.0f;
  static constexpr float kSmall = 22.0f;
};

/// Corner radii and spacing in reference pixels.
struct UiMetrics {
  static constexpr float kPanelRadius = 28.0f;
  static constexpr float kButtonRadius = 24.0f;
  static constexpr float kMargin = 24.0f;
  static constexpr float kLip = 7.0f;  // height of the darker edge under a button
};

// Anchor points of a parent rectangle.
inline constexpr Vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr Vec2 kBottomCenter{0.5f, 0.0f};
inline constexpr Vec2 kBottomRight{1.0f, 0.0f};
inline constexpr Vec2 kMiddleLeft{0.0f, 0.5f};
inline constexpr Vec2 kMiddleCenter{0.5f, 0.5f};
inline constexpr Vec2 kMiddleRight{1.0f, 0.5f};
inline constexpr Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr Vec2 kTopCenter{0.5f, 1.0f};
inline constexpr Vec2 kTopRight{1.0f, 1.0f};

/// Where an element goes in its parent: the values of a RectTransform, made by a few named
/// constructors.
struct Layout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.0f, 100.0f};
  Vec2 anchoredPosition{0.0f, 0.0f};

  /// A `size` element at `anchor`, its own matching corner or edge on it (so At(kTopLeft, s,
  /// {20, -20}) sits 20 in from the top-left corner), moved by `offset`.
  static Layout At(Vec2 anchor, Vec2 size, Vec2 offset = {0, 0});
  /// A `size` element centred in the parent, moved by `offset`.
  static Layout Centered(Vec2 size, Vec2 offset = {0, 0});
  /// Fills the parent, with insets.
  static Layout Fill(float left = 0, float bottom = 0, float right = 0, float top = 0);
  /// A full-width strip along the top (or bottom) of the parent, `height` tall.
  static Layout TopBar(float height);
  static Layout BottomBar(float height);
  /// Item `index` of a vertical column of `size` items `spacing` apart, centred on the
  /// parent's centre moved by `offset` (menus of buttons).
  static Layout Column(int index, int count, Vec2 size, float spacing, Vec2 offset = {0, 0});
  /// Item `index` of a horizontal row, likewise.
  static Layout Row(int index, int count, Vec2 size, float spacing, Vec2 offset = {0, 0});

  void ApplyTo(RectTransform& rt) const;
};

/// A root object with a Canvas (1280x720 reference) and a RectTransform.
Object& MakeCanvas(Scene& scene, std::string name = "Canvas", int sortOrder = 0);
/// An empty layout node (groups and pages that draw nothing themselves).
Object& MakeGroup(Object& parent, std::string name, const Layout& layout = Layout::Fill());
/// A rounded panel; full-parent by default. Its Image blocks touches to what is behind.
Object& MakePanel(Object& parent, std::string name, const Layout& layout = Layout::Fill(),
                  Vec4 color = UiPalette::kPanel, float cornerRadius = UiMetrics::kPanelRadius);
/// A rounded button with a bold label in its child "Text"; the label size follows the
/// button's height unless `fontSize` is given (> 0).
Button& MakeButton(Object& parent, std::string name, std::string label, const Layout& layout,
                   Vec4 color = UiPalette::kPrimary, float fontSize = 0.0f);
/// A label; it does not block touches. Heading sizes (UiFont::kHeading and up) come bold with
/// a soft outline.
Text& MakeText(Object& parent, std::string name, std::string text, const Layout& layout,
               float fontSize = UiFont::kBody, Vec4 color = UiPalette::kText,
               TextAlign align = TextAlign::MiddleCenter);
/// A plain or rounded image (icons, frames, flashes); blocks touches unless told otherwise.
Image& MakeImage(Object& parent, std::string name, const Layout& layout,
                 Vec4 color = UiPalette::kWhite, float cornerRadius = 0.0f,
                 bool raycastTarget = true);
/// A bar: a dark rounded track "name" with a filled child "Fill" (horizontal from the left by
/// default); returns the fill image, whose SetFillAmount drives it.
Image& MakeFillBar(Object& parent, std::string name, const Layout& layout,
                   Vec4 fillColor = UiPalette::kSuccess,
                   FillMethod method = FillMethod::Horizontal);
/// A slider: track, "Fill" and a round "Handle", wired to the slider.
Slider& MakeSlider(Object& parent, std::string name, const Layout& layout, float minValue = 0,
                   float maxValue = 1, float value = 0);
/// A check box with its label to the right ("Text"); tapping box or label flips it.
Toggle& MakeToggle(Object& parent, std::string name, std::string label, const Layout& layout,
                   bool isOn = false);

/// A full-parent colour overlay that waits hidden and flashes on its "Fade" trigger (a red
/// flash when the player is hurt); it never blocks touches.
UiAnimation& MakeFlashOverlay(Object& parent, std::string name, Vec4 color = UiPalette::kDanger);

/// Ready-made clips: appear with an overshooting scale pop, fade in, fade out to nothing (then
/// deactivate), a flash that rises and fades ("Fade"), and a gentle looping pulse for a call
/// to action.
UiClip PopInClip(std::string name = "Enable", bool playOnEnable = true);
UiClip FadeInClip(std::string name = "FadeIn", bool playOnEnable = false);
UiClip FadeOutClip(std::string name = "FadeOut", bool deactivateAtEnd = true);
UiClip FlashClip(std::string name = "Fade", float duration = 0.6f);
UiClip PulseClip(std::string name = "Pulse", bool playOnEnable = true);
/// Adds `clip` to the object's UiAnimation (made on first use) and returns the animation.
UiAnimation& AddClip(Object& object, UiClip clip);

}  // namespace sr
