#pragma once
// Decodes image file bytes into a texture on a worker thread, so that a large image costs the
// frame nothing (an image of a few thousand pixels, quicker to decode than a thread is to
// start, is decoded at once). Start one, keep the handle and poll IsDone() once a frame:
//
//   auto decode = sr::TextureDecode::Start(std::move(bytes), "icon", {.maxSide = 512});
//   ... each frame: if (decode.IsDone()) { if (TexturePtr tex = decode.Take()) use(tex); }
//
// Textures are plain CPU data until the renderer uploads them on the main thread, so one made
// on the worker is safe to hand over.

#include <future>
#include <string>

#include "engine/render/texture.h"

namespace sr {

/// What a decode accepts.
struct TextureDecodeLimits {
  /// Longest side in pixels; a larger image is refused from its header, before any decoding.
  int maxSide = 16384;
};

class TextureDecode {
 public:
  /// Starts decoding `bytes` (named `name` in error lines) and returns at once. The header is
  /// checked first: bytes that are not an image, or one past the limits, end at once with an
  /// error line.
  static TextureDecode Start(std::string bytes, std::string name,
                             const TextureDecodeLimits& limits = {});

  /// A handle with nothing to decode: done, and Take() gives null.
  TextureDecode() = default;
  /// Waits for a decode still running: a few milliseconds at the sizes callers allow.
  ~TextureDecode() = default;
  TextureDecode(TextureDecode&&) noexcept = default;
  TextureDecode& operator=(TextureDecode&&) noexcept = default;

  /// True once the decode has ended, either way. Cheap: poll it each frame.
  bool IsDone() const;
  /// The texture once done (null when the bytes were refused: the worker logged why); waits
  /// when called before IsDone(). Once only: later calls give null.
  TexturePtr Take();

 private:
  explicit TextureDecode(std::future<TexturePtr> result) : result_(std::move(result)) {}
  std::future<TexturePtr> result_;
};

}  // namespace sr
