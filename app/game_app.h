#pragma once
// The game process: data folder, log, store, engine with its subsystems, scenes, main loop.

#include "app/app_options.h"

namespace sr {

/// Runs the game as the options say; returns the process exit code.
int RunGame(const AppOptions& options);

}  // namespace sr
