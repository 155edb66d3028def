/*
 * Passes an address to SDL only after IsOpenable accepts it; both kinds of failure end in the log,
 * since callers get no result.
 */
#include "platform/url_opener_sdl.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace sr {

void SdlUrlOpener::Open(const std::string& url) {
  if (!IsOpenable(url)) {
    Log::Error("UrlOpener: refused to open \"{}\": not a plain http, https or market address", url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("UrlOpener: could not open \"{}\": {}", url, SDL_GetError());
  }
}

}  // namespace sr
