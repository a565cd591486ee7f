// UIImage from device files: the button assets, scales from file names, shared
// pixels, and nil for everything that is not a sound PNG inside the device root.
#include "UIKit/Image.hpp"

#include <filesystem>

#include "render/PngBytes.hpp"
#include "sim/uikit/Image.hpp"
#include "tests/controls/ControlsTest.hpp"

namespace controls_test {
namespace {

using Image = ControlsTest;

UI::Image* load(const std::string& devicePath) {
  // Calls NS::String::string directly because this free function cannot reach the fixture's
  // protected helper.
  return UI::Image::imageWithContentsOfFile(NS::String::string(devicePath.c_str()));
}

// Gives nullptr for anything that is not an image, as AnythingButAnImageHasNoImageState shows.
const sim::uikit::ImageState* stateOf(UI::Image* image) {
  return sim::uikit::imageState(reinterpret_cast<id>(image));
}

TEST_F(Image, ButtonAssetsLoad) {
  for (const char* name : {"enable.png", "disable.png"}) {
    UI::Image* image = load(std::string(kAssets) + "/" + name);
    ASSERT_NE(image, nullptr) << name;
    // Both assets are 60 by 60 points at scale 1, so their pixel width is also 60.
    EXPECT_EQ(image->size(), (CG::Size{60, 60})) << name;
    EXPECT_EQ(image->renderingMode(), UI::ImageRenderingModeAutomatic) << name;
    ASSERT_NE(stateOf(image), nullptr);
    EXPECT_EQ(stateOf(image)->scale, 1.0);
    EXPECT_EQ(stateOf(image)->pixels->width, 60);
  }
}

TEST_F(Image, RenderingModeMakesANewImageSharingThePixels) {
  UI::Image* original = load(std::string(kAssets) + "/enable.png");
  ASSERT_NE(original, nullptr);
  UI::Image* templated = original->imageWithRenderingMode(UI::ImageRenderingModeAlwaysTemplate);
  ASSERT_NE(templated, nullptr);
  EXPECT_NE(templated, original);
  EXPECT_EQ(templated->renderingMode(), UI::ImageRenderingModeAlwaysTemplate);
  EXPECT_EQ(original->renderingMode(), UI::ImageRenderingModeAutomatic);
  EXPECT_EQ(templated->size(), (CG::Size{60, 60}));
  // The new image shares the original's pixel buffer rather than holding a copy of it.
  EXPECT_EQ(stateOf(templated)->pixels, stateOf(original)->pixels);

}

TEST_F(Image, PixelsOutliveTheImageTheyWereReadFor) {
  // A pool of its own, so the autoreleased original is freed at the pop while the test still runs.
  void* pool = objc_autoreleasePoolPush();
  UI::Image* original = load(std::string(kAssets) + "/disable.png");
  ASSERT_NE(original, nullptr);
  UI::Image* templated = original->imageWithRenderingMode(UI::ImageRenderingModeAlwaysTemplate);
  // Retained so the template copy outlives the pop that frees the original.
  templated->retain();
  // Watches the pixels without keeping them alive.
  std::weak_ptr<const sim::render::Image> pixels = stateOf(original)->pixels;
  objc_autoreleasePoolPop(pool);  // frees the original

  // Once the original is freed, only the template copy's state still holds the pixels.
  EXPECT_EQ(pixels.use_count(), 1);
  EXPECT_EQ(stateOf(templated)->pixels->width, 60);
  EXPECT_EQ(templated->size(), (CG::Size{60, 60}));
  templated->release();
  // Releasing the last image that held the pixels frees them.
  EXPECT_TRUE(pixels.expired());
}

TEST_F(Image, ScaleComesFromTheFileName) {
  const struct {
    const char* asset;
    double scale;
  } cases[] = {{"enable.png", 1}, {"enable@2x.png", 2}, {"disable@3x.png", 3}};
  for (const auto& c : cases) {
    std::string devicePath = std::string("/var/mobile/Scaled/") + c.asset;
    std::filesystem::create_directories(hostFile(devicePath).parent_path());
    // Copied from the source tree into the device root so that the file name is what the loader
    // sees and parses.
    std::filesystem::copy_file(std::filesystem::path(VANTLE_SOURCE_DIR) / "assets" / c.asset, hostFile(devicePath),
                               std::filesystem::copy_options::overwrite_existing);
    UI::Image* image = load(devicePath);
    ASSERT_NE(image, nullptr) << c.asset;
    EXPECT_EQ(image->size(), (CG::Size{60, 60})) << c.asset;  // every variant is 60 points
    EXPECT_EQ(stateOf(image)->scale, c.scale) << c.asset;
    // The scale is carried over to an image made with a new rendering mode.
    EXPECT_EQ(stateOf(image->imageWithRenderingMode(UI::ImageRenderingModeAlwaysOriginal))->scale, c.scale);
  }
}

TEST_F(Image, UnusableFilesGiveNil) {
  writeFile("/var/mobile/Bad/corrupt.png", {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5});
  writeFile("/var/mobile/Bad/empty.png", {});
  // A file claiming 100000 by 100000, ten billion pixels, which the loader must refuse.
  writeFile("/var/mobile/Bad/huge.png", render_test::pngClaiming(100000, 100000));
  writeFile("/var/mobile/Bad/text.png", {'h', 'e', 'l', 'l', 'o'});
  std::filesystem::create_directories(hostFile("/var/mobile/Bad/folder.png"));
  // A link inside the device root that points outside it must not be followed.
  std::filesystem::create_symlink("/etc/passwd", hostFile("/var/mobile/Bad/outside.png"));

  // Covers a missing file, bad contents, a directory, escapes through a link or "..", a relative
  // path, the empty string and the root.
  const char* paths[] = {
      "/var/mobile/Bad/missing.png",
      "/var/mobile/Bad/corrupt.png",
      "/var/mobile/Bad/empty.png",
      "/var/mobile/Bad/huge.png",
      "/var/mobile/Bad/text.png",
      "/var/mobile/Bad/folder.png",
      "/var/mobile/Bad/outside.png",
      "/var/mobile/Bad",
      "../../etc/passwd",
      "/../../etc/passwd",
      "/var/../../etc/passwd",
      "/var/RAZ/../../../etc/passwd",
      "var/RAZ/Application Support/Vantle.bundle/Assets/enable.png",  // not a device path
      "",
      "/",
  };
  for (const char* path : paths) EXPECT_EQ(load(path), nullptr) << '"' << path << '"';
  // A nil path also gives nil.
  EXPECT_EQ(UI::Image::imageWithContentsOfFile(nullptr), nullptr);
}

TEST_F(Image, AnythingButAnImageHasNoImageState) {
  EXPECT_EQ(sim::uikit::imageState(nullptr), nullptr);
  // An NSString is not an image, so it has no image state.
  EXPECT_EQ(sim::uikit::imageState(reinterpret_cast<id>(string("enable.png"))), nullptr);
}

}  // namespace
}  // namespace controls_test
