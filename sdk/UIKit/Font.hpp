#pragma once
// UIFont. Fonts are borrowed.
#include "CoreGraphics/Geometry.hpp"
#include "Foundation/Object.hpp"

namespace UI {

class Font : public NS::Object {
 public:
  static Class cls() { return objc::cls<"UIFont">(); }
  static Font* systemFontOfSize(CG::Float size) {
    return objc::send<Font*(CG::Float)>(cls(), objc::sel<"systemFontOfSize:">(), size);
  }
  static Font* boldSystemFontOfSize(CG::Float size) {
    return objc::send<Font*(CG::Float)>(cls(), objc::sel<"boldSystemFontOfSize:">(), size);
  }
  CG::Float pointSize() { return objc::send<CG::Float()>(this, objc::sel<"pointSize">()); }
};

}  // namespace UI
