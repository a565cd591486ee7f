// UIImpactFeedbackGenerator: each impact is recorded as a "haptic" event whose
// detail is the generator's style (0 light, 1 medium, 2 heavy).
#include <string>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/Process.hpp"

namespace sim::uikit {
namespace {

Attached<long> style("_simImpactStyle");

// The generator readies the engine; there is nothing to ready here.
void prepare(id, SEL) {}

id initWithStyle(id self, SEL, long impactStyle) {
  self = objc::sendSuper<id()>(self, objc::cls<"UIFeedbackGenerator">(), objc::sel<"init">());
  if (self != nullptr) style.of(self) = impactStyle;
  return self;
}

void impactOccurred(id self, SEL) { Process::current().record("haptic", std::to_string(style.of(self))); }

void dealloc(id self, SEL) {
  style.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"UIFeedbackGenerator">(), objc::sel<"dealloc">());
}

void registerFeedbackGenerators() {
  objc::ClassBuilder feedback("UIFeedbackGenerator", objc::cls<"NSObject">());
  feedback.method<&prepare>("prepare");
  feedback.registerClass();

  objc::ClassBuilder impact("UIImpactFeedbackGenerator", objc::cls<"UIFeedbackGenerator">());
  style.declare(impact);
  impact.method<&initWithStyle>("initWithStyle:")
      .method<&impactOccurred>("impactOccurred")
      .method<&dealloc>("dealloc");
  style.resolve(impact.registerClass());
}

PlatformModule feedbackModule("UIKit feedback", 11, &registerFeedbackGenerators, Availability::Everywhere);

}  // namespace
}  // namespace sim::uikit
