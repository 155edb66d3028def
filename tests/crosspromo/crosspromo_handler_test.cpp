// The promotion flow against a loopback server: first download, the cache on later runs, the
// version rule, icon replacement, and failures that must leave the cache as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "crosspromo/self_cross_promotion_handler.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "tests/support/crosspromo_test_util.h"

namespace sr {
namespace {

using namespace std::chrono_literals;
using test::DescriptorFile;
using test::IconFile;
using test::IconPng;
using test::PromoRun;
using test::PromoServer;

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  // A map sorts by name, so two snapshots compare equal whatever order the folder is listed in. A
  // leftover temporary file appears as an extra entry, and a file that cannot be read keeps its
  // name with a marker instead of dropping out.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadFile(entry.path()).value_or("<unreadable>");
  return files;
}

// Each test serves a descriptor and icons, in some cases fills a cache folder first, lets a
// PromoRun go through the flow and then compares the folder, the request counts and the app on
// show. The icon set number appears in both the icon's address and its colour, which tells old
// icons from new ones.
class CrossPromoFlow : public ::testing::Test {
 protected:
  // What an earlier run would have left: the descriptor and every icon of `iconSet`.
  void SeedCache(const std::filesystem::path& folder, std::string_view version, int count,
                 int iconSet) {
    ASSERT_TRUE(
        WriteFileAtomic(DescriptorFile(folder), test::Descriptor(server, version, count, iconSet)));
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(WriteFileAtomic(IconFile(folder, i), IconPng(i, iconSet)));
  }
  // Serves a descriptor and its icons.
  std::string Publish(std::string_view version, int count, int iconSet) {
    // Returned to the caller so that the stored file can be compared byte for byte with what was
    // served.
    std::string doc = test::Descriptor(server, version, count, iconSet);
    server.Set("/descriptor", doc);
    test::ServeIcons(server, count, iconSet);
    return doc;
  }
  // Red channel: the index; green: the icon set.
  static void ExpectShows(const PromoRun& run, int iconSet) {
    // The app is picked at random, so the expected values are worked out from the pick. With app 2
    // of icon set 1, the id ends in app2, red is 12 and green is 1. A picture from one app beside
    // the link of another would fail.
    const int pick = run.handler->randomNumberofApps;
    EXPECT_EQ(run.handler->id, fmt::format("com.test.app{}", pick));
    EXPECT_TRUE(run.image->Enabled());
    const Vec4 pixel = test::SpritePixel(*run.image);
    EXPECT_NEAR(pixel.r * 255.0f, 10.0f + float(pick), 0.01f);
    EXPECT_NEAR(pixel.g * 255.0f, float(iconSet), 0.01f);
  }

  test::TempDir dir;
  PromoServer server;
  // Needs the server's address, so it has to be declared after the server.
  std::string descriptorUrl = server.Url("/descriptor");
};

TEST_F(CrossPromoFlow, FirstRunDownloadsCachesEveryIconOneAtATimeAndShowsOneApp) {
  const std::string doc = Publish("1", 3, 1);
  Log::Capture log;
  PromoRun run(dir.Path(), descriptorUrl);
  ASSERT_TRUE(run.Finish());

  EXPECT_EQ(test::FileBytes(DescriptorFile(dir.Path())), doc) << "stored exactly as downloaded";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(test::FileBytes(IconFile(dir.Path(), i)), IconPng(i, 1));
  // The descriptor and three icons make four files.
  EXPECT_EQ(Snapshot(dir.Path()).size(), 4u) << "no temporary files left behind";
  EXPECT_EQ(server.Hits("/descriptor"), 1) << "no second check in the first run";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(server.Hits(fmt::format("/icons/1/{}", i)), 1);
  EXPECT_EQ(server.MaxInFlight(), 1) << "one icon at a time";

  EXPECT_TRUE(log.Contains(LogLevel::Info, "SelfCrossPromo: Descriptor downloaded"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "SelfCrossPromo: First time file load"));
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "SelfCrossPromo: data path: " + DescriptorFile(dir.Path()).string()));
  for (const LogLine& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;

  ExpectShows(run, 1);
  // Both buttons lead to the store page of the app on show, so two presses open the same page
  // twice.
  EXPECT_TRUE(run.play->Click());
  EXPECT_TRUE(run.ok->Click());
  EXPECT_EQ(run.opener.opened, (std::vector<std::string>{PromoRun::StorePage(run.handler->id),
                                                         PromoRun::StorePage(run.handler->id)}));
}

