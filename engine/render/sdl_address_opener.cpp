/*
 * Passes the address to SDL; `error` is written only when that call fails.
 */
#include "engine/render/sdl_address_opener.h"

#include <SDL.h>

namespace sr {

bool SdlAddressOpener::Open(const std::string& address, std::string& error) {
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

}  // namespace sr
