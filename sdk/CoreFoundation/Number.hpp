#pragma once
// CFBoolean and CFNumber: the two kinds a stored number or switch comes back as.
#include "CoreFoundation/Base.hpp"

extern "C" {

struct CFOpaqueBoolean;
struct CFOpaqueNumber;

typedef const struct CFOpaqueBoolean* CFBooleanRef;
typedef const struct CFOpaqueNumber* CFNumberRef;
typedef CFIndex CFNumberType;

CFTypeID CFBooleanGetTypeID(void);
Boolean CFBooleanGetValue(CFBooleanRef boolean);

CFTypeID CFNumberGetTypeID(void);
Boolean CFNumberIsFloatType(CFNumberRef number);
// Writes the number as `type` into `value`; false when that loses anything.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);

}  // extern "C"

// The 64-bit signed integer form of CFNumberGetValue.
inline constexpr CFNumberType kCFNumberSInt64Type = 4;
