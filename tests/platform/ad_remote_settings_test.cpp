/*
 * Tests a set of key and value settings that comes from a JSON document, either a local file under
 * the assets directory or a download. Local fetches are finished when the call returns, while web
 * fetches need the object installed in an engine that is then pumped until the state leaves
 * Fetching. The values used at each stage are deliberately different numbers, so reading one key
 * shows whether the default, the cache or the new document supplied it.
 */
#include "platform/remote_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

using test::LoopbackServer;
using test::PumpUntil;

RemoteSettings::Options Options(std::string address, std::filesystem::path assetsDir = {},
                                std::filesystem::path cacheFile = {}) {
  RemoteSettings::Options o;
  o.address = std::move(address);
  o.assetsDir = std::move(assetsDir);
  o.cacheFile = std::move(cacheFile);
  return o;
}

TEST(RemoteSettings, ShippedLocalDocumentHoldsTheAdKeys) {
  RemoteSettings r(Options("settings/remote_settings.json",
                           std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets"));
  r.Fetch();
  EXPECT_EQ(r.GetState(), RemoteSettings::State::Fetched);
  for (const char* key :
       {"AdPriority0", "AdPriority1", "AdPriority2", "AdPriority3", "AdPriority4", "CB_promotion"})
    EXPECT_TRUE(r.HasKey(key)) << key;
  EXPECT_EQ(r.GetInt("AdPriority3", -1), 3);
}

TEST(RemoteSettings, AbsentOrWrongKindGivesTheCallersDefault) {
  RemoteSettings r({});
  // Handing the document over directly needs neither a file nor a fetch; the name given with it
  // reappears in the error lines.
  ASSERT_TRUE(r.SetDocument(
      R"({"n": 3, "f": 1.5, "s": "2", "t": true, "one": 1, "two": 2, "big": 9999999999})", "doc"));
  Log::Capture log;
  EXPECT_EQ(r.GetInt("n", 0), 3);
  EXPECT_EQ(r.GetInt("absent", 7), 7);
  // This has to come before the reads of wrong kinds below, because those do log errors.
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << "absent keys are no error";
  // Nothing is converted: 1.5 is not cut to 1, the string "2" is not parsed, and 9999999999 does
  // not fit a 32-bit int, whose largest value is 2147483647. Each gives the caller's 7.
  EXPECT_EQ(r.GetInt("f", 7), 7);
  EXPECT_EQ(r.GetInt("s", 7), 7);
  EXPECT_EQ(r.GetInt("big", 7), 7);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "RemoteSettings: doc: \"s\" must be an integer; using 7"));
  EXPECT_TRUE(r.GetBool("t", false));
  EXPECT_TRUE(r.GetBool("one", false));
  EXPECT_TRUE(r.GetBool("two", true)) << "2 is no flag: the default";
  EXPECT_FALSE(r.GetBool("absent", false));
}

TEST(RemoteSettings, FetchesOncePerStart) {
  test::TempDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir.Path(), "r.json", R"({"AdPriority0": 2})"));
  RemoteSettings r(Options("r.json", dir.Path()));
  int updates = 0;
  r.onUpdated.AddListener([&] { ++updates; });
  r.Fetch();
  // The file changes between the two fetches, so a second read would turn the value from 2 into 1
  // and notify the listener again.
  ASSERT_TRUE(WriteFileAtomic(dir.Path(), "r.json", R"({"AdPriority0": 1})"));
  r.Fetch();
  EXPECT_EQ(r.GetInt("AdPriority0", 0), 2);
  EXPECT_EQ(updates, 1);
}

TEST(RemoteSettings, BadLocalDocumentsLeaveTheDefaultsWithAnError) {
  test::TempDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir.Path(), "bad.json", "[1, 2"));
  struct Row {
    const char* address;
    const char* error;
  };
  const Row rows[] = {{"bad.json", "is not a JSON object"},
                      {"missing.json", "cannot read \"missing.json\""},
                      {"../escape.json", "cannot read \"../escape.json\""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    // The capture begins before the object is made and is new for each row, so an error from one
    // row cannot pass for that of the next.
    Log::Capture log;
    RemoteSettings r(Options(row.address, dir.Path()));
    r.Fetch();
    EXPECT_EQ(r.GetState(), RemoteSettings::State::Failed);
    // After a failed fetch the object can still be read and gives the caller's default.
    EXPECT_EQ(r.GetInt("AdPriority0", 0), 0);
    bool found = false;
    for (const LogLine& line : log.Lines())
      found = found || line.text.find(row.error) != std::string::npos;
    EXPECT_TRUE(found);
  }
}

// Serves one good document and one failing address. The settings objects are locals of the tests,
// so they are destroyed before the engine and the server they work with.
class RemoteSettingsWeb : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Running()); }
  // The handler sends exactly this string, which lets a test compare the cache file with it byte
  // for byte.
  std::string body = R"({"AdPriority0": 3, "CB_promotion": true})";
  LoopbackServer server{[this](httplib::Server& s) {
    s.Get("/remote.json", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/json");
    });
    s.Get("/down", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  }};
  Engine engine;
  test::TempDir dir;
};

TEST_F(RemoteSettingsWeb, DownloadReplacesTheCachedValuesAndIsKeptForTheNextStart) {
  // The cache holds 1 and the server sends 3, so the value read tells which of them is in force.
  ASSERT_TRUE(WriteFileAtomic(dir.Path(), "cache.json", R"({"AdPriority0": 1})"));
  RemoteSettings r(Options(server.Url("/remote.json"), {}, dir / "cache.json"));
  r.Install(engine);
  r.Fetch();
  // A web fetch returns while the download is still open, and until it ends the reader sees the
  // cached values instead of defaults.
  EXPECT_EQ(r.GetState(), RemoteSettings::State::Fetching);
  EXPECT_EQ(r.GetInt("AdPriority0", 0), 1) << "the last run's values until the download ends";
  ASSERT_TRUE(PumpUntil(engine, [&] { return r.GetState() != RemoteSettings::State::Fetching; }));
  EXPECT_EQ(r.GetState(), RemoteSettings::State::Fetched);
  EXPECT_EQ(r.GetInt("AdPriority0", 0), 3);
  EXPECT_TRUE(r.GetBool("CB_promotion", false));
  // The cache receives the text as it was downloaded, not a rewritten form of the parsed values.
  EXPECT_EQ(ReadFile(dir / "cache.json"), body);
}

TEST_F(RemoteSettingsWeb, FailedDownloadKeepsTheCachedValues) {
  ASSERT_TRUE(WriteFileAtomic(dir.Path(), "cache.json", R"({"AdPriority0": 1})"));
  RemoteSettings r(Options(server.Url("/down"), {}, dir / "cache.json"));
  r.Install(engine);
  Log::Capture log;
  r.Fetch();
  ASSERT_TRUE(PumpUntil(engine, [&] { return r.GetState() != RemoteSettings::State::Fetching; }));
  EXPECT_EQ(r.GetState(), RemoteSettings::State::Failed);
  EXPECT_EQ(r.GetInt("AdPriority0", 0), 1);
  // The cache must outlive a failure: if the reply to a failed request were written over it, the
  // next start would lose the last good values.
  EXPECT_EQ(ReadFile(dir / "cache.json"), R"({"AdPriority0": 1})");
  // The line must be an Error and name the full address, so that the log shows which download
  // failed.
  bool found = false;
  for (const LogLine& line : log.Lines())
    found = found ||
            (line.level == LogLevel::Error &&
             line.text.find("download of " + server.Url("/down") + " failed") != std::string::npos);
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace sr
