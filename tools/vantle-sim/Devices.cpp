#include "tools/vantle-sim/Devices.hpp"

#include <cmath>
#include <regex>

#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {
namespace {

// iPhones are 320 points wide or more; below that the prompt's parts overlap.
constexpr double kMinWidth = 320, kMinHeight = 480, kMaxSide = 1400;

}  // namespace

std::string customDeviceRule() {
  return "WIDTHxHEIGHT@SCALE with a width of 320 to 1400 points, a height of 480 to 1400 and a scale of 1 to 3";
}

const std::vector<sim::DeviceModel>& knownDevices() {
  static const std::vector<sim::DeviceModel> devices = {
      {"iphone-se", 375, 667, 2},      {"iphone-8-plus", 414, 736, 3},  {"iphone-x", 375, 812, 3},
      {"iphone-11", 414, 896, 2},      {"iphone-12", 390, 844, 3},      {"iphone-12-mini", 375, 780, 3},
      {"iphone-12-pro-max", 428, 926, 3}, {"iphone-14-pro", 393, 852, 3}, {"iphone-se-1", 320, 568, 2},
  };
  return devices;
}

sim::DeviceModel parseDevice(const std::string& text) {
  for (const sim::DeviceModel& device : knownDevices())
    if (device.name == text) return device;
  static const std::regex custom(R"(([0-9]{2,4})x([0-9]{2,4})@([1-3]))");
  std::smatch m;
  if (std::regex_match(text, m, custom)) {
    double width = std::stod(m[1]);
    double height = std::stod(m[2]);
    if (width >= kMinWidth && width <= kMaxSide && height >= kMinHeight && height <= kMaxSide)
      return sim::DeviceModel{text, width, height, std::stod(m[3])};
  }
  std::string names;
  for (const sim::DeviceModel& device : knownDevices()) names += (names.empty() ? "" : ", ") + device.name;
  throw UsageError("unknown device '" + shown(text) + "': use one of " + names + ", or " + customDeviceRule());
}

}  // namespace vantlesim
