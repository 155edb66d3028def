#pragma once
// Hands the UI's draw list to the renderer's 2D batch: quads become (rounded) rectangles or
// sprites with their fills, text runs are set with the renderer's font (DejaVu Sans), bold as
// a thickened field. The renderer draws the batch over the scene at the end of the frame.
//
//   Renderer renderer(backend); renderer.Install(engine);
//   UiSystem ui(engine);
//   UiCanvas2DAdapter uiDraw(renderer);
//   ui.SetDrawTarget(&uiDraw);  // the UI now follows the window size too

#include "engine/render/canvas2d.h"
#include "engine/render/font.h"
#include "engine/ui/ui_system.h"

namespace sr {

class Renderer;

class UiCanvas2DAdapter : public UiDrawTarget {
 public:
  /// Draws into the renderer's 2D list with its default font, at its screen size. The
  /// renderer must outlive the adapter's use.
  explicit UiCanvas2DAdapter(Renderer& renderer);
  /// Draws into `canvas` (which must outlive the adapter) with `font`; a null font (it
  /// failed to load) draws no text and says so once.
  UiCanvas2DAdapter(Canvas2D& canvas, FontPtr font);

  void DrawUi(const UiDrawList& list, Vec2 screen) override;
  /// The renderer's screen size, or (0, 0) without a renderer.
  Vec2 ScreenSize() const override;

  /// Appends `list` to `canvas` with `font` (null: no text).
  static void Draw(const UiDrawList& list, Canvas2D& canvas, const Font* font);
  /// The renderer's text style for a UI text run.
  static TextStyle StyleFor(const UiTextRun& run);

 private:
  Renderer* renderer_ = nullptr;
  Canvas2D& canvas_;
  FontPtr font_;
  bool warned_ = false;
};

}  // namespace sr
