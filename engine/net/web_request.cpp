/*
 * Starts GETs and reads their outcome through a state object shared with the platform's transport.
 * Get() fills that state, refuses bad or off-limits addresses by publishing a failure on the spot,
 * and otherwise submits it. The accessors read results only after IsDone(), whose acquire load
 * pairs with the release store in Publish(), so they need no lock. Abort() just raises a flag and
 * wakes the transport, which ends the transfer.
 */
#include "engine/net/web_request.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <cctype>

#include "engine/net/web_transfer.h"

#include <fmt/format.h>

#include <cassert>
#include <cctype>

namespace sr {
namespace {

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

const std::string& NoRequestText() {
  static const std::string text = "no request made";
  return text;
}

// Only `text` is folded, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

std::atomic<bool> gLoopbackOnly{false};

}  // namespace

bool IsWebAddress(std::string_view url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

bool WebRequest::IsLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  const std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.substr(1, text.size() - 2).c_str(), &v6) != 1) return false;
  return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
}

void WebRequest::SetLoopbackOnly(bool loopbackOnly) {
  gLoopbackOnly = loopbackOnly;
}
bool WebRequest::LoopbackOnly() {
  return gLoopbackOnly;
}

std::string WebRequest::HostOf(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest.front() == '[') {
    size_t close = rest.find(']');
    // The brackets stay on, as IsLoopbackHost() expects them, and the colons inside are not taken
    // for a port.
    rest = close == std::string_view::npos ? rest : rest.substr(0, close + 1);
  } else {
    rest = rest.substr(0, rest.find(':'));
  }
  std::string host(rest);
  for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

WebRequest WebRequest::Get(std::string_view url, const WebRequestOptions& options) {
  assert(options.timeout.count() > 0 && "WebRequest time-out must be positive");
  assert(options.maxBytes > 0 && "WebRequest size cap must be positive");
  assert(options.maxRedirects >= 0 && "WebRequest redirect limit must not be negative");
  auto transfer = std::make_shared<WebTransfer>();
  transfer->url = std::string(url);
  transfer->options = options;
  transfer->loopbackOnly = gLoopbackOnly;
  if (!IsWebAddress(url)) {
    transfer->Publish(false, 0, fmt::format("only http and https are allowed: \"{}\"", url));
    return WebRequest(std::move(transfer));
  }
  if (transfer->loopbackOnly && !IsLoopbackHost(HostOf(url))) {
    transfer->Publish(false, 0, "offline");
    return WebRequest(std::move(transfer));
  }
  std::shared_ptr<WebTransport> transport = WebTransport::Instance();
  if (!transport) {
    transfer->Publish(false, 0, "web requests are not available");
    return WebRequest(std::move(transfer));
  }
  // Set before Submit(), which may already start or even publish the transfer; Abort() finds the
  // transport through it.
  transfer->transport = transport;
  transport->Submit(transfer);
  return WebRequest(std::move(transfer));
}

WebRequest::~WebRequest() {
  Abort();
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    // Without this the old transfer would run on with no handle left to stop it.
    Abort();
    transfer_ = std::move(other.transfer_);
  }
  return *this;
}

bool WebRequest::IsDone() const {
  return !transfer_ || transfer_->done.load(std::memory_order_acquire);
}

bool WebRequest::Succeeded() const {
  return transfer_ && IsDone() && transfer_->succeeded;
}

int WebRequest::StatusCode() const {
  return transfer_ && IsDone() ? transfer_->status : 0;
}

const std::string& WebRequest::Body() const {
  return transfer_ && IsDone() ? transfer_->body : EmptyText();
}

std::string WebRequest::TakeBody() {
  if (!transfer_ || !IsDone()) return {};
  std::string body = std::move(transfer_->body);
  transfer_->body.clear();  // a moved-from string is not promised to be empty
  return body;
}

const std::string& WebRequest::Error() const {
  if (!transfer_) return NoRequestText();
  return IsDone() ? transfer_->error : EmptyText();
}

void WebRequest::Abort() {
  // A moved-from or empty handle has no transfer, so destroying it does nothing. The flag is set
  // before Wake(), because the transport looks at it then.
  if (!transfer_ || IsDone()) return;
  transfer_->abortRequested.store(true);
  if (std::shared_ptr<WebTransport> transport = transfer_->transport.lock()) transport->Wake();
}

}  // namespace sr
