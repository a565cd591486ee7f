// The status bar's classes as the version names them: the bar, a view that owns
// its foreground view and an action gesture recogniser; the foreground view; the
// battery item, an object holding the battery view; and, where the version's
// battery view is a subclass of _UIBatteryView (17's home screen), that subclass.
#include <string>

#include "objc/objc.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/Process.hpp"
#include "sim/springboard/StatusBarClasses.hpp"

namespace sim::statusBar {
namespace {

const versions::PlatformFacts& facts() { return Process::current().ios().platform; }

std::string nameOf(const versions::ClassFact& fact) { return std::string(fact.value); }

id ivarOf(id object, const char* name) {
  id* slot = objc::ivarPointer<id>(object, name);
  return slot != nullptr ? *slot : nullptr;
}

id foregroundView(id self, SEL) { return ivarOf(self, "_foregroundView"); }
id actionGestureRecognizer(id self, SEL) { return ivarOf(self, "_actionGestureRecognizer"); }
id batteryView(id self, SEL) { return ivarOf(self, "_batteryView"); }

void registerStatusBarClasses() {
  objc::ClassBuilder bar(nameOf(facts().statusBarClass).c_str(), objc::cls<"UIView">());
  bar.ivar<id>("_foregroundView").ivar<id>("_actionGestureRecognizer");
  bar.method<&foregroundView>("foregroundView").method<&actionGestureRecognizer>("actionGestureRecognizer");
  bar.registerClass();

  objc::ClassBuilder(nameOf(facts().statusBarForegroundClass).c_str(), objc::cls<"UIView">()).registerClass();

  objc::ClassBuilder item(nameOf(facts().batteryItemClass).c_str(), objc::cls<"NSObject">());
  item.ivar<id>("_batteryView").method<&batteryView>("batteryView");
  item.registerClass();

  // _UIBatteryView itself is UIKit's (sim/uikit); a subclass of it is made here.
  const std::string superclass = nameOf(facts().batteryViewSuperclass);
  if (superclass != "UIView")
    objc::ClassBuilder(nameOf(facts().batteryViewClass).c_str(), objc_getClass(superclass.c_str())).registerClass();
}

// After UIKit's views and gesture recognisers.
PlatformModule statusBarModule("status bar", 14, &registerStatusBarClasses, Availability::Everywhere);

}  // namespace

void setStatusBarParts(id bar, id foreground, id actionRecognizer) {
  if (id* slot = objc::ivarPointer<id>(bar, "_foregroundView")) *slot = foreground;
  if (id* slot = objc::ivarPointer<id>(bar, "_actionGestureRecognizer")) *slot = actionRecognizer;
}

void setBatteryItemView(id item, id battery) {
  if (id* slot = objc::ivarPointer<id>(item, "_batteryView")) *slot = battery;
}

}  // namespace sim::statusBar
