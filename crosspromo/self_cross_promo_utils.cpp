#include "crosspromo/self_cross_promo_utils.h"

#include <stb_image.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace sr {
namespace {

// Icons come from the network: only the two formats icons are served in reach the decoder.
bool IsPngOrJpeg(std::string_view bytes) {
  static constexpr std::string_view kPng = "\x89PNG\r\n\x1a\n";
  static constexpr std::string_view kJpeg = "\xff\xd8\xff";
  return bytes.starts_with(kPng) || bytes.starts_with(kJpeg);
}

}  // namespace

SelfCrossPromoUtils::SelfCrossPromoUtils(std::filesystem::path dataFolder)
    : dataFolder_(std::move(dataFolder)) {}

std::filesystem::path SelfCrossPromoUtils::GetSettingsFilePath() const {
  return dataFolder_ / kSettingsFileName;
}

bool SelfCrossPromoUtils::ConfigFileExists() const {
  return FileExists(GetSettingsFilePath());
}

std::filesystem::path SelfCrossPromoUtils::GetImagePath(int index) const {
  return dataFolder_ /
         (std::string(kImagePrefix) + std::to_string(index) + std::string(kImageSuffix));
}

TexturePtr SelfCrossPromoUtils::LoadPNG(const std::filesystem::path& filePath) {
  if (!FileExists(filePath)) return nullptr;
  std::optional<std::string> bytes = ReadFile(filePath);
  if (!bytes) return nullptr;  // ReadFile said why
  if (!IsPngOrJpeg(*bytes)) {
    Log::Error("SelfCrossPromo: icon {} is not a PNG or JPEG image", filePath.string());
    return nullptr;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
  int width = 0, height = 0, channels = 0;
  if (bytes->size() > size_t(kMaxIconBytes)) {
    Log::Error("SelfCrossPromo: icon {} is {} bytes; at most {} are read", filePath.string(),
               bytes->size(), kMaxIconBytes);
    return nullptr;
  }
  if (!stbi_info_from_memory(data, int(bytes->size()), &width, &height, &channels)) {
    Log::Error("SelfCrossPromo: icon {} is not a readable image ({})", filePath.string(),
               stbi_failure_reason());
    return nullptr;
  }
  if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide) {
    Log::Error("SelfCrossPromo: icon {} is {}x{} pixels; at most {} a side is shown",
               filePath.string(), width, height, kMaxIconSide);
    return nullptr;
  }
  auto span =
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  return Texture::FromPngBytes(span, filePath.string());
}

SpritePtr SelfCrossPromoUtils::SpriteFromTex2d(const TexturePtr& tex) {
  if (!tex) {
    Log::Error("SelfCrossPromo: no texture to make a sprite of (icon missing or unreadable)");
    return nullptr;
  }
  if (tex->IsRenderTarget()) {
    Log::Error("SelfCrossPromo: texture \"{}\" has no pixels to copy into a sprite", tex->Name());
    return nullptr;
  }
  TexturePtr copy =
      Texture::Create(tex->Width(), tex->Height(), tex->Format(), tex->Pixels(), tex->Name());
  if (!copy) return nullptr;  // Create said why
  copy->mipmaps = false;
  return Sprite::Whole(std::move(copy), {0.5f, 0.5f}, kPixelsPerUnit);
}

SpritePtr SelfCrossPromoUtils::GetSprite(int index) const {
  return SpriteFromTex2d(LoadPNG(GetImagePath(index)));
}

}  // namespace sr
