#pragma once
// Colours are Vec4 (red, green, blue, alpha), each 0..1, as everywhere in the engine. These
// helpers pack them into the 8-bit-per-channel form vertex buffers use.

#include <cstdint>

#include "engine/core/math.h"

namespace sr {

/// Packs a colour into RGBA8 with red in the lowest byte (memory order r, g, b, a).
inline uint32_t PackRgba8(Vec4 c) {
  auto byte = [](float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return uint32_t(v * 255.0f + 0.5f);
  };
  return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

/// The colour of a PackRgba8 value.
inline Vec4 UnpackRgba8(uint32_t v) {
  return Vec4(float(v & 255u), float(v >> 8 & 255u), float(v >> 16 & 255u), float(v >> 24)) /
         255.0f;
}

inline constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Vec4 kClear{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace sr
