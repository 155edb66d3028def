// Downloads under attack: the promotion's descriptor and icons come from a loopback server
// that drips forever, floods, announces a gigabyte, loops redirects, cuts the body off or
// serves something that is not an image. Each must leave the cache as it was, write the
// error line, and let every frame run while it goes on.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "crosspromo/self_cross_promotion_handler.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "tests/reliability/hostile_server.h"
#include "tests/support/crosspromo_test_util.h"

namespace sr {
namespace {

using namespace std::chrono_literals;
using test::DescriptorFile;
using test::HostileServer;
using test::IconFile;
using test::IconPng;
using test::PromoRun;
using Kind = HostileServer::Kind;

// Each answer waits for two frames after its request arrived: the first frames must end
// while the download is still in flight.
HostileServer::Route Misbehave(Kind kind, std::string body = {}, size_t cutAt = 0) {
  return {kind, 200, std::move(body), cutAt, 2};
}
HostileServer::Route Answer(std::string body) {
  return {Kind::Bytes, 200, std::move(body), 0, 2};
}

// Every file of a folder with its bytes (temporary files of a failed write would show here).
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadFile(entry.path()).value_or("<unreadable>");
  return files;
}

// A descriptor of `count` apps whose icons are /icons/<set>/<index>.
std::string Descriptor(const HostileServer& server, int version, int count, int iconSet) {
  std::string apps;
  for (int i = 0; i < count; ++i)
    apps += fmt::format(R"({}{{"AppTitle": "App {}", "IconUrl": "{}", "Id": "com.test.app{}"}})",
                        i ? ", " : "", i, server.Url(fmt::format("/icons/{}/{}", iconSet, i)), i);
  return fmt::format(R"({{"Version": {}, "AppsList-Android": [{}]}})", version, apps);
}

// Drives a promotion run frame by frame in step with the server's clock.
struct Driver {
  PromoRun& run;
  HostileServer& server;
  int frames = 0;

  void Frame() {
    run.engine.Frame(1.0f / 60.0f);
    server.Tick();
    ++frames;
    std::this_thread::sleep_for(1ms);  // let the worker and the server move
  }
  bool Busy() const { return run.engine.Routines().CountFor(run.handler) > 0; }
  // Frames until the handler's flow has ended; false if it outlasts `patience`.
  bool Finish(std::chrono::milliseconds patience = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    if (frames == 0) Frame();
    while (Busy()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
    }
    return true;
  }
};

class HostileDownloads : public ::testing::Test {
 protected:
  // What an earlier run left: a version-1 descriptor of two apps and their icons (set 1).
  void SeedCache(const std::filesystem::path& folder) {
    ASSERT_TRUE(WriteFileAtomic(DescriptorFile(folder), Descriptor(server, 1, 2, 1)));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(WriteFileAtomic(IconFile(folder, i), IconPng(i, 1)));
  }
  static void ShortLimits(SelfCrossPromotionHandler& h) {
    h.descriptorRequest.timeout = 1500ms;
    h.iconRequest.timeout = 1500ms;
  }
  // The window shows an app of icon set `iconSet`, from the cache.
  static void ExpectShowsIconSet(const PromoRun& run, int iconSet) {
    EXPECT_TRUE(run.image->Enabled());
    EXPECT_NEAR(test::SpritePixel(*run.image).g * 255.0f, float(iconSet), 0.01f);
    EXPECT_EQ(run.play->onClick.ListenerCount(), 1);
  }

