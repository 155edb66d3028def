#include "platform/url_opener.h"

#include <array>

namespace sr {

bool UrlOpener::IsOpenable(std::string_view url) {
  // mailto: for the crash report a player chooses to send by mail.
  static constexpr std::array<std::string_view, 4> kSchemes = {"https://", "http://", "market://",
                                                               "mailto:"};
  bool schemeOk = false;
  for (std::string_view scheme : kSchemes) {
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) schemeOk = true;
  }
  if (!schemeOk) return false;
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f) return false;
  }
  return true;
}

}  // namespace sr
