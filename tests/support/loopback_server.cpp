/*
 * Runs an httplib server on its own thread until Stop(), which wakes held handlers before joining
 * that thread; PumpUntil drives engine frames on the caller's thread while requests are answered.
 */
#include "tests/support/loopback_server.h"

#include <fmt/format.h>

#include <csignal>

#include "engine/core/engine.h"

namespace sr::test {

LoopbackServer::LoopbackServer(const std::function<void(httplib::Server&)>& addRoutes) {
  std::signal(SIGPIPE, SIG_IGN);  // writes to a socket the client has closed
  server_.set_keep_alive_max_count(1);
  addRoutes(server_);
  // Bound before the thread starts, so port_ is settled when Url() reads it.
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  Stop();
}

std::string LoopbackServer::Url(std::string_view path) const {
  return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

void LoopbackServer::Stop() {
  {
    // Set under the lock, so a waiter cannot test the flag and then miss the wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  server_.stop();
  // Already joined when the destructor follows an explicit Stop().
  if (thread_.joinable()) thread_.join();
}

bool LoopbackServer::Stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

bool LoopbackServer::WaitForStop(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return stopped_.wait_for(lock, timeout, [this] { return stopping_; });
}

bool PumpUntil(Engine& engine, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Engine time is independent of the deadline: 60 passes make one engine second, however long
    // they really take.
    engine.Frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace sr::test
