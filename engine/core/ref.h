#pragma once
// Weak references to objects and components: a holder (a routine, a list that outlives a
// frame) can ask whether the target is still there instead of keeping a dangling pointer.

#include <memory>

namespace sr {

/// Shared flag that an object or component clears when it is destroyed.
struct LifeToken {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// Refers to `target`, which must expose `const std::shared_ptr<LifeToken>& Life() const`.
  Ref(T* target) : target_(target) {
    if (target) life_ = target->Life();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  Ref(const Ref<U>& other) : target_(other.Get()), life_(other.LifeOf()) {}

  /// The target, or null once it has been destroyed.
  T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  const std::shared_ptr<LifeToken>& LifeOf() const { return life_; }

 private:
  T* target_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace sr
