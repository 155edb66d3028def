/*
 * Builds ready-styled UI elements and animation clips. A Layout value carries anchors, pivot, size
 * and offset; MakeNode creates a child object and copies that layout into its RectTransform, and
 * the Make functions add components and child elements on top. Composite controls such as sliders
 * and toggles are wired to their children by plain pointers, then given their initial value
 * without firing events. The clip functions only fill in descriptions, which AddClip attaches to
 * an object.
 */
#include "engine/ui/ui_style.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace sr {

namespace {

// The node is created under `parent` in the parent's scene, so the parent must already belong to
// one.
Object& MakeNode(Object& parent, std::string name, const Layout& layout) {
  Object& o = parent.GetScene().CreateObject(std::move(name), &parent);
  layout.ApplyTo(o.AddComponent<RectTransform>());
  return o;
}

// The darker edge under a button or card that makes it read as raised.
Vec4 LipColor(Vec4 c) {
  return {c.r * 0.62f, c.g * 0.62f, c.b * 0.62f, c.a};
}

Layout Line(int index, int count, Vec2 size, float spacing, Vec2 offset, int axis) {
  // Items are laid out from the top (column) or the left (row), centred as a group.
  float step = size[axis] + spacing;
  // Half the distance between the first and last item centres. Three items of 100 with spacing 20
  // have a step of 120: a column puts them at 120, 0, -120 and a row at -120, 0, 120.
  float first = 0.5f * step * float(count - 1);
  Vec2 at = offset;
  // With y up, a column counts down from the top while a row counts up from the left.
  at[axis] += axis == 1 ? first - step * float(index) : -first + step * float(index);
  return Layout::Centered(size, at);
}

}  // namespace

Layout Layout::At(Vec2 anchor, Vec2 size, Vec2 offset) {
  // The pivot equals the anchor, so an element anchored to a corner or edge sits inside the parent
  // against it, and `offset` moves it from there.
  return {anchor, anchor, anchor, size, offset};
}

Layout Layout::Centered(Vec2 size, Vec2 offset) {
  return At(kMiddleCenter, size, offset);
}

Layout Layout::Fill(float left, float bottom, float right, float top) {
  Layout l;
  l.anchorMin = {0, 0};
  l.anchorMax = {1, 1};
  l.sizeDelta = {-(left + right), -(bottom + top)};
  // The shift of the inset rectangle's centre, which matches a pivot of 0.5: insets of 10 left and
  // 30 right move it by -10.
  l.anchoredPosition = {0.5f * (left - right), 0.5f * (bottom - top)};
  return l;
}

Layout Layout::TopBar(float height) {
  // Stretched in x with no width delta; the pivot on the top edge makes the bar hang down from it.
  return {{0, 1}, {1, 1}, {0.5f, 1}, {0, height}, {0, 0}};
}

Layout Layout::BottomBar(float height) {
  return {{0, 0}, {1, 0}, {0.5f, 0}, {0, height}, {0, 0}};
}

Layout Layout::Column(int index, int count, Vec2 size, float spacing, Vec2 offset) {
  return Line(index, count, size, spacing, offset, 1);
}

Layout Layout::Row(int index, int count, Vec2 size, float spacing, Vec2 offset) {
  return Line(index, count, size, spacing, offset, 0);
}

void Layout::ApplyTo(RectTransform& rt) const {
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.sizeDelta = sizeDelta;
  rt.anchoredPosition = anchoredPosition;
}

Object& MakeCanvas(Scene& scene, std::string name, int sortOrder) {
  Object& o = scene.CreateObject(std::move(name));
  o.AddComponent<RectTransform>().StretchToParent();
  o.AddComponent<Canvas>().sortOrder = sortOrder;
  return o;
}

Object& MakeGroup(Object& parent, std::string name, const Layout& layout) {
  return MakeNode(parent, std::move(name), layout);
}

// The image keeps its default raycastTarget, so a panel blocks pointer events from what lies
// behind it.
Object& MakePanel(Object& parent, std::string name, const Layout& layout, Vec4 color,
                  float cornerRadius) {
  Object& o = MakeNode(parent, std::move(name), layout);
  Image& im = o.AddComponent<Image>();
  im.color = color;
  im.cornerRadius = cornerRadius;
  return o;
}

