#include "prompt/BatteryWatch.hpp"

int (*origThresholdForLevel)(id, SEL, int);
void (*origApplicationDidFinishLaunching)(id, SEL, id);

int thresholdForLevel(id, SEL, int) { return 99; }

void applicationDidFinishLaunching(id self, SEL _cmd, id application) {
  if (origApplicationDidFinishLaunching != nullptr) origApplicationDidFinishLaunching(self, _cmd, application);
}

void batteryLevelChanged(id, SEL) {}

void receiveDismissNotification(id, SEL, id) {}
