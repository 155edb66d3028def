/*
 * Keeps one flat element list built from the live canvases and uses it both to find what a pointer
 * hits and to draw. Canvases register themselves; every layout filters and sorts them into
 * ordered_, then rebuilds elements_ for the current screen size. In a frame, BeginFrame lays out
 * and feeds the touches to the event system, Render lays out again and hands the draw list to the
 * target, and EndFrame drops the immediate-mode labels. The pointer tools lay out first as well,
 * so they work at any point between those steps.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace sr {

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  canvases_.reserve(16);
  ordered_.reserve(16);
  engine_.AddSubsystem(*this);
  engine_.Provide<UiSystem>(this);
  // Canvases enabled before we existed could not register themselves.
  std::vector<Canvas*> existing;
  engine_.Scenes().Persistent().FindComponents(existing);
  engine_.Scenes().Active().FindComponents(existing);
  for (Canvas* c : existing)
    if (c->IsActiveAndEnabled()) RegisterCanvas(*c);
}

UiSystem::~UiSystem() {
  engine_.RemoveSubsystem(*this);
  // Clears the service only while it still points here, so a UiSystem provided later keeps its
  // place.
  if (engine_.Service<UiSystem>() == this) engine_.Provide<UiSystem>(nullptr);
}

void UiSystem::SetScreenSize(Vec2 pixels) {
  // At least one pixel per axis, since ScreenToReference divides by a scale derived from this
  // size.
  screen_ = glm::max(pixels, Vec2(1.0f));
}

Vec2 UiSystem::ScreenSizeOf(const Engine& engine) {
  const UiSystem* ui = engine.Service<UiSystem>();
  return ui ? ui->ScreenSize() : kReferenceResolution;
}

Vec2 UiSystem::ReferenceToScreen(Vec2 referencePoint) const {
  Vec2 ratio = screen_ / kReferenceResolution;
  // The smaller ratio makes the whole reference area fit, and the space left over is split into
  // equal margins. On 2560x1080 the ratios are 2 and 1.5, so s is 1.5 and the side margins are
  // 320: (100, 100) lands on (470, 150).
  float s = std::min(ratio.x, ratio.y);
  return referencePoint * s + (screen_ - kReferenceResolution * s) * 0.5f;
}

Vec2 UiSystem::ScreenToReference(Vec2 screenPoint) const {
  Vec2 ratio = screen_ / kReferenceResolution;
  float s = std::min(ratio.x, ratio.y);
  // Inverse of ReferenceToScreen: the margin comes off before the division, so (470, 150) on
  // 2560x1080 gives (100, 100) again.
  return (screenPoint - (screen_ - kReferenceResolution * s) * 0.5f) / s;
}

bool UiSystem::IsPointerOverUi(int pointerId) const {
  return events_.IsPointerOver(pointerId);
}

Object* UiSystem::TapAt(Vec2 referencePoint) {
  Vec2 at = ReferenceToScreen(referencePoint);
  LayOut();
  const UiElement* hit = elements_.HitTest(at);
  // Read before the events go out: a listener may cause a new layout, which rebuilds the list that
  // hit points into.
  Object* object = hit ? hit->object : nullptr;
  events_.Handle(kToolPointer, at, TouchPhase::Began, elements_);
  events_.Handle(kToolPointer, at, TouchPhase::Ended, elements_);
  return object;
}

Object* UiSystem::ObjectAt(Vec2 referencePoint) {
  return ObjectAtScreen(ReferenceToScreen(referencePoint));
}

Object* UiSystem::ObjectAtScreen(Vec2 screenPoint) {
  LayOut();
  const UiElement* hit = elements_.HitTest(screenPoint);
  return hit ? hit->object : nullptr;
}

void UiSystem::HandlePointer(int id, Vec2 screenPoint, TouchPhase phase) {
  LayOut();
  events_.Handle(id, screenPoint, phase, elements_);
}

void UiSystem::Label(const Rect& screenRect, std::string_view text, float fontSizePx, Vec4 color,
                     TextAlign align) {
  UiTextRun run;
  run.rect = screenRect;
  run.fontSize = fontSizePx;
  run.color = color;
  run.alignment = align;
  labels_.AddText(run, text);
}

void UiSystem::Label(Vec2 upperLeft, std::string_view text, float fontSizePx, Vec4 color) {
  float height = fontSizePx * 1.25f;  // one line with room for descenders
  // The rect's y is its bottom edge, so it starts one line height below the given corner: y 700 at
  // size 20 gives a rect from 675 to 700. A start beyond the right edge gives width 0, not a
  // negative one.
  Label(Rect{upperLeft.x, upperLeft.y - height, std::max(screen_.x - upperLeft.x, 0.0f), height},
        text, fontSizePx, color, TextAlign::UpperLeft);
}

Rect UiSystem::TopLeftRect(float x, float y, float width, float height) const {
  // On a screen 720 high, y 10 and height 30 give a bottom edge at 680 and a top edge at 710, 10
  // below the top.
  return {x, screen_.y - y - height, width, height};
}

std::span<const UiElement> UiSystem::LayOut() {
  OrderCanvases();
  elements_.Build(ordered_, screen_);
  return elements_.Elements();
}

const UiDrawList& UiSystem::BuildDrawList() {
  LayOut();
  drawList_.Clear();
  for (const UiElement& e : elements_.Elements()) EmitElement(e);
  // Appended last so labels lie over every canvas. labels_ itself is left alone, so building the
  // list twice in a frame does not lose them.
  drawList_.Append(labels_);
  return drawList_;
}

void UiSystem::EmitElement(const UiElement& e) {
  if (const Image* im = e.image) {
    Vec4 c = im->color * im->tint;
    c.a *= e.alpha;
    if (c.a > 0.0f) {
      const Rect& r = e.screenRect;
      UiQuad q;
      q.rect = r;
      q.color = c;
      // Scaled by the smaller axis and capped at half the shorter side: radius 24 at scale 1.5 is
      // 36, but a 200x60 rect limits it to 30, which makes fully round ends.
      q.cornerRadius = std::clamp(im->cornerRadius * std::min(e.scale.x, e.scale.y), 0.0f,
                                  0.5f * std::min(r.width, r.height));
      q.sprite = im->sprite.get();
      q.fillMethod = im->fillMethod;
      q.fillAmount = im->FillAmount();
      q.fillOrigin = im->fillOrigin;
      q.fillClockwise = im->fillClockwise;
      q.source = e.object;
      if (im->shadowColor.a > 0.0f) {
        // The copy keeps the image's shape and fill, so a partly filled bar casts a partial
        // shadow. It is added before the image to lie behind it, and its alpha is multiplied by
        // the image's so both fade together.
        UiQuad shadow = q;
        shadow.rect.x += im->shadowOffset.x * e.scale.x;
        shadow.rect.y += im->shadowOffset.y * e.scale.y;
        shadow.color = im->shadowColor;
        shadow.color.a *= c.a;
        shadow.sprite = nullptr;
        drawList_.AddQuad(shadow);
      }
      drawList_.AddQuad(q);
    }
  }
  // Emitted after the image, so text on the same element is drawn over it.
  if (const Text* t = e.text; t && !t->GetText().empty()) {
    UiTextRun run;
    run.rect = e.screenRect;
    run.fontSize = t->fontSize * e.scale.y;
    run.color = t->color;
    run.color.a *= e.alpha;
    run.alignment = t->alignment;
    run.bold = t->bold;
    run.wordWrap = t->wordWrap;
    run.outlineWidth = t->outlineWidth * e.scale.y;
    run.outlineColor = t->outlineColor;
    run.outlineColor.a *= e.alpha;
    run.source = e.object;
    if (run.color.a > 0.0f && run.fontSize > 0.0f) drawList_.AddText(run, t->GetText());
  }
}

void UiSystem::RegisterCanvas(Canvas& canvas) {
  // A canvas already listed is skipped, so registering twice is harmless. The list order is what
  // breaks ties in OrderCanvases.
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
    canvases_.push_back(&canvas);
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
  std::erase(canvases_, &canvas);
}

void UiSystem::OrderCanvases() {
  Scene& active = engine_.Scenes().Active();
  Scene& persistent = engine_.Scenes().Persistent();
  ordered_.clear();
  for (Canvas* c : canvases_) {
    Scene& scene = c->GetScene();
    if (&scene != &active && &scene != &persistent) continue;
    if (!c->IsActiveAndEnabled() || c->IsDestroyed()) continue;
    // A canvas inside another is laid out as part of it.
    const Object* parent = c->GetObject().Parent();
    if (parent && parent->GetComponentInParent<Canvas>()) continue;
    ordered_.push_back(c);
  }
  // Pairs compare by sortOrder first, then scene: an active canvas (0, 0) comes before a
  // persistent one (0, 1), and both come after any canvas with sortOrder -1.
  auto key = [&](const Canvas* c) {
    return std::pair(c->sortOrder, &c->GetScene() == &persistent ? 1 : 0);
  };
  // Insertion sort: stable and allocation-free, and there are only a few canvases.
  for (size_t i = 1; i < ordered_.size(); ++i)
    for (size_t j = i; j > 0 && key(ordered_[j]) < key(ordered_[j - 1]); --j)
      std::swap(ordered_[j], ordered_[j - 1]);
}

void UiSystem::BeginFrame(Engine& engine) {
  if (target_)
    if (Vec2 size = target_->ScreenSize(); size.x > 0.0f && size.y > 0.0f) SetScreenSize(size);
  // The layout must precede the touches, which are tested against the rectangles it produces.
  LayOut();
  events_.Process(engine.GetInput().Touches(), elements_);
}

void UiSystem::Render(Engine& /*engine*/, float /*alpha*/) {
  // Built even without a target, so DrawList is filled when running headless.
  BuildDrawList();
  if (target_) target_->DrawUi(drawList_, screen_);
}

void UiSystem::EndFrame(Engine& /*engine*/) {
  labels_.Clear();
}

}  // namespace sr
