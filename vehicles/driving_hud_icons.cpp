#include "vehicles/driving_hud_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace sr {

namespace {

// Signed distance to a shape in pixel units (negative inside), with p centred on the icon and
// scaled so the icon spans -1..1.
using Shape = std::function<float(Vec2 p)>;

float Segment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h);
}

float RoundBox(Vec2 p, Vec2 center, Vec2 half, float radius) {
  Vec2 q = glm::abs(p - center) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A triangle pointing along `dir` (±1 on x), centred at `c`.
float Arrow(Vec2 p, Vec2 c, float dir, float s) {
  Vec2 q = p - c;
  q.x *= dir;
  // Edges of the triangle (-s, ±s) .. (s, 0).
  float d1 = -q.x - s;
  Vec2 n(0.4472136f, 0.8944272f);  // normal of the slanted edges, slope 1/2
  float d2 = glm::dot(Vec2(q.x, std::abs(q.y)), n) - s * 0.4472136f;
  return std::max(d1, d2);
}

SpritePtr Draw(int size, const Shape& shape, const char* name) {
  size = std::clamp(size, 16, 1024);
  std::vector<uint8_t> px(size_t(size) * size_t(size) * 4, 0);
  const float half = float(size) * 0.5f;
  const float pixel = 1.0f / half;  // one pixel in icon units, for the soft edge
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Vec2 p((float(x) + 0.5f - half) / half, (float(y) + 0.5f - half) / half);
      float coverage = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
      uint8_t* o = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
      o[0] = o[1] = o[2] = 255;
      o[3] = uint8_t(std::lround(coverage * 255.0f));
    }
  }
  TexturePtr tex = Texture::Create(size, size, TextureFormat::Rgba8, px, name);
  if (!tex) return nullptr;
  tex->wrap = TextureWrap::Clamp;
  return Sprite::Whole(tex);
}

}  // namespace

SpritePtr DrivingHudIcons::SteeringWheel(int size) {
  return Draw(
      size,
      [](Vec2 p) {
        float ring = std::abs(glm::length(p) - 0.8f) - 0.11f;
        float hub = glm::length(p) - 0.2f;
        // Spokes to the left, the right and the bottom.
        float spokes =
            std::min({Segment(p, {0, 0}, {-0.8f, 0.05f}), Segment(p, {0, 0}, {0.8f, 0.05f}),
                      Segment(p, {0, 0}, {0, -0.8f})}) -
            0.08f;
        return std::min({ring, hub, spokes});
      },
      "SteeringWheelIcon");
}

SpritePtr DrivingHudIcons::TouchButtons(int size) {
  return Draw(
      size,
      [](Vec2 p) {
        // Two rounded outlines with an arrow cut in each.
        float left = std::abs(RoundBox(p, {-0.47f, 0}, {0.4f, 0.4f}, 0.14f)) - 0.06f;
        float right = std::abs(RoundBox(p, {0.47f, 0}, {0.4f, 0.4f}, 0.14f)) - 0.06f;
        float arrows =
            std::min(Arrow(p, {-0.47f, 0}, -1.0f, 0.2f), Arrow(p, {0.47f, 0}, 1.0f, 0.2f));
        return std::min({left, right, arrows});
      },
      "TouchButtonsIcon");
}

}  // namespace sr
