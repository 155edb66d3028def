/*
 * Covers the links that lead out of the menu: reading their settings from JSON, where a bad entry
 * falls back to its default, and building the addresses the menu buttons open. The settings tests
 * capture the log, because a fallback has to be reported as well as applied. The menu tests give
 * the engine a recording opener, so the addresses can be compared as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "menus/main_menu.h"
#include "menus/menu_settings.h"
#include "tests/menus/menus_fixture.h"
#include "tests/support/recording_url_opener.h"

namespace sr::testing {
namespace {

// Both fragments must stand in the same Error line; a file name in one line and a key in another
// do not count as a match.
bool HasErrorMentioning(const Log::Capture& log, std::string_view a, std::string_view b) {
  for (const LogLine& line : log.Lines())
    if (line.level == LogLevel::Error && line.text.find(a) != std::string::npos &&
        line.text.find(b) != std::string::npos)
      return true;
  return false;
}

TEST(MenuSettingsTest, TheShippedFileLoadsWithoutErrors) {
  Log::Capture log;
  MenuSettings s = MenuSettings::Load(std::string(SKYRAMP_SOURCE_DIR) + "/assets/" +
                                      std::string(MenuSettings::kFile));
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // that the address begins with this prefix.
  EXPECT_EQ(s.RateAddress().rfind("market://details?id=", 0), 0u);
  EXPECT_EQ(s.DeveloperAddress().rfind("https://play.google.com/store/apps/developer?id=", 0), 0u);
  EXPECT_TRUE(UrlOpener::IsOpenable(s.privacyPolicy));
}

TEST(MenuSettingsTest, BadEntriesKeepTheDefaultsAndSaySo) {
  const MenuSettings defaults;
  Log::Capture log;
  // A number in place of a string and two addresses with unwanted schemes are refused one by one;
  // the valid name and privacy address beside them are still taken over.
  MenuSettings s = MenuSettings::Parse(R"json({
      "applicationId": 12,
      "storeAppAddress": "file:///etc/passwd?",
      "developerPage": "javascript:alert(1)",
      "developerName": "Studio",
      "privacyPolicy": "https://studio.example/privacy"
})json",
                                       "menu.json");
  EXPECT_EQ(s.applicationId, defaults.applicationId);
  EXPECT_EQ(s.storeAppAddress, defaults.storeAppAddress);
  EXPECT_EQ(s.developerPage, defaults.developerPage);
  EXPECT_EQ(s.developerName, "Studio");
  EXPECT_EQ(s.privacyPolicy, "https://studio.example/privacy");
  EXPECT_TRUE(HasErrorMentioning(log, "menu.json", "\"applicationId\""));
  EXPECT_TRUE(HasErrorMentioning(log, "menu.json", "\"storeAppAddress\""));
  EXPECT_TRUE(HasErrorMentioning(log, "menu.json", "\"developerPage\""));

  // Without clearing, lines from the previous parse would stay in the capture and could satisfy
  // the checks that follow.
  log.Clear();
  s = MenuSettings::Parse("{not json", "broken.json");
  EXPECT_EQ(s.privacyPolicy, defaults.privacyPolicy);
  EXPECT_TRUE(HasErrorMentioning(log, "broken.json", "JSON"));

  log.Clear();
  s = MenuSettings::Load("/nonexistent/menu.json");
  EXPECT_EQ(s.applicationId, defaults.applicationId);
  EXPECT_TRUE(HasErrorMentioning(log, "/nonexistent/menu.json", "cannot read"));
}

class MenuLinksTest : public MenusFixture {
 protected:
  MenuLinksTest() {
    engine.Provide<UrlOpener>(&opener);
    menu = &Make("Menu").AddComponent<MainMenu>();
    menu->links.applicationId = "com.studio.game";
    menu->links.developerName = "Big & Small Studio";
    menu->links.privacyPolicy = "https://studio.example/privacy?lang=en";
  }
  test::RecordingUrlOpener opener;
  MainMenu* menu = nullptr;
};

// The spaces and the ampersand of the studio name become %20 and %26, since a bare & would end the
// id value and begin another parameter. The privacy address is already complete and passes through
// unchanged, query included.
TEST_F(MenuLinksTest, OpensStoreStudioAndPrivacyAddressesWithEscapedValues) {
  menu->RateUs();
  menu->MoreGame();
  menu->privacypolicybtn();
  EXPECT_EQ(opener.opened,
            (std::vector<std::string>{
                "market://details?id=com.studio.game",
                "https://play.google.com/store/apps/developer?id=Big%20%26%20Small%20Studio",
                "https://studio.example/privacy?lang=en"}));
}

TEST_F(MenuLinksTest, RefusesAnAddressThatIsNotWebOrStore) {
  // Setting the field directly bypasses the check made while parsing, so this exercises the one
  // made when the button is pressed.
  menu->links.privacyPolicy = "file:///home/user/secret";
  Log::Capture log;
  menu->privacypolicybtn();
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_TRUE(HasErrorMentioning(log, "refusing", "file:///home/user/secret"));
}

}  // namespace
}  // namespace sr::testing
