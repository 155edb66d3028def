#include "engine/net/curl_worker.h"

#include "engine/core/log.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <string>

namespace sr {

// One running transfer and curl's state for it (worker thread only).
struct CurlTransfer {
  std::shared_ptr<WebTransfer> transfer;
  CURL* easy = nullptr;
  bool overCap = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  /// The address of the hop being fetched: the first, then each redirect's.
  std::string url;
  int redirects = 0;
  std::chrono::steady_clock::time_point started;
  /// A connection to an address off this machine was refused (loopbackOnly).
  bool refusedAddress = false;
};

namespace {

// Set once the owner below is gone, so requests made from later static destructors fail
// cleanly instead of touching a destroyed static.
std::atomic<bool> g_exiting{false};

// Owns the worker for the life of the process. If curl fails to start, the pointer stays null and
// Instance() returns null from then on.
struct WorkerOwner {
  std::shared_ptr<CurlWorker> worker;

  WorkerOwner() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      Log::Error("WebRequest: curl could not be initialised; web requests are off");
      return;
    }
    CURLM* multi = curl_multi_init();
    if (!multi) {
      Log::Error("WebRequest: curl multi handle could not be created; web requests are off");
      // Balances the successful global init above. Once a CurlWorker exists, its destructor makes
      // this call instead.
      curl_global_cleanup();
      return;
    }
    worker = std::make_shared<CurlWorker>(multi);
  }

  ~WorkerOwner() {
    g_exiting.store(true);
    if (!worker) return;
    // Stops explicitly instead of relying on reset(): another thread may briefly hold a shared_ptr
    // to the worker, and the thread must be joined here either way.
    worker->Stop();
    worker.reset();
  }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& c = *static_cast<CurlTransfer*>(user);
  WebTransfer& t = *c.transfer;
  const size_t bytes = size * count;
  if (t.abortRequested.load(std::memory_order_relaxed)) return 0;  // stop mid-stream
  if (t.body.size() + bytes > t.options.maxBytes) {
    c.overCap = true;
    return 0;  // curl aborts with CURLE_WRITE_ERROR
  }
  t.body.append(data, bytes);
  return bytes;
}

// Offline runs: a connection may only go to this machine, whatever a name resolved to.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto& c = *static_cast<CurlTransfer*>(user);
  bool local = false;
  if (address->family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address->addr);
    local = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  } else if (address->family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address->addr);
    local = IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) ||
            (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127);
  }
  if (c.transfer->loopbackOnly && !local) {
    c.refusedAddress = true;
    return CURL_SOCKET_BAD;
  }
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Milliseconds left of the request's whole time-out (redirects included); at least 1.
long RemainingMs(const CurlTransfer& c) {
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - c.started);
  return std::max<long>(1, static_cast<long>((c.transfer->options.timeout - spent).count()));
}

// Applies every option; the first failure wins. A refused protocol restriction must not go
// unnoticed, so the caller fails the request on any error here.
CURLcode Configure(CURL* e, CurlTransfer& c) {
  const WebTransfer& t = *c.transfer;
  const long timeoutMs = RemainingMs(c);
  CURLcode rc = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(e, option, value);
  };
  set(CURLOPT_URL, c.url.c_str());
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_NOSIGNAL, 1L);  // we run on a worker thread: no SIGALRM for DNS time-outs
  set(CURLOPT_ERRORBUFFER, c.errorBuffer);
  set(CURLOPT_PRIVATE, static_cast<void*>(&c));
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&c));
  set(CURLOPT_TIMEOUT_MS, timeoutMs);
  // Refuses a body whose Content-Length already announces more than the cap; OnBody covers
  // bodies of unknown length.
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.options.maxBytes));
  // Redirects are followed here, not by curl, so that each hop's address is checked before
  // anything is looked up or connected to.
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
  set(CURLOPT_OPENSOCKETDATA, static_cast<void*>(&c));
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85: string forms; the bitmasks are deprecated there
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  set(CURLOPT_USERAGENT, "Skyramp/0.1");
  return rc;
}

std::string Detail(const CurlTransfer& c, CURLcode code) {
  return c.errorBuffer[0] != '\0' ? std::string(c.errorBuffer) : curl_easy_strerror(code);
}

}  // namespace

std::shared_ptr<WebTransport> WebTransport::Instance() {
  if (g_exiting.load()) return nullptr;
  static WorkerOwner owner;
  return owner.worker;
}

CurlWorker::CurlWorker(CURLM* multi) : multi_(multi) {
  // thread_ is the last member declared, so the mutex, queue and flags that Run() uses are already
  // constructed.
  thread_ = std::thread([this] { Run(); });
}

CurlWorker::~CurlWorker() {
  // The thread must be joined before the multi handle it drives is freed.
  Stop();
  curl_multi_cleanup(multi_);
  curl_global_cleanup();
}

void CurlWorker::Submit(std::shared_ptr<WebTransfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    // Tested under the lock that Stop() takes, so a transfer is either queued before the flag is
    // set and seen by the final pass, or refused here. None is left without an outcome.
    if (stop_) {
      transfer->Publish(false, 0, "aborted");
      return;
    }
    queue_.push_back(std::move(transfer));
  }
  // Called after the lock is released so the woken thread does not run straight into it. A wake-up
  // sent while the loop is not polling makes its next poll return at once.
  Wake();
}

void CurlWorker::Wake() {
  curl_multi_wakeup(multi_);
}

void CurlWorker::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  Wake();
  // The joinable test lets the destructor call Stop() again after the owner already has.
  if (thread_.joinable()) thread_.join();
}

