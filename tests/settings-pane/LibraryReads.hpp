#pragma once
// The settings the library reads, seen from the kit's side: each of the
// preference manager's read methods is wrapped so that it notes the key, the
// kind of read and the default the library passed, then answers as before.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Foundation/String.hpp"
#include "objc/objc.hpp"
#include "tests/settings-pane/Pane.hpp"

namespace pane {

inline std::set<Setting>& observed() {
  static std::set<Setting> reads;
  return reads;
}

inline std::string utf8(id string) {
  if (string == nullptr) return "(nil)";
  const char* value = reinterpret_cast<NS::String*>(string)->utf8String();
  return value != nullptr ? value : "(nil)";
}

inline void note(id key, const char* kind, std::string fallback, id domain) {
  // A read outside the library's domain would find nothing the pane wrote.
  std::string where = utf8(domain);
  if (where != kDomain) fallback += " in " + where;
  observed().insert({utf8(key), kind, fallback});
}

template <int Slot>
IMP& original() {
  static IMP imp = nullptr;
  return imp;
}

inline bool boolRead(id self, SEL cmd, id key, bool fallback, id domain) {
  note(key, "bool", fallback ? "YES" : "NO", domain);
  return reinterpret_cast<bool (*)(id, SEL, id, bool, id)>(original<0>())(self, cmd, key, fallback, domain);
}

inline int intRead(id self, SEL cmd, id key, int fallback, id domain) {
  note(key, "int", std::to_string(fallback), domain);
  return reinterpret_cast<int (*)(id, SEL, id, int, id)>(original<1>())(self, cmd, key, fallback, domain);
}

inline id objectRead(id self, SEL cmd, id key, id fallback, id domain) {
  note(key, "object", utf8(fallback), domain);
  return reinterpret_cast<id (*)(id, SEL, id, id, id)>(original<2>())(self, cmd, key, fallback, domain);
}

inline id colourRead(id self, SEL cmd, id key, id fallback, id domain) {
  note(key, "colour", utf8(fallback), domain);
  return reinterpret_cast<id (*)(id, SEL, id, id, id)>(original<3>())(self, cmd, key, fallback, domain);
}

template <int Slot>
void wrap(Class manager, const char* selector, IMP recorder) {
  SEL sel = sel_registerName(selector);
  Method method = class_getInstanceMethod(manager, sel);
  ASSERT_NE(method, nullptr) << "the preference manager has no " << selector;
  original<Slot>() = class_replaceMethod(manager, sel, recorder, method_getTypeEncoding(method));
}

// Wraps the read methods of the preference manager of the running process.
inline void observeReads() {
  Class manager = objc_getClass("TSPrefsManager");
  ASSERT_NE(manager, nullptr) << "no preference manager in this process";
  wrap<0>(manager, "boolForKey:defaultValue:ID:", reinterpret_cast<IMP>(&boolRead));
  wrap<1>(manager, "intForKey:defaultValue:ID:", reinterpret_cast<IMP>(&intRead));
  wrap<2>(manager, "objectForKey:defaultValue:ID:", reinterpret_cast<IMP>(&objectRead));
  wrap<3>(manager, "colourForKey:defaultColour:ID:", reinterpret_cast<IMP>(&colourRead));
}

}  // namespace pane
