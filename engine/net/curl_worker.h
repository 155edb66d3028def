#pragma once
// Private to engine/net: the desktop transport, which runs every web transfer of the process.
//
// One curl multi handle driven by one background thread: downloads here are few and small
// (a descriptor, a handful of icons), so a single event loop carries any number of them at
// once without a pool, and Abort() only has to wake that loop. Started on the first request;
// a static owner stops and joins it at process exit.

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/web_transfer.h"

namespace sr {

struct CurlTransfer;

class CurlWorker : public WebTransport {
 public:
  /// Takes ownership of `multi` and starts the thread; use WebTransport::Instance().
  explicit CurlWorker(CURLM* multi);
  ~CurlWorker() override;
  CurlWorker(const CurlWorker&) = delete;
  CurlWorker& operator=(const CurlWorker&) = delete;

  /// Queues a transfer to start on the worker thread. Thread-safe.
  void Submit(std::shared_ptr<WebTransfer> transfer) override;
  /// Makes the loop look at abort flags now. Thread-safe.
  void Wake() override;
  /// Ends every transfer as aborted and joins the thread. Idempotent; from one thread (exit).
  void Stop();

 private:
  void Run();
  void Start(std::shared_ptr<WebTransfer> transfer);
  void Complete(CurlTransfer& c, CURLcode code);
  // Follows a redirect to `next` on the same handle once its address passes the checks every
  // first address passes; otherwise finishes the transfer saying why.
  void Redirect(CurlTransfer& c, int status, std::string next);
  void Finish(CurlTransfer& c, bool ok, int status, std::string error);

  CURLM* multi_;
  std::mutex mutex_;  // guards queue_ and stop_
  std::vector<std::shared_ptr<WebTransfer>> queue_;
  bool stop_ = false;
  std::vector<std::unique_ptr<CurlTransfer>> active_;  // worker thread only
  std::thread thread_;
};

}  // namespace sr
