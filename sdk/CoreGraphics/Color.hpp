#pragma once
// CGColorRef: an opaque colour owned by whoever made it (a UIColor hands out its
// own). The library only passes these along, so the type stays incomplete.
#include "objc/Encoding.hpp"

struct CGColor;

namespace CG {
using ColorRef = ::CGColor*;
}  // namespace CG

namespace objc {
template <>
struct TypeCode<CG::ColorRef> {
  static constexpr const char* value = "^{CGColor=}";
};
}  // namespace objc
