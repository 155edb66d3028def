// The browser page's entry: the game's own command line (the page passes it), plus a few
// functions the page calls into: what an object in the running scenes shows, a stored value,
// the frame count and a download through the game's own web requests, for the page's tests
// and benchmarks and for looking into a running game from the console.

#include <emscripten/emscripten.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"
#include "app/scene_query.h"
#include "engine/core/engine.h"
#include "engine/net/web_request.h"
#include "engine/storage/kv_store.h"

namespace {

// The page's one game, from its start to the page's end.
sr::Engine* gEngine = nullptr;
// Requests the page made through the game's own web requests (Module.fetchThroughGame).
std::vector<sr::WebRequest> gRequests;

const char* Answer(const nlohmann::json& value) {
  static std::string text;
  text = value.dump();
  return text.c_str();
}

}  // namespace

extern "C" {

/// JSON of what the object at `path` shows (see DescribeSceneObject); the text lives until the
/// next call.
EMSCRIPTEN_KEEPALIVE const char* skyramp_describe(const char* path) {
  if (!gEngine) return Answer({{"found", false}, {"error", "the game has not started"}});
  return Answer(sr::DescribeSceneObject(*gEngine, path));
}

/// Frames the engine has run since the game started (-1 before it has).
EMSCRIPTEN_KEEPALIVE double skyramp_frames() {
  return gEngine ? double(gEngine->GetTime().FrameCount()) : -1.0;
}

/// Starts a GET of `url` through the game's web requests, with their limits; returns its
/// number for skyramp_request_result.
EMSCRIPTEN_KEEPALIVE int skyramp_request(const char* url, double maxBytes, double timeoutMs) {
  sr::WebRequestOptions limits;
  limits.maxBytes = std::size_t(maxBytes);
  limits.timeout = std::chrono::milliseconds(long(timeoutMs));
  gRequests.push_back(sr::WebRequest::Get(url, limits));
  return int(gRequests.size() - 1);
}

/// JSON of request `id`: {"done"} while it runs, then also "ok", "status", "bytes", "error".
EMSCRIPTEN_KEEPALIVE const char* skyramp_request_result(int id) {
  if (id < 0 || size_t(id) >= gRequests.size()) return Answer({{"error", "no such request"}});
  const sr::WebRequest& r = gRequests[size_t(id)];
  if (!r.IsDone()) return Answer({{"done", false}});
  return Answer({{"done", true},
                 {"ok", r.Succeeded()},
                 {"status", r.StatusCode()},
                 {"bytes", r.Body().size()},
                 {"error", r.Error()}});
}

/// JSON of the value stored under `key`: an integer, a string, or null when absent.
EMSCRIPTEN_KEEPALIVE const char* skyramp_stored(const char* key) {
  sr::KvStore* store = gEngine ? gEngine->Service<sr::KvStore>() : nullptr;
  if (!store || !store->HasKey(key)) return Answer(nullptr);
  if (std::optional<std::string> text = store->GetString(key)) return Answer(*text);
  return Answer(store->GetInt(key, 0));
}
}

int main(int argc, char** argv) {
  sr::AppOptions options;
  if (std::optional<int> exit = sr::ParseCommandLine(argc, argv, options)) return *exit;
  options.started = [](sr::Engine& engine) { gEngine = &engine; };
  return sr::RunGame(options);
}
