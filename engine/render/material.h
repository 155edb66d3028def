#pragma once
// How a surface is drawn: main colour (shader property "_Color"), main texture ("_MainTex")
// with offset and scale, emission ("_EmissionColor"), lit or unlit, opaque or blended.
// Materials are shared: every renderer holding one sees its changes (start lights change
// "_Color", water scrolls its texture offset). Clone() for a private copy.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace sr {

enum class BlendMode {
  Opaque,
  AlphaBlend,  // colour alpha (and vertex alpha with vertexColors) as opacity
  Additive,    // glows: particles, flames
};

enum class Shading {
  Lit,    // sun, ambient, point lights, shadows
  Unlit,  // colour as is
};

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  explicit Material(std::string name = "Material", Vec4 color = {1, 1, 1, 1},
                    Shading shading = Shading::Lit, BlendMode blend = BlendMode::Opaque);
  /// A shared material.
  static MaterialPtr Create(std::string name, Vec4 color = {1, 1, 1, 1},
                            Shading shading = Shading::Lit, BlendMode blend = BlendMode::Opaque);
  /// A copy with a new id (the copy's changes do not reach the original).
  MaterialPtr Clone() const;

  const std::string& Name() const { return name_; }
  /// Unique for the process run; orders and batches draws.
  uint64_t Id() const { return id_; }

  // Named properties, as scene data and game code spell them. Unknown names log an error
  // (once per material and name) and change nothing.
  /// "_Color" (main colour) or "_EmissionColor".
  void SetColor(std::string_view property, Vec4 color);
  Vec4 GetColor(std::string_view property) const;
  /// "_MainTex".
  void SetTexture(std::string_view property, TexturePtr texture);
  TexturePtr GetTexture(std::string_view property) const;
  /// Offset added to texture coordinates of "_MainTex" (after the scale).
  void SetTextureOffset(std::string_view property, Vec2 offset);
  Vec2 GetTextureOffset(std::string_view property) const;
  /// Scale (tiling) of the texture coordinates of "_MainTex".
  void SetTextureScale(std::string_view property, Vec2 scale);
  Vec2 GetTextureScale(std::string_view property) const;

  // Typed access for engine code.
  Vec4 Color() const { return color_; }
  void SetMainColor(Vec4 color) { color_ = color; }
  Vec3 Emission() const { return emission_; }
  const TexturePtr& MainTexture() const { return mainTexture_; }
  void SetMainTexture(TexturePtr texture) { mainTexture_ = std::move(texture); }
  Vec2 MainTextureOffset() const { return offset_; }
  Vec2 MainTextureScale() const { return scale_; }

  Shading shading;
  BlendMode blend;
  /// Multiplies in the mesh's vertex colours, alpha included (skid marks fade by vertex alpha).
  bool vertexColors = false;
  /// Draws both sides (flags, thin props); otherwise back faces are culled.
  bool doubleSided = false;
  /// Fades to the fog colour with distance.
  bool fog = true;

  /// Blended materials draw after opaque ones, far to near.
  bool Transparent() const { return blend != BlendMode::Opaque; }

 private:
  bool Known(std::string_view property, std::string_view expected) const;

  std::string name_;
  uint64_t id_;
  Vec4 color_;
  Vec3 emission_{0.0f};
  TexturePtr mainTexture_;
  Vec2 offset_{0.0f};
  Vec2 scale_{1.0f};
  mutable uint32_t loggedUnknown_ = 0;  // one error line per unknown property kind
};

}  // namespace sr
