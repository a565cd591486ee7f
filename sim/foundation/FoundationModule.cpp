#include "sim/foundation/Foundation.hpp"
#include "sim/foundation/Notifications.hpp"
#include "sim/process/Platform.hpp"

namespace sim {

void registerStringClass();
void registerArrayClass();
void registerProcessInfoClass();
void registerPerformMethods();

void registerFoundation() {
  registerStringClass();
  registerArrayClass();
  registerProcessInfoClass();
  registerNotificationClasses();
  registerPerformMethods();
}

namespace {
PlatformModule foundation("Foundation", 0, &registerFoundation, Availability::Everywhere);
}

}  // namespace sim
