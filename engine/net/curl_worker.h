#pragma once
// Private to engine/net: runs every web transfer of the process.
//
// One curl multi handle driven by one background thread: downloads here are few and small
// (a descriptor, a handful of icons), so a single event loop carries any number of them at
// once without a pool, and Abort() only has to wake that loop. Started on the first request;
// a static owner stops and joins it at process exit.

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sr {

struct WebTransfer;

class CurlWorker {
 public:
  /// The process-wide worker, started on first call; null if curl could not start or the
  /// process is exiting. Thread-safe.
  static std::shared_ptr<CurlWorker> Instance();

  /// Takes ownership of `multi` and starts the thread; use Instance().
  explicit CurlWorker(CURLM* multi);
  ~CurlWorker();
  CurlWorker(const CurlWorker&) = delete;
  CurlWorker& operator=(const CurlWorker&) = delete;

  /// Queues a transfer to start on the worker thread. Thread-safe.
  void Submit(std::shared_ptr<WebTransfer> transfer);
  /// Makes the loop look at abort flags now. Thread-safe.
  void Wake();
  /// Ends every transfer as aborted and joins the thread. Idempotent; from one thread (exit).
  void Stop();

 private:
  void Run();
  void Start(const std::shared_ptr<WebTransfer>& transfer);
  void Complete(WebTransfer& transfer, CURLcode code);
  void Finish(WebTransfer& transfer, bool ok, int status, std::string error);

  CURLM* multi_;
  std::mutex mutex_;  // guards queue_ and stop_
  std::vector<std::shared_ptr<WebTransfer>> queue_;
  bool stop_ = false;
  std::vector<std::shared_ptr<WebTransfer>> active_;  // worker thread only
  std::thread thread_;
};

}  // namespace sr
