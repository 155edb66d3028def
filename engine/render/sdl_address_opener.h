#pragma once
// Opening addresses through SDL_OpenURL, which hands them to the desktop's or phone's handler
// without a shell. SDL types stay in the source file.

#include "engine/render/address_opener.h"

namespace sr {

class SdlAddressOpener final : public AddressOpener {
 public:
  bool Open(const std::string& address, std::string& error) override;
};

}  // namespace sr
