/*
 * registerFoundation registers each Foundation class in a fixed sequence. The namespace-scope
 * PlatformModule hands that function to the platform under the name Foundation, available
 * everywhere.
 */
#include "sim/foundation/Foundation.hpp"
#include "sim/foundation/Notifications.hpp"
#include "sim/foundation/PropertyList.hpp"
#include "sim/process/Platform.hpp"

namespace sim {

void registerStringClass();
void registerArrayClass();
void registerProcessInfoClass();
void registerPerformMethods();
void registerBundleClass();

void registerFoundation() {
  registerStringClass();
  registerArrayClass();
  registerProcessInfoClass();
  registerNotificationClasses();
  registerPerformMethods();
  registerPropertyListClasses();
  registerBundleClass();
}

namespace {
PlatformModule foundation("Foundation", 0, &registerFoundation, Availability::Everywhere);
}

}  // namespace sim
