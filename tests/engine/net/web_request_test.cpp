/*
 * Runs WebRequest against a real HTTP server on loopback and checks what a caller can observe:
 * done, succeeded, status, error text and body. The fixture owns the server, and its routes
 * produce long, slow, cut off, endless or redirected answers. A test starts a request with Get,
 * polls until it is done and then reads the result; flags set by the server's handlers show
 * whether the connection was really closed. The offline tests flip a static switch that affects
 * later requests too, so they set it back at their end.
 */
#include "engine/net/web_request.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"

namespace sr {
namespace {

using namespace std::chrono_literals;

// Upper bound for anything that should happen "soon"; only reached when a test fails.
constexpr auto kPatience = 5s;

// Polls every millisecond. The condition is tested before the deadline, so one that comes true
// during the last sleep still counts as success.
bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Done covers failed, timed out and aborted requests as well, so callers still have to check
// Succeeded().
bool WaitDone(const WebRequest& request) {
  return WaitUntil([&] { return request.IsDone(); });
}

// Bytes 0..255 repeated, so NULs and high bytes travel too.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // The value depends on the position, so lost or swapped pieces show up in a comparison: a
  // missing 300-byte chunk shifts what follows by 300 % 256 = 44.
  for (size_t i = 0; i < size; ++i) bytes[i] = char(i % 256);
  return bytes;
}

// A loopback server with one route per kind of misbehaviour. Handlers that would otherwise run
// on (drip, hold a body back) check Stopping(), so tear-down never waits on them.
class WebRequestTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test polls a server that
  // never came up.
  void SetUp() override { ASSERT_TRUE(server_.Running()); }

  std::string Url(std::string_view path) const { return server_.Url(path); }
  bool Stopping() const { return server_.Stopping(); }