TEST_F(CrossPromoFlow, LogOnOffKeepsTheInformationLinesQuiet) {
  Publish("1", 1, 1);
  Log::Capture log;
  PromoRun run(dir.Path(), descriptorUrl, true,
               [](SelfCrossPromotionHandler& h) { h.logOn = false; });
  ASSERT_TRUE(run.Finish());
  // No line at all is expected, since the run succeeds and has no errors to report. The file
  // checks below show that the work was still done.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(FileExists(DescriptorFile(dir.Path())));
  EXPECT_TRUE(FileExists(IconFile(dir.Path(), 0)));
}

TEST_F(CrossPromoFlow, LaterRunsWorkOfflineFromTheCache) {
  Publish("1", 3, 1);
  {
    // Kept in a block of its own, so the first run is gone before the next one starts.
    PromoRun first(dir.Path(), descriptorUrl);
    ASSERT_TRUE(first.Finish());
  }
  const auto cached = Snapshot(dir.Path());
  const int hits = server.TotalHits();

  Log::Capture log;
  PromoRun offline(dir.Path(), "http://127.0.0.1:1/descriptor");  // nothing listens there
  // Start and Finish are called separately here, so the window can be checked before the failed
  // download has been dealt with.
  offline.Start();
  ExpectShows(offline, 1);  // set up from the cache before any download
  ASSERT_TRUE(offline.Finish());
  EXPECT_TRUE(test::HasError(log, {"SelfCrossPromo: WWW error: "}));
  EXPECT_EQ(Snapshot(dir.Path()), cached);
  EXPECT_TRUE(offline.play->Click());
  EXPECT_EQ(offline.opener.opened,
            std::vector<std::string>{PromoRun::StorePage(offline.handler->id)});

  // A handler made later in the same run uses the cache only: no second check.
  Log::Capture again;
  PromoRun sameRun(dir.Path(), descriptorUrl, /*fresh=*/false);
  ASSERT_TRUE(sameRun.Finish());
  // The address is a working one this time, so an unchanged count means that no request was made,
  // not that one failed.
  EXPECT_EQ(server.TotalHits(), hits);
  ExpectShows(sameRun, 1);
  EXPECT_FALSE(test::HasError(again, {"SelfCrossPromo"}));
}

TEST_F(CrossPromoFlow, SameVersionChangesNothing) {
  SeedCache(dir.Path(), "3", 3, 1);
  // The same version written as text, but with fewer apps and another icon set. Taking over any
  // part of it would change the folder or the request count.
  server.Set("/descriptor", test::Descriptor(server, "\"3\"", 2, 2));
  test::ServeIcons(server, 2, 2);
  const auto cached = Snapshot(dir.Path());
  Log::Capture log;
  PromoRun run(dir.Path(), descriptorUrl);
  ASSERT_TRUE(run.Finish());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "SelfCrossPromo: Downloaded version is not new."));
  EXPECT_EQ(Snapshot(dir.Path()), cached);
  EXPECT_EQ(server.TotalHits(), 1) << "only the descriptor";
  ExpectShows(run, 1);
}

