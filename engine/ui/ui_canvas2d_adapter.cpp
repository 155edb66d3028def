/*
 * Replays a UI draw list into a 2D canvas, turning each quad into a sprite, rounded rectangle or
 * plain texture call and each text run into a styled text call. DrawUi adds a one-time font
 * warning and passes its canvas and font to the static Draw, which needs no adapter. The canvas is
 * held by reference and the font by a shared handle.
 */
#include "engine/ui/ui_canvas2d_adapter.h"

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace sr {

namespace {

PixelRect ToPixels(const Rect& r) {
  return {r.x, r.y, r.width, r.height};
}

ImageFill FillOf(const UiQuad& q) {
  ImageFill f;
  switch (q.fillMethod) {
    // Returns the default fill, leaving amount, origin and direction unset.
    case FillMethod::None:
      return f;
    case FillMethod::Horizontal:
      f.method = ImageFill::Method::Horizontal;
      break;
    case FillMethod::Vertical:
      f.method = ImageFill::Method::Vertical;
      break;
    case FillMethod::Radial360:
      f.method = ImageFill::Method::Radial360;
      break;
  }
  f.amount = q.fillAmount;
  f.origin = q.fillOrigin;
  f.clockwise = q.fillClockwise;
  return f;
}

}  // namespace

UiCanvas2DAdapter::UiCanvas2DAdapter(Renderer& renderer)
    : renderer_(&renderer), canvas_(renderer.DrawList2D()), font_(renderer.DefaultFont()) {}

UiCanvas2DAdapter::UiCanvas2DAdapter(Canvas2D& canvas, FontPtr font)
    : canvas_(canvas), font_(std::move(font)) {}

Vec2 UiCanvas2DAdapter::ScreenSize() const {
  // Only the constructor that takes a renderer sets renderer_; the other leaves it null.
  return renderer_ ? renderer_->ScreenSize() : Vec2(0.0f);
}

void UiCanvas2DAdapter::DrawUi(const UiDrawList& list, Vec2 /*screen*/) {
  // Waits for a list that really holds text, so a UI without labels logs nothing.
  if (!font_ && !warned_ && !list.Texts().empty()) {
    warned_ = true;
    Log::Error("UI: no font loaded; texts are not drawn");
  }
  Draw(list, canvas_, font_.get());
}

TextStyle UiCanvas2DAdapter::StyleFor(const UiTextRun& run) {
  TextStyle s;
  s.size = run.fontSize;
  s.color = run.color;
  s.wrap = run.wordWrap;
  s.outlineWidth = run.outlineWidth;
  s.outlineColor = run.outlineColor;
  // A bold look from the one atlas: thicken strokes by a few percent of the size.
  s.dilate = run.bold ? run.fontSize * 0.035f : 0.0f;
  // Relies on TextAlign being declared in rows of three, left to right and top to bottom:
  // MiddleRight is 5, so 5 % 3 = 2 gives right and 5 / 3 = 1 gives middle. Reordering the enum
  // breaks this.
  int a = int(run.alignment);
  s.align = a % 3 == 0 ? HorizontalAlign::Left
                       : (a % 3 == 1 ? HorizontalAlign::Center : HorizontalAlign::Right);
  s.valign = a / 3 == 0 ? VerticalAlign::Top
                        : (a / 3 == 1 ? VerticalAlign::Middle : VerticalAlign::Bottom);
  return s;
}

void UiCanvas2DAdapter::Draw(const UiDrawList& list, Canvas2D& canvas, const Font* font) {
  // Following the commands rather than the two arrays keeps quads and texts interleaved back to
  // front.
  for (const UiDrawCommand& c : list.Commands()) {
    if (c.kind == UiDrawKind::Quad) {
      const UiQuad& q = list.Quads()[c.index];
      PixelRect r = ToPixels(q.rect);
      // A sprite takes precedence, so its cornerRadius is ignored.
      if (q.sprite)
        canvas.DrawSprite(*q.sprite, r, q.color, FillOf(q));
      else if (q.cornerRadius > 0.0f)
        canvas.FillRoundedRect(r, q.cornerRadius, q.color, FillOf(q));
      else
        canvas.DrawTexture(nullptr, r, {0, 0, 1, 1}, q.color, FillOf(q));
    } else if (font) {
      const UiTextRun& t = list.Texts()[c.index];
      canvas.DrawText(*font, list.TextOf(t), ToPixels(t.rect), StyleFor(t));
    }
  }
}

}  // namespace sr
