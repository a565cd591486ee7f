#pragma once
// CFString, as far as reading its text goes.
#include "CoreFoundation/Base.hpp"

extern "C" {

typedef uint32_t CFStringEncoding;

CFTypeID CFStringGetTypeID(void);
// Length in UTF-16 code units.
CFIndex CFStringGetLength(CFStringRef string);
// The text with a terminating NUL; false when it does not fit in `size` bytes.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex size, CFStringEncoding encoding);

}  // extern "C"

inline constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
