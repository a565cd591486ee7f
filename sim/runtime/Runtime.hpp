#pragma once
// The simulated runtime's inner structures. Only sim/runtime/ sees these.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "objc/runtime.hpp"

struct objc_object {
  Class isa;
};

struct objc_method {
  SEL name;
  std::atomic<IMP> imp;
  std::string types;
};

struct objc_ivar {
  std::string name;
  std::string types;
  ptrdiff_t offset;
  size_t size;
};

namespace simrt {

struct CacheTable;

}  // namespace simrt

// A class or a metaclass. The metaclass of a class is its isa.
struct objc_class : objc_object {
  Class superclass = nullptr;
  std::string name;
  bool isMeta = false;
  bool registered = false;
  size_t instanceSize = sizeof(objc_object);
  // Own methods, by selector. Entries are never removed, so pointers stay valid.
  std::unordered_map<SEL, std::unique_ptr<objc_method>> methods;
  std::vector<std::unique_ptr<objc_ivar>> ivars;
  std::atomic<simrt::CacheTable*> cache{nullptr};
};

namespace simrt {

// One lock guards every write to classes, methods and ivars. Readers of the
// dispatch cache never take it (see Dispatch.cpp).
std::recursive_mutex& tableLock();

// Finds the method for `sel` on `cls` or its superclasses; nullptr if none.
objc_method* findMethod(Class cls, SEL sel);
// Finds a method that `cls` itself has.
objc_method* findOwnMethod(Class cls, SEL sel);
// Adds or replaces a method on `cls` under the table lock, and invalidates caches.
objc_method* putMethod(Class cls, SEL sel, IMP imp, const char* types, bool replace);
// Tells the install observer, if any, about a method added by class_addMethod.
void notifyAddMethod(Class cls, SEL sel, const char* types);
// Makes every class's dispatch cache stale.
void invalidateCaches();

const char* className(Class cls);

// Aborts with the runtime's own message for a selector nobody implements.
[[noreturn]] void unrecognizedSelector(id receiver, SEL sel);

// Bytes in front of every instance; the first word is its extra retain count.
inline constexpr size_t kObjectHeader = 16;
inline std::atomic<long>& extraRetainCount(id object) {
  return *reinterpret_cast<std::atomic<long>*>(reinterpret_cast<char*>(object) - kObjectHeader);
}

// Live objects made by class_createInstance and not yet disposed.
std::size_t liveObjectCount();

}  // namespace simrt
