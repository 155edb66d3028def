#pragma once
// The game's command line (the browser page passes its options the same way).

#include <optional>

#include "app/app_options.h"

namespace sr {

/// Fills `options` from the arguments; an exit code when the process should end at once
/// (0 after --help, 2 with a message for a bad option), nullopt to run the game.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options);

}  // namespace sr
