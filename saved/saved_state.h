#pragma once
// The saved game state: the operations the game uses on the engine's key-value store.
// There is no in-memory copy: every read goes to the store and every write goes straight in.
// Writes that must land together (a claim and its pay-out, a purchase and its price) go in
// one Atomically() call; balances and counters change in single saturating statements.

#include <functional>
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

  /// Adds `delta` (>= 0) to "Coins" in one statement and returns the new balance, which
  /// stops at keys::kMaxCoins. When the write fails the stored balance is returned.
  int AddCoins(int delta) const;
  /// Takes `price` (>= 0) from "Coins" in one statement when the balance covers it; false,
  /// with nothing changed, when it does not (or the write failed).
  bool SpendCoins(int price) const;
  /// Adds `delta` to a running counter, saturating at 0 and keys::kMaxCounter; the new value
  /// (the stored one when the write fails).
  int AddToCounter(std::string_view key, int delta) const;
  /// Runs `writes` as one transaction of the store: all land or none does, also across a
  /// kill or another instance. False when it was undone (the store logged why).
  bool Atomically(const std::function<void()>& writes) const;

  KvStore& Store() const { return *store_; }

 private:
  KvStore* store_;
};

}  // namespace sr
