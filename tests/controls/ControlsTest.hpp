#pragma once
// A booted process with an autorelease pool around each test, and paths into its
// device root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/String.hpp"
#include "objc/objc.hpp"
#include "tests/support/BootedTest.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/process/Process.hpp"

namespace controls_test {

inline constexpr const char* kAssets = "/var/RAZ/Application Support/Vantle.bundle/Assets";

class ControlsTest : public testdevice::BootedTest {
 protected:
  static NS::String* string(const std::string& text) { return NS::String::string(text.c_str()); }

  // The host file behind a device path.
  static std::filesystem::path hostFile(const std::string& devicePath) {
    return sim::Process::current().root() / std::filesystem::path(devicePath).relative_path();
  }

  static void writeFile(const std::string& devicePath, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path file = hostFile(devicePath);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
};

}  // namespace controls_test
