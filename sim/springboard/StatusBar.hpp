#pragma once
// The status bar: a window above everything else holding the battery icon (a
// _UIBatteryView), whose charge follows the battery model. The home screen and
// every app have one of their own.
#include "objc/runtime.hpp"

namespace sim::statusBar {

// 44 points on notched screens (812 points high or more), else 20.
double height();

// The status bar's window and its battery view, made on first request and kept
// for the life of the process.
id window();
id batteryView();

// A layout pass of the whole status bar, as a rotation or a change of the time
// causes: every view in it, the battery view included, gets layoutSubviews,
// whether or not anything was marked as needing layout.
void layoutPass();

}  // namespace sim::statusBar
