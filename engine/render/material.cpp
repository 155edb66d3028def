/*
 * Stores how a surface is drawn and lets callers reach the settings by property name. Named calls
 * check the name through Known, except that the colour calls match the emission name first. After
 * an unknown name a setter changes nothing and a getter returns a fallback: zero colour or offset,
 * no texture, or a scale of 1.
 */
#include "engine/render/material.h"

#include <atomic>

#include "engine/core/log.h"

namespace sr {
namespace {

// Atomic, so materials made on different threads get different ids; starting at 1 leaves 0 free.
std::atomic<uint64_t> gNextMaterialId{1};

constexpr std::string_view kColor = "_Color";
constexpr std::string_view kEmission = "_EmissionColor";
constexpr std::string_view kMainTex = "_MainTex";

}  // namespace

Material::Material(std::string name, Vec4 color, Shading shading, BlendMode blend)
    : shading(shading),
      blend(blend),
      name_(std::move(name)),
      id_(gNextMaterialId++),
      color_(color) {}

MaterialPtr Material::Create(std::string name, Vec4 color, Shading shading, BlendMode blend) {
  return std::make_shared<Material>(std::move(name), color, shading, blend);
}

// The constructor gives the new id, and the texture is shared, not duplicated. The rest is copied
// by hand, so a field added to Material needs a line here.
MaterialPtr Material::Clone() const {
  auto m = std::make_shared<Material>(name_, color_, shading, blend);
  m->emission_ = emission_;
  m->mainTexture_ = mainTexture_;
  m->offset_ = offset_;
  m->scale_ = scale_;
  m->vertexColors = vertexColors;
  m->doubleSided = doubleSided;
  m->fog = fog;
  return m;
}

bool Material::Known(std::string_view property, std::string_view expected) const {
  if (property == expected) return true;
  // Bit per kind of call, so a loop that keeps passing a bad name logs once.
  uint32_t bit = expected == kMainTex ? 1u : 2u;
  // Texture, offset and scale calls share one bit: after a bad name in SetTexture, another bad
  // name in SetTextureScale is refused without a line.
  if (!(loggedUnknown_ & bit)) {
    loggedUnknown_ |= bit;
    Log::Error("Material \"{}\" has no property \"{}\"", name_, property);
  }
  return false;
}

void Material::SetColor(std::string_view property, Vec4 color) {
  if (property == kEmission) {
    // Emission keeps no alpha; GetColor gives 1 in its place.
    emission_ = Vec3(color);
    return;
  }
  if (Known(property, kColor)) color_ = color;
}

Vec4 Material::GetColor(std::string_view property) const {
  if (property == kEmission) return Vec4(emission_, 1.0f);
  return Known(property, kColor) ? color_ : Vec4(0.0f);
}

void Material::SetTexture(std::string_view property, TexturePtr texture) {
  if (Known(property, kMainTex)) mainTexture_ = std::move(texture);
}

TexturePtr Material::GetTexture(std::string_view property) const {
  return Known(property, kMainTex) ? mainTexture_ : nullptr;
}

void Material::SetTextureOffset(std::string_view property, Vec2 offset) {
  if (Known(property, kMainTex)) offset_ = offset;
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
  return Known(property, kMainTex) ? offset_ : Vec2(0.0f);
}

void Material::SetTextureScale(std::string_view property, Vec2 scale) {
  if (Known(property, kMainTex)) scale_ = scale;
}

Vec2 Material::GetTextureScale(std::string_view property) const {
  return Known(property, kMainTex) ? scale_ : Vec2(1.0f);
}

}  // namespace sr
