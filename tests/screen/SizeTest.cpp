// The screen's PNG: its size for each device model, and its errors.
#include <unistd.h>

#include <filesystem>

#include "tests/screen/ScreenTest.hpp"

namespace screen_test {
namespace {

// A device model in points with its scale, and the pixel size the written PNG must have. For
// example, 414 × 736 points at scale 3 gives 1242 × 2208 pixels.
struct Model {
  const char* name;
  double width;
  double height;
  double scale;
  int pixelWidth;
  int pixelHeight;
};

class ScreenSize : public ::testing::TestWithParam<Model> {};

// Boots a process with this model and writes the screen to a temporary PNG named with the process
// id, so parallel runs do not clash. It reads the file back through cairo and deletes it before
// any of the checks, so a failing check leaves no file behind.
TEST_P(ScreenSize, IsThePointSizeTimesTheScale) {
  const Model& m = GetParam();
  sim::ProcessConfig config;
  config.device = {m.name, m.width, m.height, m.scale};
  sim::Process::boot(config);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("screen-size-" + std::to_string(getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(sim::render::renderScreen(file, &error)) << error;
  Shot written(cairo_image_surface_create_from_png(file.c_str()));
  std::filesystem::remove(file);
  // cairo returns an error surface rather than null when a PNG cannot be read, so the status is
  // checked before the sizes are trusted.
  ASSERT_EQ(cairo_surface_status(written.surface()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(written.width(), m.pixelWidth);
  EXPECT_EQ(written.height(), m.pixelHeight);
}

// The last model has scale 1, so its pixel size equals its point size.
INSTANTIATE_TEST_SUITE_P(Models, ScreenSize,
                         ::testing::Values(Model{"iphone-8", 375, 667, 2, 750, 1334},
                                           Model{"iphone-8-plus", 414, 736, 3, 1242, 2208},
                                           Model{"iphone-12", 390, 844, 3, 1170, 2532},
                                           Model{"iphone-12-pro-max", 428, 926, 3, 1284, 2778},
                                           Model{"iphone-se", 320, 568, 2, 640, 1136},
                                           Model{"one-x", 390, 844, 1, 390, 844}),
                         [](const auto& row) {
                           // Hyphens are removed to make a valid test name, so "iphone-8-plus"
                           // becomes "iphone8plus".
                           std::string name = row.param.name;
                           std::erase(name, '-');
                           return name;
                         });

// No process is booted here. Both the surface call and the file call fail, and the error text
// names the missing process.
TEST(ScreenErrors, NoProcessMeansNoScreen) {
  EXPECT_EQ(sim::render::renderScreenSurface(), nullptr);
  std::string error;
  EXPECT_FALSE(sim::render::renderScreen("/tmp/never.png", &error));
  EXPECT_NE(error.find("no process"), std::string::npos) << error;
}

TEST(ScreenErrors, UnwritableFileIsReportedWithItsPath) {
  sim::Process::boot(sim::ProcessConfig{});
  std::string error;
  EXPECT_FALSE(sim::render::renderScreen("/nonexistent-folder/screen.png", &error));
  EXPECT_NE(error.find("/nonexistent-folder/screen.png"), std::string::npos) << error;
  // A null error pointer still gives false, with no error text to fill.
  EXPECT_FALSE(sim::render::renderScreen("/nonexistent-folder/screen.png", nullptr)) << "no error text wanted";
}

// A NaN scale leaves no usable pixel size, so no surface is made, and the file call fails with
// some error text.
TEST(ScreenErrors, UnusableDeviceModelGivesNoScreen) {
  sim::ProcessConfig config;
  config.device.scale = std::nan("");
  sim::Process::boot(config);
  EXPECT_EQ(sim::render::renderScreenSurface(), nullptr);
  std::string error;
  EXPECT_FALSE(sim::render::renderScreen("/tmp/never.png", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace screen_test
