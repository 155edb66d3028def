#pragma once
// The game's address opener: checks each address and hands the plain ones to the engine's
// AddressOpener (the system's browser or store app, or nothing headless).

#include <string>

#include "platform/url_opener.h"

namespace sr {

class AddressOpener;

class SystemUrlOpener : public UrlOpener {
 public:
  /// Opens through `system`, which must outlive it.
  explicit SystemUrlOpener(AddressOpener& system) : system_(system) {}

  /// Opens `url` when UrlOpener::IsOpenable accepts it; otherwise, or when the system fails,
  /// an error line and nothing is opened.
  void Open(const std::string& url) override;

 private:
  AddressOpener& system_;
};

}  // namespace sr
