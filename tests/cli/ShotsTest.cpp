// Screenshots: their size per device, and the prompt where it should be.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "tests/cli/Command.hpp"

using namespace testcli;

namespace {

struct Pixel {
  double r, g, b;
};

class Shots : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantle-shots-" + std::to_string(::getpid()));
  void TearDown() override { std::filesystem::remove_all(dir); }

  cairo_surface_t* open(const char* name) {
    cairo_surface_t* s = cairo_image_surface_create_from_png((dir / name).c_str());
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << name;
    return s;
  }
};

Pixel pixelAt(cairo_surface_t* s, double xPoints, double yPoints, double scale) {
  cairo_surface_flush(s);
  int x = static_cast<int>(xPoints * scale), y = static_cast<int>(yPoints * scale);
  const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  uint32_t argb;
  std::memcpy(&argb, row + 4 * x, 4);
  return Pixel{((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0};
}

double luminance(Pixel p) { return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b; }

struct SizeCase {
  const char* device;
  int width, height;
};

class ShotSizes : public Shots, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ShotSizes, MatchTheDeviceAndScale) {
  Result r = run({"run", "--device", GetParam().device, "--set", "toggleVantle=YES", "--battery", "21:20", "--shots",
                  dir.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"01-prompt-shown.png", "02-end.png"}) {
    cairo_surface_t* s = open(name);
    EXPECT_EQ(cairo_image_surface_get_width(s), GetParam().width) << name;
    EXPECT_EQ(cairo_image_surface_get_height(s), GetParam().height) << name;
    cairo_surface_destroy(s);
  }
  EXPECT_NE(r.out.find("screenshot " + (dir / "01-prompt-shown.png").string()), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Devices, ShotSizes,
                         ::testing::Values(SizeCase{"iphone-se", 750, 1334}, SizeCase{"iphone-12", 1170, 2532},
                                           SizeCase{"iphone-11", 828, 1792}, SizeCase{"320x568@1", 320, 568}),
                         [](const auto& param) {
                           std::string name = param.param.device;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

struct LookCase {
  const char* name;
  const char* style;
  std::vector<std::string> settings;
  double x, y;  // a point on the plate, clear of its content, in points
  enum { White, Dark, Custom } expect;
};

class ShotLooks : public Shots, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ShotLooks, ThePlateShowsAtItsPlace) {
  const LookCase& c = GetParam();
  std::vector<std::string> arguments = {"run", "--set", "toggleVantle=YES", "--set", std::string("vantleInterfaceStyle=") + c.style,
                                        "--battery", "21:20", "--tap", "dismiss", "--shots", dir.string()};
  for (const auto& s : c.settings) {
    arguments.push_back("--set");
    arguments.push_back(s);
  }
  Result r = run(arguments);
  ASSERT_EQ(r.status, 0) << r.err;
  cairo_surface_t* shown = open("01-prompt-shown.png");
  cairo_surface_t* after = open("02-end.png");  // dismissed: the wallpaper shows there again
  Pixel p = pixelAt(shown, c.x, c.y, 3);
  Pixel wallpaper = pixelAt(after, c.x, c.y, 3);
  switch (c.expect) {
    case LookCase::White:
      EXPECT_GT(luminance(p), 0.95) << p.r << " " << p.g << " " << p.b;
      break;
    case LookCase::Dark:
      EXPECT_LT(luminance(p), 0.3) << p.r << " " << p.g << " " << p.b;
      EXPECT_LT(luminance(p), luminance(wallpaper)) << "a dark blur darkens what lies behind it";
      break;
    case LookCase::Custom:
      EXPECT_NEAR(p.r, 0x33 / 255.0, 0.02);
      EXPECT_NEAR(p.g, 0x66 / 255.0, 0.02);
      EXPECT_NEAR(p.b, 0x99 / 255.0, 0.02);
      break;
  }
  EXPECT_GT(std::fabs(luminance(p) - luminance(wallpaper)) + std::fabs(p.b - wallpaper.b), 0.02)
      << "the plate differs from the wallpaper";
  cairo_surface_destroy(shown);
  cairo_surface_destroy(after);
}

const std::vector<std::string> kDark = {"vantleInterfaceAppearance=vantleDark"};
const std::vector<std::string> kCustom = {"toggleColourScheme=YES", "backgroundChroma=336699"};

INSTANTIATE_TEST_SUITE_P(Looks, ShotLooks,
                         ::testing::Values(LookCase{"BannerLight", "0", {}, 200, 48, LookCase::White},
                                           LookCase{"BannerDark", "0", kDark, 200, 48, LookCase::Dark},
                                           LookCase{"BannerCustom", "0", kCustom, 200, 48, LookCase::Custom},
                                           LookCase{"CapsuleLight", "1", {}, 195, 44, LookCase::White},
                                           LookCase{"CapsuleDark", "1", kDark, 195, 44, LookCase::Dark},
                                           LookCase{"CapsuleCustom", "1", kCustom, 195, 44, LookCase::Custom}),
                         [](const auto& param) { return param.param.name; });

// Taps repeated many times bring the sheet back as often; past twenty shots only
// the end is shot, and a note says so. The prompt, which covers the battery icon,
// is dismissed first.
TEST_F(Shots, RepeatedMomentsAreCappedAndTheEndIsStillShot) {
  std::vector<std::string> arguments = {"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--shots", dir.string(),
                                       "--tap", "dismiss"};
  for (int i = 0; i < 25; ++i) arguments.insert(arguments.end(), {"--tap", "battery-icon", "--tap", "sheet-button"});
  Result r = run(arguments);
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) pictures += entry.path().extension() == ".png";
  EXPECT_EQ(pictures, 21u);
  EXPECT_TRUE(std::filesystem::exists(dir / "20-sheet-shown.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "21-end.png"));
  EXPECT_NE(r.err.find("later moments are not shot"), std::string::npos) << r.err;
}

}  // namespace
