/*
 * Turns encoded images, raw pixels or one colour into textures whose CPU rows run bottom first,
 * and makes render targets without CPU pixels. Loading from a file reads the bytes, then goes
 * through the in-memory decoder. Sizes that come from callers or images are checked before the
 * constructor allocates. The loading and creating functions log a line and give null on bad input,
 * while the header probe logs nothing and reports through `why`.
 */
#include "engine/render/texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace sr {
namespace {

// Atomic, so textures constructed on different threads still get distinct ids.
std::atomic<uint64_t> gNextTextureId{1};
constexpr int kMaxSize = 16384;

}  // namespace

Texture::Texture(std::string name, int width, int height, TextureFormat format, bool renderTarget)
    : name_(std::move(name)),
      id_(gNextTextureId++),
      width_(width),
      height_(height),
      format_(format),
      renderTarget_(renderTarget) {
  // Sizes are not checked here: a negative one would turn into a huge size_t, so callers must
  // check first.
  if (!renderTarget) pixels_.assign(size_t(width) * size_t(height) * size_t(BytesPerPixel()), 0);
  if (renderTarget) mipmaps = false;
}

Texture::~Texture() = default;

std::optional<ImageInfo> Texture::Probe(std::span<const uint8_t> bytes, std::string* why) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static constexpr uint8_t kJpeg[] = {0xff, 0xd8, 0xff};
  // The last chunk of every PNG: length 0, "IEND", its CRC.
  static constexpr uint8_t kPngEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  static constexpr uint8_t kJpegEnd[] = {0xff, 0xd9};
  auto startsWith = [&](std::span<const uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
  };
  auto endsWith = [&](std::span<const uint8_t> suffix) {
    return bytes.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), bytes.end() - std::ptrdiff_t(suffix.size()));
  };
  int w = 0, h = 0, channels = 0;
  // stb takes the length as an int, so longer input is turned away before the cast.
  if (bytes.empty() || bytes.size() > size_t(INT32_MAX) ||
      !stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels)) {
    if (why) *why = bytes.empty() ? "no image data" : stbi_failure_reason();
    return std::nullopt;
  }
  ImageInfo info{.width = w, .height = h};
  if (startsWith(kPng)) {
    info.format = ImageFormat::Png;
    // The mark has to be the very last bytes, so a file with anything appended after it counts as
    // incomplete too.
    info.complete = endsWith(kPngEnd);
  } else if (startsWith(kJpeg)) {
    info.format = ImageFormat::Jpeg;
    info.complete = endsWith(kJpegEnd);
  } else {
    info.complete = true;  // formats without an end mark: the decoder has to tell
  }
  return info;
}

TexturePtr Texture::FromPngBytes(std::span<const uint8_t> bytes, std::string_view name) {
  if (bytes.empty()) {
    Log::Error("Texture \"{}\": no image data", name);
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb expand every image to RGBA, whatever the file holds, which the row size
  // below relies on.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("Texture \"{}\": not a readable image ({})", name, stbi_failure_reason());
    return nullptr;
  }
  if (w <= 0 || h <= 0 || w > kMaxSize || h > kMaxSize) {
    stbi_image_free(data);
    Log::Error("Texture \"{}\": image size {}x{} is outside 1..{}", name, w, h, kMaxSize);
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(std::string(name), w, h, TextureFormat::Rgba8, false);
  // stb gives the top row first; we keep the bottom row first.
  size_t row = size_t(w) * 4;
  // With h = 3, source row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
  for (int y = 0; y < h; ++y)
    std::memcpy(tex->pixels_.data() + size_t(h - 1 - y) * row, data + size_t(y) * row, row);
  stbi_image_free(data);
  return tex;
}

TexturePtr Texture::FromPngFile(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = ReadFile(path, kMaxFileBytes);
  if (!bytes) {
    Log::Error("Texture file {} cannot be read", path.string());
    return nullptr;
  }
  return FromPngBytes(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()),
                      path.string());
}

TexturePtr Texture::Create(int width, int height, TextureFormat format,
                           std::span<const uint8_t> pixels, std::string name) {
  if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) {
    Log::Error("Texture \"{}\": size {}x{} is outside 1..{}", name, width, height, kMaxSize);
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(std::move(name), width, height, format, false);
  if (!pixels.empty()) {
    // The size must match exactly: 2x2 takes 16 bytes as Rgba8 but 4 as Alpha8. The message uses
    // the texture's name because `name` has been moved from.
    if (pixels.size() != tex->pixels_.size()) {
      Log::Error("Texture \"{}\": {} bytes of pixels for {}x{}; expected {}", tex->name_,
                 pixels.size(), width, height, tex->pixels_.size());
      return nullptr;
    }
    std::memcpy(tex->pixels_.data(), pixels.data(), pixels.size());
  }
  return tex;
}

TexturePtr Texture::Solid(Vec4 color, std::string name) {
  auto tex = std::make_shared<Texture>(std::move(name), 1, 1, TextureFormat::Rgba8, false);
  for (int i = 0; i < 4; ++i) {
    float v = glm::clamp(color[i], 0.0f, 1.0f);
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5, then 128. The clamp keeps the result within a
    // byte.
    tex->pixels_[size_t(i)] = uint8_t(v * 255.0f + 0.5f);
  }
  tex->mipmaps = false;
  return tex;
}

TexturePtr Texture::CreateRenderTarget(int width, int height, std::string name) {
  if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) {
    Log::Error("Render target \"{}\": size {}x{} is outside 1..{}", name, width, height, kMaxSize);
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(std::move(name), width, height, TextureFormat::Rgba8, true);
  // Stops filtering at one edge from blending in the opposite edge.
  tex->wrap = TextureWrap::Clamp;
  return tex;
}

Vec4 Texture::GetPixel(int x, int y) const {
  // Render targets also give zero, as their pixel list is empty.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return Vec4(0.0f);
  // In a 4-wide Rgba8 texture, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  size_t i = (size_t(y) * size_t(width_) + size_t(x)) * size_t(BytesPerPixel());
  if (format_ == TextureFormat::Alpha8) return Vec4(1.0f, 1.0f, 1.0f, pixels_[i] / 255.0f);
  return Vec4(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]) / 255.0f;
}

}  // namespace sr
