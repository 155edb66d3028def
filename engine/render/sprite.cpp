/*
 * Makes sprites only after checking their region against the texture, and turns that region into
 * texture coordinates; the whole-texture factory ends in the same checks.
 */
#include "engine/render/sprite.h"

#include "engine/core/log.h"

namespace sr {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, PixelRect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
  if (!texture) {
    Log::Error("Sprite: no texture");
    return nullptr;
  }
  // A region may touch the texture's edge: in a 64-wide texture, x 32 with width 32 passes because
  // 64 > 64 is false, while x 33 fails.
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
      rect.x + rect.width > float(texture->Width()) ||
      rect.y + rect.height > float(texture->Height())) {
    Log::Error("Sprite of \"{}\": region ({}, {}, {} x {}) is empty or outside the {}x{} texture",
               texture->Name(), rect.x, rect.y, rect.width, rect.height, texture->Width(),
               texture->Height());
    return nullptr;
  }
  // The negated test refuses NaN as well as zero and below; WorldSize() divides by this value.
  if (!(pixelsPerUnit > 0)) {
    Log::Error("Sprite of \"{}\": pixels per unit {} must be positive", texture->Name(),
               pixelsPerUnit);
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

std::shared_ptr<Sprite> Sprite::Whole(TexturePtr texture, Vec2 pivot, float pixelsPerUnit) {
  if (!texture) {
    Log::Error("Sprite: no texture");
    return nullptr;
  }
  // Measured before the move below empties `texture`.
  PixelRect all{0, 0, float(texture->Width()), float(texture->Height())};
  return Create(std::move(texture), all, pivot, pixelsPerUnit);
}

PixelRect Sprite::UvRect() const {
  if (!texture) return {0, 0, 1, 1};
  Vec2 size = texture->Size();
  // In a 64-wide texture, x 32 and width 16 become 0.5 and 0.25.
  return {rect.x / size.x, rect.y / size.y, rect.width / size.x, rect.height / size.y};
}

}  // namespace sr
