#pragma once
// The saved game state: the four operations the game uses on the engine's key-value store.
// There is no in-memory copy: every read goes to the store and every write goes straight in.

#include <string_view>

#include "saved/saved_keys.h"

namespace sr {

class Engine;
class Component;
class KvStore;

class SavedState {
 public:
  explicit SavedState(KvStore& store) : store_(&store) {}
  /// The store the engine provides (Engine::Provide<KvStore>). The app and test fixtures
  /// always provide one; without it this is a programmer error.
  static SavedState Of(const Engine& engine);
  static SavedState Of(const Component& component);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value) const;
  bool HasKey(std::string_view key) const;
  void SetString(std::string_view key, std::string_view value) const;

  /// Adds `delta` to "Coins" and returns the new balance.
  int AddCoins(int delta) const;

  KvStore& Store() const { return *store_; }

 private:
  KvStore* store_;
};

}  // namespace sr
