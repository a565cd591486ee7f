// Device paths resolve inside the device's root as the device's own file
// system resolves them: symbolic links are followed within the root (as the
// rootless package links /var/RAZ into /var/jb), never on the host, and a link
// that leads out of the root gives nothing.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "UIKit/Image.hpp"
#include "device/DeviceTest.hpp"

namespace device_test {
namespace {

namespace fs = std::filesystem;

class DeviceFiles : public DeviceTest {
 protected:
  static fs::path root() { return sim::Process::current().root(); }
  static std::optional<fs::path> host(const std::string& devicePath) {
    return sim::Process::current().hostPath(devicePath);
  }
  // A link at device path `at` whose target reads `target`.
  static void link(const std::string& at, const std::string& target) {
    const fs::path where = root() / fs::path(at).relative_path();
    fs::create_directories(where.parent_path());
    fs::remove_all(where);
    fs::create_symlink(target, where);
  }
  static void file(const std::string& devicePath, const std::string& text) {
    const fs::path where = root() / fs::path(devicePath).relative_path();
    fs::create_directories(where.parent_path());
    std::ofstream(where) << text;
  }
};

TEST_F(DeviceFiles, LinksAreFollowedInsideTheRoot) {
  // As on a rootless phone: /var/jb is itself a link into the preboot volume.
  link("/var/jb", "/private/preboot/0A1B/jb-XYZ/procursus");
  file("/private/preboot/0A1B/jb-XYZ/procursus/Library/Frameworks/Kit.framework/Kit", "kit");
  link("/var/RAZ/Frameworks/Kit.framework", "/var/jb/Library/Frameworks/Kit.framework");
  link("/var/mobile/Relative", "../RAZ/Frameworks");
  const fs::path real = root() / "private/preboot/0A1B/jb-XYZ/procursus/Library/Frameworks/Kit.framework/Kit";

  const struct {
    const char* devicePath;
    fs::path expected;  // under the root
  } cases[] = {
      {"/var/RAZ/Frameworks/Kit.framework/Kit", real},
      {"/var/jb/Library/Frameworks/Kit.framework/Kit", real},
      {"/var/mobile/Relative/Kit.framework/Kit", real},
      {"/var/RAZ/Frameworks/Kit.framework/../Kit.framework/./Kit", real},
      // Not there yet: the rest of the path is kept, so a file can be made there.
      {"/var/RAZ/Frameworks/Kit.framework/Resources/new.plist", real.parent_path() / "Resources/new.plist"},
  };
  for (const auto& c : cases) {
    std::optional<fs::path> found = host(c.devicePath);
    ASSERT_TRUE(found.has_value()) << c.devicePath;
    EXPECT_EQ(*found, c.expected) << c.devicePath;
  }
  std::ifstream in(*host("/var/RAZ/Frameworks/Kit.framework/Kit"));
  std::string text;
  in >> text;
  EXPECT_EQ(text, "kit");
}

TEST_F(DeviceFiles, AnAbsoluteLinkNamesTheDevicesFileNotTheHosts) {
  // /etc/hostname exists on the host; on the device, under the root, it does not.
  link("/var/mobile/Host", "/etc");
  std::optional<fs::path> found = host("/var/mobile/Host/hostname");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, root() / "etc/hostname");
  EXPECT_FALSE(fs::exists(*found));
}

TEST_F(DeviceFiles, LinksThatLeaveTheRootOrNeverEndGiveNothing) {
  link("/var/RAZ/Up", "../../../../../../../etc");
  link("/var/RAZ/UpThroughRoot", "/../etc");
  link("/var/RAZ/Loop", "/var/RAZ/Loop");
  link("/var/RAZ/PingA", "PingB");
  link("/var/RAZ/PingB", "PingA");
  for (const char* path : {"/var/RAZ/Up/hostname", "/var/RAZ/Up", "/var/RAZ/UpThroughRoot/hostname",
                           "/var/RAZ/Loop/file", "/var/RAZ/PingA", "/var/../..", "/"})
    EXPECT_FALSE(host(path).has_value()) << path;
  // A link may climb, as long as it stays inside.
  link("/var/RAZ/Down", "../../var/mobile");
  EXPECT_EQ(host("/var/RAZ/Down/x"), root() / "var/mobile/x");
}

TEST_F(DeviceFiles, ImagesLoadThroughALinkedFolder) {
  // The rootless package's button images: real files under /var/jb, the
  // library's folder a link to them.
  const std::string assets = "/var/RAZ/Application Support/Vantle.bundle/Assets";
  // Written where the device finds it, whatever /var/jb is in this root.
  const fs::path real = host("/var/jb/Library/Application Support/Vantle.bundle/Assets").value();
  fs::create_directories(real);
  fs::copy_file(fs::path(VANTLE_SOURCE_DIR) / "assets/enable.png", real / "enable.png");
  link("/var/RAZ/Application Support/Vantle.bundle", "/var/jb/Library/Application Support/Vantle.bundle");
  UI::Image* image = UI::Image::imageWithContentsOfFile(NS::String::string((assets + "/enable.png").c_str()));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), (CG::Size{60, 60}));

  // A link out of the root loads nothing, though the file it names exists.
  link("/var/RAZ/Application Support/Vantle.bundle",
       "../../../../../../../../.." + (fs::path(VANTLE_SOURCE_DIR) / "assets").string());
  EXPECT_EQ(UI::Image::imageWithContentsOfFile(NS::String::string((assets + "/enable.png").c_str())), nullptr);
}

}  // namespace
}  // namespace device_test
