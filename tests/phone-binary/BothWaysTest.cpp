// The phone's own binaries against the Linux build: each scenario runs once on
// each, and the timelines must match line for line and every screenshot pixel
// for pixel, on each simulated iOS version. The oldest, whose loader is the
// strictest with our images, runs the whole table; the others run the rows
// that load through what their loaders do differently (the arm64e slices and
// the old form of initialisers), and one arm64 row, to keep the suite short.
#include <cairo.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/Command.hpp"

namespace {

namespace fs = std::filesystem;

struct Scenario {
  const char* name;
  std::vector<std::string> arguments;
  std::string library = std::string(VANTLE_IOS_PACKAGE_DIR) + "/Vantle.dylib";
  std::vector<std::string> phoneArguments = {};  // for the Mach-O's run alone
};

std::string example(const char* name) { return std::string(VANTLE_SOURCE_DIR) + "/examples/" + name; }
std::string variant(const char* name) { return std::string(VANTLE_IOS_VARIANTS_DIR) + "/" + name + "/Vantle.dylib"; }
const std::vector<std::string> kLightBanner = {"--prefs", example("light-banner.plist"), "--battery", "21:19", "--tap",
                                               "enable"};

// Names made for the arm64e rows, kept for the life of the test program.
std::deque<std::string>& arm64eNames() {
  static auto* names = new std::deque<std::string>;
  return *names;
}

// Every scenario runs on the package's universal file as loaded by default
// (its arm64 slice) and again on its arm64e slice, pointers authenticated.
std::vector<Scenario> onBothSlices(std::vector<Scenario> table) {
  const size_t count = table.size();
  for (size_t i = 0; i < count; ++i) {
    Scenario arm64e = table[i];
    arm64e.name = arm64eNames().emplace_back(std::string(table[i].name) + "Arm64e").c_str();
    arm64e.phoneArguments.insert(arm64e.phoneArguments.end(), {"--arch", "arm64e"});
    table.push_back(std::move(arm64e));
  }
  return table;
}

const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> table = [] {
    std::vector<Scenario> rows = onBothSlices({
        {"LightBanner", {"--prefs", example("light-banner.plist"), "--battery", "21:19", "--tap", "enable"}},
        {"DarkCapsule", {"--prefs", example("dark-capsule.plist"), "--battery", "21:19", "--tap", "dismiss"}},
        {"CustomColours", {"--prefs", example("custom-colours.plist"), "--battery", "21:19"}},
        {"QuickActionOff",
         {"--prefs", example("quick-action-off.plist"), "--battery", "21:19", "--tap", "battery-icon"}},
        {"BannerSmall", {"--set", "toggleVantle=YES", "--device", "iphone-se-1", "--battery", "21:19"}},
        {"BannerLarge", {"--set", "toggleVantle=YES", "--device", "iphone-12-pro-max", "--battery", "21:19"}},
        {"CapsuleSmall",
         {"--set", "toggleVantle=YES", "--set", "vantleInterfaceStyle=1", "--device", "iphone-se-1", "--battery",
          "21:19"}},
        {"CapsuleLarge",
         {"--set", "toggleVantle=YES", "--set", "vantleInterfaceStyle=1", "--device", "iphone-12-pro-max", "--battery",
          "21:19"}},
        {"QuickActionSheet",
         {"--set", "toggleVantle=YES", "--battery", "21:19", "--tap", "dismiss", "--tap", "battery-icon", "--tap",
          "sheet-button", "--tap", "battery-icon", "--tap", "suspend"}},
        {"AppProcess",
         {"--set", "toggleVantle=YES", "--process", "/Applications/MobileSafari.app/MobileSafari", "--battery",
          "21:19"}},
        {"LibraryOff", {"--battery", "21:19", "--tap", "battery-icon"}},
        {"RootfulLayout", kLightBanner, std::string(VANTLE_IOS_PACKAGE_DIR) + "/rootful/Vantle.dylib"},
    });
    rows.push_back({"ChainedFixups", kLightBanner, variant("chained")});
    rows.push_back({"Arm64eAlone", kLightBanner, variant("arm64e-only"), {"--arch", "arm64e"}});
    return rows;
  }();
  return table;
}

// The rows run on the newer versions, and what only they can run: the old
// form of initialisers, which iOS 14 cannot start (InitialisersTest.cpp).
std::vector<Scenario> newerVersionRows() {
  std::vector<Scenario> rows;
  for (const Scenario& row : scenarios())
    for (const char* name : {"LightBanner", "LightBannerArm64e", "QuickActionSheetArm64e", "AppProcessArm64e",
                             "RootfulLayoutArm64e", "Arm64eAlone"})
      if (std::string(row.name) == name) rows.push_back(row);
  rows.push_back({"ModInitFunc", kLightBanner, variant("mod-init-func"), {"--arch", "arm64e"}});
  return rows;
}

