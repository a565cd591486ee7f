// The library links the kit at its device path; the command finds it in the
// device's file system, and installs the one built beside the library only
// when the device has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/Command.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kKitInRoot = "var/RAZ/Frameworks/TessavinKit.framework/TessavinKit";

class KitInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("vantle-kit-" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_ / "root");
  }
  void TearDown() override { fs::remove_all(work_); }

  testcli::Result runWithRoot() {
    return testcli::run({"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--root", (work_ / "root").string(),
                         "--library", std::string(VANTLE_IOS_PACKAGE_DIR) + "/Vantle.dylib"});
  }

  fs::path work_;
};

TEST_F(KitInstall, TheKitBesideTheLibraryIsInstalledWhenTheDeviceHasNone) {
  testcli::Result result = runWithRoot();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(testcli::slurp(work_ / "root" / kKitInRoot),
            testcli::slurp(fs::path(VANTLE_IOS_PACKAGE_DIR) / "TessavinKit.framework" / "TessavinKit"));
}

TEST_F(KitInstall, TheDevicesOwnKitIsTheOneLoaded) {
  // A kit on the device that is cut short: the run must read that one, not the
  // good one beside the library, and refuse it.
  fs::create_directories((work_ / "root" / kKitInRoot).parent_path());
  std::ofstream(work_ / "root" / kKitInRoot, std::ios::binary)
      << testcli::slurp(fs::path(VANTLE_IOS_PACKAGE_DIR) / "TessavinKit.framework" / "TessavinKit").substr(0, 4096);
  testcli::Result result = runWithRoot();
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("'TessavinKit'"), std::string::npos) << result.err;
  EXPECT_EQ(fs::file_size(work_ / "root" / kKitInRoot), 4096u);
}

}  // namespace
