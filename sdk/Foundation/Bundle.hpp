#pragma once
// NSBundle: a framework on disk, whose code and classes come into the process
// when it is loaded.
#include "Foundation/String.hpp"

namespace NS {

class Bundle : public Object {
 public:
  static Class cls() { return objc::cls<"NSBundle">(); }

  // Borrowed; nil when nothing is at the path.
  static Bundle* bundleWithPath(String* path) {
    return objc::send<Bundle*(String*)>(cls(), objc::sel<"bundleWithPath:">(), path);
  }
  // Loads the bundle's code once; true when it is loaded (now or before).
  bool load() { return objc::send<bool()>(this, objc::sel<"load">()); }
};

}  // namespace NS
