#pragma once
// NSObject seen from C++. A wrapper pointer is the object itself; wrappers are
// never constructed. Each method is one send, named after its selector.
#include "objc/Message.hpp"
#include "objc/Selector.hpp"

namespace NS {

class Object : public objc::Object {
 public:
  static Class cls() { return objc::cls<"NSObject">(); }

  // Owned results: the caller releases them.
  static Object* alloc(Class cls) { return objc::send<Object*()>(cls, objc::sel<"alloc">()); }
  static Object* make(Class cls) { return objc::send<Object*()>(cls, objc::sel<"new">()); }
  Object* init() { return objc::send<Object*()>(this, objc::sel<"init">()); }

  Object* retain() { return objc::send<Object*()>(this, objc::sel<"retain">()); }
  void release() { objc::send<void()>(this, objc::sel<"release">()); }
  unsigned long retainCount() { return objc::send<unsigned long()>(this, objc::sel<"retainCount">()); }

  Class getClass() { return objc::send<Class()>(this, objc::sel<"class">()); }
  bool isKindOfClass(Class cls) { return objc::send<bool(Class)>(this, objc::sel<"isKindOfClass:">(), cls); }
  bool respondsToSelector(SEL sel) { return objc::send<bool(SEL)>(this, objc::sel<"respondsToSelector:">(), sel); }
  bool isEqual(const Object* other) {
    return objc::send<bool(const Object*)>(this, objc::sel<"isEqual:">(), other);
  }
  unsigned long hash() { return objc::send<unsigned long()>(this, objc::sel<"hash">()); }

  id asId() { return reinterpret_cast<id>(this); }
};

// Casts between wrapper pointers and id, which name the same object.
template <typename T>
inline T* as(const void* object) {
  return static_cast<T*>(const_cast<void*>(object));
}

}  // namespace NS
