#include "tessavinkit/Utilities.hpp"

#include "UIKit/ImpactFeedbackGenerator.hpp"
#include "objc/objc.hpp"

namespace {

// Owned by the class for the life of the process.
id sharedUtilities = nullptr;

id sharedInstance(id cls, SEL) {
  if (sharedUtilities == nullptr) sharedUtilities = objc::send<id()>(cls, objc::sel<"new">());
  return sharedUtilities;
}

// One impact tap; a strength other than the three gives none.
void haptic(id, SEL, long strength) {
  UI::ImpactFeedbackStyle style;
  switch (strength) {
    case 0: style = UI::ImpactFeedbackStyle::Light; break;
    case 1: style = UI::ImpactFeedbackStyle::Medium; break;
    case 2: style = UI::ImpactFeedbackStyle::Heavy; break;
    default: return;
  }
  UI::ImpactFeedbackGenerator* generator = UI::ImpactFeedbackGenerator::alloc();
  if (generator == nullptr) return;  // a process without UIKit
  generator = generator->initWithStyle(style);
  if (generator == nullptr) return;
  generator->impactOccurred();
  generator->release();
}

}  // namespace

void registerUtilities() {
  objc::ClassBuilder utilities("TSUtilities", objc::cls<"NSObject">());
  utilities.classMethod<&sharedInstance>("sharedInstance").method<&haptic>("haptic:");
  utilities.registerClass();
}
