/*
 * Assembles the menu's compound widgets from plain images, texts and buttons. Sizes are mostly
 * worked out from the layout's height or smaller side, so one function serves several sizes, and
 * round shapes come from a corner radius of half the size. Children are added from back to front,
 * because later ones cover earlier ones. Some of the returned objects are inner parts, such as a
 * text or a card, and the caller reaches the whole widget through the parent.
 */
#include "scenes/menu_widgets.h"

#include <algorithm>

#include "engine/core/object.h"

namespace sr {
namespace {

Layout Inset(float inset) {
  return Layout::Fill(inset, inset, inset, inset);
}

}  // namespace

// Takes its proportions from `sizeDelta.y`, so the layout needs a real height. At 60 high the ends
// have radius 30, the coin is 50 across, the text starts at 66 and its size is 33 before clamping.
Text& MakeCoinsPill(Object& parent, std::string name, const Layout& layout) {
  const float h = layout.sizeDelta.y;
  Image& pill = MakeImage(parent, std::move(name), layout, UiPalette::kTrack, 0.5f * h, false);
  Object& o = pill.GetObject();
  pill.shadowColor = {0, 0, 0, 0.3f};
  pill.shadowOffset = {0, -3};
  const float coin = h - 10.0f;
  Image& disc = MakeImage(o, "Coin", Layout::At(kMiddleLeft, {coin, coin}, {5, 0}),
                          UiPalette::kGold, 0.5f * coin, false);
  // Insetting by 0.2 of the coin on each side leaves 0.6 of it, and a radius of 0.3 makes that a
  // circle.
  MakeImage(disc.GetObject(), "Face", Inset(coin * 0.2f), {0.93f, 0.66f, 0.10f, 1.0f}, 0.3f * coin,
            false);
  Text& t = MakeText(o, "Text", "0", Layout::Fill(coin + 16.0f, 0, 18, 0),
                     std::clamp(h * 0.55f, 18.0f, UiFont::kButton), UiPalette::kGold,
                     TextAlign::MiddleLeft);
  t.bold = true;
  t.outlineWidth = 2.0f;
  t.outlineColor = UiPalette::kOutline;
  return t;
}

Object& MakeLockIcon(Object& parent, std::string name, const Layout& layout) {
  // The smaller side sets the scale, so the lock keeps its proportions in a layout that is not
  // square.
  const float s = std::min(layout.sizeDelta.x, layout.sizeDelta.y);
  Image& disc = MakeImage(parent, std::move(name), layout, MenuColors::kLockBadge, 0.5f * s, false);
  Object& o = disc.GetObject();
  disc.shadowColor = {0, 0, 0, 0.35f};
  disc.shadowOffset = {0, -3};
  // Shackle: a steel arch whose hollow is the disc's own colour; the body covers its foot.
  Image& shackle = MakeImage(o, "Shackle", Layout::Centered({0.40f * s, 0.44f * s}, {0, 0.10f * s}),
                             MenuColors::kSteel, 0.20f * s, false);
  // Removing 0.08 on both sides of a 0.40 wide arch leaves 0.24, and the radius of 0.12 rounds the
  // hollow fully at the top.
  MakeImage(shackle.GetObject(), "Hollow", Layout::Fill(0.08f * s, 0.08f * s, 0.08f * s, 0.08f * s),
            MenuColors::kLockBadge, 0.12f * s, false);
  // Spans -0.30 to 0.06 of the size around the centre, while the shackle reaches down to -0.12, so
  // the body hides its lower end. It must be added after the shackle.
  Image& body = MakeImage(o, "Body", Layout::Centered({0.54f * s, 0.36f * s}, {0, -0.12f * s}),
                          UiPalette::kGold, 0.07f * s, false);
  MakeImage(body.GetObject(), "Keyhole", Layout::Centered({0.09f * s, 0.15f * s}),
            MenuColors::kLockBadge, 0.045f * s, false);
  return o;
}

Button& MakeLockedButton(Object& parent, std::string name, std::string label, const Layout& layout,
                         Vec4 color, Layout lockAt, float fontSize) {
  Object& o = MakeGroup(parent, std::move(name), layout);
  // A stretched layout can have no height of its own in `sizeDelta`; 80 then stands in for the
  // radius and the font size.
  const float height = layout.sizeDelta.y > 0 ? layout.sizeDelta.y : 80.0f;
  Image& face = o.AddComponent<Image>();
  face.color = color;
  face.cornerRadius = std::min(UiMetrics::kButtonRadius, 0.5f * height);
  // The shadow serves as the button's lower lip: the face colour at 62% brightness, shifted
  // straight down.
  face.shadowColor = {color.r * 0.62f, color.g * 0.62f, color.b * 0.62f, color.a};
  face.shadowOffset = {0.0f, -UiMetrics::kLip};
  Button& b = o.AddComponent<Button>();
  b.targetGraphic = &face;

  // The lock must stay the first child: the menus switch it by position.
  Image& shade =
      MakeImage(o, "Lock", Layout::Fill(), MenuColors::kLockShade, face.cornerRadius, false);
  MakeLockIcon(shade.GetObject(), "Icon", lockAt);
  shade.GetObject().SetActive(false);

  // Added after the lock so that the lock keeps index 0, and so that the label is drawn over the
  // shade and stays readable on a locked button.
  Text& t = MakeText(o, "Text", std::move(label), Layout::Fill(12, 4, 12, 4),
                     fontSize > 0 ? fontSize : std::clamp(height * 0.4f, 18.0f, UiFont::kButton));
  t.bold = true;
  t.outlineWidth = 2.0f;
  t.outlineColor = UiPalette::kOutline;
  return b;
}

Object& MakeBadge(Object& parent, std::string name, const Layout& layout) {
  const float s = std::min(layout.sizeDelta.x, layout.sizeDelta.y);
  Image& dot = MakeImage(parent, std::move(name), layout, UiPalette::kDanger, 0.5f * s, false);
  dot.shadowColor = {0, 0, 0, 0.4f};
  dot.shadowOffset = {0, -2};
  Text& t = MakeText(dot.GetObject(), "Text", "!", Layout::Fill(), 0.7f * s);
  t.bold = true;
  AddClip(dot.GetObject(), PulseClip());
  // Hidden after it is fully built, so showing it later takes nothing more than activating the
  // returned object.
  dot.GetObject().SetActive(false);
  return dot.GetObject();
}

Object& MakeTopBar(Object& page, const std::string& title) {
  Object& bar = MakePanel(page, "TopBar", Layout::TopBar(96), MenuColors::kTopBar, 0.0f);
  MakeText(bar, "Title", title, Layout::Centered({640, 80}), UiFont::kHeading);
  return bar;
}

Object& MakeModal(Object& parent, std::string name, Vec2 cardSize, const std::string& title) {
  Object& backdrop = MakePanel(parent, std::move(name), Layout::Fill(), UiPalette::kBackdrop, 0.0f);
  Object& card = MakePanel(backdrop, "Card", Layout::Centered(cardSize));
  // Used without a check, so this relies on MakePanel putting an Image on the card.
  Image* face = card.GetComponent<Image>();
  face->shadowColor = {0, 0, 0, 0.45f};
  face->shadowOffset = {0, -10};
  MakeText(card, "Title", title, Layout::At(kTopCenter, {cardSize.x - 160.0f, 70}, {0, -18}),
           UiFont::kHeading, UiPalette::kGold);
  AddClip(card, PopInClip());
  return card;
}

Button& MakeCloseButton(Object& card, std::string name) {
  return MakeButton(card, std::move(name), "X", Layout::At(kTopRight, {64, 64}, {-18, -18}),
                    UiPalette::kDanger, 30.0f);
}

}  // namespace sr
