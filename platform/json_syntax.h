#pragma once
// Where a JSON document stops being JSON, for error lines that let an author find the fault.

#include <string>
#include <string_view>

namespace sr {

/// Why `text` is not valid JSON, as "line L, column C: what was wrong"; empty when it is.
std::string JsonSyntaxError(std::string_view text);

/// " (line L, column C: ...)" when `text` is not valid JSON, else empty: for appending to an
/// error line that says the document was refused.
std::string JsonSyntaxNote(std::string_view text);

}  // namespace sr
