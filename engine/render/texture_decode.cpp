/*
 * Turns image bytes into a future of a texture. The header is probed on the calling thread;
 * refusals and small images come back as futures already filled, and larger images are decoded
 * through std::async. Polling and taking need not tell these cases apart.
 */
#include "engine/render/texture_decode.h"

#include <chrono>
#include <cstdint>
#include <span>

#include "engine/core/log.h"

namespace sr {
namespace {

// Images this small decode faster than a thread starts: they are done on the spot.
constexpr long long kInlinePixels = 64 * 64;

// The span borrows the string's storage, so the string must outlive its use.
std::span<const uint8_t> Bytes(const std::string& bytes) {
  return std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::future<TexturePtr> Ready(TexturePtr texture) {
  std::promise<TexturePtr> done;
  done.set_value(std::move(texture));
  return done.get_future();
}

}  // namespace

TextureDecode TextureDecode::Start(std::string bytes, std::string name,
                                   const TextureDecodeLimits& limits) {
  // The header is read here: it costs nothing, and a refused image needs no thread.
  std::string why;
  const std::optional<ImageInfo> info = Texture::Probe(Bytes(bytes), &why);
  if (!info) {
    Log::Error("Texture \"{}\": not a readable image ({})", name, why);
    return TextureDecode(Ready(nullptr));
  }
  if (info->width > limits.maxSide || info->height > limits.maxSide) {
    Log::Error("Texture \"{}\": {}x{} pixels; at most {} a side is decoded", name, info->width,
               info->height, limits.maxSide);
    return TextureDecode(Ready(nullptr));
  }
  // Widened before multiplying, since two large sides can overflow int. 64x64 is 4096 and is
  // decoded here; 64x65 is 4160 and goes to a thread.
  if (static_cast<long long>(info->width) * info->height <= kInlinePixels)
    return TextureDecode(Ready(Texture::FromPngBytes(Bytes(bytes), name)));
  // The lambda owns both strings. Without launch::async the work could be deferred until get(),
  // and IsDone() would not turn true by polling.
  return TextureDecode(
      std::async(std::launch::async, [bytes = std::move(bytes), name = std::move(name)] {
        return Texture::FromPngBytes(Bytes(bytes), name);
      }));
}

bool TextureDecode::IsDone() const {
  // A default handle, or one already taken from, has no valid future to wait on and counts as
  // done.
  return !result_.valid() || result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

TexturePtr TextureDecode::Take() {
  // get() leaves the future invalid, which is what makes a second call give null.
  return result_.valid() ? result_.get() : nullptr;
}

}  // namespace sr