  void AddRoutes(httplib::Server& server) {
    // One second, zero microseconds: bounds how long a handler can block on writing to a client
    // that has stopped reading.
    server.set_write_timeout(1, 0);
    server.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(Pattern(std::stoul(req.matches[1])), "application/octet-stream");
    });
    server.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // The provider runs after this handler has returned, so the body and the progress count live
      // on the heap, and copies of the lambda share the same count.
      auto body = std::make_shared<std::string>(Pattern(std::stoul(req.matches[1])));
      auto sent = std::make_shared<size_t>(0);
      res.set_chunked_content_provider(
          "application/octet-stream", [body, sent](size_t, httplib::DataSink& sink) {
            // For 70000 bytes this gives 233 chunks of 300 and a last one of 100. No length is
            // announced, so the client has to count as it reads.
            const size_t n = std::min<size_t>(300, body->size() - *sent);
            if (n > 0) sink.write(body->data() + *sent, n);
            *sent += n;
            if (*sent == body->size()) sink.done();
            return true;
          });
    });
    server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status page", "text/plain");
    });
    // The number is how many redirects are still to come: /hop/2 goes to /hop/1, then to /hop/0,
    // which answers "landed".
    server.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const int left = std::stoi(req.matches[1]);
      if (left == 0) {
        res.set_content("landed", "text/plain");
      } else {
        res.set_redirect(fmt::format("/hop/{}", left - 1));
      }
    });
    server.Get("/loop",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(fmt::format("ftp://127.0.0.1:{}/", server_.Port()));
    });
    server.Get("/to-away", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://connectivity.example/generate_204");
    });
    // The host starts with the digits of a loopback address but is an ordinary name, so a prefix
    // comparison would take it for local.
    server.Get("/to-lookalike", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://127.0.0.1.attacker.invalid/");
    });
    // Changes the host name but stays on this server; /hop/1 adds a second redirect, so the check
    // has to pass on both.
    server.Get("/to-localhost", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(fmt::format("http://localhost:{}/hop/1", server_.Port()));
    });
    // One byte every 20 ms of an announced 1000, until the client goes.
    server.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      // Set before the first byte goes out, so a test can wait until its request has reached the
      // server.
      dripStarted_ = true;
      res.set_content_provider(
          1000, "text/plain",
          [this](size_t, size_t, httplib::DataSink& sink) {
            // The write fails once the client has gone. Returning false ends the transfer, and the
            // last lambda then sets dripEnded_, which the tests read as the connection having
            // closed.
            if (Stopping() || !sink.write("x", 1)) return false;
            std::this_thread::sleep_for(20ms);
            return true;
          },
          [this](bool) { dripEnded_ = true; });
    });
    // Announces 2 MiB, sends 1 KiB, then holds the rest back until tear-down: only a client
    // that acts on Content-Length finishes before that.
    server.Get("/announce-big", [this](const httplib::Request&, httplib::Response& res) {
      // 2 << 20 is 2097152 bytes, twice the default cap of 1048576 that the error texts below
      // show.
      res.set_content_provider(2 << 20, "application/octet-stream",
                               [this](size_t, size_t, httplib::DataSink& sink) {
                                 sink.write(std::string(1024, 'a').data(), 1024);
                                 server_.WaitForStop(kPatience);
                                 return false;
                               });
    });
    // Chunked without end: only the client's cap (or its time-out) stops it.
    server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider(
          "application/octet-stream",
          [this](size_t, httplib::DataSink& sink) {
            // Static, so the 64 KiB are built once and not on every call. Sixteen chunks make
            // exactly 1048576 bytes; the seventeenth goes over the default cap.
            static const std::string chunk(64 << 10, 'e');
            return !Stopping() && sink.write(chunk.data(), chunk.size());
          },
          [this](bool) { endlessEnded_ = true; });
    });
    // Announces 100 bytes, sends 10, closes the connection.
    server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("0123456789", 10);
        return false;
      });
    });
  }

  // Atomic because the server's threads write these flags while the test thread polls them.
  std::atomic<bool> dripStarted_{false};
  std::atomic<bool> dripEnded_{false};
  std::atomic<bool> endlessEnded_{false};
  // Members are built in order and destroyed in reverse, so the flags exist before a handler can
  // set them and the server goes away before they do.
  test::LoopbackServer server_{[this](httplib::Server& s) { AddRoutes(s); }};  // last
};

TEST_F(WebRequestTest, ConcurrentGetsReturnExactBytes) {
  const std::vector<std::string> paths = {"/bytes/0",   "/bytes/5",       "/bytes/300000",
                                          "/chunked/1", "/chunked/70000", "/hop/0"};
  std::vector<WebRequest> requests;
  // Every request is started before the first wait, so the transfers can overlap and a mix-up
  // between their bodies would show.
  for (const auto& path : paths) requests.push_back(WebRequest::Get(Url(path)));
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    ASSERT_TRUE(WaitDone(requests[i]));
    EXPECT_TRUE(requests[i].Succeeded()) << requests[i].Error();
    EXPECT_EQ(requests[i].StatusCode(), 200);
    EXPECT_EQ(requests[i].Error(), "");
  }
  EXPECT_EQ(requests[0].Body(), "");
  EXPECT_EQ(requests[1].Body(), Pattern(5));
  EXPECT_EQ(requests[2].Body(), Pattern(300000));
  EXPECT_EQ(requests[3].Body(), Pattern(1));
  EXPECT_EQ(requests[4].Body(), Pattern(70000));
  EXPECT_EQ(requests[5].Body(), "landed");

  // Taking the body hands it to the caller and leaves the request with an empty one.
  std::string taken = requests[2].TakeBody();
  EXPECT_EQ(taken.size(), 300000u);
  EXPECT_EQ(requests[2].Body(), "");
}

