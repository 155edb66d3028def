#pragma once
// A region of a texture drawn as a UI image or a flat quad: the texture, the region in its
// pixels (origin bottom left), the pivot as a fraction of the region and the pixels that make
// one world unit.

#include <memory>

#include "engine/render/pixel_rect.h"
#include "engine/render/texture.h"

namespace sr {

struct Sprite {
  TexturePtr texture;
  /// Region of the texture, in texture pixels from its bottom-left corner.
  PixelRect rect;
  /// Pivot inside the region: (0, 0) bottom left, (0.5, 0.5) centre.
  Vec2 pivot{0.5f, 0.5f};
  /// Texture pixels per world unit.
  float pixelsPerUnit = 100.0f;

  /// A sprite of `texture` covering `rect`; null plus an error line when the texture is
  /// missing, the region is empty or reaches outside the texture, or pixelsPerUnit <= 0.
  static std::shared_ptr<Sprite> Create(TexturePtr texture, PixelRect rect,
                                        Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
  /// A sprite covering all of `texture` (null plus an error line when there is none).
  static std::shared_ptr<Sprite> Whole(TexturePtr texture, Vec2 pivot = {0.5f, 0.5f},
                                       float pixelsPerUnit = 100.0f);

  /// The region as texture coordinates 0..1.
  PixelRect UvRect() const;
  /// Size in world units (region size / pixelsPerUnit).
  Vec2 WorldSize() const { return Vec2(rect.width, rect.height) / pixelsPerUnit; }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace sr
