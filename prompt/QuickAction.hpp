#pragma once
// The battery-icon quick action: hooks and methods added to the status bar's
// battery view and to the application class.
#include "objc/objc.hpp"

extern void (*origBatteryLayoutSubviews)(id self, SEL _cmd);
extern void (*origApplicationWillSuspend)(id self, SEL _cmd);

void batteryLayoutSubviews(id self, SEL _cmd);
void invokeLPMSheet(id self, SEL _cmd);
void lpmAction(id self, SEL _cmd);
void invokeHapticFeedback(id self, SEL _cmd);
void applicationWillSuspend(id self, SEL _cmd);
