#pragma once
// The prompt's overlay window and its slide animations, as methods added to the
// home screen's application class.
#include "objc/objc.hpp"

void layoutDeviceSize(id self, SEL _cmd);
void setupLPM(id self, SEL _cmd);
void invokeLPMBanner(id self, SEL _cmd);
void dismissAlert(id self, SEL _cmd);
void dismissWindow(id self, SEL _cmd);
