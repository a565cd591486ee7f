#pragma once
// The settings the library reads, seen from the kit's side: each of the
// preference manager's read methods is wrapped so that it notes the key, the
// kind of read and the default the library passed, then answers as before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "Foundation/String.hpp"
#include "UIKit/Color.hpp"
#include "objc/objc.hpp"
#include "tests/settings-pane/Pane.hpp"

namespace pane {

inline std::set<Setting>& observed() {
  static std::set<Setting> reads;
  return reads;
}

// What each key's last read answered, written as the pane's values are.
inline std::map<std::string, std::string>& answers() {
  static std::map<std::string, std::string> byKey;
  return byKey;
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

// A colour as six hexadecimal digits, the way the pane's colour fields hold it.
inline std::string hexText(id colour) {
  if (colour == nullptr) return "(nil)";
  double rgba[4] = {};
  reinterpret_cast<UI::Color*>(colour)->getRedGreenBlueAlpha(&rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", static_cast<unsigned>(std::lround(rgba[0] * 255)),
                static_cast<unsigned>(std::lround(rgba[1] * 255)), static_cast<unsigned>(std::lround(rgba[2] * 255)));
  return text;
}

inline bool boolRead(id self, SEL cmd, id key, bool fallback, id domain) {
  note(key, "bool", fallback ? "YES" : "NO", domain);
  bool answer = reinterpret_cast<bool (*)(id, SEL, id, bool, id)>(original<0>())(self, cmd, key, fallback, domain);
  answers()[utf8(key)] = answer ? "YES" : "NO";
  return answer;
}

inline int intRead(id self, SEL cmd, id key, int fallback, id domain) {
  note(key, "int", std::to_string(fallback), domain);
  int answer = reinterpret_cast<int (*)(id, SEL, id, int, id)>(original<1>())(self, cmd, key, fallback, domain);
  answers()[utf8(key)] = std::to_string(answer);
  return answer;
}

inline id objectRead(id self, SEL cmd, id key, id fallback, id domain) {
  note(key, "object", utf8(fallback), domain);
  id answer = reinterpret_cast<id (*)(id, SEL, id, id, id)>(original<2>())(self, cmd, key, fallback, domain);
  answers()[utf8(key)] = utf8(answer);
  return answer;
}

inline id colourRead(id self, SEL cmd, id key, id fallback, id domain) {
  note(key, "colour", utf8(fallback), domain);
  id answer = reinterpret_cast<id (*)(id, SEL, id, id, id)>(original<3>())(self, cmd, key, fallback, domain);
  answers()[utf8(key)] = hexText(answer);
  return answer;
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
