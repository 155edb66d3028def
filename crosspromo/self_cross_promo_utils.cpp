/*
 * Maps list indexes to icon files in one data folder and turns those files into textures and
 * sprites. Stored bytes pass the same header check on both ways to a picture: the direct one from
 * LoadPNG to SpriteFromTex2d, and the one that hands them to TextureDecode. The only state is the
 * folder path, so objects made for the same folder are interchangeable.
 */
#include "crosspromo/self_cross_promo_utils.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace sr {
namespace {

// A view only: the span points into the caller's bytes and must not outlive them.
std::span<const uint8_t> Bytes(std::string_view bytes) {
  return std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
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
  // The check comes before decoding, so an image 513 pixels wide is refused without being
  // unpacked.
  if (std::string why = IconProblem(*bytes); !why.empty()) {
    Log::Error("SelfCrossPromo: icon {} {}", filePath.string(), why);
    return nullptr;
  }
  return Texture::FromPngBytes(Bytes(*bytes), filePath.string());
}

std::string SelfCrossPromoUtils::IconProblem(std::string_view bytes) {
  // The limits are inclusive: 1048576 bytes and 512 pixels a side still pass.
  if (bytes.size() > size_t(kMaxIconBytes))
    return fmt::format("is {} bytes; at most {} are read", bytes.size(), kMaxIconBytes);
  std::string why;
  const std::optional<ImageInfo> info = Texture::Probe(Bytes(bytes), &why);
  // Icons come from the network: only the two formats icons are served in reach the decoder.
  if (!info || info->format == ImageFormat::Other) return "is not a PNG or JPEG image";
  if (info->width <= 0 || info->height <= 0 || info->width > kMaxIconSide ||
      info->height > kMaxIconSide)
    return fmt::format("is {}x{} pixels; at most {} a side is shown", info->width, info->height,
                       kMaxIconSide);
  if (!info->complete) return "is cut off before the end of the image";
  return {};
}

TextureDecode SelfCrossPromoUtils::DecodeIcon(int index) const {
  const std::filesystem::path file = GetImagePath(index);
  if (!FileExists(file)) return {};
  std::optional<std::string> bytes = ReadFile(file, kMaxIconBytes);
  if (!bytes) return {};  // ReadFile said why
  if (std::string why = IconProblem(*bytes); !why.empty()) {
    Log::Error("SelfCrossPromo: icon {} {}", file.string(), why);
    return {};
  }
  // The bytes are moved into the decode, which goes on after this function has returned.
  return TextureDecode::Start(std::move(*bytes), file.string(), {.maxSide = kMaxIconSide});
}

std::uintmax_t SelfCrossPromoUtils::IconCacheBytes(int exceptIndex) const {
  std::uintmax_t total = 0;
  std::error_code ec;
  // A folder that cannot be opened yields no entries, so the total is 0.
  for (const auto& entry : std::filesystem::directory_iterator(dataFolder_, ec)) {
    const std::string name = entry.path().filename().string();
    // The descriptor and unrelated files in the folder do not count towards the icon limit.
    if (!name.starts_with(kImagePrefix) || !name.ends_with(kImageSuffix)) continue;
    if (entry.path() == GetImagePath(exceptIndex)) continue;
    const std::uintmax_t size = entry.file_size(ec);
    if (!ec) total += size;
  }
  return total;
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
  // Set before the texture moves into the sprite, after which the local pointer is empty.
  copy->mipmaps = false;
  return Sprite::Whole(std::move(copy), {0.5f, 0.5f}, kPixelsPerUnit);
}

// Decodes within the call, unlike DecodeIcon. A missing file passes silently through LoadPNG but
// is then logged by SpriteFromTex2d.
SpritePtr SelfCrossPromoUtils::GetSprite(int index) const {
  return SpriteFromTex2d(LoadPNG(GetImagePath(index)));
}

}  // namespace sr
