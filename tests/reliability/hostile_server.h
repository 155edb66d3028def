#pragma once
// A loopback web server that misbehaves on purpose, for the download tests: bodies that drip
// one byte per game frame and never end, bodies far over any size cap, redirect loops,
// connections cut in the middle of a body, and plain answers for everything else.
//
// Frames are the clock: Tick() is called by the test after each engine frame, and a dripping
// body sends its next byte only once a new frame has run. So a download can only make
// progress while frames keep running, and a frame that blocked on a download would stall it.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "tests/support/loopback_server.h"

namespace sr::test {

class HostileServer {
 public:
  /// What one path does.
  enum class Kind {
    Bytes,          // status + body, in full
    Drip,           // 200, chunked, one byte per frame, never ends
    Flood,          // 200, chunked, 64 KiB chunks without end
    HugeDeclared,   // 200 with Content-Length of 1 GiB, then zeros
    RedirectLoop,   // 302 to itself, forever
    CutOff,         // Content-Length of the whole body, then only `cutAt` bytes and a close
    CutOffChunked,  // chunked: `cutAt` bytes, then a close without the last chunk
  };
  struct Route {
    Kind kind = Kind::Bytes;
    int status = 200;
    std::string body;
    std::size_t cutAt = 0;
    /// Frames that must run after the request arrives before anything is sent.
    int holdFrames = 0;
  };

  HostileServer()
      : server_([this](httplib::Server& s) {
          s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Serve(req.path, res);
          });
        }) {}
  ~HostileServer() {
    // Wake the handlers that wait for frames before the server stops and waits for them.
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    server_.Stop();
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  std::string Url(std::string_view path) const { return server_.Url(path); }
  void Set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }
  void Set(const std::string& path, std::string body) {
    Set(path, Route{Kind::Bytes, 200, std::move(body), 0, 0});
  }

  /// One engine frame has run: a dripping body may send its next byte.
  void Tick() {
    {
      std::lock_guard lock(mutex_);
      ++frames_;
    }
    wake_.notify_all();
  }

  /// Requests of `path` so far.
  int Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  /// Body bytes the server got out for `path`, over all its requests.
  std::int64_t BytesSent(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = sent_.find(path);
    return it == sent_.end() ? 0 : it->second;
  }

 private:
  void Serve(const std::string& path, httplib::Response& res) {
    Route route;
    {
      std::lock_guard lock(mutex_);
      ++hits_[path];
      auto it = routes_.find(path);
      route = it == routes_.end() ? Route{Kind::Bytes, 404, "not found", 0, 0} : it->second;
    }
    if (route.holdFrames > 0) {
      std::unique_lock lock(mutex_);
      const std::int64_t until = frames_ + route.holdFrames;
      wake_.wait(lock, [&] { return stopping_ || frames_ >= until; });
    }
    switch (route.kind) {
      case Kind::Bytes:
        res.status = route.status;
        res.set_content(route.body, "application/octet-stream");
        Count(path, route.body.size());
        return;
      case Kind::RedirectLoop:
        res.set_redirect(path);
        return;
      case Kind::Drip:
        res.set_chunked_content_provider(
            "application/json", [this, path, lastFrame = std::int64_t{-1}](
                                    std::size_t, httplib::DataSink& sink) mutable {
              std::unique_lock lock(mutex_);
              wake_.wait(lock, [&] { return stopping_ || frames_ > lastFrame; });
              if (stopping_) return false;
              lastFrame = frames_;
              lock.unlock();
              if (!sink.write("{", 1)) return false;
              Count(path, 1);
              return true;
            });
        return;
      case Kind::Flood:
        res.set_chunked_content_provider("application/json",
                                         [this, path](std::size_t, httplib::DataSink& sink) {
                                           if (Stopping()) return false;
                                           static const std::string chunk(64 << 10, ' ');
                                           if (!sink.write(chunk.data(), chunk.size()))
                                             return false;
                                           Count(path, chunk.size());
                                           return true;
                                         });
        return;
      case Kind::HugeDeclared:
        res.set_content_provider(
            std::size_t{1} << 30, "application/json",
            [this, path](std::size_t, std::size_t length, httplib::DataSink& sink) {
              if (Stopping()) return false;
              static const std::string zeros(64 << 10, '\0');
              const std::size_t n = std::min(length, zeros.size());
              if (!sink.write(zeros.data(), n)) return false;
              Count(path, n);
              return true;
            });
        return;
      case Kind::CutOff:
        res.set_content_provider(
            route.body.size(), "application/json",
            [this, path, route](std::size_t offset, std::size_t, httplib::DataSink& sink) {
              // Everything up to the cut, then a refusal: httplib closes the connection.
              if (offset < route.cutAt && sink.write(route.body.data(), route.cutAt))
                Count(path, route.cutAt);
              return false;
            });
        return;
      case Kind::CutOffChunked:
        res.set_chunked_content_provider(
            "application/json", [this, path, route](std::size_t offset, httplib::DataSink& sink) {
              if (offset < route.cutAt && sink.write(route.body.data(), route.cutAt)) {
                Count(path, route.cutAt);
                return true;
              }
              return false;  // no terminating chunk
            });
        return;
    }
  }

  bool Stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }
  void Count(const std::string& path, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    sent_[path] += std::int64_t(bytes);
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::int64_t frames_ = 0;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
  std::map<std::string, std::int64_t> sent_;
  LoopbackServer server_;  // last: its handlers use everything above
};

}  // namespace sr::test
