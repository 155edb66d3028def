/*
 * Runs one web request at a time and turns its outcome into an online or offline answer.
 * CheckConnection starts the request and keeps the callback; BeginFrame polls the request and
 * delivers the result. The object must be installed for the engine to drive that polling.
 */
#include "platform/internet_check.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/engine.h"

namespace sr {

InternetCheck::InternetCheck(Options options) : options_(std::move(options)) {}

InternetCheck::~InternetCheck() {
  Uninstall();
}

void InternetCheck::Install(Engine& engine) {
  if (engine_) Uninstall();
  engine_ = &engine;
  engine.AddSubsystem(*this);
  engine.Provide<InternetCheck>(this);
}

void InternetCheck::Uninstall() {
  if (!engine_) return;
  engine_->RemoveSubsystem(*this);
  // Another instance may have been provided since, and its registration must stay.
  if (engine_->Service<InternetCheck>() == this) engine_->Provide<InternetCheck>(nullptr);
  engine_ = nullptr;
}

bool InternetCheck::CheckConnection(Callback callback) {
  if (running_) return false;
  running_ = true;
  callback_ = std::move(callback);
  started_ = std::chrono::steady_clock::now();
  // The body is never read: a small cap keeps a misconfigured address from pulling a page.
  request_ = WebRequest::Get(
      options_.address, {.timeout = options_.timeout, .maxBytes = 64 * 1024, .maxRedirects = 5});
  return true;
}

void InternetCheck::BeginFrame(Engine&) {
  if (!running_ || !request_.IsDone()) return;
  InternetPing ping;
  ping.address = options_.address;
  ping.statusCode = request_.StatusCode();
  ping.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  bool online = options_.expectedStatus == 0 ? request_.Succeeded()
                                             : ping.statusCode == options_.expectedStatus;
  // An answer can arrive and still count as offline: with 204 expected, a 200 without error text
  // is reported as "HTTP 200".
  if (!online)
    ping.error =
        request_.Error().empty() ? fmt::format("HTTP {}", ping.statusCode) : request_.Error();
  // Cleared before the call back, so the call back may start the next check.
  running_ = false;
  Callback callback = std::exchange(callback_, nullptr);
  // Reset ahead of the call, or it would wipe out a request started by the callback.
  request_ = WebRequest();
  if (callback) callback(online, ping);
}

}  // namespace sr
