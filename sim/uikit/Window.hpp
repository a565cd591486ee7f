#pragma once
// The process's windows, for drawing: every UIWindow is listed (unretained) from
// its initialisation until it is freed.
#include <vector>

#include "objc/runtime.hpp"

namespace sim::uikit {

// The windows that are not hidden, lowest level first; windows on the same level
// in the order they were last shown (by makeKeyAndVisible or setHidden:NO).
std::vector<id> visibleWindows();

}  // namespace sim::uikit
