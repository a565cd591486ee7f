#include "prompt/BatteryWatch.hpp"

#include "Foundation/Notification.hpp"
#include "UIKit/Device.hpp"
#include "settings/Settings.hpp"
#include "libc.hpp"
#include "views/Notifications.hpp"

int (*origThresholdForLevel)(id, SEL, int);
void (*origApplicationDidFinishLaunching)(id, SEL, id);

namespace {

void log(const char* message) { NSLog(reinterpret_cast<id>(NS::String::string(message))); }

bool isCharging(UI::Device* device) { return device->batteryState() == UI::DeviceBatteryStateCharging; }

// The whole hundredths in a level. A float level such as 0.53 is a hair below
// its decimal value, so a small allowance keeps it from truncating to 52.
long long wholePercent(float level) { return static_cast<long long>(trunc(static_cast<double>(level) * 100.0 + 0.0001)); }

}  // namespace

// The system's own low-power alert gets 99 at every level; its own answer is
// never asked for.
int thresholdForLevel(id, SEL, int level) {
  UI::Device* device = UI::Device::currentDevice();
  device->setBatteryMonitoringEnabled(true);
  if (isCharging(device)) return 99;
  if (level == 20) {
    log("Battery at 20 percent");
    return 99;
  }
  if (isCharging(device)) log("Battery is charging");
  if (level == 19) log("Battery is below 20 percent");
  return 99;
}

void applicationDidFinishLaunching(id self, SEL _cmd, id application) {
  if (origApplicationDidFinishLaunching != nullptr) origApplicationDidFinishLaunching(self, _cmd, application);
  objc::send<void()>(self, objc::sel<"layoutDeviceSize">());
  objc::send<void()>(self, objc::sel<"setupLPM">());
  UI::Device::currentDevice()->setBatteryMonitoringEnabled(true);
  NS::NotificationCenter* center = NS::NotificationCenter::defaultCenter();
  center->addObserver(self, objc::sel<"batteryLevelChanged">(),
                      NS::String::string(UI::DeviceBatteryLevelDidChangeNotification), nullptr);
  center->addObserver(self, objc::sel<"receiveDismissNotification:">(),
                      NS::String::string(vantle::kDismissNotification), nullptr);
}

void batteryLevelChanged(id self, SEL) {
  float level = UI::Device::currentDevice()->batteryLevel();
  if (level < 0.0f) return;  // unknown
  if (wholePercent(level) == alertPercentage) objc::send<void()>(self, objc::sel<"invokeLPMBanner">());
}

void receiveDismissNotification(id self, SEL, id notification) {
  if (vantle::isNotificationNamed(notification, vantle::kDismissNotification))
    objc::send<void()>(self, objc::sel<"dismissAlert">());
}
