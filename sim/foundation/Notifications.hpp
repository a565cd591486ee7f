#pragma once
#include <string>

#include "objc/runtime.hpp"

namespace sim {

void registerNotificationClasses();

// Posts on the default centre without recording an event: the platform's own
// notifications (battery, power state) go through here.
void postNotification(const std::string& name, id object);
// The same, with the shared NSProcessInfo as object.
void postProcessInfoNotification(const char* name);

// The shared NSProcessInfo.
id processInfo();

}  // namespace sim
