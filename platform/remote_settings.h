#pragma once
// The remote settings service: named values read from one JSON object document, fetched once
// per start of the app from an address in settings data, either an http(s) address (with a
// time-out and a size cap) or a file name under the assets folder. Keys that are absent, or
// hold a value of the wrong kind, give the caller's default.
//
// A downloaded document is kept in a cache file, and the cache is read when the fetch starts,
// so that values read early in a run (before the download ends) are those of the last run's
// download rather than the defaults. A local file is read at once.
//
// Made after the engine it serves and installed into it (subsystem polling the download, and
// service: engine.Service<RemoteSettings>()). Main thread only.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"
#include "engine/net/web_request.h"

namespace sr {

class Engine;

class RemoteSettings final : public Subsystem {
 public:
  /// Where the document comes from and the download's limits.
  struct Options {
    /// http(s) address, or a plain relative file name under assetsDir.
    std::string address;
    std::filesystem::path assetsDir;
    /// Where the last downloaded document is kept; empty for no cache.
    std::filesystem::path cacheFile;
    /// Whole download, connect to last byte.
    std::chrono::milliseconds timeout{5000};
    /// Largest document accepted, in bytes.
    std::size_t maxBytes = 64 * 1024;
  };
  /// Idle before Fetch; Fetching while the download runs; then Fetched or Failed.
  enum class State { Idle, Fetching, Fetched, Failed };

  explicit RemoteSettings(Options options);
  ~RemoteSettings() override;
  RemoteSettings(const RemoteSettings&) = delete;
  RemoteSettings& operator=(const RemoteSettings&) = delete;

  /// Adds this as a subsystem and as the RemoteSettings service of `engine`.
  void Install(Engine& engine);
  /// Undoes Install().
  void Uninstall();

  /// Starts this start's fetch; later calls do nothing. A local file is read now (Fetched or
  /// Failed at once); a web address loads the cache now and downloads in the background.
  void Fetch();
  /// Where this start's fetch stands.
  State GetState() const { return state_; }

  /// The integer under `key`; `defaultValue` when absent or not an integer (error line).
  int GetInt(std::string_view key, int defaultValue) const;
  /// The flag under `key` (true/false, or the integers 1/0); `defaultValue` when absent or of
  /// another kind (error line).
  bool GetBool(std::string_view key, bool defaultValue) const;
  /// True when the document holds `key` (of any kind).
  bool HasKey(std::string_view key) const;

  /// Raised on the main thread whenever the values change (local file, cache or download).
  Event<> onUpdated;

  /// Takes the values of a JSON object document; false (values kept, error line) otherwise.
  bool SetDocument(std::string_view json, std::string_view origin);

  /// Polls the download.
  void BeginFrame(Engine& engine) override;

 private:
  void FinishDownload();

  Options options_;
  Engine* engine_ = nullptr;
  State state_ = State::Idle;
  WebRequest request_;
  bool downloading_ = false;
  nlohmann::json values_ = nlohmann::json::object();
  std::string origin_;  // where the values came from, for error lines
};

}  // namespace sr
