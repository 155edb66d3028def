/*
 * Forwards each read and write to the engine's KvStore through a pointer it does not own, so
 * copies of a SavedState work on the same data. Coin and counter changes pass their limits to the
 * store instead of reading, adding and writing back here. The store must outlive every copy.
 */
#include "saved/saved_state.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/storage/kv_store.h"

namespace sr {

SavedState SavedState::Of(const Engine& engine) {
  KvStore* store = engine.Service<KvStore>();
  // The constructor takes a reference, so a null store has to stop here, before it is dereferenced
  // below.
  if (!store) {
    std::fputs("fatal: no key-value store provided to the engine\n", stderr);
    std::abort();
  }
  return SavedState(*store);
}

SavedState SavedState::Of(const Component& component) {
  return Of(component.GetEngine());
}

int SavedState::GetInt(std::string_view key, int defaultValue) const {
  return store_->GetInt(key, defaultValue);
}

void SavedState::SetInt(std::string_view key, int value) const {
  store_->SetInt(key, value);
}

bool SavedState::HasKey(std::string_view key) const {
  return store_->HasKey(key);
}

void SavedState::SetString(std::string_view key, std::string_view value) const {
  store_->SetString(key, value);
}

int SavedState::AddCoins(int delta) const {
  std::optional<int> coins = store_->AddInt(keys::kCoins, delta, 0, keys::kMaxCoins);
  // No value means the add failed, so the balance is read again; the result alone doesn't show the
  // failure.
  return coins ? *coins : GetInt(keys::kCoins, 0);
}

bool SavedState::SpendCoins(int price) const {
  return store_->TakeInt(keys::kCoins, price);
}

int SavedState::AddToCounter(std::string_view key, int delta) const {
  // With 3 stored, a delta of -5 gives 0, not -2.
  std::optional<int> value = store_->AddInt(key, delta, 0, keys::kMaxCounter);
  return value ? *value : GetInt(key, 0);
}

bool SavedState::Atomically(const std::function<void()>& writes) const {
  return store_->Atomically(writes);
}

}  // namespace sr
