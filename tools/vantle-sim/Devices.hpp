#pragma once
// The screens the tool can simulate, by name or as WxH@S.
#include <string>
#include <vector>

#include "sim/process/Process.hpp"

namespace vantlesim {

const std::vector<sim::DeviceModel>& knownDevices();

// "iphone-12" or "390x844@3"; throws UsageError for anything else.
sim::DeviceModel parseDevice(const std::string& text);

// What a WIDTHxHEIGHT@SCALE device may be, for messages and help.
std::string customDeviceRule();

}  // namespace vantlesim
