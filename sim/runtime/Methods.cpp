// Method tables: adding, replacing and finding methods.
#include "sim/runtime/Runtime.hpp"

namespace simrt {

objc_method* findOwnMethod(Class cls, SEL sel) {
  if (cls == nullptr || sel == nullptr) return nullptr;
  std::lock_guard guard(tableLock());
  auto it = cls->methods.find(sel);
  return it == cls->methods.end() ? nullptr : it->second.get();
}

objc_method* findMethod(Class cls, SEL sel) {
  std::lock_guard guard(tableLock());
  for (Class c = cls; c != nullptr; c = c->superclass)
    if (objc_method* m = findOwnMethod(c, sel)) return m;
  return nullptr;
}

objc_method* putMethod(Class cls, SEL sel, IMP imp, const char* types, bool replace) {
  std::lock_guard guard(tableLock());
  auto it = cls->methods.find(sel);
  if (it != cls->methods.end()) {
    if (!replace) return nullptr;
    it->second->imp.store(imp);
    invalidateCaches();
    return it->second.get();
  }
  auto method = std::make_unique<objc_method>();
  method->name = sel;
  method->imp.store(imp);
  method->types = types != nullptr ? types : "";
  objc_method* added = method.get();
  cls->methods.emplace(sel, std::move(method));
  invalidateCaches();
  return added;
}

}  // namespace simrt

extern "C" {

// Adds a method the class itself lacks; an inherited one is overridden, and a
// method of the class's own is never replaced.
BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types) {
  if (cls == nullptr || name == nullptr || imp == nullptr) return NO;
  std::lock_guard guard(simrt::tableLock());
  if (simrt::findOwnMethod(cls, name) != nullptr) return NO;
  simrt::putMethod(cls, name, imp, types, false);
  simrt::notifyAddMethod(cls, name, types);
  return YES;
}

// Replaces the class's own implementation and returns it, or adds the method as
// class_addMethod would and returns nil.
IMP class_replaceMethod(Class cls, SEL name, IMP imp, const char* types) {
  if (cls == nullptr || name == nullptr || imp == nullptr) return nullptr;
  std::lock_guard guard(simrt::tableLock());
  if (objc_method* own = simrt::findOwnMethod(cls, name)) {
    IMP old = own->imp.load();
    simrt::putMethod(cls, name, imp, types, true);
    return old;
  }
  simrt::putMethod(cls, name, imp, types, false);
  return nullptr;
}

Method class_getInstanceMethod(Class cls, SEL name) { return simrt::findMethod(cls, name); }

Method class_getClassMethod(Class cls, SEL name) {
  return cls == nullptr ? nullptr : simrt::findMethod(cls->isa, name);
}

IMP method_getImplementation(Method method) { return method == nullptr ? nullptr : method->imp.load(); }

const char* method_getTypeEncoding(Method method) {
  return method == nullptr ? nullptr : method->types.c_str();
}

BOOL class_respondsToSelector(Class cls, SEL name) { return simrt::findMethod(cls, name) != nullptr; }

}  // extern "C"
