#pragma once
// Selectors and classes, each registered or looked up once and cached.
#include "objc/FixedString.hpp"
#include "objc/runtime.hpp"

namespace objc {

// The cache is a zero-initialised static, so it needs no initialiser at load and
// no guard; a race between two first callers only registers the name twice.
template <FixedString Name>
inline SEL sel() {
  static SEL cached;
  SEL s = __atomic_load_n(&cached, __ATOMIC_ACQUIRE);
  if (s == nullptr) {
    s = sel_registerName(Name.c_str());
    __atomic_store_n(&cached, s, __ATOMIC_RELEASE);
  }
  return s;
}

// A class found by name at run time. A failed lookup is not kept, so a class
// that appears later is found at the next need; a found one is kept for good.
template <FixedString Name>
inline Class cls() {
  static Class cached;
  Class c = __atomic_load_n(&cached, __ATOMIC_ACQUIRE);
  if (c == nullptr) {
    c = objc_getClass(Name.c_str());
    if (c != nullptr) __atomic_store_n(&cached, c, __ATOMIC_RELEASE);
  }
  return c;
}

}  // namespace objc
