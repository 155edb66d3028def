/*
 * Loads one JSON object of named values and answers typed lookups in it. Fetch chooses between a
 * local file, read at once, and a web address, where cached values come first and BeginFrame waits
 * for the download and passes it to FinishDownload. Each source goes through SetDocument, which
 * replaces the values as a whole and raises onUpdated.
 */
#include "platform/remote_settings.h"

#include <cstdint>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "platform/json_syntax.h"
#include "platform/settings_entry.h"

namespace sr {
namespace {

bool IsWebAddress(std::string_view a) {
  return a.starts_with("http://") || a.starts_with("https://");
}

}  // namespace

RemoteSettings::RemoteSettings(Options options) : options_(std::move(options)) {}

RemoteSettings::~RemoteSettings() {
  Uninstall();
}

void RemoteSettings::Install(Engine& engine) {
  if (engine_) Uninstall();
  engine_ = &engine;
  engine.AddSubsystem(*this);
  engine.Provide<RemoteSettings>(this);
}

void RemoteSettings::Uninstall() {
  if (!engine_) return;
  engine_->RemoveSubsystem(*this);
  // Another object may have been provided since Install; its registration is left alone.
  if (engine_->Service<RemoteSettings>() == this) engine_->Provide<RemoteSettings>(nullptr);
  engine_ = nullptr;
}

void RemoteSettings::Fetch() {
  // Once state_ has left Idle it never returns there, so a failed fetch is not retried.
  if (state_ != State::Idle) return;
  const std::string& address = options_.address;
  if (IsWebAddress(address)) {
    // SetDocument's result is not checked here: a broken cache only logs an error, and the
    // download goes on.
    if (!options_.cacheFile.empty())
      if (std::optional<std::string> cached = ReadFile(options_.cacheFile, kMaxSettingsFileBytes))
        SetDocument(*cached, options_.cacheFile.string());
    state_ = State::Fetching;
    request_ = WebRequest::Get(
        address, {.timeout = options_.timeout, .maxBytes = options_.maxBytes, .maxRedirects = 5});
    downloading_ = true;
    return;
  }
  // Anything else is a file name under the assets folder; ResolveInside refuses escapes.
  std::optional<std::string> text = ReadFile(options_.assetsDir, address, kMaxSettingsFileBytes);
  if (!text) {
    Log::Error("RemoteSettings: cannot read \"{}\" under {}; callers get their defaults", address,
               options_.assetsDir.string());
    state_ = State::Failed;
    return;
  }
  state_ =
      SetDocument(*text, (options_.assetsDir / address).string()) ? State::Fetched : State::Failed;
}

void RemoteSettings::BeginFrame(Engine&) {
  if (downloading_ && request_.IsDone()) FinishDownload();
}

void RemoteSettings::FinishDownload() {
  downloading_ = false;
  if (!request_.Succeeded()) {
    Log::Error("RemoteSettings: download of {} failed: {}; keeping the {} values", options_.address,
               request_.Error(), origin_.empty() ? "default" : "cached");
    state_ = State::Failed;
    return;
  }
  std::string body = request_.TakeBody();
  if (!SetDocument(body, options_.address)) {
    state_ = State::Failed;
    return;
  }
  state_ = State::Fetched;
  // Written only after SetDocument has accepted the body, so a bad download leaves the previous
  // cache in place. A failed write is logged and the state stays Fetched.
  if (!options_.cacheFile.empty() && !WriteFileAtomic(options_.cacheFile, body))
    Log::Error("RemoteSettings: cannot keep the downloaded values in {}",
               options_.cacheFile.string());
}

bool RemoteSettings::SetDocument(std::string_view json, std::string_view origin) {
  // Parsed without exceptions into a local, so a refused document leaves the old values intact.
  // Valid JSON such as [1] is refused too, with an empty syntax note.
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("RemoteSettings: {} is not a JSON object{}; values unchanged", origin,
               JsonSyntaxNote(json));
    return false;
  }
  values_ = std::move(doc);
  origin_ = std::string(origin);
  onUpdated.Invoke();
  return true;
}

bool RemoteSettings::HasKey(std::string_view key) const {
  return values_.contains(key);
}

int RemoteSettings::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // Compared at 64 bits before narrowing: 3000000000 gives the default instead of a wrapped int.
  // 5.0 is a float to the parser and is refused as well.
  if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN ||
      it->get<int64_t>() > INT32_MAX) {
    Log::Error("RemoteSettings: {}: \"{}\" must be an integer; using {}", origin_, key,
               defaultValue);
    return defaultValue;
  }
  return it->get<int>();
}

bool RemoteSettings::GetBool(std::string_view key, bool defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (it->is_boolean()) return it->get<bool>();
  // The integers 0 and 1 count as flags; 2, 1.0 and the string "true" log an error and give the
  // default.
  if (it->is_number_integer() && (it->get<int64_t>() == 0 || it->get<int64_t>() == 1))
    return it->get<int64_t>() == 1;
  Log::Error("RemoteSettings: {}: \"{}\" must be true or false; using {}", origin_, key,
             defaultValue);
  return defaultValue;
}

}  // namespace sr
