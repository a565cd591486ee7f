#pragma once
// UIImpactFeedbackGenerator: one physical tap of the Taptic Engine per impact.
#include "Foundation/Object.hpp"

namespace UI {

enum class ImpactFeedbackStyle : long { Light = 0, Medium = 1, Heavy = 2 };

class ImpactFeedbackGenerator : public NS::Object {
 public:
  static Class cls() { return objc::cls<"UIImpactFeedbackGenerator">(); }

  // Owned: the caller releases it.
  static ImpactFeedbackGenerator* alloc() {
    return objc::send<ImpactFeedbackGenerator*()>(cls(), objc::sel<"alloc">());
  }
  ImpactFeedbackGenerator* initWithStyle(ImpactFeedbackStyle style) {
    return objc::send<ImpactFeedbackGenerator*(long)>(this, objc::sel<"initWithStyle:">(), static_cast<long>(style));
  }
  void impactOccurred() { objc::send<void()>(this, objc::sel<"impactOccurred">()); }
};

}  // namespace UI
