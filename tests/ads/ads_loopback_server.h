#pragma once
// A cpp-httplib server on 127.0.0.1 for the tests that make real requests (the internet
// check), and a frame pump that waits for their answers without a fixed sleep.

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/engine.h"

namespace sr::testing {

class LoopbackServer {
 public:
  /// Registers routes with `addRoutes`, then starts listening on a free port.
  explicit LoopbackServer(const std::function<void(httplib::Server&)>& addRoutes) {
    std::signal(SIGPIPE, SIG_IGN);
    // One request per connection: a kept-alive connection would hold up stop() for seconds.
    server_.set_keep_alive_max_count(1);
    addRoutes(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool Running() const { return port_ > 0 && server_.is_running(); }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
};

/// Runs frames until `done` holds; false after 5 s of real time (only when a test fails).
inline bool PumpUntil(Engine& engine, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine.Frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace sr::testing
