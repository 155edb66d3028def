#pragma once
// A list of listeners called in the order they were added (button clicks, value changes,
// prize-claimed). Listeners added or removed during a call take effect from the next call.

#include <functional>
#include <vector>

namespace sr {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  /// Adds a listener; returns an id for RemoveListener.
  int AddListener(Listener fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int ListenerCount() const { return int(listeners_.size()); }
  void Invoke(Args... args) const {
    // Copy: a listener may change the list (a panel closing itself, a scene load).
    std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace sr
