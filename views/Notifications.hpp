#pragma once
// The two notifications the library posts and observes by name: a prompt is
// about to show, and the prompt is to hide.
#include "objc/objc.hpp"

namespace vantle {

inline constexpr const char* kPresentedNotification = "VantlePresented";
inline constexpr const char* kDismissNotification = "DismissLPMAlert";

// True when `notification` carries exactly `name`.
bool isNotificationNamed(id notification, const char* name);

}  // namespace vantle
