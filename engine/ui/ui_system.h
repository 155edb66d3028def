#pragma once
// The UI of the running scenes: lays out the live canvases of the active and persistent
// scenes for the screen size, runs the event system on this frame's touches (BeginFrame),
// answers "is the pointer over the UI", takes immediate-mode labels, and builds the frame's
// draw list (Render), which a render adapter draws when there is one. Headless without one.
//
// Made with the engine it serves (declare it after the engine so it goes first); it adds
// itself as a subsystem and as the UiSystem service and removes both when destroyed.

#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_element_list.h"

namespace sr {

class Canvas;
class Engine;
class Object;

/// Draws a finished UI draw list; the render module's adapter implements it.
class UiDrawTarget {
 public:
  virtual ~UiDrawTarget() = default;
  /// Draws `list` over the frame on a screen of `screen` pixels.
  virtual void DrawUi(const UiDrawList& list, Vec2 screen) = 0;
  /// The size in pixels of the screen it draws to, which the UiSystem then lays out for at
  /// the start of each frame; (0, 0) when it does not know (the size set by hand stays).
  virtual Vec2 ScreenSize() const { return {0.0f, 0.0f}; }
};

class UiSystem : public Subsystem {
 public:
  /// The layout every screen is designed at.
  static constexpr Vec2 kReferenceResolution{1280.0f, 720.0f};
  static constexpr int kAnyPointer = EventSystem::kAnyPointer;
  /// Pointer id of taps made by TapAt (never a real touch id).
  static constexpr int kToolPointer = -1000;

  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  /// Screen (window drawable) size in pixels; 1280x720 until set. A draw target that knows
  /// its screen size sets it at every BeginFrame.
  Vec2 ScreenSize() const { return screen_; }
  void SetScreenSize(Vec2 pixels);
  /// The screen size of the engine's UiSystem, or 1280x720 when it has none.
  static Vec2 ScreenSizeOf(const Engine& engine);

  /// Reference-layout point (1280x720, origin bottom left) to screen pixels: the reference
  /// area is scaled to fit and centred, as a default canvas places it.
  Vec2 ReferenceToScreen(Vec2 referencePoint) const;
  Vec2 ScreenToReference(Vec2 screenPoint) const;

  // Pointer queries and tools.
  /// Whether touch `pointerId` (the mouse is touch 0), or any touch, is over a raycast target.
  bool IsPointerOverUi(int pointerId = kAnyPointer) const;
  /// A full press and release at a reference-layout point through the same path as a touch.
  /// Returns the front-most element it landed on, or null.
  Object* TapAt(Vec2 referencePoint);
  /// The front-most raycast target at a reference-layout point / a screen point, or null.
  Object* ObjectAt(Vec2 referencePoint);
  Object* ObjectAtScreen(Vec2 screenPoint);
  /// Feeds one pointer event in screen pixels now, as BeginFrame does for sr::Input touches.
  void HandlePointer(int id, Vec2 screenPoint, TouchPhase phase);
  EventSystem& Events() { return events_; }

  // Immediate mode: drawn on top of every canvas in this frame's Render only.
  /// A label in `screenRect` (pixels, origin bottom left) at `fontSizePx` pixels.
  void Label(const Rect& screenRect, std::string_view text, float fontSizePx, Vec4 color,
             TextAlign align = TextAlign::UpperLeft);
  /// A label whose upper-left corner is at `upperLeft`, as wide as the screen allows.
  void Label(Vec2 upperLeft, std::string_view text, float fontSizePx, Vec4 color);
  /// A rectangle given from the top-left corner of the screen (x right, y down), as the
  /// immediate-mode overlays measure, turned into the bottom-left-origin form.
  Rect TopLeftRect(float x, float y, float width, float height) const;

  // Drawing.
  /// Where Render hands the draw list; null (the default) draws nothing.
  void SetDrawTarget(UiDrawTarget* target) { target_ = target; }
  /// This frame's draw list, back to front (built by Render, or by BuildDrawList).
  const UiDrawList& DrawList() const { return drawList_; }
  /// Lays out and fills the draw list now (Render does it every frame).
  const UiDrawList& BuildDrawList();
  /// Lays out the live canvases now and returns the elements (tests, tools).
  std::span<const UiElement> LayOut();
  /// Live canvases of the active and persistent scenes, back to front (after a layout): by
  /// sortOrder, then the persistent scene's over the active one's, then in enabling order.
  std::span<Canvas* const> Canvases() const { return ordered_; }

  // Canvas registration (Canvas only).
  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);

  // Subsystem.
  void BeginFrame(Engine& engine) override;
  void Render(Engine& engine, float alpha) override;
  void EndFrame(Engine& engine) override;

 private:
  void OrderCanvases();
  void EmitElement(const UiElement& e);

  Engine& engine_;
  Vec2 screen_ = kReferenceResolution;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> ordered_;
  UiElementList elements_;
  EventSystem events_;
  UiDrawList drawList_;
  UiDrawList labels_;
  UiDrawTarget* target_ = nullptr;
};

}  // namespace sr