TEST_F(WebRequestTest, NonSuccessStatusFailsWithCode) {
  // 201 is here to show that success is not limited to 200. For 404 and 500 the server sends
  // "status page" too, but the request must not expose it as a body.
  for (int code : {404, 500, 201}) {
    SCOPED_TRACE(code);
    WebRequest request = WebRequest::Get(Url(fmt::format("/status/{}", code)));
    ASSERT_TRUE(WaitDone(request));
    EXPECT_EQ(request.StatusCode(), code);
    if (code == 201) {
      EXPECT_TRUE(request.Succeeded()) << request.Error();
      EXPECT_EQ(request.Body(), "status page");
    } else {
      EXPECT_FALSE(request.Succeeded());
      EXPECT_EQ(request.Error(), fmt::format("HTTP {}", code));
      EXPECT_EQ(request.Body(), "");
    }
  }
}

TEST_F(WebRequestTest, SlowServerHitsTimeOut) {
  // The full drip would take 1000 x 20 ms = 20 s. Bytes keep arriving all the while, so the
  // time-out has to limit the whole request, not the gap between bytes.
  WebRequest request = WebRequest::Get(Url("/drip"), {.timeout = 300ms});
  ASSERT_TRUE(WaitDone(request));
  EXPECT_FALSE(request.Succeeded());
  EXPECT_EQ(request.Error(), "timed out after 300 ms");
  EXPECT_EQ(request.Body(), "");
  EXPECT_TRUE(WaitUntil([&] { return dripEnded_.load(); })) << "connection left open";
}

