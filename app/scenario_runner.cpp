/*
 * Plays a JSON document of steps against a live engine and turns the outcome into an exit code.
 * RunText parses the document, builds one Run for it and hands it the steps in order, stopping at
 * the first error. Run looks a step's single key up in a table of handlers, which change stored
 * values, feed input, advance frames or compare what the engine shows. Handlers share the engine,
 * the log capture and the frame length, so each step sees the state earlier ones left. An empty
 * optional means success; otherwise the StepError's code is returned to the caller.
 */
#include "app/scenario_runner.h"

#include "app/scene_query.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/storage/files.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "platform/json_syntax.h"

namespace sr {
namespace {

using Json = nlohmann::json;

// Parents print before their children, two more spaces per level. Paths are printed as Path()
// gives them. An object switched off itself is marked differently from one that is on but sits
// under an inactive parent.
void DumpObject(const Object& o, int depth, std::ostream& out) {
  out << std::string(size_t(depth) * 2, ' ') << o.Path() << (o.ActiveSelf() ? "" : " [inactive]")
      << (o.ActiveSelf() && !o.ActiveInHierarchy() ? " [hidden by parent]" : "");
  // Only the object's own Text counts here, unlike ShownText, so a label appears on the line of
  // the object that holds it.
  if (const Text* t = o.GetComponent<Text>()) out << " text=\"" << t->GetText() << "\"";
  out << "\n";
  for (const Object* c : o.Children()) DumpObject(*c, depth + 1, out);
}

// A JSON integer that fits an int; anything else, including a larger integer, is nothing.
std::optional<int> AsInt(const Json& v) {
  // The library reports unsigned values as integers too, so they are handled first:
  // 18446744073709551615 read as int64_t would turn into -1 and pass the range check below.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    return u <= uint64_t(INT_MAX) ? std::optional<int>(int(u)) : std::nullopt;
  }
  if (!v.is_number_integer()) return std::nullopt;
  const auto i = v.get<int64_t>();
  return i >= INT_MIN && i <= INT_MAX ? std::optional<int>(int(i)) : std::nullopt;
}

// How a step ends the run: the code becomes RunText's return value, the message the end of its
// last line.
struct StepError {
  int code;  // 1 failed expectation, 2 bad step
  std::string message;
};

// The state of one document's run. The handler table captures `this`, so a copied or moved Run
// would still call into the old one; keep it where it was built.
class Run {
 public:
  Run(Engine& engine, std::ostream& out, float delta, long long maxFrames)
      : engine_(engine), out_(out), delta_(delta), maxFrames_(maxFrames) {}

  // Returns an error or nothing.
  std::optional<StepError> Step(const Json& step) {
    // Exactly one key, because only the first is looked up: a second would be silently ignored,
    // and an empty object has no first key to read.
    if (!step.is_object() || step.size() != 1)
      return StepError{2, "a step is an object with exactly one key"};
    const std::string& name = step.begin().key();
    const Json& arg = step.begin().value();
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return StepError{2, "unknown step \"" + name + "\""};
    return it->second(arg);
  }

  // Lives as long as the Run, so expect_log can match a line written during any earlier step, not
  // just the last.
  Log::Capture capture;

 private:
  using Handler = std::function<std::optional<StepError>(const Json&)>;

  KvStore* Store() { return engine_.Service<KvStore>(); }

  // Values are written one by one, so when a later entry has a bad type the earlier ones are
  // already stored. Booleans and fractions are refused, and so is 1.0, which JSON parsing keeps as
  // a float.
  std::optional<StepError> Set(const Json& arg) {
    if (!arg.is_object()) return StepError{2, "\"set\" takes an object of key: value"};
    KvStore* store = Store();
    if (!store) return StepError{1, "no key-value store"};
    for (auto& [key, value] : arg.items()) {
      if (std::optional<int> number = AsInt(value))
        store->SetInt(key, *number);
      else if (value.is_string())
        store->SetString(key, value.get<std::string>());
      else
        return StepError{2,
                         "\"set\" value of \"" + key + "\" must be a 32-bit integer or a string"};
    }
    return std::nullopt;
  }

