#pragma once
// Handing an address to the system's browser or store app, without a shell. The app picks the
// backend with the window: SdlAddressOpener when the game has one, NullAddressOpener headless
// (tests, servers), where nothing outside the process may open.

#include <string>

namespace sr {

class AddressOpener {
 public:
  virtual ~AddressOpener() = default;
  /// Hands `address` over as it is (callers check and escape it first) and returns at once;
  /// false with the system's reason in `error` when it refused.
  virtual bool Open(const std::string& address, std::string& error) = 0;
};

/// Opens nothing and says so in an info line.
class NullAddressOpener final : public AddressOpener {
 public:
  bool Open(const std::string& address, std::string& error) override;
};

}  // namespace sr
