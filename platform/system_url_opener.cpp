/*
 * Passes an address to the engine's opener only after IsOpenable accepts it; refusals and failures
 * are logged, and the caller gets no result.
 */
#include "platform/system_url_opener.h"

#include "engine/core/log.h"
#include "engine/render/address_opener.h"

namespace sr {

void SystemUrlOpener::Open(const std::string& url) {
  if (!IsOpenable(url)) {
    Log::Error("UrlOpener: refused to open \"{}\": not a plain http, https or market address", url);
    return;
  }
  std::string error;
  if (!system_.Open(url, error)) Log::Error("UrlOpener: could not open \"{}\": {}", url, error);
}

}  // namespace sr
