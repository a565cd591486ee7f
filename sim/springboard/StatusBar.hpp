#pragma once
// The home screen's status bar: a window above everything else holding the
// battery icon (a _UIBatteryView), whose charge follows the battery model.
// Other processes draw no status bar of their own: there is none there.
#include "objc/runtime.hpp"

namespace sim::statusBar {

// 44 points on notched screens (812 points high or more), else 20.
double height();

// The status bar's window and its battery view, made on first request in the
// home screen and kept for the life of the process; nil in other processes.
id window();
id batteryView();

// A layout pass of the whole status bar, as a rotation or a change of the time
// causes: every view in it, the battery view included, gets layoutSubviews,
// whether or not anything was marked as needing layout.
void layoutPass();

}  // namespace sim::statusBar