  test::TempDir dir;
  HostileServer server;
  std::string descriptorUrl = server.Url("/descriptor");
};

TEST_F(HostileDownloads, DescriptorThatDripsForeverTimesOutWhileFramesKeepRunning) {
  SeedCache(dir.Path());
  server.Set("/descriptor", Misbehave(Kind::Drip));
  const auto cached = Snapshot(dir.Path());
  Log::Capture log;
  PromoRun run(dir.Path(), descriptorUrl, true, ShortLimits);
  Driver drive{run, server};

  // Each dripped byte waits for a frame that has run after the previous one: bytes arriving
  // means frames are advancing while the download is in flight.
  constexpr int kBytes = 20;
  drive.Frame();
  while (drive.Busy() && server.BytesSent("/descriptor") < kBytes) drive.Frame();
  ASSERT_GE(server.BytesSent("/descriptor"), kBytes);
  EXPECT_TRUE(drive.Busy()) << "the download is still in flight";
  EXPECT_GE(run.engine.GetTime().FrameCount(), kBytes);
  ExpectShowsIconSet(run, 1);  // the window is up from the cache meanwhile

  ASSERT_TRUE(drive.Finish());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SelfCrossPromo: WWW error: timed out after 1500 ms"));
  EXPECT_EQ(Snapshot(dir.Path()), cached);
  EXPECT_EQ(server.Hits("/descriptor"), 1) << "no retry in the same run";
}

TEST_F(HostileDownloads, HostileDescriptorLeavesTheCacheAsItWas) {
  const std::string newer = Descriptor(server, 9, 2, 2);
  struct Case {
    const char* what;
    HostileServer::Route route;
    const char* error;  // the text after "SelfCrossPromo: WWW error: "
  };
  const std::vector<Case> cases = {
      {"endless body", Misbehave(Kind::Flood), "response larger than 1048576 bytes"},
      {"a gigabyte announced", Misbehave(Kind::HugeDeclared), "response larger than 1048576 bytes"},
      {"redirect loop", Misbehave(Kind::RedirectLoop), "more than 5 redirects"},
      {"closed mid-body", Misbehave(Kind::CutOff, newer, newer.size() / 2), "transfer closed"},
      {"closed mid-chunk", Misbehave(Kind::CutOffChunked, newer, newer.size() / 2),
       "transfer closed"},
  };
  int run = 0;
  for (const Case& c : cases) {
    for (bool cachedBefore : {true, false}) {
      SCOPED_TRACE(fmt::format("{}, {}", c.what, cachedBefore ? "cache present" : "no cache"));
      test::TempDir folder;
      if (cachedBefore) SeedCache(folder.Path());
      // A path of its own per run, so the counts below are this run's.
      const std::string path = fmt::format("/descriptor{}", run++);
      server.Set(path, c.route);
      const auto before = Snapshot(folder.Path());
      Log::Capture log;
      PromoRun promo(folder.Path(), server.Url(path), true, ShortLimits);
      Driver drive{promo, server};
      drive.Frame();
      EXPECT_TRUE(drive.Busy()) << "the first frame ended before the download did";
      ASSERT_TRUE(drive.Finish());

      EXPECT_TRUE(test::HasError(log, {"SelfCrossPromo: WWW error: ", c.error}));
      EXPECT_EQ(Snapshot(folder.Path()), before);
      if (cachedBefore) {
        ExpectShowsIconSet(promo, 1);
      } else {
        EXPECT_EQ(promo.play->onClick.ListenerCount(), 0);
      }
      // The transfer stops at the cap, not at the end of what the server would send.
      EXPECT_LT(server.BytesSent(path), 16 << 20);
      if (c.route.kind == Kind::RedirectLoop) {
        EXPECT_EQ(server.Hits(path), 6);
      }
    }
  }
}

// A PNG whose header claims sides of 100000 pixels (the rest of the file is missing).
std::string GiantPngHeader() {
  std::string png = IconPng(0, 2);
  auto put = [&png](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + size_t(i)] = char((v >> (24 - 8 * i)) & 0xff);
  };
  put(16, 100000);  // IHDR width
  put(20, 100000);  // IHDR height
  return png.substr(0, 33);
}

