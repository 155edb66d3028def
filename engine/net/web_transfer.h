#pragma once
// Private to engine/net: the state of one GET, shared by its handle and the platform's
// transport (WebTransport). Until `done` is set only the transport writes the result fields;
// after it only the handle touches them. The transport keeps its own reference while it runs
// the transfer, so a handle may go at any time.

#include "engine/net/web_request.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace sr {

class WebTransport;

// Checked before the first request and before every redirect, as well as by the transport, so
// that a refused address fails at once with a text that says why.
bool IsWebAddress(std::string_view url);

struct WebTransfer {
  /// The address asked for.
  std::string url;
  WebRequestOptions options;
  /// WebRequest::LoopbackOnly() when the request was made: every hop is held to it.
  bool loopbackOnly = false;
  /// Whom to wake on Abort(); weak so a late handle never keeps a stopped transport alive.
  std::weak_ptr<WebTransport> transport;

  std::atomic<bool> abortRequested{false};
  std::atomic<bool> done{false};

  // Result, published by `done`.
  bool succeeded = false;
  int status = 0;
  std::string body;
  std::string error;

  /// Stores the outcome and releases it to the handle. Called exactly once.
  void Publish(bool ok, int httpStatus, std::string errorText) {
    succeeded = ok;
    status = httpStatus;
    error = std::move(errorText);
    if (!ok) std::string().swap(body);  // no partial bodies, and give the memory back
    done.store(true, std::memory_order_release);
  }
};

/// Private to engine/net: what carries the transfers of the process. Each platform links one:
/// libcurl on a worker thread (curl_worker.cpp), or the browser's fetch (fetch_transport.cpp).
class WebTransport {
 public:
  /// The process-wide transport, started on first call; null if it could not start or the
  /// process is exiting. Thread-safe.
  static std::shared_ptr<WebTransport> Instance();

  virtual ~WebTransport() = default;
  /// Starts `transfer`; it is published once it ends, either way. Thread-safe.
  virtual void Submit(std::shared_ptr<WebTransfer> transfer) = 0;
  /// A transfer's abortRequested was set: make it end soon. Thread-safe.
  virtual void Wake() = 0;
};

}  // namespace sr