TEST_F(WebRequestTest, SizeCapIsExactForKnownAndUnknownLength) {
  struct Case {
    const char* path;
    bool ok;
  };
  // The cap is inclusive: 1000 bytes pass and 1001 fail. /bytes announces its length, while
  // /chunked/1001 goes over with its fourth chunk (300 + 300 + 300 + 101).
  const Case cases[] = {{"/bytes/1000", true},
                        {"/bytes/1001", false},
                        {"/chunked/1000", true},
                        {"/chunked/1001", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WebRequest request = WebRequest::Get(Url(c.path), {.maxBytes = 1000});
    ASSERT_TRUE(WaitDone(request));
    EXPECT_EQ(request.Succeeded(), c.ok) << request.Error();
    // A refused response leaves no partial body behind, even where chunks had already arrived.
    EXPECT_EQ(request.Body().size(), c.ok ? 1000u : 0u);
    EXPECT_EQ(request.Error(), c.ok ? "" : "response larger than 1000 bytes");
  }
}

TEST_F(WebRequestTest, OversizedBodyStopsTheTransferEarly) {
  // The time-out is far longer than any of this may take: only the cap may end these.
  const WebRequestOptions options{.timeout = 10s};

  WebRequest endless = WebRequest::Get(Url("/endless"), options);
  ASSERT_TRUE(WaitDone(endless));
  EXPECT_FALSE(endless.Succeeded());
  EXPECT_EQ(endless.Error(), "response larger than 1048576 bytes");
  EXPECT_TRUE(WaitUntil([&] { return endlessEnded_.load(); })) << "server kept streaming";

  // The server holds the body back until tear-down, so finishing proves the header was enough.
  WebRequest announced = WebRequest::Get(Url("/announce-big"), options);
  ASSERT_TRUE(WaitDone(announced));
  EXPECT_FALSE(Stopping());
  EXPECT_FALSE(announced.Succeeded());
  EXPECT_EQ(announced.Error(), "response larger than 1048576 bytes");
}

TEST_F(WebRequestTest, RedirectsFollowedUpToTheLimit) {
  struct Case {
    const char* path;
    int maxRedirects;
    bool ok;
  };
  // The limit counts redirects, not requests: /hop/5 needs five and lands, /hop/6 needs a sixth
  // and fails. A limit of 0 refuses the very first one.
  const Case cases[] = {{"/hop/2", 5, true},
                        {"/hop/5", 5, true},
                        {"/hop/6", 5, false},
                        {"/hop/1", 0, false},
                        {"/loop", 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WebRequest request = WebRequest::Get(Url(c.path), {.maxRedirects = c.maxRedirects});
    ASSERT_TRUE(WaitDone(request));
    EXPECT_EQ(request.Succeeded(), c.ok) << request.Error();
    if (c.ok) {
      EXPECT_EQ(request.Body(), "landed");
    } else {
      EXPECT_EQ(request.Error(), fmt::format("more than {} redirects", c.maxRedirects));
    }
  }
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAreFetched) {
  // Refused before any transfer starts.
  for (std::string url : {std::string("file:///etc/hostname"), std::string("FILE:///etc/hostname"),
                          fmt::format("ftp://127.0.0.1:{}/", server_.Port()),
                          std::string("127.0.0.1/"), std::string("")}) {
    SCOPED_TRACE(url);
    WebRequest request = WebRequest::Get(url);
    // There is no wait here, so the refusal has to happen inside Get. The scheme check ignores
    // case, and an address without a scheme is not taken to be http.
    EXPECT_TRUE(request.IsDone());
    EXPECT_FALSE(request.Succeeded());
    EXPECT_EQ(request.Error(), fmt::format("only http and https are allowed: \"{}\"", url));
  }
  // Refused by curl when a server redirects there.
  for (const char* path : {"/to-file", "/to-ftp"}) {
    SCOPED_TRACE(path);
    WebRequest request = WebRequest::Get(Url(path));
    ASSERT_TRUE(WaitDone(request));
    EXPECT_FALSE(request.Succeeded());
    EXPECT_EQ(request.Body(), "");
    // The opening words are enough here; whatever the message adds after them for a redirect is
    // left open.
    EXPECT_TRUE(request.Error().starts_with("only http and https are allowed")) << request.Error();
  }
}

TEST_F(WebRequestTest, BrokenTransportFails) {
  // Port 1 on loopback: nothing listens there, so the connection is refused at once.
  for (std::string url : {Url("/cut"), std::string("http://127.0.0.1:1/")}) {
    SCOPED_TRACE(url);
    WebRequest request = WebRequest::Get(url);
    ASSERT_TRUE(WaitDone(request));
    EXPECT_FALSE(request.Succeeded());
    EXPECT_FALSE(request.Error().empty());
    EXPECT_EQ(request.Body(), "");
  }
}

TEST_F(WebRequestTest, AbortEndsARunningRequest) {
  WebRequest request = WebRequest::Get(Url("/drip"));
  ASSERT_TRUE(WaitUntil([&] { return dripStarted_.load(); }));
  // The drip needs about 20 s, so the request is certain to be under way here, and a running
  // request reports no error yet.
  EXPECT_FALSE(request.IsDone());
  EXPECT_EQ(request.Error(), "");
  request.Abort();
  // Abort is not expected to finish the request before it returns, hence the wait.
  ASSERT_TRUE(WaitDone(request));
  EXPECT_FALSE(request.Succeeded());
  EXPECT_EQ(request.Error(), "aborted");
  EXPECT_TRUE(WaitUntil([&] { return dripEnded_.load(); })) << "connection left open";
}

TEST_F(WebRequestTest, HandlesMayGoWhileInFlight) {
  {
    WebRequest dripping = WebRequest::Get(Url("/drip"));
    ASSERT_TRUE(WaitUntil([&] { return dripStarted_.load(); }));
    // Others die before, during and after their start on the worker.
    for (int i = 0; i < 20; ++i) WebRequest::Get(Url("/bytes/300000"));
    // Assigning over a handle drops its running request. The new one must then finish with its own
    // result, untouched by the end of the old.
    WebRequest replaced = WebRequest::Get(Url("/endless"));
    replaced = WebRequest::Get(Url("/bytes/5"));
    ASSERT_TRUE(WaitDone(replaced));
    EXPECT_TRUE(replaced.Succeeded()) << replaced.Error();
    // Dropping the other handles must leave this transfer running; it ends when the handle leaves
    // the scope.
    EXPECT_FALSE(dripping.IsDone());
  }
  // Destroying the handle aborted the transfer, so the server sees the client go.
  EXPECT_TRUE(WaitUntil([&] { return dripEnded_.load(); })) << "connection left open";

  // Shows that requests still work after so many were dropped part-way.
  WebRequest after = WebRequest::Get(Url("/bytes/5"));
  ASSERT_TRUE(WaitDone(after));
  EXPECT_TRUE(after.Succeeded()) << after.Error();

  // A handle without a request counts as done, so a caller that polls it does not wait for ever.
  WebRequest empty;
  EXPECT_TRUE(empty.IsDone());
  EXPECT_FALSE(empty.Succeeded());
  EXPECT_EQ(empty.Error(), "no request made");
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

TEST_F(WebRequestTest, OfflineChecksEveryRedirectBeforeAnyLookup) {
  // The switch is static and applies to every request in the process until it is set back. Each
  // first URL is on loopback, so it is the redirect target that decides.
  WebRequest::SetLoopbackOnly(true);
  struct Case {
    const char* path;
    const char* error;  // empty: lands
  } const cases[] = {
      {"/to-away", "offline (redirect to connectivity.example)"},
      {"/to-lookalike", "offline (redirect to 127.0.0.1.attacker.invalid)"},
      {"/to-localhost", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WebRequest request = WebRequest::Get(Url(c.path));
    ASSERT_TRUE(WaitDone(request));
    EXPECT_EQ(request.Error(), c.error);
    // An empty expected error stands for success, so the first character tells the two cases
    // apart.
    EXPECT_EQ(request.Succeeded(), *c.error == '\0');
    EXPECT_EQ(request.Body(), request.Succeeded() ? "landed" : "");
  }
  WebRequest::SetLoopbackOnly(false);
}

TEST(WebRequestOffline, LoopbackOnlyRefusesOtherHostsWithoutALookup) {
  const std::pair<const char*, const char*> hosts[] = {
      {"https://Example.COM/a?b", "example.com"},
      {"http://user:pw@host:8080/x", "host"},
      {"http://[::1]:99/", "[::1]"},
      {"http://127.0.0.1", "127.0.0.1"},
      {"no scheme", ""},
  };
  // The host comes back in lower case, without user info, port or path; an IPv6 address keeps its
  // brackets. Text without a scheme gives an empty host.
  for (auto [url, host] : hosts) EXPECT_EQ(WebRequest::HostOf(url), host) << url;

  WebRequest::SetLoopbackOnly(true);
  WebRequest away = WebRequest::Get("https://connectivity.example/generate_204");
  EXPECT_TRUE(away.IsDone()) << "refused at once, before any lookup";
  EXPECT_FALSE(away.Succeeded());
  // The plain text marks a refusal of the requested URL itself; a refused redirect also names its
  // target.
  EXPECT_EQ(away.Error(), "offline");
  WebRequest lookalike = WebRequest::Get("http://127.0.0.1.attacker.invalid/");
  EXPECT_TRUE(lookalike.IsDone()) << "a name that starts like a loopback address is a name";
  EXPECT_EQ(lookalike.Error(), "offline");
  WebRequest local = WebRequest::Get("http://127.0.0.1:9/");
  // No wait is needed: the request may still be running or may already have failed to connect, and
  // either way its error differs from "offline".
  EXPECT_NE(local.Error(), "offline");
  WebRequest::SetLoopbackOnly(false);

  const std::pair<const char*, bool> loopback[] = {
      {"localhost", true},          {"127.0.0.1", true},
      {"127.255.0.9", true},        {"[::1]", true},
      {"[::ffff:127.0.0.1]", true}, {"127.0.0.1.attacker.invalid", false},
      {"127.evil", false},          {"localhost.attacker.invalid", false},
      {"128.0.0.1", false},         {"[::2]", false},
      {"[::ffff:10.0.0.1]", false}, {"", false},
  };
  for (auto [host, local] : loopback) EXPECT_EQ(WebRequest::IsLoopbackHost(host), local) << host;
}

}  // namespace
}  // namespace sr
