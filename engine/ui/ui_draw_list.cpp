/*
 * Records quads and texts in separate arrays, with a command list holding their common draw order
 * and one string holding the characters.
 */
#include "engine/ui/ui_draw_list.h"

namespace sr {

UiDrawList::UiDrawList() {
  commands_.reserve(256);
  quads_.reserve(192);
  texts_.reserve(64);
  chars_.reserve(4096);
}

void UiDrawList::Clear() {
  commands_.clear();
  quads_.clear();
  texts_.clear();
  chars_.clear();
}

void UiDrawList::AddQuad(const UiQuad& quad) {
  commands_.push_back({UiDrawKind::Quad, uint32_t(quads_.size())});
  quads_.push_back(quad);
}

void UiDrawList::AddText(const UiTextRun& run, std::string_view text) {
  UiTextRun copy = run;
  // An offset stays valid when chars_ grows, while views from TextOf may not.
  copy.textOffset = uint32_t(chars_.size());
  copy.textLength = uint32_t(text.size());
  chars_.append(text);
  commands_.push_back({UiDrawKind::Text, uint32_t(texts_.size())});
  texts_.push_back(copy);
}

// Re-adding rebases indices and text offsets: after 3 quads, the other list's quad 0 becomes 3.
void UiDrawList::Append(const UiDrawList& other) {
  for (const UiDrawCommand& c : other.commands_) {
    if (c.kind == UiDrawKind::Quad)
      AddQuad(other.quads_[c.index]);
    else
      AddText(other.texts_[c.index], other.TextOf(other.texts_[c.index]));
  }
}

}  // namespace sr
