#pragma once
// The internet check: one HTTP request to an address in settings data, answered with online
// (the expected status arrived) or offline (any other status, no answer, or the time-out).
// One call back per accepted request, on the main thread, from the frame after the answer
// arrived; a request made while a check is running is refused and gets no call back.
//
// Made after the engine it serves and installed into it (subsystem polling the request, and
// service: engine.Service<InternetCheck>()).

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/subsystem.h"
#include "engine/net/web_request.h"

namespace sr {

class Engine;

/// A finished check.
struct InternetPing {
  std::string address;
  /// Final HTTP status; 0 when no answer arrived.
  int statusCode = 0;
  /// Why it counts as offline; empty when online.
  std::string error;
  /// Unscaled seconds from the request to its answer.
  double seconds = 0.0;
};

class InternetCheck final : public Subsystem {
 public:
  /// The address to request and what counts as online.
  struct Options {
    /// http(s) address to request.
    std::string address;
    std::chrono::milliseconds timeout{5000};
    /// Status that means online; 0 accepts any 2xx.
    int expectedStatus = 0;
  };
  /// Called once per accepted check: `online`, and the finished ping.
  using Callback = std::function<void(bool online, const InternetPing& ping)>;

  explicit InternetCheck(Options options);
  ~InternetCheck() override;
  InternetCheck(const InternetCheck&) = delete;
  InternetCheck& operator=(const InternetCheck&) = delete;

  /// Adds this as a subsystem and as the InternetCheck service of `engine`.
  void Install(Engine& engine);
  /// Undoes Install().
  void Uninstall();

  /// Starts a check that ends with one call of `callback`; false, and `callback` is dropped
  /// uncalled, while a check is running.
  bool CheckConnection(Callback callback);
  /// True while a check waits for its answer.
  bool Running() const { return running_; }
  const Options& GetOptions() const { return options_; }

  /// Polls the running check and calls back when it has ended.
  void BeginFrame(Engine& engine) override;

 private:
  Options options_;
  Engine* engine_ = nullptr;
  WebRequest request_;
  Callback callback_;
  bool running_ = false;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace sr
