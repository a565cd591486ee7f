#pragma once
// C++ state attached to an instance of a simulator class through one hidden
// instance variable. The state is made on first use and deleted by the class's
// dealloc, so it works whichever initialiser (or none) the object went through.
#include <cstddef>

#include "objc/objc.hpp"
#include "objc/runtime.hpp"

namespace sim {

template <typename T>
class Attached {
 public:
  explicit Attached(const char* ivarName) : ivarName_(ivarName) {}

  void declare(objc::ClassBuilder& builder) { builder.ivar<void*>(ivarName_); }
  void resolve(Class cls) { offset_ = ivar_getOffset(class_getInstanceVariable(cls, ivarName_)); }

  T& of(const void* object) const {
    T*& slot = slotOf(object);
    if (slot == nullptr) slot = new T();
    return *slot;
  }
  T* peek(const void* object) const { return object == nullptr ? nullptr : slotOf(object); }
  void destroy(const void* object) const {
    T*& slot = slotOf(object);
    delete slot;
    slot = nullptr;
  }

 private:
  T*& slotOf(const void* object) const {
    return *reinterpret_cast<T**>(static_cast<char*>(const_cast<void*>(object)) + offset_);
  }

  const char* ivarName_;
  ptrdiff_t offset_ = 0;
};

}  // namespace sim
