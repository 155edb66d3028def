// Skyramp: command line and start-up.

#include "app/command_line.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
  sr::AppOptions options;
  if (std::optional<int> exit = sr::ParseCommandLine(argc, argv, options)) return *exit;
  return sr::RunGame(options);
}
