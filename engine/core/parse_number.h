#pragma once
// Decimal numbers from text, the way std::from_chars reads them: no leading whitespace or
// '+', the whole text must be the number, out-of-range values are refused. Independent of
// the locale.

#include <optional>
#include <string_view>

namespace sr {

/// The double written in `text` ("12", "-0.5", "1e3"); nullopt when it is not exactly one.
std::optional<double> ParseDouble(std::string_view text);

/// ParseDouble over strtod, for standard libraries without from_chars for doubles (the
/// browser toolchain's libc++ 13). Always built, so it is tested beside from_chars.
std::optional<double> ParseDoubleWithStrtod(std::string_view text);

}  // namespace sr
