#pragma once
// The status bar's own classes, named by the version's facts. Their instance
// variables point at parts the status bar keeps alive for the whole process, so
// they hold them without retaining.
#include "objc/runtime.hpp"

namespace sim::statusBar {

void setStatusBarParts(id bar, id foreground, id actionRecognizer);
void setBatteryItemView(id item, id battery);

}  // namespace sim::statusBar
