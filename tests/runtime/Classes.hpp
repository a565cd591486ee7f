#pragma once
// Small classes made at run time for the runtime's tests.
#include "CoreGraphics/Geometry.hpp"
#include "objc/objc.hpp"

namespace testclasses {

inline int baseValue(id, SEL) { return 1; }
inline int derivedValue(id, SEL) { return 2; }
inline int hookValue(id, SEL) { return 100; }
inline int otherValue(id, SEL) { return 7; }

// Base answers -value and +value with 1; Derived (a subclass) has its own
// -own and +own, and inherits -value and +value.
struct Hierarchy {
  Class base;
  Class derived;
};

inline Hierarchy makeHierarchy(const char* baseName, const char* derivedName) {
  objc::ClassBuilder base(baseName, objc::cls<"NSObject">());
  base.method<&baseValue>("value").classMethod<&baseValue>("value");
  Class baseClass = base.registerClass();
  objc::ClassBuilder derived(derivedName, baseClass);
  derived.method<&derivedValue>("own").classMethod<&derivedValue>("own");
  return Hierarchy{baseClass, derived.registerClass()};
}

inline id make(Class cls) { return objc::send<id()>(cls, objc::sel<"new">()); }

}  // namespace testclasses
