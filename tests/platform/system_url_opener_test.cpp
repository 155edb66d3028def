// The game's address opener: only plain addresses reach the system, and failures are said.

#include "platform/system_url_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/address_opener.h"

namespace sr {
namespace {

// The system's side, in process: takes every address it is given, or refuses all of them.
class SystemSide : public AddressOpener {
 public:
  bool Open(const std::string& address, std::string& error) override {
    // The address is recorded before the refusal is decided, so `given` also holds addresses that
    // were turned down here.
    given.push_back(address);
    if (refuse) error = "no handler for the scheme";
    return !refuse;
  }
  // What got past the opener's own check, in the order it arrived.
  std::vector<std::string> given;
  bool refuse = false;
};

TEST(SystemUrlOpener, HandsOnlyPlainAddressesToTheSystemAndSaysWhatItRefused) {
  SystemSide system;
  SystemUrlOpener opener(system);
  // The capture has to exist before the first Open(), because the checks below read the lines
  // logged during those calls.
  Log::Capture log;
  opener.Open("https://example.test/app?id=a%20b");
  opener.Open("file:///etc/passwd");
  opener.Open("https://a b");
  // Comparing the whole list shows two things at once: the file address and the one with a raw
  // space never arrived, and %20 was passed on without being decoded.
  EXPECT_EQ(system.given, std::vector<std::string>{"https://example.test/app?id=a%20b"});
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "UrlOpener: refused to open \"file:///etc/passwd\": not a plain "
                           "http, https or market address"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "UrlOpener: refused to open \"https://a b\": not a plain http, https "
                           "or market address"));

  // A market address passes the opener's check, so this failure comes from the system side, and
  // its error text must end up at the end of the log line.
  system.refuse = true;
  opener.Open("market://details?id=com.a");
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "UrlOpener: could not open \"market://details?id=com.a\": no handler "
                           "for the scheme"));
}

TEST(SystemUrlOpener, HeadlessOpensNothingAndSaysSoWithoutAnError) {
  NullAddressOpener system;
  SystemUrlOpener opener(system);
  Log::Capture log;
  opener.Open("https://example.test/");
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "Not opening \"https://example.test/\": no system browser headless"));
  // Having no browser is expected when headless, so a single error line fails the test and is
  // printed.
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace sr
