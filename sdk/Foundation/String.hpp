#pragma once
#include "Foundation/Object.hpp"

namespace NS {

class String : public Object {
 public:
  static Class cls() { return objc::cls<"NSString">(); }

  // Autoreleased in spirit: the simulator and the library treat it as borrowed.
  static String* string(const char* utf8) {
    return objc::send<String*(const char*)>(cls(), objc::sel<"stringWithUTF8String:">(), utf8);
  }
  const char* utf8String() { return objc::send<const char*()>(this, objc::sel<"UTF8String">()); }
  unsigned long length() { return objc::send<unsigned long()>(this, objc::sel<"length">()); }
  bool isEqualToString(const String* other) {
    return objc::send<bool(const String*)>(this, objc::sel<"isEqualToString:">(), other);
  }
  bool containsString(const String* other) {
    return objc::send<bool(const String*)>(this, objc::sel<"containsString:">(), other);
  }
};

}  // namespace NS
