/*
 * Turns the argument list into filled-in options or an exit code. Checks attached to the options
 * judge single values while CLI11 parses; a rule that spans two options is tested afterwards. The
 * number and screen-size readers are strict about the whole text, so trailing characters are
 * refused and not silently dropped.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

namespace sr {
namespace {

// A whole decimal number, all of `text`; nullopt otherwise (also beyond long long).
std::optional<long long> WholeNumber(std::string_view text) {
  // from_chars skips no spaces and takes no plus sign. "12x" stops at the x, so `at` falls short
  // of `end` and the text is refused; "-5" is accepted, so callers check the range themselves.
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TourScreen> ParseScreenSize(std::string_view text) {
  // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves "720x2" for
  // the height, which is no whole number.
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<long long> w = WholeNumber(text.substr(0, x));
  const std::optional<long long> h = WholeNumber(text.substr(x + 1));
  // The range is tested while the values are still long long, so the narrowing to int below cannot
  // overflow.
  if (!w || !h || *w < 320 || *w > 8192 || *h < 240 || *h > 8192) return std::nullopt;
  return TourScreen{int(*w), int(*h)};
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options,
                                    std::ostream& out, std::ostream& err) {
  CLI::App cli{"Skyramp: a 3D stunt-driving game"};
  cli.set_help_flag("-h,--help", "Print this help and exit");
  cli.add_flag("--headless", options.headless, "Run without a window or sound (tests, servers)");
  cli.add_option("--data-dir", options.dataDir, "Folder for saved state, caches and the log")
      ->check([](const std::string& text) -> std::string {
        // An empty name would quietly fall back to the player's own folder.
        return text.empty() ? "the folder name is empty (leave --data-dir out for the usual one)"
                            : "";
      });
  cli.add_option("--scene", options.scene, "Start in this scene (0 start-up, 1 menu, 2 gameplay)")
      ->check(CLI::Range(0, 2));
  cli.add_option("--frames", options.frames, "Quit after this many frames")
      ->check([](const std::string& text) -> std::string {
        // The check's empty string means accepted. A negative count is refused here, so an endless
        // run is asked for by leaving the option out.
        const std::optional<long long> n = WholeNumber(text);
        return n && *n >= 0 ? "" : "must be a whole number of frames, 0 or more";
      });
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
        return ParseScreenSize(text) ? "" : "expected WxH between 320x240 and 8192x8192";
      });
  // Has to come before the parse, or these options would be unknown to it.
  AddAutoplayOptions(cli, options.autoplay);

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "skyramp: " << e.what() << "\n\n" << cli.help();
    return 2;
  }
  // Tested after the parse because the two options may come in either order.
  if (!options.screenshot.empty() && options.headless) {
    err << "skyramp: --screenshot needs a window and --headless has none; drop --headless "
           "(SDL_VIDEODRIVER=offscreen draws off screen where there is no display)\n";
    return 2;
  }
  return std::nullopt;
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options) {
  return ParseCommandLine(argc, argv, options, std::cout, std::cerr);
}

}  // namespace sr