TEST_F(CrossPromoFlow, NewerShorterListDeletesSurplusIconsAndFetchesTheRestAgain) {
  // Five cached apps against three new ones: icons 3 and 4 have to go, while 0 to 2 have to be
  // fetched again although files with those names exist.
  SeedCache(dir.Path(), "1", 5, 1);
  const std::string doc = Publish("2", 3, 2);
  Log::Capture log;
  PromoRun run(dir.Path(), descriptorUrl);
  int sceneClicks = 0;
  run.play->onClick.AddListener([&] { ++sceneClicks; });  // the scene's own listener stays
  run.Start();
  // The old app is on show until the new list has been downloaded, so this must be checked before
  // Finish.
  ExpectShows(run, 1);  // first set-up, from the cache
  ASSERT_TRUE(run.Finish());

  EXPECT_EQ(test::FileBytes(DescriptorFile(dir.Path())), doc);
  EXPECT_FALSE(FileExists(IconFile(dir.Path(), 3)));
  EXPECT_FALSE(FileExists(IconFile(dir.Path(), 4)));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(test::FileBytes(IconFile(dir.Path(), i)), IconPng(i, 2));
    EXPECT_EQ(server.Hits(fmt::format("/icons/2/{}", i)), 1);
  }
  EXPECT_EQ(server.Hits("/descriptor"), 1);
  EXPECT_EQ(server.MaxInFlight(), 1);
  ExpectShows(run, 2);  // second set-up, from the new list

  // The second set-up replaced the store actions: one press, one page, the new app's.
  EXPECT_EQ(run.play->onClick.ListenerCount(), 2);
  EXPECT_EQ(run.ok->onClick.ListenerCount(), 1);
  EXPECT_TRUE(run.play->Click());
  EXPECT_EQ(run.opener.opened, std::vector<std::string>{PromoRun::StorePage(run.handler->id)});
  EXPECT_EQ(sceneClicks, 1);
  for (const LogLine& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

TEST_F(CrossPromoFlow, VersionGivenAsTextCountsOnlyWhenItIsAnInteger) {
  struct Case {
    const char* version;
    bool replaces;
  };
  // The cache holds version 6. "7" is read as 7 and replaces it; "7a" is read as 0, which is not
  // newer, so the cache stays.
  for (const Case& c : {Case{"\"7\"", true}, Case{"\"7a\"", false}}) {
    // Each case has its own folder, because the first one replaces what is in its cache.
    test::TempDir folder;
    SeedCache(folder.Path(), "6", 2, 1);
    const std::string doc = Publish(c.version, 2, 2);
    PromoRun run(folder.Path(), descriptorUrl);
    ASSERT_TRUE(run.Finish()) << c.version;
    // Comparing the result of == with the flag covers both outcomes: the new bytes must be there
    // in one case and absent in the other.
    EXPECT_EQ(test::FileBytes(DescriptorFile(folder.Path())) == doc, c.replaces) << c.version;
    EXPECT_EQ(test::FileBytes(IconFile(folder.Path(), 0)) == IconPng(0, 2), c.replaces)
        << c.version;
  }
}

TEST_F(CrossPromoFlow, IosOnlyDocumentGivesAnEmptyListAndLeavesTheWindowHidden) {
  // The braces are doubled because fmt::format would otherwise read them as placeholders. The icon
  // address is on the test server, so fetching it would raise the hit count checked below.
  const std::string doc =
      fmt::format(R"({{"Version": 1, "AppsList-iOS": [{{"Id": "ios.app", "IconUrl": "{}"}}]}})",
                  server.Url("/icons/9/0"));
  server.Set("/descriptor", doc);
  Log::Capture log;
  PromoRun run(dir.Path(), descriptorUrl);
  ASSERT_TRUE(run.Finish());
  // A valid descriptor is stored even when it lists nothing for this platform.
  EXPECT_EQ(test::FileBytes(DescriptorFile(dir.Path())), doc);
  EXPECT_EQ(run.handler->_currentDesc->AppsCount, 0);
  EXPECT_EQ(server.TotalHits(), 1) << "no icons";
  EXPECT_FALSE(run.window->ActiveSelf());
  EXPECT_FALSE(run.image->Enabled());
  EXPECT_EQ(run.play->onClick.ListenerCount(), 0);
  EXPECT_EQ(run.ok->onClick.ListenerCount(), 0);
  EXPECT_FALSE(test::HasError(log, {"SelfCrossPromo"}));
}

TEST_F(CrossPromoFlow, FailedDescriptorDownloadsLeaveTheCacheUntouched) {
  struct Case {
    const char* what;
    PromoServer::Route route;
    const char* error;
  };
  // The held route keeps its answer back until the time limit ends the request. The oversized body
  // is (1 << 20) + 1 = 1,048,577 bytes, one more than 1 MiB.
  const std::vector<Case> cases = {
      {"404", {404, "gone"}, "SelfCrossPromo: WWW error: HTTP 404"},
      {"time-out", {200, "{}", /*hold=*/true}, "SelfCrossPromo: WWW error: timed out"},
      {"oversized", {200, std::string((1 << 20) + 1, ' ')}, "SelfCrossPromo: WWW error: response"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir folder;
    SeedCache(folder.Path(), "1", 2, 1);
    server.Set("/descriptor", c.route);
    const auto cached = Snapshot(folder.Path());
    Log::Capture log;
    PromoRun run(folder.Path(), descriptorUrl, true, [](SelfCrossPromotionHandler& h) {
      // A limit of 300 ms keeps the held case short.
      h.descriptorRequest.timeout = std::chrono::milliseconds(300);
    });
    ASSERT_TRUE(run.Finish());
    EXPECT_TRUE(test::HasError(log, {c.error}));
    EXPECT_EQ(Snapshot(folder.Path()), cached);
    // The cached app is still offered after the failed update.
    ExpectShows(run, 1);

    // With no cache at all, nothing is written either.
    test::TempDir empty;
    PromoRun first(empty.Path(), descriptorUrl, true, [](SelfCrossPromotionHandler& h) {
      h.descriptorRequest.timeout = std::chrono::milliseconds(300);
    });
    ASSERT_TRUE(first.Finish());
    EXPECT_TRUE(Snapshot(empty.Path()).empty());
    // Without a cache or a download there is no app to link to, so the button gets no action.
    EXPECT_EQ(first.play->onClick.ListenerCount(), 0);
  }
}

TEST_F(CrossPromoFlow, DownloadedDescriptorThatDoesNotParseChangesNothing) {
  SeedCache(dir.Path(), "1", 2, 1);
  // The text breaks off inside the list. Its version 9 is higher than the cached 1, yet it must
  // not count, because the document as a whole does not parse.
  server.Set("/descriptor", std::string(R"({"Version": 9, "AppsList-Android": [)"));
  const auto cached = Snapshot(dir.Path());
  Log::Capture log;
  PromoRun run(dir.Path(), descriptorUrl);
  ASSERT_TRUE(run.Finish());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SelfCrossPromo: Json parse error"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "SelfCrossPromo: Error parsing downloaded descriptor file"));
  EXPECT_EQ(Snapshot(dir.Path()), cached);
}

TEST_F(CrossPromoFlow, DamagedStoredDescriptorIsDownloadedAgain) {
  // The damaged file claims version 4 and the server offers 1. Under the version rule 1 would not
  // replace 4, so the download is kept only if an unreadable descriptor is treated as no cache at
  // all.
  ASSERT_TRUE(WriteFileAtomic(DescriptorFile(dir.Path()), R"({"Version": 4, "AppsList-And)"));
  // An icon of set 1 under a name the new list also uses; it has to be overwritten with set 2.
  ASSERT_TRUE(WriteFileAtomic(IconFile(dir.Path(), 0), IconPng(0, 1)));  // of unknown origin
  const std::string doc = Publish("1", 2, 2);
  {
    Log::Capture log;
    PromoRun run(dir.Path(), descriptorUrl);
    ASSERT_TRUE(run.Finish());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SelfCrossPromo: Json parse error"));
    EXPECT_TRUE(test::HasError(log, {"SelfCrossPromo: stored descriptor", "unreadable"}));
    EXPECT_FALSE(log.Contains("SelfCrossPromo: desciptor is NULL"));
    EXPECT_EQ(test::FileBytes(DescriptorFile(dir.Path())), doc);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(test::FileBytes(IconFile(dir.Path(), i)), IconPng(i, 2));
    ExpectShows(run, 2);
  }
  // The next run reads the mended cache and checks for updates as usual.
  Log::Capture log;
  PromoRun next(dir.Path(), descriptorUrl);
  ASSERT_TRUE(next.Finish());
  EXPECT_FALSE(test::HasError(log, {"SelfCrossPromo"}));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "SelfCrossPromo: Downloaded version is not new."));
  // One request for each of the two runs: the repair in the first and the usual check in the
  // second.
  EXPECT_EQ(server.Hits("/descriptor"), 2);
  ExpectShows(next, 2);
}

TEST_F(CrossPromoFlow, FailedIconLeavesThatAppWithoutAnImageButTheButtonsWork) {
  Publish("1", 3, 1);
  // Set after Publish, so that it replaces the good route of this one icon.
  server.Set("/icons/1/1", PromoServer::Route{404, "gone"});
  {
    Log::Capture log;
    PromoRun first(dir.Path(), descriptorUrl);
    ASSERT_TRUE(first.Finish());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SelfCrossPromo: WWW error: HTTP 404"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SelfCrossPromo: Failded to load image"));
    EXPECT_FALSE(FileExists(IconFile(dir.Path(), 1)));
    // Icons are fetched in order, so icon 2 arriving shows that the failure of icon 1 did not end
    // the loop.
    EXPECT_TRUE(FileExists(IconFile(dir.Path(), 2))) << "the other icons still come";
  }
  // Later starts in the same run, until app 1 comes up.
  for (uint32_t seed = 0; seed < 50; ++seed) {
    Log::Capture log;
    PromoRun run(dir.Path(), descriptorUrl, /*fresh=*/false);
    run.random.seed(seed);
    ASSERT_TRUE(run.Finish());
    if (run.handler->randomNumberofApps != 1) continue;
    // The image stays switched on but has no sprite, and the store button still has to work.
    EXPECT_TRUE(run.image->Enabled());
    EXPECT_FALSE(run.image->sprite);
    EXPECT_TRUE(test::HasError(log, {"SelfCrossPromo: no texture"}));
    EXPECT_TRUE(run.ok->Click());
    EXPECT_EQ(run.opener.opened, std::vector<std::string>{PromoRun::StorePage("com.test.app1")});
    return;
  }
  // With an even pick among three apps, missing app 1 fifty times has a chance of about 2 in a
  // billion.
  FAIL() << "app 1 was never picked";
}

