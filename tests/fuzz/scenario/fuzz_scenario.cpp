// Fuzz target: scenario documents run by the scenario runner against a fresh engine with an
// in-memory store and one small registered scene (a button that counts presses into the
// store and its label, and a hidden panel). Steps are capped at a few frames each so that no
// input runs for long. Any document must end with one of the runner's exit codes.

#include <cstdint>
#include <ostream>
#include <string>

#include "app/scenario_runner.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void BuildScene(sr::Engine& engine, sr::Scene& scene) {
  sr::Object& canvas = scene.CreateObject("Canvas");
  sr::Object& play = scene.CreateObject("Play", &canvas);
  auto& button = play.AddComponent<sr::Button>();
  auto& label = scene.CreateObject("Label", &play).AddComponent<sr::Text>();
  label.SetText("0");
  button.onClick.AddListener([&engine, &label] {
    sr::KvStore* store = engine.Service<sr::KvStore>();
    const int presses = store->GetInt("Presses", 0) + 1;
    store->SetInt("Presses", presses);
    label.SetText(std::to_string(presses));
  });
  scene.CreateObject("Panel", &canvas).SetActive(false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sr::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<sr::KvStore> store = sr::KvStore::OpenInMemory();
  sr::Engine engine;
  engine.Provide<sr::KvStore>(store.get());
  engine.Scenes().Register(0, "Fuzz", [&engine](sr::Scene& scene) { BuildScene(engine, scene); });
  std::ostream discard(nullptr);  // the runner's report: written, not kept
  sr::ScenarioRunner runner(engine, discard);
  runner.maxFramesPerStep = 30;
  const int code = runner.RunText(text, "fuzz.json");
  FUZZ_CHECK(code == 0 || code == 1 || code == 2);
  return 0;
}