  std::optional<StepError> Load(const Json& arg) {
    // Tested before AsInt so that an integer too large for an int gets the range message instead
    // of the one about types.
    if (arg.is_number_integer()) {
      std::optional<int> index = AsInt(arg);
      if (!index || *index < 0 || *index >= 1000)
        return StepError{2, "\"load\" index out of range"};
      engine_.Scenes().LoadScene(*index);
    } else if (arg.is_string()) {
      engine_.Scenes().LoadScene(arg.get<std::string>());
    } else {
      return StepError{2, "\"load\" takes a build index or a scene name"};
    }
    // LoadScene only leaves a request; none pending means the index or name was not accepted. This
    // has to be asked before the frame, which carries the load out.
    if (!engine_.Scenes().LoadPending()) return StepError{1, "scene " + arg.dump() + " not found"};
    engine_.Frame(delta_);
    return std::nullopt;
  }

  // Zero is valid and runs nothing. The count is in frames whatever the time scale, where
  // "seconds" follows game time.
  std::optional<StepError> Frames(const Json& arg) {
    std::optional<int> frames = AsInt(arg);
    if (!frames || *frames < 0 || *frames > maxFrames_)
      return StepError{2,
                       "\"frames\" takes a whole number from 0 to " + std::to_string(maxFrames_)};
    engine_.RunFrames(*frames, delta_);
    return std::nullopt;
  }

  // Advances until game time has moved on by the given amount, so a slowed game takes more frames.
  // At 1/60 s a frame, 3.5 seconds is 210 frames at normal speed.
  std::optional<StepError> Seconds(const Json& arg) {
    if (!arg.is_number() || !(arg.get<double>() >= 0.0) || arg.get<double>() > 36000.0)
      return StepError{2, "\"seconds\" takes a number of seconds from 0 to 36000"};
    double seconds = arg.get<double>();
    if (std::ceil(seconds / delta_) > double(maxFrames_))
      return StepError{2,
                       "\"seconds\" asks for more than " + std::to_string(maxFrames_) + " frames"};
    // The loop's cap is twenty times the frames needed at normal speed, plus two: 210 frames give
    // 4202. A time scale so low that game time cannot get there by then ends the step early,
    // without an error.
    double end = engine_.GetTime().GameTime() + seconds;
    // Paused game time does not move: fall back to frames of real time so a step ends.
    long long maxFrames = (long long)(std::ceil(seconds / delta_)) * 20 + 2;
    // The small tolerance keeps rounding in the summed game time from costing an extra frame.
    for (long long i = 0; i < maxFrames && engine_.GetTime().GameTime() < end - 1e-9; ++i) {
      engine_.Frame(delta_);
      // With time stopped, the step ends once the asked length has passed in frames: for 3.5
      // seconds after 210 frames, not 4202.
      if (engine_.GetTime().TimeScale() <= 0.0f && i >= (long long)(seconds / delta_)) break;
    }
    return std::nullopt;
  }

  // The event is queued before the frame so that this frame can read it. Nothing here releases the
  // key: to hold it, put "frames" or "seconds" between key_down and key_up.
  std::optional<StepError> KeyEvent(const Json& arg, bool down) {
    if (!arg.is_string()) return StepError{2, "key steps take a key name"};
    auto key = KeyFromName(arg.get<std::string>());
    if (!key) return StepError{2, "unknown key \"" + arg.get<std::string>() + "\""};
    engine_.GetInput().QueueKey(*key, down);
    engine_.Frame(delta_);
    return std::nullopt;
  }

  // Clicks the button found by path without going through screen coordinates, so whatever lies
  // over it plays no part; use "tap" to test that. Each reason a button cannot be pressed fails
  // with its own message.
  std::optional<StepError> Press(const Json& arg) {
    if (!arg.is_string()) return StepError{2, "\"press\" takes an object path"};
    std::string path = arg.get<std::string>();
    Object* o = FindSceneObject(engine_, path);
    if (!o) return StepError{1, "no object at \"" + path + "\""};
    Button* b = o->GetComponent<Button>();
    if (!b) return StepError{1, "\"" + path + "\" has no button"};
    if (!b->IsActiveAndEnabled()) return StepError{1, "button \"" + path + "\" is not active"};
    if (!b->interactable) return StepError{1, "button \"" + path + "\" is not interactable"};
    b->Click();
    engine_.Frame(delta_);
    return std::nullopt;
  }