TEST_F(HostileDownloads, HostileIconKeepsTheStoredIcon) {
  static constexpr const char* kKept = "; the stored icon stays";
  const std::string png = IconPng(0, 2);
  struct Case {
    const char* what;
    HostileServer::Route route;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"a web page", Answer("<html><body>Sorry</body></html>"), kKept},
      {"empty", Answer(""), kKept},
      {"truncated PNG", Answer(png.substr(0, png.size() / 2)), kKept},
      {"giant PNG header", Answer(GiantPngHeader()), kKept},
      {"513 pixels wide", Answer(test::SolidPng(0, 2, 200, 513, 4)),
       "is 513x4 pixels; at most 512"},
      {"endless body", Misbehave(Kind::Flood), "SelfCrossPromo: WWW error: response larger than"},
      {"redirect loop", Misbehave(Kind::RedirectLoop),
       "SelfCrossPromo: WWW error: more than 5 redirects"},
      {"closed mid-body", Misbehave(Kind::CutOff, png, png.size() / 2), "transfer closed"},
  };
  int version = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir folder;
    SeedCache(folder.Path());
    const int iconSet = version;
    const std::string doc = Descriptor(server, version++, 2, iconSet);
    server.Set("/descriptor", doc);
    server.Set(fmt::format("/icons/{}/0", iconSet), c.route);
    server.Set(fmt::format("/icons/{}/1", iconSet), IconPng(1, iconSet));
    Log::Capture log;
    PromoRun promo(folder.Path(), descriptorUrl, true, ShortLimits);
    Driver drive{promo, server};
    ASSERT_TRUE(drive.Finish());

    EXPECT_TRUE(test::HasError(log, {c.error}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SelfCrossPromo: Failded to load image"));
    // The newer list is taken; the bad icon keeps the stored one, the good one is replaced.
    const std::map<std::string, std::string> expected = {
        {"Oxbow17_SelfCrossPromo.json", doc},
        {"SelfCrossPromo_0.png", IconPng(0, 1)},
        {"SelfCrossPromo_1.png", IconPng(1, iconSet)},
    };
    EXPECT_EQ(Snapshot(folder.Path()), expected);
    // Whichever app is shown, its icon decodes.
    EXPECT_TRUE(promo.image->sprite);
  }
}

// A PNG of random pixels: it does not compress, so its size is close to w * h * 4 bytes.
std::string NoisePng(int w, int h) {
  std::mt19937 rng(uint32_t(w * 7919 + h));
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
  for (uint8_t& p : pixels) p = uint8_t(rng());
  return test::Png(w, h, pixels);
}

TEST_F(HostileDownloads, AListOfHundredsPromotesItsFirstAppsAndTheCacheStaysWithinItsLimit) {
  constexpr int kListed = 300;
  constexpr int kMax = SelfCrossPromoUtils::kMaxApps;
  const std::string icon = NoisePng(300, 300);
  ASSERT_LT(icon.size(), size_t(SelfCrossPromoUtils::kMaxIconBytes));
  server.Set("/descriptor", Descriptor(server, 1, kListed, 5));
  for (int i = 0; i < kMax + 8; ++i) server.Set(fmt::format("/icons/5/{}", i), icon);
  Log::Capture log;
  PromoRun promo(dir.Path(), descriptorUrl, true, ShortLimits);
  Driver drive{promo, server};
  ASSERT_TRUE(drive.Finish(60s));

  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           fmt::format("SelfCrossPromo: the list holds {} apps; the first {} are "
                                       "promoted",
                                       kListed, kMax)));
  EXPECT_EQ(promo.handler->_currentDesc->AppsCount, kMax);
  for (int i = 0; i < kMax + 8; ++i)
    EXPECT_EQ(server.Hits(fmt::format("/icons/5/{}", i)), i < kMax ? 1 : 0) << "icon " << i;
  std::uintmax_t stored = 0;
  int icons = 0;
  for (const auto& [name, bytes] : Snapshot(dir.Path()))
    if (name.starts_with("SelfCrossPromo_")) stored += bytes.size(), ++icons;
  EXPECT_LE(stored, SelfCrossPromoUtils::kMaxCacheBytes);
  EXPECT_EQ(icons, int(SelfCrossPromoUtils::kMaxCacheBytes / icon.size()));
  EXPECT_TRUE(test::HasError(log, {"would take the icon cache past", "; not stored"}));
}

TEST_F(HostileDownloads, BadIconOnTheFirstRunStaysAbsent) {
  server.Set("/descriptor", Descriptor(server, 1, 1, 7));
  server.Set("/icons/7/0", std::string("GIF89a not what we asked for"));
  Log::Capture log;
  PromoRun promo(dir.Path(), descriptorUrl, true, ShortLimits);
  Driver drive{promo, server};
  ASSERT_TRUE(drive.Finish());
  EXPECT_TRUE(test::HasError(log, {"SelfCrossPromo: icon", "not a PNG"}));
  EXPECT_EQ(Snapshot(dir.Path()).size(), 1u) << "the descriptor only";
  EXPECT_FALSE(promo.image->sprite);
  EXPECT_EQ(promo.play->onClick.ListenerCount(), 1) << "the buttons still work";
}

}  // namespace
}  // namespace sr