void CurlWorker::Run() {
  std::vector<std::shared_ptr<WebTransfer>> incoming;
  for (;;) {
    bool stopping;
    {
      std::lock_guard lock(mutex_);
      incoming.swap(queue_);
      stopping = stop_;
    }
    for (auto& t : incoming) Start(t);
    incoming.clear();

    // Backwards, because Finish() erases the entry.
    for (size_t i = active_.size(); i-- > 0;) {
      CurlTransfer& c = *active_[i];
      if (stopping || c.transfer->abortRequested.load(std::memory_order_relaxed)) {
        Finish(c, false, 0, "aborted");
      }
    }
    if (stopping) return;

    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CurlTransfer* c = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &c);
      Complete(*c, msg->data.result);
    }
    // Sleeps until a socket is ready, a curl timer is due (time-outs), or Wake().
    curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
}

void CurlWorker::Start(std::shared_ptr<WebTransfer> transfer) {
  WebTransfer& t = *transfer;
  if (t.abortRequested.load()) {
    t.Publish(false, 0, "aborted");
    return;
  }
  auto c = std::make_unique<CurlTransfer>();
  c->transfer = std::move(transfer);
  c->url = t.url;
  c->started = std::chrono::steady_clock::now();
  c->easy = curl_easy_init();
  if (!c->easy) {
    t.Publish(false, 0, "could not create a curl handle");
    return;
  }
  if (CURLcode rc = Configure(c->easy, *c); rc != CURLE_OK) {
    curl_easy_cleanup(c->easy);
    t.Publish(false, 0, fmt::format("request set-up failed: {}", curl_easy_strerror(rc)));
    return;
  }
  if (curl_multi_add_handle(multi_, c->easy) != CURLM_OK) {
    curl_easy_cleanup(c->easy);
    t.Publish(false, 0, "could not start the transfer");
    return;
  }
  active_.push_back(std::move(c));
}

void CurlWorker::Complete(CurlTransfer& c, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(c.easy, CURLINFO_RESPONSE_CODE, &status);
  const char* location = nullptr;
  if (code == CURLE_OK && status >= 300 && status <= 399)
    curl_easy_getinfo(c.easy, CURLINFO_REDIRECT_URL, &location);
  const auto& o = c.transfer->options;
  if (c.transfer->abortRequested.load()) {
    Finish(c, false, 0, "aborted");
  } else if (location) {
    Redirect(c, int(status), location);
  } else if (c.refusedAddress) {
    Finish(c, false, 0, "offline");
  } else if (c.overCap || code == CURLE_FILESIZE_EXCEEDED) {
    Finish(c, false, int(status), fmt::format("response larger than {} bytes", o.maxBytes));
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    Finish(c, false, int(status), fmt::format("timed out after {} ms", o.timeout.count()));
  } else if (code == CURLE_TOO_MANY_REDIRECTS) {
    Finish(c, false, int(status), fmt::format("more than {} redirects", o.maxRedirects));
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    Finish(c, false, int(status),
           fmt::format("only http and https are allowed ({})", Detail(c, code)));
  } else if (code != CURLE_OK) {
    Finish(c, false, int(status), Detail(c, code));
  } else if (status < 200 || status > 299) {
    Finish(c, false, int(status), fmt::format("HTTP {}", status));
  } else {
    Finish(c, true, int(status), {});
  }
}

void CurlWorker::Redirect(CurlTransfer& c, int status, std::string next) {
  const auto& o = c.transfer->options;
  if (c.redirects >= o.maxRedirects)
    return Finish(c, false, status, fmt::format("more than {} redirects", o.maxRedirects));
  if (!IsWebAddress(next))
    return Finish(c, false, status,
                  fmt::format("only http and https are allowed (redirect to \"{}\")", next));
  if (c.transfer->loopbackOnly && !WebRequest::IsLoopbackHost(WebRequest::HostOf(next)))
    return Finish(c, false, status,
                  fmt::format("offline (redirect to {})", WebRequest::HostOf(next)));
  if (std::chrono::steady_clock::now() - c.started >= o.timeout)
    return Finish(c, false, status, fmt::format("timed out after {} ms", o.timeout.count()));
  ++c.redirects;
  c.url = std::move(next);
  c.transfer->body.clear();
  c.errorBuffer[0] = '\0';
  curl_multi_remove_handle(multi_, c.easy);
  if (curl_easy_setopt(c.easy, CURLOPT_URL, c.url.c_str()) != CURLE_OK ||
      curl_easy_setopt(c.easy, CURLOPT_TIMEOUT_MS, RemainingMs(c)) != CURLE_OK ||
      curl_multi_add_handle(multi_, c.easy) != CURLM_OK)
    Finish(c, false, status, "could not follow the redirect");
}

void CurlWorker::Finish(CurlTransfer& c, bool ok, int status, std::string error) {
  curl_multi_remove_handle(multi_, c.easy);
  curl_easy_cleanup(c.easy);
  c.easy = nullptr;
  // Keep our reference until Publish is done: the handle may already be gone.
  auto it = std::find_if(active_.begin(), active_.end(),
                         [&](const std::unique_ptr<CurlTransfer>& p) { return p.get() == &c; });
  assert(it != active_.end() && "finished a transfer the worker does not run");
  std::shared_ptr<WebTransfer> keep = std::move((*it)->transfer);
  active_.erase(it);
  keep->Publish(ok, status, std::move(error));
}

}  // namespace sr
