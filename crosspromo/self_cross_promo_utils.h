#pragma once
// Where the cross-promotion keeps its files, and stored icons turned into UI images. Every
// path lies in the app's data folder given at construction (the game's --data-dir folder in
// play, a scratch folder in tests).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/texture_decode.h"

namespace sr {

class SelfCrossPromoUtils {
 public:
  /// The stored descriptor, exactly as downloaded.
  static constexpr std::string_view kSettingsFileName = "Oxbow17_SelfCrossPromo.json";
  /// Icon file names: prefix + list index (decimal, no padding) + suffix.
  static constexpr std::string_view kImagePrefix = "SelfCrossPromo_";
  static constexpr std::string_view kImageSuffix = ".png";
  /// Texture pixels per world unit of a promotion sprite.
  static constexpr float kPixelsPerUnit = 40.0f;
  /// Most apps promoted: a longer list is cut to its first ones, so that a small descriptor
  /// cannot fetch and store thousands of icons.
  static constexpr int kMaxApps = 32;
  /// Largest icon side, in pixels: the window shows icons smaller than this on any screen. A
  /// bigger image is refused from its header, before it is stored or decoded, so a small
  /// download cannot unpack into hundreds of megabytes.
  static constexpr int kMaxIconSide = 512;
  /// Largest icon file downloaded or read, in bytes.
  static constexpr int kMaxIconBytes = 1 << 20;
  /// Most bytes all stored icons together may take; an icon that would pass it is not stored.
  static constexpr std::uintmax_t kMaxCacheBytes = std::uintmax_t{8} << 20;

  /// `dataFolder`: the app's persistent data folder (must exist for writes to succeed).
  explicit SelfCrossPromoUtils(std::filesystem::path dataFolder);

  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  /// Full path of the descriptor file.
  std::filesystem::path GetSettingsFilePath() const;
  /// Whether the descriptor file exists.
  bool ConfigFileExists() const;
  /// Full path of icon file `index` (0-based).
  std::filesystem::path GetImagePath(int index) const;

  /// A texture decoded from the file's bytes (PNG or JPEG, at most kMaxIconSide a side), or
  /// null: silently when the file does not exist, with an error line naming it otherwise.
  static TexturePtr LoadPNG(const std::filesystem::path& filePath);
  /// Why `bytes` cannot serve as an icon (not PNG or JPEG, over the limits above, or cut off
  /// before the end of the file), or empty when they can. Reads the header and the end mark
  /// only, so checking a download costs no decoding.
  static std::string IconProblem(std::string_view bytes);
  /// Starts decoding the stored icon `index` off the main thread (see TextureDecode); an
  /// empty handle, whose Take() gives null, when the file is missing (silently) or not an
  /// icon (error line).
  TextureDecode DecodeIcon(int index) const;
  /// Bytes the stored icons take, leaving out icon `exceptIndex`.
  std::uintmax_t IconCacheBytes(int exceptIndex) const;
  /// A copy of `tex` (same size and pixel format, no mipmaps) as a sprite covering all of it,
  /// pivot at the centre, kPixelsPerUnit. Null plus an error line on any failure, including a
  /// null `tex`.
  static SpritePtr SpriteFromTex2d(const TexturePtr& tex);
  /// SpriteFromTex2d(LoadPNG(GetImagePath(index))).
  SpritePtr GetSprite(int index) const;

 private:
  std::filesystem::path dataFolder_;
};

}  // namespace sr
