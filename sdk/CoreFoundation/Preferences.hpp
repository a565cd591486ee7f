#pragma once
// The preferences API: values by application identifier and key, in the store
// that every process of the device shares (the Settings app writes through it).
#include "CoreFoundation/Base.hpp"

extern "C" {

// Drops what this process holds of the identifier's values, so that the next
// copy sees what other processes wrote since.
Boolean CFPreferencesAppSynchronize(CFStringRef applicationID);
// The value stored under key, owned by the caller; null when nothing is stored.
CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID);

}  // extern "C"
