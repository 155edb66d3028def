#pragma once
// The real address opener: SDL_OpenURL, which hands the address to the desktop's or phone's
// handler without a shell.

#include <string>

#include "platform/url_opener.h"

namespace sr {

class SdlUrlOpener : public UrlOpener {
 public:
  /// Opens `url` when UrlOpener::IsOpenable accepts it; otherwise, or when SDL fails, an error
  /// line and nothing is opened.
  void Open(const std::string& url) override;
};

}  // namespace sr
