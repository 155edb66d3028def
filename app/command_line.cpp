#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

namespace sr {

std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options) {
  CLI::App cli{"Skyramp: a 3D stunt-driving game"};
  cli.set_help_flag("-h,--help", "Print this help and exit");
  cli.add_flag("--headless", options.headless, "Run without a window or sound (tests, servers)");
  cli.add_option("--data-dir", options.dataDir, "Folder for saved state, caches and the log");
  cli.add_option("--scene", options.scene, "Start in this scene (0 start-up, 1 menu, 2 gameplay)")
      ->check(CLI::Range(0, 2));
  cli.add_option("--frames", options.frames, "Quit after this many frames")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--scenario", options.scenario, "Run a scenario file against the real scenes")
      ->check(CLI::ExistingFile);
  cli.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file");
  cli.add_flag("--offline", options.offline, "Reach no outside network (tests, flights)");
  cli.add_flag("--developer", options.developer,
               "Developer tools in the scenes: frame rate, ad test screen, sample scene");
  cli.add_option("--screenshot-tour", options.screenshotTour,
                 "Walk the game offscreen, saving PNGs at 1280x720 and 2340x1080 here");
  cli.add_option("--tour-screen", options.tourScreens,
                 "Screen size of the tour, WxH (repeat for several; e.g. 2048x1536 tablet)")
      ->check([](const std::string& text) -> std::string {
        int w = 0, h = 0;
        char end = 0;
        if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 320 || h < 240 ||
            w > 8192 || h > 8192)
          return "expected WxH between 320x240 and 8192x8192";
        return {};
      });
  AddAutoplayOptions(cli, options.autoplay);

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "skyramp: " << e.what() << "\n\n" << cli.help();
    return 2;
  }
  return std::nullopt;
}

}  // namespace sr
