#pragma once
// VNTBlurBaseView: the plate behind both prompts. Its only content is an effect
// view that fills it; its look (white, dark blur or the user's background
// colour) is settled once, when it is made.
#include "UIKit/View.hpp"

void registerBlurBaseView();

namespace vantle {

class BlurBaseView : public UI::View {
 public:
  static Class cls() { return objc::cls<"VNTBlurBaseView">(); }
  static BlurBaseView* alloc() { return objc::send<BlurBaseView*()>(cls(), objc::sel<"alloc">()); }
  BlurBaseView* initWithFrame(CG::Rect frame) {
    return objc::send<BlurBaseView*(CG::Rect)>(this, objc::sel<"initWithFrame:">(), frame);
  }
};

}  // namespace vantle
