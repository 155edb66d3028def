/*
 * Runs the connection check against an HTTP server on the loopback address, so that online and
 * offline answers come from real requests without needing the internet. A test builds a checker
 * for one path, starts a check with a recording callback, and pumps the engine until the answer
 * has arrived. The answer carries both the verdict and the details of the request, and the tests
 * compare the two.
 */
#include "platform/internet_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/loopback_server.h"

namespace sr {
namespace {

using test::LoopbackServer;
using test::PumpUntil;

class InternetCheckTest : public ::testing::Test {
 protected:
  // Without a running server every check would come out offline, so the test stops here instead of
  // failing later for a misleading reason.
  void SetUp() override { ASSERT_TRUE(server.Running()); }
  // Each call replaces the previous checker and destroys it, so a reference from an earlier call
  // must not be used afterwards.
  InternetCheck& Check(const std::string& path, int expectedStatus = 0) {
    check = std::make_unique<InternetCheck>(
        InternetCheck::Options{server.Url(path), std::chrono::milliseconds(3000), expectedStatus});
    check->Install(engine);
    return *check;
  }
  struct Answer {
    bool online;
    InternetPing ping;
  };
  // The ping is copied into the answer, so it can be examined after the callback has returned.
  InternetCheck::Callback Record() {
    return [this](bool online, const InternetPing& ping) { answers.push_back({online, ping}); };
  }

  LoopbackServer server{[this](httplib::Server& s) {
    s.Get("/generate_204", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 204;
    });
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("fine", "text/plain");
    });
    s.Get("/down", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  }};
  // Atomic because the server's handler counts on another thread than the one on which the test
  // reads.
  std::atomic<int> hits{0};
  Engine engine;
  // Declared after the engine, so the checker is destroyed before the engine it was installed in.
  std::unique_ptr<InternetCheck> check;
  std::vector<Answer> answers;
};

TEST_F(InternetCheckTest, OneCallBackPerAcceptedRequestAndNoneForARequestDuringACheck) {
  InternetCheck& c = Check("/generate_204", 204);
  EXPECT_TRUE(c.CheckConnection(Record()));
  bool refusedCalled = false;
  // No frame has run since the first call, so that check is still open; this one is turned down
  // and its callback is dropped, not queued.
  EXPECT_FALSE(c.CheckConnection([&](bool, const InternetPing&) { refusedCalled = true; }));
  ASSERT_TRUE(PumpUntil(engine, [&] { return !answers.empty(); }));
  // The extra frames give a wrongly repeated or late callback the chance to show up before the
  // count is checked.
  engine.RunFrames(10);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(refusedCalled);
  EXPECT_TRUE(answers[0].online);
  EXPECT_EQ(answers[0].ping.statusCode, 204);
  EXPECT_TRUE(answers[0].ping.error.empty());
  EXPECT_EQ(answers[0].ping.address, server.Url("/generate_204"));
  EXPECT_EQ(hits.load(), 1) << "the refused request made no request";

  // Once answered, the next request is accepted again.
  EXPECT_TRUE(c.CheckConnection(Record()));
  ASSERT_TRUE(PumpUntil(engine, [&] { return answers.size() == 2; }));
  EXPECT_EQ(hits.load(), 2);
}

TEST_F(InternetCheckTest, CallBackMayStartTheNextCheck) {
  InternetCheck& c = Check("/generate_204");
  bool chained = false;
  // The checker must count itself as finished before it calls back, or the inner call would be
  // refused. Only the inner check records an answer, so the wait below ends when the second check
  // is done.
  ASSERT_TRUE(
      c.CheckConnection([&](bool, const InternetPing&) { chained = c.CheckConnection(Record()); }));
  ASSERT_TRUE(PumpUntil(engine, [&] { return !answers.empty(); }));
  EXPECT_TRUE(chained);
}

TEST_F(InternetCheckTest, OnlineOrOfflineByTheAnswer) {
  struct Row {
    const char* path;
    int expected;
    bool online;
  };
  // With 204 expected, the 200 from /ok counts as offline; with 0 no particular status is demanded
  // and the same 200 is online, yet 503 and 404 still are not.
  const Row rows[] = {
      {"/generate_204", 204, true}, {"/ok", 204, false},    {"/ok", 0, true},
      {"/down", 0, false},          {"/missing", 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    // An answer left from the previous row would end the wait at once and be judged in place of
    // the new one.
    answers.clear();
    Check(row.path, row.expected).CheckConnection(Record());
    ASSERT_TRUE(PumpUntil(engine, [&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].online, row.online);
    EXPECT_EQ(answers[0].ping.error.empty(), row.online);
  }
}

TEST_F(InternetCheckTest, NoServerMeansOffline) {
  // A port nothing listens on: the connection is refused at once.
  check = std::make_unique<InternetCheck>(
      InternetCheck::Options{"http://127.0.0.1:1/", std::chrono::milliseconds(2000), 0});
  check->Install(engine);
  check->CheckConnection(Record());
  ASSERT_TRUE(PumpUntil(engine, [&] { return !answers.empty(); }));
  EXPECT_FALSE(answers[0].online);
  // The status stays 0 because no HTTP reply ever came; the reason is in the error text instead.
  EXPECT_EQ(answers[0].ping.statusCode, 0);
  EXPECT_FALSE(answers[0].ping.error.empty());
  EXPECT_EQ(engine.Service<InternetCheck>(), check.get());
}

}  // namespace
}  // namespace sr
