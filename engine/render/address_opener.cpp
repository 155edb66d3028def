/*
 * Logs the address in place of opening it.
 */
#include "engine/render/address_opener.h"

#include "engine/core/log.h"

namespace sr {

bool NullAddressOpener::Open(const std::string& address, std::string& /*error*/) {
  Log::Info("Not opening \"{}\": no system browser headless", address);
  // Not opening counts as success, so `error` stays untouched.
  return true;
}

}  // namespace sr
