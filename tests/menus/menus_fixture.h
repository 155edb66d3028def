#pragma once
// Shared set-up of the menu tests: an engine with an in-memory store and helpers that make
// small pages the way the scene builder does.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "saved/saved_keys.h"

namespace sr::testing {

class MenusFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  MenusFixture() {
    engine.Provide<KvStore>(store.get());
    // The gameplay scene the menus start; empty here.
    engine.Scenes().Register(2, "Gameplay", [](Scene&) {});
  }

  Scene& ActiveScene() { return engine.Scenes().Active(); }
  /// An object under `parent` (a root when null), active or not.
  Object& Make(const std::string& name, Object* parent = nullptr, bool active = true) {
    Object& o = ActiveScene().CreateObject(name, parent);
    o.SetActive(active);
    return o;
  }
  Text& MakeText(const std::string& name, Object* parent = nullptr) {
    return Make(name, parent).AddComponent<Text>();
  }
  /// A button whose first child is a lock icon.
  Button& MakeLockedButton(const std::string& name, Object* parent = nullptr) {
    Object& o = Make(name, parent);
    Button& b = o.AddComponent<Button>();
    Make("Lock", &o);
    return b;
  }
  static Object& LockOf(Button& b) { return *b.GetObject().Children().front(); }

  int Stored(std::string_view key, int fallback = 0) const { return store->GetInt(key, fallback); }
  bool GameplayLoading() { return engine.Scenes().LoadPending(); }

  // Declared before the engine so it outlives the scenes' teardown.
  std::unique_ptr<KvStore> store = KvStore::OpenInMemory();
  Engine engine;
};

}  // namespace sr::testing
