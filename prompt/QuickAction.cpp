#include "prompt/QuickAction.hpp"

void (*origBatteryLayoutSubviews)(id, SEL);
void (*origApplicationWillSuspend)(id, SEL);

void batteryLayoutSubviews(id self, SEL _cmd) {
  if (origBatteryLayoutSubviews != nullptr) origBatteryLayoutSubviews(self, _cmd);
}
void invokeLPMSheet(id, SEL) {}
void lpmAction(id, SEL) {}
void invokeHapticFeedback(id, SEL) {}
void applicationWillSuspend(id self, SEL _cmd) {
  if (origApplicationWillSuspend != nullptr) origApplicationWillSuspend(self, _cmd);
}
