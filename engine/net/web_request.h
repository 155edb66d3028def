#pragma once
// A web GET into memory, run off the main thread (in the browser, by the browser between
// frames). Game code starts one, keeps the handle and polls IsDone() once a frame; nothing
// here ever blocks the caller.
//
//   auto req = sr::WebRequest::Get(url, {.maxBytes = 4 << 20});
//   ... each frame: if (req.IsDone()) { req.Succeeded() ? use(req.Body()) : log(req.Error()); }
//
// Only http and https addresses are fetched, also across redirects; local files are read
// through the storage module by the callers that allow them.
//
// In the browser the page's fetch carries the request, and the browser owns what it owns
// there: it follows redirects itself (up to its own limit of 20, http and https only), so
// maxRedirects and the loopback-only switch apply to the first address alone; another origin
// answers only with CORS headers that allow the page; the size cap is checked as bytes
// arrive, so a body over it is stopped and refused, not read whole.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace sr {

struct WebTransfer;

/// Limits of one request. All must be positive (maxRedirects may be 0).
struct WebRequestOptions {
  /// Whole request, connect to last byte, redirects included.
  std::chrono::milliseconds timeout{10'000};
  /// Largest body accepted, in bytes; the transfer stops as soon as it is exceeded.
  std::size_t maxBytes = std::size_t{1} << 20;
  /// Redirects followed; one more is a failure.
  int maxRedirects = 5;
};

/// Handle to one GET. Move-only; destroying or reassigning it aborts a request still in flight.
/// Use a handle from one thread at a time (the transport only shares its internal state).
class WebRequest {
 public:
  /// Starts a GET of `url` and returns at once. A malformed or non-http(s) address gives a
  /// handle that is already done with an error.
  static WebRequest Get(std::string_view url, const WebRequestOptions& options = {});

  /// An empty handle: done, not succeeded, Error() says no request was made.
  WebRequest() = default;
  ~WebRequest();
  WebRequest(WebRequest&& other) noexcept = default;
  WebRequest& operator=(WebRequest&& other) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  /// True once the request has ended, either way. Cheap (one atomic load): poll it each frame.
  bool IsDone() const;
  /// True when done with a complete body and a 2xx status.
  bool Succeeded() const;
  /// Final HTTP status after redirects; 0 while running or when no response arrived.
  int StatusCode() const;
  /// Response bytes when succeeded; empty otherwise (a failed request keeps no partial body).
  const std::string& Body() const;
  /// Moves the body out (then Body() is empty); empty while running.
  std::string TakeBody();
  /// Why the request failed, readable ("HTTP 404", "timed out after 10000 ms", ...); empty while
  /// running or after success.
  const std::string& Error() const;
  /// Stops a running request; it then ends with the error "aborted". No effect once done.
  void Abort();

  /// Process-wide switch for offline runs (tests, `--offline`): while on, a request to a host
  /// that IsLoopbackHost refuses fails at once with "offline" and no lookup, and so does a
  /// redirect to one ("offline (redirect to <host>)"); a request keeps the setting it started
  /// with.
  static void SetLoopbackOnly(bool loopbackOnly);
  static bool LoopbackOnly();
  /// True for a host (as HostOf gives it) that names this machine without any lookup:
  /// "localhost", an IPv4 address in 127.0.0.0/8 in dotted form, "[::1]" or an IPv6 form of a
  /// 127.x address. A name that merely starts like one ("127.0.0.1.example.com") is not.
  static bool IsLoopbackHost(std::string_view host);
  /// The host part of an http(s) address ("" when there is none), lower-cased.
  static std::string HostOf(std::string_view url);

 private:
  explicit WebRequest(std::shared_ptr<WebTransfer> transfer) : transfer_(std::move(transfer)) {}

  std::shared_ptr<WebTransfer> transfer_;
};

}  // namespace sr
