#pragma once
// Private to engine/net: the state of one GET, shared by its handle (main thread) and the
// worker thread. Until `done` is set only the worker writes the result fields; after it only
// the handle touches them. The worker keeps its own reference, so a handle may go at any time.

#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <string>

namespace sr {

class CurlWorker;

struct WebTransfer {
  std::string url;
  WebRequestOptions options;
  /// Whom to wake on Abort(); weak so a late handle never keeps a stopped worker alive.
  std::weak_ptr<CurlWorker> worker;

  std::atomic<bool> abortRequested{false};
  std::atomic<bool> done{false};

  // Result, published by `done`.
  bool succeeded = false;
  int status = 0;
  std::string body;
  std::string error;

  // Worker-thread only.
  CURL* easy = nullptr;
  bool overCap = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  /// Stores the outcome and releases it to the handle. Called exactly once.
  void Publish(bool ok, int httpStatus, std::string errorText) {
    succeeded = ok;
    status = httpStatus;
    error = std::move(errorText);
    if (!ok) std::string().swap(body);  // no partial bodies, and give the memory back
    done.store(true, std::memory_order_release);
  }
};

}  // namespace sr
