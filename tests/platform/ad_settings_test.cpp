/*
 * Tests how the advertising settings are read from JSON, from the shipped file down to single bad
 * entries. Parsing never gives up as a whole: the result is a usable object in which whatever
 * could not be read keeps its default, and the log names the entry. The tests therefore check two
 * things together, the values that came back and the lines that were logged.
 */
#include "platform/ad_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "tests/support/log_lines.h"

namespace sr {
namespace {

using test::HasError;

TEST(AdSettings, ShippedFileLoadsCleanly) {
  Log::Capture log;
  AdSettings s =
      AdSettings::Load(std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets" / AdSettings::kFile);
  // Putting the text of the line into the failure message shows at once which entry of the shipped
  // file was refused.
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  EXPECT_FALSE(s.adMobAppId.empty());
  EXPECT_FALSE(s.videoAdsId.empty());
  // The test device id has 15 characters; a shorter one such as "12345" is refused, as the table
  // of bad entries below shows.
  EXPECT_EQ(s.adMobTestDevice.size(), 15u);
  EXPECT_EQ(s.remoteSettingsAddress, "settings/remote_settings.json");
  EXPECT_TRUE(s.internetCheckAddress.starts_with("https://"));
  EXPECT_GT(s.appLovin.videoSeconds, 0.0f);
}

TEST(AdSettings, ReadsEveryEntry) {
  // The four networks get different fill rates and currencies, so values read from the wrong
  // section would show up. The rates 0 and 1 are the two ends of the range, and a load time of 0
  // is valid too.
  AdSettings s = AdSettings::Parse(R"({
    "identifiers": {"chartboostId": "cb", "chartboostSignature": "sig", "adMobAppId": "app",
                    "adMobBanner": "ban", "adMobInterstitial": "int",
                    "adMobTestDevice": "123456789012345", "applovinSdkKey": "key",
                    "videoAdsId": "vid"},
    "banner": {"position": 1, "size": 4},
    "networks": {
      "chartboost": {"fillRate": 0.5, "loadSeconds": 2, "videoSeconds": 3, "failMessage": "x",
                     "rewardAmount": 7, "rewardCurrency": "gems"},
      "admob": {"fillRate": 1, "loadSeconds": 0, "videoSeconds": 0, "failMessage": "",
                "rewardAmount": 0, "rewardCurrency": "c"},
      "applovin": {"fillRate": 0, "loadSeconds": 1, "videoSeconds": 30, "failMessage": "y",
                   "rewardAmount": 10, "rewardCurrency": "coins"},
      "videoAds": {"fillRate": 0.25, "loadSeconds": 4, "videoSeconds": 15, "failMessage": "z",
                   "rewardAmount": 1, "rewardCurrency": "v"}},
    "internetCheck": {"address": "http://127.0.0.1:9/ping", "timeoutSeconds": 2,
                      "expectedStatus": 204},
    "remoteSettings": {"address": "https://example.test/r.json", "timeoutSeconds": 3},
    "seed": 99})",
                                   "ads.json");
  EXPECT_EQ(s.chartboostId, "cb");
  EXPECT_EQ(s.chartboostSignature, "sig");
  EXPECT_EQ(s.adMobAppId, "app");
  EXPECT_EQ(s.adMobBanner, "ban");
  EXPECT_EQ(s.adMobInterstitial, "int");
  EXPECT_EQ(s.adMobTestDevice, "123456789012345");
  EXPECT_EQ(s.applovinSdkKey, "key");
  EXPECT_EQ(s.videoAdsId, "vid");
  EXPECT_EQ(s.bannerPosition, 1);
  EXPECT_EQ(s.bannerSize, 4);
  EXPECT_FLOAT_EQ(s.chartboost.fillRate, 0.5f);
  EXPECT_EQ(s.chartboost.rewardCurrency, "gems");
  EXPECT_EQ(s.chartboost.rewardAmount, 7);
  EXPECT_FLOAT_EQ(s.adMob.loadSeconds, 0.0f);
  EXPECT_FLOAT_EQ(s.appLovin.videoSeconds, 30.0f);
  EXPECT_FLOAT_EQ(s.videoAds.fillRate, 0.25f);
  EXPECT_EQ(s.internetCheckAddress, "http://127.0.0.1:9/ping");
  EXPECT_FLOAT_EQ(s.internetCheckTimeoutSeconds, 2.0f);
  EXPECT_EQ(s.internetCheckExpectedStatus, 204);
  EXPECT_EQ(s.remoteSettingsAddress, "https://example.test/r.json");
  // The seed is compared as an unsigned number, which is why a negative one counts as a bad entry.
  EXPECT_EQ(s.seed, 99u);
}

// Each row is parsed on its own and holds a wrong kind, a number out of range, an unusable address
// or a broken outer shape. Entries are named by their dotted path, so a fill rate of 1.5 is
// reported as networks.admob.fillRate, while a section of the wrong kind is reported by its
// section name.
TEST(AdSettings, BadEntriesKeepTheirDefaultsWithALineNamingThem) {
  struct Row {
    const char* json;
    // An initializer_list does not own its elements. They live as long as the table because the
    // rows are initialised in place; a list assigned later would be left pointing at elements that
    // are gone.
    std::initializer_list<std::string_view> error;
  };
  const AdSettings defaults;
  const Row rows[] = {
      {R"({"banner": {"position": 7, "size": 0}})", {"ads.json", "banner.position"}},
      {R"({"banner": {"position": 0, "size": "big"}})", {"banner.size"}},
      {R"({"networks": {"admob": {"fillRate": 1.5}}})", {"networks.admob.fillRate"}},
      {R"({"networks": {"applovin": {"loadSeconds": -1}}})", {"networks.applovin.loadSeconds"}},
      {R"({"networks": "none"})", {"section \"networks\""}},
      {R"({"identifiers": {"adMobTestDevice": "12345"}})", {"identifiers.adMobTestDevice"}},
      {R"({"identifiers": {"videoAdsId": 42}})", {"identifiers.videoAdsId"}},
      {R"({"internetCheck": {"address": "file:///etc/passwd"}})", {"internetCheck.address"}},
      {R"({"remoteSettings": {"address": ""}})", {"remoteSettings.address"}},
      {R"({"seed": -3})", {"seed"}},
      {R"([1, 2])", {"ads.json", "not a JSON object"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    // A new capture for each row keeps an error logged for an earlier row from satisfying this
    // one.
    Log::Capture log;
    AdSettings s = AdSettings::Parse(row.json, "ads.json");
    EXPECT_TRUE(HasError(log, row.error));
    // The same fields are compared for all rows, not just the one at fault, so a bad entry that
    // disturbed another setting would be noticed too.
    EXPECT_EQ(s.bannerPosition, defaults.bannerPosition);
    EXPECT_EQ(s.bannerSize, defaults.bannerSize);
    EXPECT_FLOAT_EQ(s.adMob.fillRate, defaults.adMob.fillRate);
    EXPECT_FLOAT_EQ(s.appLovin.loadSeconds, defaults.appLovin.loadSeconds);
    EXPECT_EQ(s.adMobTestDevice, defaults.adMobTestDevice);
    EXPECT_EQ(s.videoAdsId, defaults.videoAdsId);
    EXPECT_EQ(s.internetCheckAddress, defaults.internetCheckAddress);
    EXPECT_EQ(s.remoteSettingsAddress, defaults.remoteSettingsAddress);
    EXPECT_EQ(s.seed, defaults.seed);
  }
}

TEST(AdSettings, MissingFileGivesDefaultsAndAnError) {
  Log::Capture log;
  // Loading a file that cannot be read still returns an object. Its app id is empty, whereas the
  // shipped file has one, so the id comes from the file and not from a built-in default.
  AdSettings s = AdSettings::Load("/nonexistent/ads.json");
  EXPECT_TRUE(HasError(log, {"/nonexistent/ads.json", "cannot read"}));
  EXPECT_TRUE(s.adMobAppId.empty());
}

}  // namespace
}  // namespace sr
