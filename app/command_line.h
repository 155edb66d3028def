#pragma once
// The game's command line: what each option takes, and the checks that turn a mistyped or
// hostile value into a clear message instead of a surprise.

#include <iosfwd>
#include <optional>
#include <string_view>

#include "app/app_options.h"
#include "app/screenshot_tour.h"

namespace sr {

/// Reads the command line into `options`. nullopt when the game should run; otherwise the
/// exit code to leave with: 0 after --help (printed to `out`), 2 for a command line that is
/// wrong (the reason and the help printed to `err`). The browser page passes its options the
/// same way.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options,
                                    std::ostream& out, std::ostream& err);
/// ParseCommandLine onto the standard output and error streams.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options);

/// "WxH" as a screen of the tour: two whole numbers, 320..8192 by 240..8192; nullopt for
/// anything else.
std::optional<TourScreen> ParseScreenSize(std::string_view text);

}  // namespace sr
