#pragma once
// Where a render component sits in the renderer's registry while it is live (enabled on an
// active object). The renderer fills it in; the component only passes it back.

#include <cstdint>

namespace sr {

class Renderer;

struct RenderSlot {
  Renderer* renderer = nullptr;
  int index = -1;
  /// Order of registration, for stable draw and camera order.
  uint64_t serial = 0;
};

}  // namespace sr
