// The command line: good values reach the options; a wrong one stops the game before it
// starts, with a short message that says what is expected.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace sr {
namespace {

// What one parse gave. An empty exit means the game may start; otherwise it holds the process exit
// code, 2 for a wrong value and 0 for help.
struct Parsed {
  std::optional<int> exit;
  AppOptions options;
  std::string err;
};

// Puts the program name in front, so tests list only the real arguments. The argv pointers refer
// to strings owned by args, which must not change after they are taken. No null pointer follows
// the last one, so the parser has to go by the count.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "skyramp");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  Parsed p;
  std::ostringstream out, err;
  p.exit = ParseCommandLine(int(argv.size()), argv.data(), p.options, out, err);
  p.err = err.str();
  return p;
}

// Several values are picked to slip past a careless parser. 4294968576 is 2^32 + 1280 and would
// wrap to a valid width of 1280 in 32 bits, 319 is one below the minimum, "1280x720x" has text
// after a good size, and the twenty nines do not fit in 64 bits.
TEST(CommandLine, AWrongValueStopsTheGameSayingWhatIsExpected) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the first line of the error
  } const cases[] = {
      {{"--data-dir", ""},
       "skyramp: --data-dir: the folder name is empty (leave --data-dir out for the usual one)"},
      {{"--tour-screen", "4294968576x720"},
       "skyramp: --tour-screen: expected WxH between 320x240 and 8192x8192"},
      {{"--tour-screen", "1280x720x"},
       "skyramp: --tour-screen: expected WxH between 320x240 and 8192x8192"},
      {{"--tour-screen", "319x720"},
       "skyramp: --tour-screen: expected WxH between 320x240 and 8192x8192"},
      {{"--frames", "-1"}, "skyramp: --frames: must be a whole number of frames, 0 or more"},
      {{"--frames", "1e9"}, "skyramp: --frames: must be a whole number of frames, 0 or more"},
      {{"--frames", "99999999999999999999"},
       "skyramp: --frames: must be a whole number of frames, 0 or more"},
      {{"--headless", "--screenshot", "out.png"},
       "skyramp: --screenshot needs a window and --headless has none; drop --headless "
       "(SDL_VIDEODRIVER=offscreen draws off screen where there is no display)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.exit, 2);
    // Only the first line is compared; if there is no line break, find returns npos and substr
    // yields the whole text.
    EXPECT_EQ(p.err.substr(0, p.err.find('\n')), c.message);
    EXPECT_LT(p.err.size(), 4000u) << "a message, not a wall of digits";
  }
}

TEST(CommandLine, GoodValuesReachTheOptions) {
  // --tour-screen may be repeated, and each use adds an entry in order. 8192x240 has the largest
  // width and the smallest height, so both limits are themselves allowed.
  const Parsed p = Parse({"--headless", "--data-dir", "/tmp/x", "--frames", "120", "--scene", "2",
                          "--tour-screen", "2048x1536", "--tour-screen", "8192x240"});
  EXPECT_EQ(p.exit, std::nullopt) << p.err;
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.dataDir, "/tmp/x");
  EXPECT_EQ(p.options.frames, 120);
  EXPECT_EQ(p.options.scene, 2);
  ASSERT_EQ(p.options.tourScreens.size(), 2u);
  const std::optional<TourScreen> tablet = ParseScreenSize(p.options.tourScreens[0]);
  ASSERT_TRUE(tablet);
  EXPECT_EQ(tablet->width, 2048);
  EXPECT_EQ(tablet->height, 1536);
  EXPECT_EQ(Parse({"--help"}).exit, 0);
}

}  // namespace
}  // namespace sr