// A scenario on one simulated iOS version.
struct OnVersion {
  const char* ios;
  Scenario scenario;
};

std::vector<OnVersion> onVersion(const char* ios, const std::vector<Scenario>& rows) {
  std::vector<OnVersion> out;
  for (const Scenario& row : rows) out.push_back({ios, row});
  return out;
}

// The timeline with the shots folder named alike, so two runs compare.
std::string normalised(std::string out, const fs::path& shots) {
  const std::string folder = shots.string();
  for (size_t at = out.find(folder); at != std::string::npos; at = out.find(folder, at))
    out.replace(at, folder.size(), "SHOTS");
  return out;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Whether two PNGs hold the same pixels.
::testing::AssertionResult samePixels(const fs::path& a, const fs::path& b) {
  Surface left(cairo_image_surface_create_from_png(a.c_str()), &cairo_surface_destroy);
  Surface right(cairo_image_surface_create_from_png(b.c_str()), &cairo_surface_destroy);
  if (cairo_surface_status(left.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_status(right.get()) != CAIRO_STATUS_SUCCESS)
    return ::testing::AssertionFailure() << "cannot read " << a << " or " << b;
  const int width = cairo_image_surface_get_width(left.get());
  const int height = cairo_image_surface_get_height(left.get());
  if (width != cairo_image_surface_get_width(right.get()) || height != cairo_image_surface_get_height(right.get()))
    return ::testing::AssertionFailure() << a.filename() << ": the sizes differ";
  cairo_surface_flush(left.get());
  cairo_surface_flush(right.get());
  const int stride = cairo_image_surface_get_stride(left.get());
  const unsigned char* l = cairo_image_surface_get_data(left.get());
  const unsigned char* r = cairo_image_surface_get_data(right.get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 4; ++x)
      if (l[y * stride + x] != r[y * stride + x])
        return ::testing::AssertionFailure() << a.filename() << ": pixel (" << x / 4 << "," << y << ") differs";
  return ::testing::AssertionSuccess();
}

std::vector<std::string> pngsIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class BothWays : public ::testing::TestWithParam<OnVersion> {};

TEST_P(BothWays, SameTimelineAndPixels) {
  const Scenario& scenario = GetParam().scenario;
  const fs::path work = fs::temp_directory_path() / ("vantle-both-" + std::to_string(::getpid()));
  fs::remove_all(work);
  const fs::path linuxShots = work / "linux";
  const fs::path phoneShots = work / "phone";

  std::vector<std::string> linuxRun = scenario.arguments;
  linuxRun.insert(linuxRun.end(),
                  {"--ios", GetParam().ios, "--library", VANTLE_LIBRARY_PATH, "--shots", linuxShots.string()});
  std::vector<std::string> phoneRun = scenario.arguments;
  phoneRun.insert(phoneRun.end(),
                  {"--ios", GetParam().ios, "--library", scenario.library, "--shots", phoneShots.string()});
  phoneRun.insert(phoneRun.end(), scenario.phoneArguments.begin(), scenario.phoneArguments.end());
  testcli::Result linux = testcli::run(linuxRun);
  testcli::Result phone = testcli::run(phoneRun);

  ASSERT_EQ(linux.status, 0) << linux.err;
  ASSERT_EQ(phone.status, 0) << phone.err;
  EXPECT_EQ(phone.err, linux.err);
  EXPECT_EQ(normalised(phone.out, phoneShots), normalised(linux.out, linuxShots));
  const std::vector<std::string> shots = pngsIn(linuxShots);
  ASSERT_FALSE(shots.empty());
  ASSERT_EQ(pngsIn(phoneShots), shots);
  for (const std::string& shot : shots) EXPECT_TRUE(samePixels(linuxShots / shot, phoneShots / shot));
  fs::remove_all(work);
}

std::string rowName(const ::testing::TestParamInfo<OnVersion>& param) { return param.param.scenario.name; }

INSTANTIATE_TEST_SUITE_P(Ios14_4, BothWays, ::testing::ValuesIn(onVersion("14.4", scenarios())), rowName);
INSTANTIATE_TEST_SUITE_P(Ios15_0, BothWays, ::testing::ValuesIn(onVersion("15.0", newerVersionRows())), rowName);
INSTANTIATE_TEST_SUITE_P(Ios16_0, BothWays, ::testing::ValuesIn(onVersion("16.0", newerVersionRows())), rowName);
INSTANTIATE_TEST_SUITE_P(Ios17_0, BothWays, ::testing::ValuesIn(onVersion("17.0", newerVersionRows())), rowName);

}  // namespace
