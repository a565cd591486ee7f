#pragma once
// CFString, as far as the kit asks of it: its kind and length. Its text is read
// through NSString, the same object.
#include "CoreFoundation/Base.hpp"

extern "C" {

CFTypeID CFStringGetTypeID(void);
// Length in UTF-16 code units.
CFIndex CFStringGetLength(CFStringRef string);

}  // extern "C"