  // Names a point, not a target, and passes whatever the tap lands on; follow it with an expect
  // step to check the effect.
  std::optional<StepError> Tap(const Json& arg) {
    if (!arg.is_array() || arg.size() != 2 || !arg[0].is_number() || !arg[1].is_number())
      return StepError{2, "\"tap\" takes [x, y] in reference-canvas coordinates"};
    UiSystem* ui = engine_.Service<UiSystem>();
    if (!ui) return StepError{1, "no UI system"};
    ui->TapAt(Vec2(arg[0].get<float>(), arg[1].get<float>()));
    engine_.Frame(delta_);
    engine_.Frame(delta_);
    return std::nullopt;
  }

  std::optional<StepError> ExpectStored(const Json& arg) {
    if (!arg.is_object()) return StepError{2, "\"expect_stored\" takes an object of key: value"};
    KvStore* store = Store();
    if (!store) return StepError{1, "no key-value store"};
    for (auto& [key, value] : arg.items()) {
      if (value.is_number_integer()) {
        if (!AsInt(value))
          return StepError{2, "\"expect_stored\" value of \"" + key + "\" is not a 32-bit integer"};
        // Needed because GetInt falls back to 0: without it, an absent key would satisfy an
        // expected 0.
        if (!store->HasKey(key))
          return StepError{1,
                           "stored \"" + key + "\": expected " + value.dump() + ", found absent"};
        int found = store->GetInt(key, 0);
        if (found != value.get<int>())
          return StepError{1, "stored \"" + key + "\": expected " + value.dump() + ", found " +
                                  std::to_string(found)};
      } else if (value.is_string()) {
        auto found = store->GetString(key);
        if (found != value.get<std::string>())
          return StepError{1, "stored \"" + key + "\": expected " + value.dump() + ", found " +
                                  (found ? Json(*found).dump() : std::string("absent"))};
      } else if (value.is_null()) {
        // Null asks for the key to be absent, whatever type of value it might hold.
        if (store->HasKey(key)) return StepError{1, "stored \"" + key + "\": expected absent"};
      } else {
        return StepError{2, "\"expect_stored\" values are integers, strings or null"};
      }
    }
    return std::nullopt;
  }

  std::optional<StepError> ExpectActive(const Json& arg) {
    if (!arg.is_object()) return StepError{2, "\"expect_active\" takes an object of path: bool"};
    for (auto& [path, value] : arg.items()) {
      if (!value.is_boolean()) return StepError{2, "\"expect_active\" values are true or false"};
      Object* o = FindSceneObject(engine_, path);
      // A missing object counts as inactive, so expecting false also passes for a mistyped path.
      bool active = o && o->ActiveInHierarchy();
      if (active != value.get<bool>())
        return StepError{1, "active \"" + path + "\": expected " + value.dump() + ", found " +
                                (o ? (active ? "true" : "false") : "no such object")};
    }
    return std::nullopt;
  }

  std::optional<StepError> ExpectText(const Json& arg) {
    if (!arg.is_object()) return StepError{2, "\"expect_text\" takes an object of path: text"};
    for (auto& [path, value] : arg.items()) {
      if (!value.is_string()) return StepError{2, "\"expect_text\" values are strings"};
      Object* o = FindSceneObject(engine_, path);
      if (!o) return StepError{1, "text \"" + path + "\": no such object"};
      // The path may name a parent, such as a button, whose label sits on a child. Text must match
      // exactly.
      const Text* t = ShownText(*o);
      if (!t) return StepError{1, "text \"" + path + "\": no text there"};
      if (t->GetText() != value.get<std::string>())
        return StepError{1, "text \"" + path + "\": expected " + value.dump() + ", found " +
                                Json(t->GetText()).dump()};
    }
    return std::nullopt;
  }

  std::optional<StepError> ExpectLog(const Json& arg) {
    if (!arg.is_string()) return StepError{2, "\"expect_log\" takes a log line"};
    if (!capture.Contains(arg.get<std::string>()))
      return StepError{1, "log line " + arg.dump() + " not written"};
    return std::nullopt;
  }

  std::optional<StepError> ExpectScene(const Json& arg) {
    const Scene& s = engine_.Scenes().Active();
    bool match = arg.is_number_integer() ? s.BuildIndex() == arg.get<int>()
                 : arg.is_string()       ? s.Name() == arg.get<std::string>()
                                         : false;
    // A wrong type also leaves `match` false, so this check comes first to report an invalid step,
    // not a failed expectation.
    if (!arg.is_number_integer() && !arg.is_string())
      return StepError{2, "\"expect_scene\" takes a build index or a name"};
    if (!match)
      return StepError{1, "scene: expected " + arg.dump() + ", found \"" + s.Name() + "\" (" +
                              std::to_string(s.BuildIndex()) + ")"};
    return std::nullopt;
  }

