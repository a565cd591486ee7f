#pragma once
#include "Foundation/Object.hpp"

namespace NS {

class Array : public Object {
 public:
  static Class cls() { return objc::cls<"NSArray">(); }
  unsigned long count() { return objc::send<unsigned long()>(this, objc::sel<"count">()); }
  Object* objectAtIndex(unsigned long index) {
    return objc::send<Object*(unsigned long)>(this, objc::sel<"objectAtIndex:">(), index);
  }
};

}  // namespace NS
