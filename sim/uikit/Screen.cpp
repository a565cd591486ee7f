// UIScreen: the one main screen, the size of the process's device model unless a
// test has changed it.
#include <optional>

#include "objc/objc.hpp"
#include "sim/process/Process.hpp"
#include "sim/uikit/Registration.hpp"
#include "sim/uikit/UIKit.hpp"

namespace sim::uikit {
namespace {

std::optional<CG::Size> sizeOverride;

// Made on first request and kept for the life of the process, as the platform's is.
id mainScreen(id cls, SEL) {
  static id screen = objc::send<id()>(cls, objc::sel<"new">());
  return screen;
}

CG::Rect bounds(id, SEL) {
  if (sizeOverride) return CG::Rect{{0, 0}, *sizeOverride};
  const DeviceModel& device = Process::current().device();
  return CG::makeRect(0, 0, device.width, device.height);
}

double scale(id, SEL) { return Process::current().device().scale; }

}  // namespace

void setScreenSize(CG::Size size) { sizeOverride = size; }

void registerScreenClass() {
  objc::ClassBuilder builder("UIScreen", objc::cls<"NSObject">());
  builder.classMethod<&mainScreen>("mainScreen").method<&bounds>("bounds").method<&scale>("scale");
  builder.registerClass();
}

}  // namespace sim::uikit