Button& MakeButton(Object& parent, std::string name, std::string label, const Layout& layout,
                   Vec4 color, float fontSize) {
  Object& o = MakeNode(parent, std::move(name), layout);
  // A layout stretched in y has a zero or negative delta, which says nothing of the real height,
  // so a nominal 80 sets the radius and label size.
  float height = layout.sizeDelta.y > 0 ? layout.sizeDelta.y : 80.0f;
  Image& im = o.AddComponent<Image>();
  im.color = color;
  // Capped at half the height, where the ends become full semicircles.
  im.cornerRadius = std::min(UiMetrics::kButtonRadius, 0.5f * height);
  im.shadowColor = LipColor(color);
  im.shadowOffset = {0.0f, -UiMetrics::kLip};
  Button& b = o.AddComponent<Button>();
  b.targetGraphic = &im;

  // Without a given size the label takes 40 % of the height, at least 18: a height of 50 gives 20,
  // and 30 gives 18 rather than 12.
  Text& t = MakeText(o, "Text", std::move(label), Layout::Fill(12, 4, 12, 4),
                     fontSize > 0 ? fontSize : std::clamp(height * 0.4f, 18.0f, UiFont::kButton));
  // Set after MakeText, so this replaces the heavier outline that heading-sized text gets there.
  t.bold = true;
  t.outlineWidth = 2.0f;
  t.outlineColor = UiPalette::kOutline;
  return b;
}

Text& MakeText(Object& parent, std::string name, std::string text, const Layout& layout,
               float fontSize, Vec4 color, TextAlign align) {
  Object& o = MakeNode(parent, std::move(name), layout);
  Text& t = o.AddComponent<Text>();
  t.SetText(std::move(text));
  t.fontSize = fontSize;
  t.color = color;
  t.alignment = align;
  // Size alone decides the heading look; callers that want another one must change it on the
  // returned Text.
  if (fontSize >= UiFont::kHeading) {
    t.bold = true;
    t.outlineWidth = 3.0f;
    t.outlineColor = UiPalette::kOutline;
  }
  return t;
}

Image& MakeImage(Object& parent, std::string name, const Layout& layout, Vec4 color,
                 float cornerRadius, bool raycastTarget) {
  Object& o = MakeNode(parent, std::move(name), layout);
  Image& im = o.AddComponent<Image>();
  im.color = color;
  im.cornerRadius = cornerRadius;
  im.raycastTarget = raycastTarget;
  return im;
}

Image& MakeFillBar(Object& parent, std::string name, const Layout& layout, Vec4 fillColor,
                   FillMethod method) {
  // The shorter side sets the rounding: 300 by 20 gives a radius of 10. A bar stretched along an
  // axis without insets has a delta of 0 there and falls back to 8.
  float thickness = std::min(std::abs(layout.sizeDelta.x), std::abs(layout.sizeDelta.y));
  float radius = thickness > 0 ? 0.5f * thickness : 8.0f;
  Image& track = MakeImage(parent, std::move(name), layout, UiPalette::kTrack, radius, false);
  // The fill is inset by 3 and its radius is 3 smaller, so its corners run parallel to the
  // track's. The fill is what is returned, for the caller to set its amount; the track is its
  // parent.
  Image& fill = MakeImage(track.GetObject(), "Fill", Layout::Fill(3, 3, 3, 3), fillColor,
                          std::max(radius - 3.0f, 0.0f), false);
  fill.fillMethod = method;
  return fill;
}

Slider& MakeSlider(Object& parent, std::string name, const Layout& layout, float minValue,
                   float maxValue, float value) {
  Object& o = MakeNode(parent, std::move(name), layout);
  float height = layout.sizeDelta.y > 0 ? layout.sizeDelta.y : 40.0f;
  // The whole slider takes touches: a clear hit area taller than the thin track.
  o.AddComponent<Image>().color = UiPalette::kClear;
  // Insets of 30 % above and below leave 40 % for the track: a height of 40 leaves 16, and the
  // radius of 8 is exactly half of that.
  Image& track = MakeImage(o, "Track", Layout::Fill(0, height * 0.3f, 0, height * 0.3f),
                           UiPalette::kTrack, height * 0.2f, false);
  // Stretched without insets, its width follows its anchors alone, so moving anchorMax.x to 0.25
  // fills a quarter of the track.
  Image& fill = MakeImage(track.GetObject(), "Fill", Layout::Fill(), UiPalette::kSecondary,
                          height * 0.2f, false);
  Layout handleAt = Layout::At(kMiddleLeft, {height, height});
  // At put the pivot on the anchor; centring it puts the handle's middle on the value, so it
  // overhangs the track by half its width at both ends.
  handleAt.pivot = {0.5f, 0.5f};
  Image& handle = MakeImage(o, "Handle", handleAt, UiPalette::kWhite, height * 0.5f, false);
  handle.shadowColor = {0, 0, 0, 0.35f};
  handle.shadowOffset = {0, -3};

  Slider& s = o.AddComponent<Slider>();
  s.minValue = minValue;
  s.maxValue = maxValue;
  s.fillRect = fill.GetObject().GetComponent<RectTransform>();
  s.handleRect = handle.GetObject().GetComponent<RectTransform>();
  // Comes after the bounds and both rectangles are set, since it clamps against the former and
  // moves the latter.
  s.SetValueWithoutNotify(value);
  return s;
}

