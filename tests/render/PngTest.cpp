/*
 * Tests sim::render::loadPng and makeSurface. They check that the shipped button images decode to
 * centred white shapes. They check that damaged, oversized or non-file inputs are refused, while
 * files exactly at the size limits load. They check that decoded pixels are premultiplied ARGB in
 * Cairo's own word layout, and that a surface built from an image holds the same pixels. PngFiles
 * gives each test its own temporary folder, and malformed files come from render_test's hand-built
 * byte helpers.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "render/PngBytes.hpp"
#include "sim/render/Png.hpp"

namespace render = sim::render;

namespace {

const std::filesystem::path kAssets = std::filesystem::path(VANTLE_SOURCE_DIR) / "assets";

// Reads the whole file into a byte vector; callers check its size before relying on the contents.
std::vector<std::uint8_t> readAll(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void writeAll(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream stream(file, std::ios::binary);
  stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Image pixels are packed row-major with no padding, at index y * width + x. Computing in size_t
// keeps large products from overflowing int.
std::uint32_t at(const render::Image& image, int x, int y) {
  return image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
}

// --- The button images -------------------------------------------------------

struct Asset {
  const char* file;
  int side;
};

class ButtonImage : public testing::TestWithParam<Asset> {};

TEST_P(ButtonImage, IsAWhiteShapeCentredOnATransparentSquare) {
  const std::optional<render::Image> image = render::loadPng(kAssets / GetParam().file);
  ASSERT_TRUE(image.has_value());
  const int side = GetParam().side;
  ASSERT_EQ(image->width, side);
  ASSERT_EQ(image->height, side);

  // For an even side the centre falls between pixels, so the two pixels beside it are both
  // checked; at side 60 these are 30 and 29.
  const int middle = side / 2;
  EXPECT_EQ(at(*image, middle, middle), 0xFFFFFFFFu);
  EXPECT_EQ(at(*image, middle - 1, middle - 1), 0xFFFFFFFFu);
  for (auto [x, y] : {std::pair{0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}}) {
    EXPECT_EQ(at(*image, x, y), 0u) << x << "," << y;
  }

  // White throughout: premultiplied, every colour channel equals alpha. Edges are
  // smooth, so some pixels are partly covered. The shape's weight sits at the middle.
  std::size_t partial = 0;
  double mass = 0;
  double sumX = 0;
  double sumY = 0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const std::uint32_t pixel = at(*image, x, y);
      const std::uint32_t alpha = pixel >> 24;
      // Premultiplied white has every channel equal to alpha, so the word is alpha repeated in all
      // four bytes; alpha 0x80 gives 0x80808080.
      ASSERT_EQ(pixel, alpha * 0x01010101u) << x << "," << y;
      if (alpha > 0 && alpha < 255) ++partial;
      mass += alpha;
      // Weighting each pixel at its centre (x + 0.5) makes a perfectly symmetric shape's centroid
      // come out exactly at side / 2.
      sumX += alpha * (x + 0.5);
      sumY += alpha * (y + 0.5);
    }
  }
  // More partially covered pixels than one side's length shows the edges are antialiased rather
  // than a hard mask.
  EXPECT_GT(partial, std::size_t(side));
  // The tolerance of side / 60 is 1 pixel at 60, 2 at 120 and 3 at 180.
  EXPECT_NEAR(sumX / mass, side / 2.0, side / 60.0);
  EXPECT_NEAR(sumY / mass, side / 2.0, side / 60.0);
  // Bold: a fifth to a half of the square is covered.
  EXPECT_GT(mass / 255, side * side / 5.0);
  EXPECT_LT(mass / 255, side * side / 2.0);
}

// Each file's side matches its scale suffix: 60 at 1x, 120 at @2x and 180 at @3x.
INSTANTIATE_TEST_SUITE_P(Assets, ButtonImage,
                         testing::Values(Asset{"enable.png", 60}, Asset{"disable.png", 60},
                                         Asset{"enable@2x.png", 120}, Asset{"disable@2x.png", 120},
                                         Asset{"enable@3x.png", 180},
                                         Asset{"disable@3x.png", 180}));

// --- Files that must be refused ----------------------------------------------

class PngFiles : public testing::Test {
 protected:
  void SetUp() override {
    // Putting the process id and the test name in the folder name keeps concurrent runs and
    // separate tests from sharing files. TearDown removes the folder even after a failed
    // assertion.
    folder_ = std::filesystem::temp_directory_path() /
              ("render-png-" + std::to_string(getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(PngFiles, RefusesAnythingButASoundPngWithinLimits) {
  const std::vector<std::uint8_t> good = readAll(kAssets / "enable.png");
  ASSERT_GT(good.size(), 100u);

  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  // Each case builds its file at its own path. "missing file" creates nothing, so loadPng is
  // handed a path that does not exist.
  const Case cases[] = {
      {"missing file", [](const auto&) {}},
      {"empty file", [](const auto& file) { writeAll(file, {}); }},
      {"directory", [](const auto& file) { std::filesystem::create_directory(file); }},
      {"truncated PNG",
       [&](const auto& file) { writeAll(file, {good.begin(), good.begin() + good.size() / 2}); }},
      {"signature only", [&](const auto& file) { writeAll(file, {good.begin(), good.begin() + 8}); }},
      {"random bytes",
       [](const auto& file) {
         // A fixed seed makes the noise the same in every run, so a failure can be repeated.
         std::mt19937 generator(20240601);
         std::vector<std::uint8_t> noise(4096);
         for (auto& byte : noise) byte = std::uint8_t(generator());
         writeAll(file, noise);
       }},
      {"random bytes after the signature",
       [&](const auto& file) {
         std::mt19937 generator(7);
         std::vector<std::uint8_t> bytes(good.begin(), good.begin() + 8);
         for (int i = 0; i < 4096; ++i) bytes.push_back(std::uint8_t(generator()));
         writeAll(file, bytes);
       }},
      {"damaged image data",
       [&](const auto& file) {
         std::vector<std::uint8_t> bytes = good;
         // XOR with 0x5A flips four bits of one byte, so the chunk no longer matches its stored
         // CRC.
         bytes[bytes.size() - 20] ^= 0x5A;  // inside the last IDAT chunk
         writeAll(file, bytes);
       }},
      {"100000x100000 claimed",
       [](const auto& file) { writeAll(file, render_test::pngClaiming(100000, 100000)); }},
      {"4097 wide", [](const auto& file) { writeAll(file, render_test::blankPng(4097, 1)); }},
      {"4097 high", [](const auto& file) { writeAll(file, render_test::blankPng(1, 4097)); }},
      {"zero wide", [](const auto& file) { writeAll(file, render_test::pngClaiming(0, 60)); }},
      {"over 8 MiB",
       [&](const auto& file) {
         writeAll(file, good);  // still a sound PNG, followed by padding
         // resize_file pads with zero bytes to one past kMaxPngFileBytes. The PNG itself is
         // untouched, so only the file size can cause the refusal.
         std::filesystem::resize_file(file, render::kMaxPngFileBytes + 1);
       }},
      {"symlink to a directory",
       [this](const auto& file) { std::filesystem::create_directory_symlink(folder_, file); }},
  };
  for (const Case& c : cases) {
    // The file name comes from the case description, so no case reads a file that another case
    // made.
    const std::filesystem::path file = folder_ / (std::string(c.what) + ".png");
    c.make(file);
    EXPECT_FALSE(render::loadPng(file).has_value()) << c.what;
  }
}

TEST_F(PngFiles, AcceptsFilesAtTheLimits) {
  std::vector<std::uint8_t> good = readAll(kAssets / "disable.png");
  const std::filesystem::path padded = folder_ / "padded.png";
  writeAll(padded, good);
  // A file of exactly kMaxPngFileBytes must load; together with the "over 8 MiB" case this fixes
  // the size bound on both sides.
  std::filesystem::resize_file(padded, render::kMaxPngFileBytes);
  EXPECT_TRUE(render::loadPng(padded).has_value());

  // 4096 is the largest accepted length on each axis. blankPng writes every row, so all decoded
  // pixels must be 0.
  for (auto [width, height] : {std::pair{4096u, 1u}, {1u, 4096u}}) {
    const std::filesystem::path file = folder_ / "largest.png";
    writeAll(file, render_test::blankPng(width, height));
    const std::optional<render::Image> image = render::loadPng(file);
    ASSERT_TRUE(image.has_value()) << width << "x" << height;
    EXPECT_EQ(image->width, int(width));
    EXPECT_EQ(image->height, int(height));
    EXPECT_EQ(image->pixels, std::vector<std::uint32_t>(std::size_t(width) * height, 0));
  }
}

// --- Pixel layout --------------------------------------------------------------

// Writes pixels through Cairo's own PNG writer and checks they come back the same.
std::optional<render::Image> roundTrip(cairo_format_t format,
                                       const std::vector<std::uint32_t>& row,
                                       const std::filesystem::path& file) {
  // One row whose width is the number of pixels, so its data needs no stride handling.
  cairo_surface_t* surface = cairo_image_surface_create(format, int(row.size()), 1);
  // Cairo requires a flush before its memory is written directly, and mark_dirty afterwards, so
  // the writer sees the new pixels.
  cairo_surface_flush(surface);
  std::copy(row.begin(), row.end(),
            reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)));
  cairo_surface_mark_dirty(surface);
  const bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // A failed write returns nullopt, so the caller's ASSERT fails instead of reading a leftover
  // file.
  if (!written) return std::nullopt;
  return render::loadPng(file);
}

TEST_F(PngFiles, PixelsArePremultipliedArgb) {
  // Opaque red, half-transparent blue, transparent, opaque grey.
  const std::vector<std::uint32_t> row = {0xFFFF0000, 0x80000080, 0x00000000, 0xFF404040};
  const std::optional<render::Image> image = roundTrip(CAIRO_FORMAT_ARGB32, row, folder_ / "a.png");
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->pixels, row);
}

TEST_F(PngFiles, OpaquePngsGainFullAlpha) {
  // Written without an alpha channel; the top byte of RGB24 is ignored.
  const std::vector<std::uint32_t> row = {0x00FF0000, 0x0000FF00, 0x00123456};
  const std::optional<render::Image> image = roundTrip(CAIRO_FORMAT_RGB24, row, folder_ / "o.png");
  ASSERT_TRUE(image.has_value());
  // Cairo writes an RGB24 surface as a PNG without alpha, and the loader must give those pixels
  // alpha 0xFF.
  EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF123456}));
}

TEST(PngSurface, CarriesTheImagePixels) {
  const std::optional<render::Image> image = render::loadPng(kAssets / "enable.png");
  ASSERT_TRUE(image.has_value());
  render::SurfaceRef surface = render::makeSurface(*image);
  ASSERT_NE(surface, nullptr);
  // The surface must be ARGB32 so its words can be compared one for one with the Image's pixels.
  ASSERT_EQ(cairo_image_surface_get_format(surface.get()), CAIRO_FORMAT_ARGB32);
  ASSERT_EQ(cairo_image_surface_get_width(surface.get()), image->width);
  ASSERT_EQ(cairo_image_surface_get_height(surface.get()), image->height);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < image->height; ++y) {
    // Surface rows are addressed by Cairo's stride, which may exceed width * 4, while Image rows
    // are packed.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < image->width; ++x) ASSERT_EQ(row[x], at(*image, x, y)) << x << "," << y;
  }
}

TEST(PngSurface, RefusesInconsistentImages) {
  // An empty image, 3 pixels where 2x2 needs 4, and a negative width must each yield a null
  // surface.
  const render::Image cases[] = {
      {0, 0, {}},
      {2, 2, std::vector<std::uint32_t>(3)},
      {-1, 4, std::vector<std::uint32_t>(4)},
  };
  for (const render::Image& image : cases) {
    EXPECT_EQ(render::makeSurface(image), nullptr) << image.width << "x" << image.height;
  }
}

}  // namespace
