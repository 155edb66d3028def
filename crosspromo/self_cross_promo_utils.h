#pragma once
// Where the cross-promotion keeps its files, and stored icons turned into UI images. Every
// path lies in the app's data folder given at construction (the game's --data-dir folder in
// play, a scratch folder in tests).

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"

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
  /// Largest icon side decoded, in pixels; bigger images are refused before decoding, so a
  /// small download cannot unpack into gigabytes.
  static constexpr int kMaxIconSide = 4096;
  /// Largest icon file read, in bytes (the download cap).
  static constexpr int kMaxIconBytes = 4 << 20;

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
  /// Why `bytes` cannot serve as an icon (not PNG or JPEG, over the limits above, or not
  /// decodable), or empty when they can. Decodes the whole image, so that a downloaded icon
  /// is only stored when LoadPNG will read it.
  static std::string IconProblem(std::string_view bytes);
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
