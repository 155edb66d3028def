#pragma once
// Shared pieces of the cross-promotion tests: a loopback web server with a route table, PNG
// icons made in memory, an address opener that records, and a small promotion scene driven
// frame by frame.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "crosspromo/self_cross_promotion_handler.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/files.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/support/log_lines.h"
#include "tests/support/loopback_server.h"
#include "tests/support/recording_url_opener.h"
#include "tests/support/temp_dir.h"

namespace sr::test {

using namespace std::chrono_literals;

// Upper bound for anything that should happen "soon"; only reached when a test fails.
inline constexpr auto kPatience = 5s;

/// A w x h PNG of these RGBA pixels, top row first.
inline std::string Png(int w, int h, const std::vector<uint8_t>& pixels) {
  std::string png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
      },
      &png, w, h, 4, pixels.data(), w * 4);
  return png;
}

/// A w x h PNG of one colour (RGBA bytes).
inline std::string SolidPng(uint8_t r, uint8_t g, uint8_t b, int w = 3, int h = 2) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
  return Png(w, h, pixels);
}

/// The icon of list index `index` in descriptor version `version`: red = index, green = version.
inline std::string IconPng(int index, int version) {
  return SolidPng(uint8_t(10 + index), uint8_t(version), 200);
}

/// Bytes of a file, or nullopt.
inline std::optional<std::string> FileBytes(const std::filesystem::path& file) {
  return ReadFile(file);
}

/// Loopback HTTP server: each path serves what the table says; unknown paths give 404.
class PromoServer {
 public:
  struct Route {
    int status = 200;
    std::string body;
    /// Holds the response until the server stops (for time-outs).
    bool hold = false;
  };

  PromoServer()
      : server_([this](httplib::Server& s) {
          s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Serve(req.path, res);
          });
        }) {}
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;

  std::string Url(std::string_view path) const { return server_.Url(path); }
  void Set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }
  void Set(const std::string& path, std::string body) { Set(path, Route{200, std::move(body)}); }
  /// Requests of `path` so far.
  int Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  /// Requests of any path so far.
  int TotalHits() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [path, count] : hits_) n += count;
    return n;
  }
  /// Most requests served at the same moment.
  int MaxInFlight() const {
    std::lock_guard lock(mutex_);
    return maxInFlight_;
  }

 private:
  void Serve(const std::string& path, httplib::Response& res) {
    std::unique_lock lock(mutex_);
    ++hits_[path];
    maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
    auto it = routes_.find(path);
    Route route = it == routes_.end() ? Route{404, "not found"} : it->second;
    if (route.hold) {
      lock.unlock();
      server_.WaitForStop(kPatience);
      lock.lock();
    }
    // Let a client that polls at once see two overlapping requests, were there two.
    lock.unlock();
    std::this_thread::sleep_for(2ms);
    lock.lock();
    --inFlight_;
    res.status = route.status;
    res.set_content(route.body, "application/octet-stream");
  }

  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
  int inFlight_ = 0;
  int maxInFlight_ = 0;
  LoopbackServer server_;  // last: its handlers use everything above
};

/// A descriptor document: `version` is put in as given (a number or a quoted string), with
/// `count` apps whose icons live at /icons/<iconSet>/<index> and ids com.test.app<index>.
inline std::string Descriptor(const PromoServer& server, std::string_view version, int count,
                              int iconSet) {
  std::string apps;
  for (int i = 0; i < count; ++i) {
    apps += fmt::format(R"({}{{"AppTitle": "App {}", "IconUrl": "{}", "Id": "com.test.app{}"}})",
                        i ? ", " : "", i, server.Url(fmt::format("/icons/{}/{}", iconSet, i)), i);
  }
  return fmt::format(R"({{"Version": {}, "AppsList-Android": [{}], "Other": 1}})", version, apps);
}

/// Serves the icons of `iconSet`, indices 0..count-1 (IconPng(index, iconSet)).
inline void ServeIcons(PromoServer& server, int count, int iconSet) {
  for (int i = 0; i < count; ++i)
    server.Set(fmt::format("/icons/{}/{}", iconSet, i), IconPng(i, iconSet));
}

inline constexpr std::string_view kStore = "https://store.test";
inline constexpr std::string_view kOwnId = "com.test.self";

/// One run of the app's promotion: an engine with a promotion window (image, two buttons) and
/// the handler, started on the first frame.
class PromoRun {
 public:
  /// `fresh`: a new run of the app (the update check may run again).
  PromoRun(const std::filesystem::path& dataFolder, std::string configFileUrl, bool fresh = true,
           std::function<void(SelfCrossPromotionHandler&)> setUp = nullptr) {
    if (fresh) SelfCrossPromotionHandler::_updatesChecked = false;
    engine.Provide<UrlOpener>(&opener);
    engine.Provide<std::mt19937>(&random);
    Scene& scene = engine.Scenes().Active();
    Scene::BuildScope build(scene);
    window = &scene.CreateObject("PromoWindow");
    image = &scene.CreateObject("Icon", window).AddComponent<Image>();
    play = &scene.CreateObject("Play", window).AddComponent<Button>();
    ok = &scene.CreateObject("Ok", window).AddComponent<Button>();
    handler = &scene.CreateObject("CrossPromo").AddComponent<SelfCrossPromotionHandler>();
    handler->configFileUrl = std::move(configFileUrl);
    handler->storeUrl = std::string(kStore);
    handler->applicationId = std::string(kOwnId);
    handler->dataFolder = dataFolder;
    handler->PromoImage = image;
    handler->PlayBtn = play;
    handler->OkBtn = ok;
    handler->PromoWindow = window;
    if (setUp) setUp(*handler);
  }

  /// Runs the first frame, in which the handler starts (once).
  void Start() {
    if (started_) return;
    started_ = true;
    engine.Frame(1.0f / 60.0f);
  }

  /// Runs frames until the handler has no routine left (its whole flow has ended), polling the
  /// web requests in between. False when that takes longer than kPatience.
  bool Finish() {
    Start();
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (engine.Routines().CountFor(handler) > 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
      engine.Frame(1.0f / 60.0f);
    }
    return true;
  }

  /// The store page address of an app id as the window should open it (id needs no escaping).
  static std::string StorePage(std::string_view appId) {
    return fmt::format("{}/store/apps/details?id={}", kStore, appId);
  }

  std::mt19937 random{12345};
  RecordingUrlOpener opener;
  Engine engine;
  Object* window = nullptr;
  Image* image = nullptr;
  Button* play = nullptr;
  Button* ok = nullptr;
  SelfCrossPromotionHandler* handler = nullptr;

 private:
  bool started_ = false;
};

/// Path of the descriptor file and of icon `index` in `folder`.
inline std::filesystem::path DescriptorFile(const std::filesystem::path& folder) {
  return folder / "Oxbow17_SelfCrossPromo.json";
}
inline std::filesystem::path IconFile(const std::filesystem::path& folder, int index) {
  return folder / fmt::format("SelfCrossPromo_{}.png", index);
}

/// Green channel (the icon set) and red channel (the index) of a shown sprite's first pixel.
inline Vec4 SpritePixel(const Image& image) {
  return image.sprite && image.sprite->texture ? image.sprite->texture->GetPixel(0, 0)
                                               : Vec4(-1.0f);
}

}  // namespace sr::test
