// The browser's transport: each transfer is one emscripten_fetch (an XMLHttpRequest of the
// page), whose callbacks run on the main thread between frames.

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/net/web_transfer.h"

namespace sr {
namespace {

// Fetch's own close does not stop the request underneath, whose handlers would then write
// into the freed record; stopping it first leaves nothing to call back.
EM_JS(void, StopRequest, (unsigned id), {
  var request = Fetch.xhrs[id - 1];
  if (request) request.abort();
});

class FetchTransport : public WebTransport {
 public:
  void Submit(std::shared_ptr<WebTransfer> transfer) override;
  void Wake() override;

 private:
  struct Running {
    std::shared_ptr<WebTransfer> transfer;
    emscripten_fetch_t* fetch = nullptr;
    FetchTransport* owner = nullptr;
    double startedMs = 0.0;
  };

  static void OnSuccess(emscripten_fetch_t* fetch);
  static void OnError(emscripten_fetch_t* fetch);
  static void OnProgress(emscripten_fetch_t* fetch);
  // Publishes the outcome, closes the fetch and forgets the transfer.
  void Finish(Running& r, bool ok, int status, std::string error, bool stop = false);

  std::vector<std::unique_ptr<Running>> running_;
};

void FetchTransport::Submit(std::shared_ptr<WebTransfer> transfer) {
  if (transfer->abortRequested.load()) {
    transfer->Publish(false, 0, "aborted");
    return;
  }
  auto r = std::make_unique<Running>();
  r->transfer = std::move(transfer);
  r->owner = this;
  r->startedMs = emscripten_get_now();
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(r->transfer->options.timeout.count());
  attr.userData = r.get();
  attr.onsuccess = &OnSuccess;
  attr.onerror = &OnError;
  attr.onprogress = &OnProgress;
  Running& running = *r;
  running_.push_back(std::move(r));
  running.fetch = emscripten_fetch(&attr, running.transfer->url.c_str());
  if (!running.fetch) Finish(running, false, 0, "could not start the request");
}

void FetchTransport::Wake() {
  // Backwards, because Finish() erases the entry.
  for (size_t i = running_.size(); i-- > 0;) {
    Running& r = *running_[i];
    if (r.transfer->abortRequested.load()) Finish(r, false, 0, "aborted", true);
  }
}

void FetchTransport::OnSuccess(emscripten_fetch_t* fetch) {
  if (!fetch->userData) return;  // closed by us
  Running& r = *static_cast<Running*>(fetch->userData);
  WebTransfer& t = *r.transfer;
  if (fetch->numBytes > t.options.maxBytes) {
    r.owner->Finish(r, false, fetch->status,
                    fmt::format("response larger than {} bytes", t.options.maxBytes));
    return;
  }
  t.body.assign(fetch->data, size_t(fetch->numBytes));
  r.owner->Finish(r, true, fetch->status, {});
}

void FetchTransport::OnError(emscripten_fetch_t* fetch) {
  if (!fetch->userData) return;  // closed by us
  Running& r = *static_cast<Running*>(fetch->userData);
  const WebRequestOptions& o = r.transfer->options;
  const int status = fetch->status;
  if (status >= 100 && status < 600) {
    r.owner->Finish(r, false, status, fmt::format("HTTP {}", status));
  } else if (emscripten_get_now() - r.startedMs >= double(o.timeout.count()) * 0.98) {
    r.owner->Finish(r, false, 0, fmt::format("timed out after {} ms", o.timeout.count()));
  } else {
    // The page learns no more than this: the browser hides why (no answer, refused by CORS,
    // a redirect it would not follow).
    r.owner->Finish(r, false, 0, "the browser could not fetch the address");
  }
}

void FetchTransport::OnProgress(emscripten_fetch_t* fetch) {
  if (!fetch->userData) return;  // closed by us
  Running& r = *static_cast<Running*>(fetch->userData);
  const WebRequestOptions& o = r.transfer->options;
  // dataOffset counts the bytes so far; totalBytes is the announced length (0 when unknown).
  if (fetch->dataOffset + fetch->numBytes > o.maxBytes || fetch->totalBytes > o.maxBytes)
    r.owner->Finish(r, false, fetch->status,
                    fmt::format("response larger than {} bytes", o.maxBytes), true);
  else if (r.transfer->abortRequested.load())
    r.owner->Finish(r, false, 0, "aborted", true);
}

void FetchTransport::Finish(Running& r, bool ok, int status, std::string error, bool stop) {
  auto it = std::find_if(running_.begin(), running_.end(),
                         [&](const std::unique_ptr<Running>& p) { return p.get() == &r; });
  if (it == running_.end()) return;
  std::unique_ptr<Running> keep = std::move(*it);
  running_.erase(it);
  if (keep->fetch) {
    if (stop) StopRequest(keep->fetch->id);
    // Called from the fetch's last callback or after stopping it: nothing refers to it now.
    keep->fetch->userData = nullptr;
    emscripten_fetch_close(keep->fetch);
  }
  keep->transfer->Publish(ok, status, std::move(error));
}

}  // namespace

std::shared_ptr<WebTransport> WebTransport::Instance() {
  static const std::shared_ptr<WebTransport> transport = std::make_shared<FetchTransport>();
  return transport;
}

}  // namespace sr
