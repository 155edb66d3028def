#pragma once
// What the UI draws in one frame, in screen pixels (origin bottom left), back to front: plain
// or rounded quads (optionally textured, optionally partly filled) and text runs. The UI
// fills it headless; a render adapter hands it to the renderer. The list keeps its capacity
// between frames, so a steady UI allocates nothing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sr {

struct Sprite;
class Object;

/// A filled rectangle; with a sprite, its texture region stretched over `rect`.
struct UiQuad {
  Rect rect;
  Vec4 color{1, 1, 1, 1};
  /// Screen pixels, already clamped to half the shorter side.
  float cornerRadius = 0.0f;
  /// Valid for the frame the list was built in; null for a plain colour.
  const Sprite* sprite = nullptr;
  FillMethod fillMethod = FillMethod::None;
  /// In [0, 1].
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// The element it was drawn for; null for immediate-mode labels. For tests and tools.
  const Object* source = nullptr;
};

/// A text run laid out inside `rect` by the renderer's font.
struct UiTextRun {
  Rect rect;
  /// Pixel height of the font on screen.
  float fontSize = 28.0f;
  Vec4 color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::MiddleCenter;
  bool bold = false;
  bool wordWrap = false;
  /// Screen pixels; 0 for none.
  float outlineWidth = 0.0f;
  Vec4 outlineColor{0, 0, 0, 0.8f};
  uint32_t textOffset = 0;
  uint32_t textLength = 0;
  const Object* source = nullptr;
};

enum class UiDrawKind : uint8_t { Quad, Text };

/// One entry of the draw order: the kind and the index into Quads() or Texts().
struct UiDrawCommand {
  UiDrawKind kind;
  uint32_t index;
};

class UiDrawList {
 public:
  UiDrawList();
  /// Empties the list, keeping its storage.
  void Clear();
  void AddQuad(const UiQuad& quad);
  /// Copies `text`; the run's textOffset/textLength are set here.
  void AddText(const UiTextRun& run, std::string_view text);
  /// Appends every command of `other`, after this list's own.
  void Append(const UiDrawList& other);

  std::span<const UiDrawCommand> Commands() const { return commands_; }
  std::span<const UiQuad> Quads() const { return quads_; }
  std::span<const UiTextRun> Texts() const { return texts_; }
  std::string_view TextOf(const UiTextRun& run) const {
    return std::string_view(chars_).substr(run.textOffset, run.textLength);
  }
  bool Empty() const { return commands_.empty(); }

 private:
  std::vector<UiDrawCommand> commands_;
  std::vector<UiQuad> quads_;
  std::vector<UiTextRun> texts_;
  std::string chars_;
};

}  // namespace sr