TEST_F(CrossPromoFlow, HandlerGoneMidDownloadStopsCleanlyAndWritesNoIcon) {
  Publish("1", 2, 1);
  // Holding the answer back keeps the download under way for as long as the test needs to remove
  // the handler.
  server.Set("/icons/1/0", PromoServer::Route{200, IconPng(0, 1), /*hold=*/true});
  PromoRun run(dir.Path(), descriptorUrl);
  run.Start();
  const auto deadline = std::chrono::steady_clock::now() + test::kPatience;
  // The flow moves on as frames are run, so the loop keeps stepping the engine while it waits for
  // the request to arrive. The deadline stops a request that never comes from hanging the test.
  while (server.Hits("/icons/1/0") == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
    run.engine.Frame(1.0f / 60.0f);
  }
  // Tells the two ways out of the loop apart: past the deadline without a request, the rest would
  // prove nothing.
  ASSERT_EQ(server.Hits("/icons/1/0"), 1);
  run.handler->GetObject().Destroy();  // the menu scene goes while the icon is on its way
  // One frame after Destroy is enough for the handler's routine to be gone, as the next line
  // requires.
  run.engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(run.engine.Routines().RunningCount(), 0);
  // A few more frames, so that a late answer would have time to write a file.
  run.engine.RunFrames(5);
  EXPECT_TRUE(FileExists(DescriptorFile(dir.Path())));
  // The one file is the descriptor, which is stored before the icons are fetched.
  EXPECT_EQ(Snapshot(dir.Path()).size(), 1u) << "no icon, no temporary file";
  // Icons are requested one after another, so the second must never be asked for once the handler
  // has gone during the first.
  EXPECT_EQ(server.Hits("/icons/1/1"), 0);
}

}  // namespace
}  // namespace sr
