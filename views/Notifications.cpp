/*
 * Compares a notification's name with a C string, treating a nil name as no match.
 */
#include "views/Notifications.hpp"

#include "Foundation/Notification.hpp"
#include "Foundation/String.hpp"

namespace vantle {

bool isNotificationNamed(id notification, const char* name) {
  NS::String* actual = reinterpret_cast<NS::Notification*>(notification)->name();
  return actual != nullptr && actual->isEqualToString(NS::String::string(name));
}

}  // namespace vantle
