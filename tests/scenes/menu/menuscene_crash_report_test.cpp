// The settings page's crash-report row in the real menu scene: "none" with no report; with
// one, it shows the report, offers to send it only where an address is configured, and
// deletes it.

#include <fmt/format.h>

#include "engine/storage/files.h"
#include "menus/crash_report_page.h"
#include "platform/crash_reports.h"
#include "platform/url_opener.h"
#include "tests/scenes/menu/menuscene_fixture.h"

namespace sr::testing {
namespace {

// Records each address it is asked to open and opens nothing, so a test can count the sends and
// read them.
struct Opened : UrlOpener {
  void Open(const std::string& url) override { urls.push_back(url); }
  std::vector<std::string> urls;
};

class MenuCrashReport : public MenuSceneFixture {
 protected:
  // The opener is provided before any test builds the menu.
  MenuCrashReport() {
    engine.Provide<UrlOpener>(&opener);
    store->SetInt(keys::kPrivacyPolicy, 1);
  }
  // A failed ASSERT here ends only this helper; the calling test goes on to its own checks.
  void OpenSettings() {
    ASSERT_TRUE(Press("Canvas/MainPanel/Settings"));
    engine.RunFrames(30);
  }
  Opened opener;
  const std::string row = "Canvas/SettingsPanel/Card/CrashReport/";
};

TEST_F(MenuCrashReport, WithNoReportTheRowSaysNone) {
  LoadMenu();
  OpenSettings();
  EXPECT_TRUE(Shown(row + "None"));
  EXPECT_FALSE(Shown(row + "Buttons"));
}

TEST_F(MenuCrashReport, AReportIsShownSentOnlyWhereConfiguredAndDeleted) {
  std::string report =
      "Skyramp crash report\nwhat: signal 11 (SIGSEGV, a bad memory access)\n"
      "backtrace:\n./skyramp(_ZN2sr8MainMenu6UpdateEv+0x2c)[0x55]\n";
  for (int i = 0; i < 30; ++i) report += fmt::format("line {}\n", i);
  // Written before the menu loads, so the row has a report to find when the settings open.
  const std::filesystem::path file = paths.dataFolder / "crash-1700000000.txt";
  ASSERT_TRUE(WriteFileAtomic(file, report));
  LoadMenu();
  OpenSettings();
  EXPECT_FALSE(Shown(row + "None"));
  EXPECT_TRUE(Shown(row + "Buttons/Show"));
  EXPECT_TRUE(Shown(row + "Buttons/Delete"));
  EXPECT_FALSE(Shown(row + "Buttons/Send")) << "the shipped settings name no address";

  ASSERT_TRUE(Press(row + "Buttons/Show"));
  EXPECT_TRUE(Shown("Canvas/CrashReportPanel"));
  const std::string shown = TextAt("Canvas/CrashReportPanel/Card/Report");
  // rfind with position 0 can match only at the very start, so this is a "starts with" check.
  EXPECT_EQ(shown.rfind("Skyramp crash report\nwhat: signal 11", 0), 0u) << shown;
  // The file holds the mangled _ZN2sr8MainMenu6UpdateEv; the page shows it demangled and keeps the
  // +0x2c offset.
  EXPECT_NE(shown.find("sr::MainMenu::Update()+0x2c"), std::string::npos) << "names made readable";
  EXPECT_NE(shown.find("The whole report is in " + file.string()), std::string::npos) << shown;
  EXPECT_FALSE(Shown("Canvas/CrashReportPanel/Card/Send"));
  EXPECT_TRUE(opener.urls.empty()) << "nothing is sent unless the player chooses";

  // With an address configured, the player may send it; only the start of it goes.
  CrashReportPage& page = *At("Canvas/SettingsPanel").GetComponent<CrashReportPage>();
  // Set on the live page, so the settings are closed and opened again before the row is expected
  // to offer Send.
  page.sendAddress = "mailto:crashes@oxbow17.example?body=";
  ASSERT_TRUE(Press("Canvas/CrashReportPanel/Card/Close"));
  ASSERT_TRUE(Press("Canvas/SettingsPanel/Card/Close"));
  OpenSettings();
  ASSERT_TRUE(Press(row + "Buttons/Send"));
  ASSERT_EQ(opener.urls.size(), 1u);
  // The text travels percent-encoded: a space becomes %20 and the line break after the first line
  // %0A.
  EXPECT_EQ(
      opener.urls[0].rfind("mailto:crashes@oxbow17.example?body=Skyramp%20crash%20report%0A", 0),
      0u)
      << opener.urls[0];
  EXPECT_TRUE(UrlOpener::IsOpenable(opener.urls[0]));

  // The row must fall back to "None" at once, without the settings being reopened.
  ASSERT_TRUE(Press(row + "Buttons/Delete"));
  EXPECT_FALSE(FileExists(file));
  EXPECT_TRUE(Shown(row + "None"));
  EXPECT_FALSE(Shown(row + "Buttons"));
}

}  // namespace
}  // namespace sr::testing