  // The scale stays set for the following steps and changes how many frames "seconds" runs.
  std::optional<StepError> TimeScale(const Json& arg) {
    if (!arg.is_number() || arg.get<double>() < 0.0 || arg.get<double>() > 100.0)
      return StepError{2, "\"time_scale\" takes a number from 0 to 100"};
    engine_.GetTime().SetTimeScale(arg.get<float>());
    return std::nullopt;
  }

  // The argument is ignored: {"dump": false} prints the tree as well.
  std::optional<StepError> Dump(const Json&) {
    DumpSceneTree(engine_, out_);
    return std::nullopt;
  }

  Engine& engine_;
  std::ostream& out_;
  float delta_;
  long long maxFrames_;
  // The step names a document may use; a new step needs a handler and an entry here.
  std::map<std::string, Handler> handlers_ = {
      {"set", [this](const Json& a) { return Set(a); }},
      {"load", [this](const Json& a) { return Load(a); }},
      {"frames", [this](const Json& a) { return Frames(a); }},
      {"seconds", [this](const Json& a) { return Seconds(a); }},
      {"key_down", [this](const Json& a) { return KeyEvent(a, true); }},
      {"key_up", [this](const Json& a) { return KeyEvent(a, false); }},
      {"press", [this](const Json& a) { return Press(a); }},
      {"tap", [this](const Json& a) { return Tap(a); }},
      {"expect_stored", [this](const Json& a) { return ExpectStored(a); }},
      {"expect_active", [this](const Json& a) { return ExpectActive(a); }},
      {"expect_text", [this](const Json& a) { return ExpectText(a); }},
      {"expect_log", [this](const Json& a) { return ExpectLog(a); }},
      {"expect_scene", [this](const Json& a) { return ExpectScene(a); }},
      {"time_scale", [this](const Json& a) { return TimeScale(a); }},
      {"dump", [this](const Json& a) { return Dump(a); }},
  };
};

}  // namespace

ScenarioRunner::ScenarioRunner(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

int ScenarioRunner::RunFile(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadFile(file, kMaxFileBytes);
  if (!text) {
    out_ << "scenario: cannot read " << file.string() << "\n";
    return 2;
  }
  return RunText(*text, file.string());
}

int ScenarioRunner::RunText(const std::string& text, const std::string& origin) {
  // Parsing without exceptions: bad input comes back as a discarded value, and JsonSyntaxError
  // then works out the message from the text.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    out_ << "scenario: " << origin << ": malformed JSON: " << JsonSyntaxError(text) << "\n";
    return 2;
  }
  // The order matters: indexing this non-const document with an absent "steps" would insert a
  // null.
  if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
    out_ << "scenario: " << origin << ": expected an object with a \"steps\" array\n";
    return 2;
  }
  // The frame length and limit are copied here, so set them before the call. The engine is not
  // reset between documents.
  Run run(engine_, out_, frameDelta, maxFramesPerStep);
  const Json& steps = doc["steps"];
  for (size_t i = 0; i < steps.size(); ++i) {
    // Printed before the step runs, so the output names the step even if it never returns.
    out_ << "step " << i + 1 << ": " << steps[i].dump() << "\n";
    // Steps are checked only when reached: a misspelt fifth step is reported after the first four
    // have taken effect.
    if (auto err = run.Step(steps[i])) {
      out_ << "scenario: " << origin << ": step " << i + 1 << " "
           << (err->code == 2 ? "is invalid: " : "failed: ") << err->message << "\n";
      return err->code;
    }
  }
  out_ << "scenario: " << origin << ": all " << steps.size() << " steps passed\n";
  return 0;
}

void DumpSceneTree(Engine& engine, std::ostream& out) {
  Scene& active = engine.Scenes().Active();
  out << "scene \"" << active.Name() << "\" (" << active.BuildIndex() << ")\n";
  for (const Object* root : active.Roots()) DumpObject(*root, 1, out);
  Scene& persistent = engine.Scenes().Persistent();
  if (!persistent.Roots().empty()) {
    out << "kept across loads\n";
    for (const Object* root : persistent.Roots()) DumpObject(*root, 1, out);
  }
}

}  // namespace sr
