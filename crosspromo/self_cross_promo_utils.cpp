#include "crosspromo/self_cross_promo_utils.h"

#include <fmt/format.h>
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

// What the header alone says against showing these bytes as an icon, or empty.
std::string HeaderProblem(std::string_view bytes) {
  using Utils = SelfCrossPromoUtils;
  if (!IsPngOrJpeg(bytes)) return "is not a PNG or JPEG image";
  if (bytes.size() > size_t(Utils::kMaxIconBytes))
    return fmt::format("is {} bytes; at most {} are read", bytes.size(), Utils::kMaxIconBytes);
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, int(bytes.size()), &width, &height, &channels))
    return fmt::format("is not a readable image ({})", stbi_failure_reason());
  if (width <= 0 || height <= 0 || width > Utils::kMaxIconSide || height > Utils::kMaxIconSide)
    return fmt::format("is {}x{} pixels; at most {} a side is shown", width, height,
                       Utils::kMaxIconSide);
  return {};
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
  std::optional<std::string> bytes = ReadFile(filePath, kMaxIconBytes);
  if (!bytes) return nullptr;  // ReadFile said why
  if (std::string why = HeaderProblem(*bytes); !why.empty()) {
    Log::Error("SelfCrossPromo: icon {} {}", filePath.string(), why);
    return nullptr;
  }
  auto span =
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  return Texture::FromPngBytes(span, filePath.string());
}

std::string SelfCrossPromoUtils::IconProblem(std::string_view bytes) {
  if (std::string why = HeaderProblem(bytes); !why.empty()) return why;
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          int(bytes.size()), &width, &height, &channels, 4);
  if (!pixels) return fmt::format("is not a readable image ({})", stbi_failure_reason());
  stbi_image_free(pixels);
  return {};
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
