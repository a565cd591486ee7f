#pragma once
// Defines a class at run time: instance variables, and methods whose type strings
// are read off the C++ signature of their implementation.
//
//   objc::ClassBuilder builder("BannerView", objc::cls<"UIView">());
//   builder.ivar<id>("_baseView");
//   builder.method<&initWithFrame>("initWithFrame:");
//   Class banner = builder.registerClass();
#include <cstddef>
#include <cstdint>

#include "objc/Encoding.hpp"
#include "objc/runtime.hpp"

namespace objc {

class ClassBuilder {
 public:
  // An existing class of that name is left alone and builder methods do nothing;
  // registerClass() then returns the existing class.
  ClassBuilder(const char* name, Class superclass)
      : existing_(objc_lookUpClass(name)),
        cls_(existing_ != nullptr || superclass == nullptr ? nullptr
                                                           : objc_allocateClassPair(superclass, name, 0)) {}

  template <typename T>
  ClassBuilder& ivar(const char* name) {
    if (cls_ != nullptr) class_addIvar(cls_, name, sizeof(T), log2(alignof(T)), TypeCode<T>::value);
    return *this;
  }

  template <auto Impl>
  ClassBuilder& method(const char* selector) {
    if (cls_ != nullptr) add(cls_, selector, reinterpret_cast<IMP>(Impl), FunctionSignature<decltype(Impl)>::value());
    return *this;
  }

  template <auto Impl>
  ClassBuilder& classMethod(const char* selector) {
    if (cls_ != nullptr)
      add(object_getClass(reinterpret_cast<id>(cls_)), selector, reinterpret_cast<IMP>(Impl),
          FunctionSignature<decltype(Impl)>::value());
    return *this;
  }

  Class registerClass() {
    if (existing_ != nullptr) return existing_;
    if (cls_ != nullptr) objc_registerClassPair(cls_);
    return cls_;
  }

  // Adds a method to an existing class (a category), keeping any it already has.
  template <auto Impl>
  static bool addTo(Class target, const char* selector) {
    if (target == nullptr) return false;
    return class_addMethod(target, sel_registerName(selector), reinterpret_cast<IMP>(Impl),
                           FunctionSignature<decltype(Impl)>::value());
  }

 private:
  static void add(Class target, const char* selector, IMP imp, const char* types) {
    class_addMethod(target, sel_registerName(selector), imp, types);
  }
  static constexpr uint8_t log2(std::size_t n) {
    uint8_t bits = 0;
    while (n > 1) {
      n >>= 1;
      ++bits;
    }
    return bits;
  }

  Class existing_;
  Class cls_;
};

// Typed access to an instance variable by name. The ivar is looked up on the
// object's class each time; use it outside hot paths.
template <typename T>
inline T* ivarPointer(const void* object, const char* name) {
  if (object == nullptr) return nullptr;
  id self = static_cast<id>(const_cast<void*>(object));
  Ivar ivar = class_getInstanceVariable(object_getClass(self), name);
  if (ivar == nullptr) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(self) + ivar_getOffset(ivar));
}

}  // namespace objc
