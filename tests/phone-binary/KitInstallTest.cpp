// The library links the kit at its device path; the command finds it in the
// device's file system, following links inside the device as the phone does,
// and installs the one built beside the library only when the device has none.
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

// As the rootless package lays it out: the kit's files under /var/jb (itself a
// link into the preboot volume), its literal path a link to them.
void linkKitIntoJailbreakRoot(const fs::path& root, const std::string& kitBytes) {
  const fs::path jailbreak = root / "private/preboot/0A1B/jb-XYZ/procursus";
  const fs::path real = jailbreak / "Library/Frameworks/TessavinKit.framework/TessavinKit";
  fs::create_directories(real.parent_path());
  std::ofstream(real, std::ios::binary) << kitBytes;
  fs::create_directories(root / "var");
  fs::create_symlink("/private/preboot/0A1B/jb-XYZ/procursus", root / "var/jb");
  fs::create_directories((root / kKitInRoot).parent_path());
  fs::create_symlink("/var/jb/Library/Frameworks/TessavinKit.framework/TessavinKit", root / kKitInRoot);
}

TEST_F(KitInstall, TheKitIsLoadedThroughTheRootlessPackagesLink) {
  const std::string kit = testcli::slurp(fs::path(VANTLE_IOS_PACKAGE_DIR) / "TessavinKit.framework" / "TessavinKit");
  linkKitIntoJailbreakRoot(work_ / "root", kit);
  testcli::Result good = runWithRoot();
  ASSERT_EQ(good.status, 0) << good.err;
  EXPECT_TRUE(fs::is_symlink(work_ / "root" / kKitInRoot)) << "the link was replaced by a copy";

  // The file at the link's end is the one read: cut short, the run refuses it.
  fs::remove_all(work_ / "root");
  linkKitIntoJailbreakRoot(work_ / "root", kit.substr(0, 4096));
  testcli::Result cut = runWithRoot();
  EXPECT_EQ(cut.status, 2);
  EXPECT_NE(cut.err.find("'TessavinKit'"), std::string::npos) << cut.err;
}

TEST_F(KitInstall, AKitLinkThatLeavesTheDeviceIsNotFollowed) {
  // The link names the good kit on the host by climbing out of the root: the
  // device cannot reach it, so the kit is missing, and nothing is written
  // through the link.
  const fs::path outside = fs::path(VANTLE_IOS_PACKAGE_DIR) / "TessavinKit.framework";
  const std::string before = testcli::slurp(outside / "TessavinKit");
  fs::create_directories(work_ / "root/var/RAZ/Frameworks");
  fs::create_symlink("../../../../../../../../../../../.." + outside.string(),
                     work_ / "root/var/RAZ/Frameworks/TessavinKit.framework");
  testcli::Result result = runWithRoot();
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("not on the device"), std::string::npos) << result.err;
  EXPECT_EQ(testcli::slurp(outside / "TessavinKit"), before);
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
