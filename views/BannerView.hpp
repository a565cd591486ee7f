#pragma once
// BannerView: the wide prompt. Over a rounded plate it shows the battery icon
// with the percentage in a rounded container, the title, and the dismiss and
// enable buttons.
#include "UIKit/View.hpp"

void registerBannerView();

namespace vantle {

class BannerView : public UI::View {
 public:
  static Class cls() { return objc::cls<"BannerView">(); }
  static BannerView* alloc() { return objc::send<BannerView*()>(cls(), objc::sel<"alloc">()); }
  BannerView* initWithFrame(CG::Rect frame) {
    return objc::send<BannerView*(CG::Rect)>(this, objc::sel<"initWithFrame:">(), frame);
  }
};

}  // namespace vantle
