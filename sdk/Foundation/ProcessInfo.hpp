#pragma once
#include "Foundation/Array.hpp"
#include "Foundation/Object.hpp"

namespace NS {

class ProcessInfo : public Object {
 public:
  static Class cls() { return objc::cls<"NSProcessInfo">(); }
  static ProcessInfo* processInfo() { return objc::send<ProcessInfo*()>(cls(), objc::sel<"processInfo">()); }
  Array* arguments() { return objc::send<Array*()>(this, objc::sel<"arguments">()); }
  bool isLowPowerModeEnabled() { return objc::send<bool()>(this, objc::sel<"isLowPowerModeEnabled">()); }
};

}  // namespace NS
