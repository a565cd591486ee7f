#pragma once
// Ownership follows the platform's manual reference counting: whoever gets an
// object from alloc, new or copy owns it and releases it; everything else is
// borrowed. A Strong<T> is a process-wide strong reference: assigning retains the
// new object and releases the old one. It is constant-initialised and never
// destroyed, because what it holds lives until the process ends.
#include "objc/Message.hpp"
#include "objc/Selector.hpp"

namespace objc {

inline id retain(const void* object) {
  return send<id()>(object, sel<"retain">());
}

inline void release(const void* object) {
  send<void()>(object, sel<"release">());
}

template <typename T>
class Strong {
 public:
  constexpr Strong() = default;
  Strong(const Strong&) = delete;
  Strong& operator=(const Strong&) = delete;

  // Retains `object` and releases what was held before.
  Strong& operator=(T* object) {
    if (object != nullptr) retain(object);
    T* old = object_;
    object_ = object;
    if (old != nullptr) release(old);
    return *this;
  }

  // Takes over a reference the caller owns (from alloc/new/copy) without retaining.
  void adopt(T* owned) {
    T* old = object_;
    object_ = owned;
    if (old != nullptr) release(old);
  }

  T* get() const { return object_; }
  operator T*() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace objc
