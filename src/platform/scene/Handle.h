// Weak handles: references to objects and components that read as none once
// the target is destroyed. Use one wherever the holder can outlive the target;
// docs/adding-a-feature.md says when a plain pointer is enough instead.
#pragma once

#include <cassert>
#include <memory>

namespace engine {

// Shared by an object and its components; cleared when the object is destroyed.
struct LifeToken {
  bool alive = true;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target, const std::shared_ptr<LifeToken>& token) : target_(target), token_(token) {}

  // The target, or nullptr once it has been destroyed (or was never set).
  T* get() const {
    if (target_ == nullptr) return nullptr;
    auto t = token_.lock();
    return (t && t->alive) ? target_ : nullptr;
  }
  // Dereferencing asserts that the target is alive; test the handle or use get() where it may
  // be gone.
  T* operator->() const { return Alive(); }
  T& operator*() const { return *Alive(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Handle(); }

  template <class U>
  Handle<U> cast() const {
    return Handle<U>(dynamic_cast<U*>(get()), token_.lock());
  }
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  const std::weak_ptr<LifeToken>& token() const { return token_; }

 private:
  T* Alive() const {
    T* t = get();
    assert(t && "dereferenced a handle whose target is destroyed or was never set: test it first, or use get()");
    return t;
  }

  T* target_ = nullptr;
  std::weak_ptr<LifeToken> token_;
};

}  // namespace engine