Toggle& MakeToggle(Object& parent, std::string name, std::string label, const Layout& layout,
                   bool isOn) {
  Object& o = MakeNode(parent, std::move(name), layout);
  // The box is a square as tall as the row, with 56 standing in when the layout gives no positive
  // height.
  float box = layout.sizeDelta.y > 0 ? layout.sizeDelta.y : 56.0f;
  // This clear image is the one that takes the pointer, so a tap on the label or the box counts
  // alike; the parts above it let events through.
  o.AddComponent<Image>().color = UiPalette::kClear;
  Image& frame = MakeImage(o, "Background", Layout::At(kMiddleLeft, {box, box}),
                           UiPalette::kPanelLight, box * 0.25f, false);
  Image& check = MakeImage(frame.GetObject(), "Checkmark",
                           Layout::Fill(box * 0.18f, box * 0.18f, box * 0.18f, box * 0.18f),
                           UiPalette::kSuccess, box * 0.15f, false);
  // The label starts 16 units right of the box: at a box of 56, the left inset is 72.
  MakeText(o, "Text", std::move(label), Layout::Fill(box + 16.0f, 0, 0, 0), UiFont::kBody,
           UiPalette::kText, TextAlign::MiddleLeft);
  Toggle& t = o.AddComponent<Toggle>();
  t.graphic = &check.GetObject();
  // Needs `graphic` set first, as it also shows or hides the check mark.
  t.SetIsOnWithoutNotify(isOn);
  return t;
}

UiAnimation& MakeFlashOverlay(Object& parent, std::string name, Vec4 color) {
  // Not a raycast target, so the overlay covers its parent without taking input.
  Image& im = MakeImage(parent, std::move(name), Layout::Fill(), color, 0.0f, false);
  UiAnimation& anim = AddClip(im.GetObject(), FlashClip());
  // The alpha starts at 1 and would show the overlay before any trigger. The flash clip starts and
  // ends at alpha 0, so it hides itself again after playing.
  anim.SetAlpha(0.0f);
  return anim;
}

// Scale and alpha both end at their default of 1. The out-back ease carries the scale to about
// 1.03 (0.7 + 0.3 * 1.1) before it settles.
UiClip PopInClip(std::string name, bool playOnEnable) {
  UiClip c;
  c.name = std::move(name);
  c.duration = 0.28f;
  c.playOnEnable = playOnEnable;
  c.ease = UiEase::OutBack;
  c.animateScale = true;
  c.scaleFrom = 0.7f;
  c.animateAlpha = true;
  c.alphaFrom = 0.0f;
  return c;
}

UiClip FadeInClip(std::string name, bool playOnEnable) {
  UiClip c;
  c.name = std::move(name);
  c.duration = 0.25f;
  c.playOnEnable = playOnEnable;
  c.animateAlpha = true;
  c.alphaFrom = 0.0f;
  return c;
}

// The alpha stays at 0 after the clip. Showing the object again needs a clip that raises it, such
// as a fade-in played on enable, or a call to SetAlpha.
UiClip FadeOutClip(std::string name, bool deactivateAtEnd) {
  UiClip c;
  c.name = std::move(name);
  c.duration = 0.3f;
  c.animateAlpha = true;
  c.alphaTo = 0.0f;
  c.deactivateAtEnd = deactivateAtEnd;
  return c;
}

// Ping-pong spends half the duration rising to 0.8 and half falling back to 0.
UiClip FlashClip(std::string name, float duration) {
  UiClip c;
  c.name = std::move(name);
  c.duration = duration;
  c.pingPong = true;
  c.animateAlpha = true;
  c.alphaFrom = 0.0f;
  c.alphaTo = 0.8f;
  return c;
}

// Grows to 1.06 at 0.6 s and is back at 1 by 1.2 s, so the loop joins without a jump. It runs
// until stopped or replaced by another clip.
UiClip PulseClip(std::string name, bool playOnEnable) {
  UiClip c;
  c.name = std::move(name);
  c.duration = 1.2f;
  c.loop = true;
  c.pingPong = true;
  c.playOnEnable = playOnEnable;
  c.animateScale = true;
  c.scaleTo = 1.06f;
  return c;
}

// Clips added to one object share a single UiAnimation, so starting one replaces the one playing.
// Order matters: the first clip marked playOnEnable, or the first with a given name, is the one
// that plays.
UiAnimation& AddClip(Object& object, UiClip clip) {
  UiAnimation* anim = object.GetComponent<UiAnimation>();
  if (!anim) anim = &object.AddComponent<UiAnimation>();
  anim->clips.push_back(std::move(clip));
  return *anim;
}

}  // namespace sr
