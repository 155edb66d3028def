#pragma once
// Escaping of values placed into web addresses.

#include <string>
#include <string_view>

namespace sr {

/// `value` percent-encoded for use as one query value (or path segment): every byte except
/// the unreserved A-Z a-z 0-9 - . _ ~ becomes %XX (upper-case hex), so spaces, quotes, "&",
/// "=", "#", "/" and non-ASCII bytes cannot change the address's structure.
std::string EscapeQueryValue(std::string_view value);

}  // namespace sr
