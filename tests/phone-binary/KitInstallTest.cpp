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

TEST_F(KitInstall, AKitOnTheDeviceBeyondTheLimitIsRefusedUnread) {
  // The kit followed by a sparse gigabyte: refused by its size before it is
  // read (reading it would take the gigabyte).
  fs::create_directories((work_ / "root" / kKitInRoot).parent_path());
  const fs::path built = fs::path(VANTLE_IOS_PACKAGE_DIR) / "TessavinKit.framework" / "TessavinKit";
  fs::copy_file(built, work_ / "root" / kKitInRoot);
  fs::resize_file(work_ / "root" / kKitInRoot, uint64_t{1} << 30);
  testcli::Result result = runWithRoot();
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("'TessavinKit': it is 1073741824 bytes, beyond the simulator's limit of 32 MiB"),
            std::string::npos)
      << result.err;
}

// A symbolic link in the kit's folder beside the library: to the folder
// itself, or to a folder elsewhere on the host. Neither is followed; the kit
// is not installed.
class KitBesideWithALink : public KitInstall, public ::testing::WithParamInterface<const char*> {};

TEST_P(KitBesideWithALink, IsRefusedAndNothingIsCopied) {
  const fs::path library = work_ / "lib" / "Vantle.dylib";
  fs::create_directories(library.parent_path());
  fs::copy_file(fs::path(VANTLE_IOS_PACKAGE_DIR) / "Vantle.dylib", library);
  const fs::path kit = library.parent_path() / "TessavinKit.framework";
  fs::copy(fs::path(VANTLE_IOS_PACKAGE_DIR) / "TessavinKit.framework", kit, fs::copy_options::recursive);
  fs::create_directories(work_ / "elsewhere");
  std::ofstream(work_ / "elsewhere" / "host-file") << "not the device's";
  const std::string target = GetParam();
  fs::create_directory_symlink(target == "." ? fs::path(".") : work_ / target, kit / "link");

  testcli::Result result = testcli::run({"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--root",
                                         (work_ / "root").string(), "--library", library.string()});
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("'TessavinKit.framework' beside the library holds link, which is neither a file nor a "
                            "folder (a link is never followed)"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(fs::exists(work_ / "root" / kKitInRoot.parent_path()));
}

INSTANTIATE_TEST_SUITE_P(Links, KitBesideWithALink, ::testing::Values(".", "elsewhere"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return std::string(param.param[0] == '.' ? "ToItself" : "ToAHostFolder");
                         });

}  // namespace
