#pragma once
// CoreFoundation's base types and the two calls every CF object answers, declared
// by us. CF objects and Foundation objects of the same kind are one and the same
// (NSString is CFString, NSNumber is CFNumber), so a pointer of either family may
// be passed where the other is asked for.
#include <cstdint>

extern "C" {

struct CFOpaqueString;

typedef unsigned char Boolean;
typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef const void* CFTypeRef;
typedef const struct CFOpaqueString* CFStringRef;
// A string, number, boolean, date, data, array or dictionary.
typedef CFTypeRef CFPropertyListRef;

CFTypeID CFGetTypeID(CFTypeRef object);
// Ends one ownership: the "Copy" and "Create" functions hand out owned objects.
void CFRelease(CFTypeRef object);

}  // extern "C"
