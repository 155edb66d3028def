#pragma once
// A cpp-httplib server on 127.0.0.1 for the tests that make real web requests, and a frame
// pump that waits for their answers without a fixed sleep.
//
// One request per connection, so stopping never waits on an idle kept-alive client. Handlers
// that hold a response back wait with WaitForStop(), so tear-down never waits on them either.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace sr {

class Engine;

namespace test {

class LoopbackServer {
 public:
  /// Registers routes (and any server settings) with `addRoutes`, then starts listening on a
  /// free port and waits until the server runs.
  explicit LoopbackServer(const std::function<void(httplib::Server&)>& addRoutes);
  /// Stop()s.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool Running() const { return port_ > 0 && server_.is_running(); }
  int Port() const { return port_; }
  std::string Url(std::string_view path) const;

  /// Wakes the handlers that wait, stops listening and waits for the handlers to end.
  void Stop();
  /// True once Stop() has begun.
  bool Stopping() const;
  /// Waits until Stop() begins (true) or `timeout` passes (false).
  bool WaitForStop(std::chrono::milliseconds timeout) const;

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable stopped_;
  bool stopping_ = false;
};

/// Runs frames until `done` holds; false after 5 s of real time (only when a test fails).
bool PumpUntil(Engine& engine, const std::function<bool()>& done);

}  // namespace test
}  // namespace sr
