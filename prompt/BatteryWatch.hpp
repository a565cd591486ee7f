#pragma once
// The alert-threshold hook, the launch hook and the battery watch on the home
// screen's application object.
#include "objc/objc.hpp"

// Saved implementations, filled by the hooking loader at load.
extern int (*origThresholdForLevel)(id self, SEL _cmd, int level);
extern void (*origApplicationDidFinishLaunching)(id self, SEL _cmd, id application);

int thresholdForLevel(id self, SEL _cmd, int level);
void applicationDidFinishLaunching(id self, SEL _cmd, id application);
void batteryLevelChanged(id self, SEL _cmd);
void receiveDismissNotification(id self, SEL _cmd, id notification);
