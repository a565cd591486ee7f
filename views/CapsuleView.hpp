#pragma once
// CapsuleView: the small, pill-shaped prompt. A round button at each end, the
// title at the top, the battery icon and the percentage under it.
#include "UIKit/View.hpp"

void registerCapsuleView();

namespace vantle {

class CapsuleView : public UI::View {
 public:
  static Class cls() { return objc::cls<"CapsuleView">(); }
  static CapsuleView* alloc() { return objc::send<CapsuleView*()>(cls(), objc::sel<"alloc">()); }
  CapsuleView* initWithFrame(CG::Rect frame) {
    return objc::send<CapsuleView*(CG::Rect)>(this, objc::sel<"initWithFrame:">(), frame);
  }
};

}  // namespace vantle
