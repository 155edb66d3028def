#pragma once
// An image on the GPU and its CPU copy: 8-bit RGBA (or alpha-only for font atlases), row 0 at
// the bottom so texture coordinate (0, 0) is the bottom-left pixel. Decoded from PNG (or any
// format stb_image reads) with a clear error for bad data; render targets have no CPU pixels.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gpu_resource.h"

namespace sr {

enum class TextureFormat {
  Rgba8,   // 4 bytes per pixel
  Alpha8,  // 1 byte per pixel, sampled as white with that alpha
};

enum class TextureFilter { Nearest, Bilinear };

/// The kinds of image file the engine tells apart by their first bytes.
enum class ImageFormat { Png, Jpeg, Other };

/// What an image file's header says, read without decoding a pixel.
struct ImageInfo {
  ImageFormat format = ImageFormat::Other;
  int width = 0;
  int height = 0;
  /// The bytes end as a whole file of its format does (PNG: the IEND chunk; JPEG: the end of
  /// image marker); a file cut off in transfer does not.
  bool complete = false;
};
enum class TextureWrap { Repeat, Clamp };

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture {
 public:
  /// The header of image file bytes (any format FromPngBytes reads), without decoding: cheap
  /// enough to check a download before it is stored. nullopt, with the reason in `why` when
  /// given, for bytes that are not an image.
  static std::optional<ImageInfo> Probe(std::span<const uint8_t> bytes, std::string* why = nullptr);
  /// A texture decoded from image file bytes (PNG and the other formats stb_image reads);
  /// null plus an error line naming `name` and the reason when the bytes are not an image.
  static TexturePtr FromPngBytes(std::span<const uint8_t> bytes, std::string_view name = "bytes");
  /// Largest image file read, in bytes.
  static constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;
  /// FromPngBytes of a regular file of at most kMaxFileBytes; null plus an error line when it
  /// cannot be read.
  static TexturePtr FromPngFile(const std::filesystem::path& path);
  /// A texture of `width` x `height` (1..16384) with `pixels` rows bottom first (empty: all
  /// zero); null plus an error line for bad sizes.
  static TexturePtr Create(int width, int height, TextureFormat format = TextureFormat::Rgba8,
                           std::span<const uint8_t> pixels = {}, std::string name = "Texture");
  /// A 1x1 texture of one colour.
  static TexturePtr Solid(Vec4 color, std::string name = "Solid");
  /// A texture cameras render into (Camera::targetTexture); it has no CPU pixels.
  static TexturePtr CreateRenderTarget(int width, int height, std::string name = "RenderTarget");

  Texture(std::string name, int width, int height, TextureFormat format, bool renderTarget);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& Name() const { return name_; }
  uint64_t Id() const { return id_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Vec2 Size() const { return {float(width_), float(height_)}; }
  TextureFormat Format() const { return format_; }
  int BytesPerPixel() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }
  bool IsRenderTarget() const { return renderTarget_; }

  /// CPU pixels, rows bottom first (empty for render targets).
  std::span<const uint8_t> Pixels() const { return pixels_; }
  /// Writable pixels; call MarkChanged() after editing them.
  std::span<uint8_t> EditPixels() { return pixels_; }
  void MarkChanged() { ++version_; }
  /// Pixel (x from the left, y from the bottom) as a colour; out of range gives zero.
  Vec4 GetPixel(int x, int y) const;
  uint64_t Version() const { return version_; }

  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrap = TextureWrap::Repeat;
  /// Builds mipmaps on upload (off for atlases and render targets).
  bool mipmaps = true;

  GpuResource* Gpu() const { return gpu_.get(); }
  void SetGpu(std::unique_ptr<GpuResource> gpu) const { gpu_ = std::move(gpu); }

 private:
  std::string name_;
  uint64_t id_;
  int width_;
  int height_;
  TextureFormat format_;
  bool renderTarget_;
  uint64_t version_ = 1;
  std::vector<uint8_t> pixels_;
  mutable std::unique_ptr<GpuResource> gpu_;
};

}  // namespace sr
