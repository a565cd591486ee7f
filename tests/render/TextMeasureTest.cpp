/*
 * Tests sim::render::measure. Width must grow with text and font size, bold must be wider than
 * regular, and results are rounded up to whole points. It also checks empty text, unusable sizes,
 * that ill-formed UTF-8 leaves later results unchanged, and multibyte text. The FontDirectory
 * fixture points font loading at a temporary folder with setFontDirectory. It restores
 * kInterFontDirectory in TearDown, so later tests measure with the standard fonts again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

#include "sim/render/FontFaces.hpp"
#include "sim/render/Text.hpp"

namespace render = sim::render;

namespace {

const std::string kPrompt = "Enable Low Power Mode";

TEST(TextMeasure, WidthGrowsWithEachAddedCharacter) {
  double previous = 0;
  // Uses GE rather than GT because widths are rounded up to whole points, so a narrow character
  // can add less than a point and leave the width the same.
  for (std::size_t length = 1; length <= kPrompt.size(); ++length) {
    const render::Size size = render::measure(kPrompt.substr(0, length), {11, true});
    EXPECT_GE(size.width, previous) << "prefix of length " << length;
    previous = size.width;
  }
  // Each word adds several points, so whole words must strictly widen the line.
  EXPECT_LT(render::measure("Enable", {11, true}).width,
            render::measure("Enable Low", {11, true}).width);
  EXPECT_LT(render::measure("Enable Low", {11, true}).width,
            render::measure(kPrompt, {11, true}).width);
}

TEST(TextMeasure, WidthAndHeightGrowWithFontSize) {
  render::Size previous{};
  for (double points : {6.0, 8.0, 11.0, 13.0, 17.0, 24.0, 34.0, 48.0}) {
    for (bool bold : {false, true}) {
      const render::Size size = render::measure(kPrompt, {points, bold});
      // Each size is compared with one 2 points smaller; at 6pt that is 4pt, still usable. Height
      // may tie after rounding, but across the list the regular height must rise strictly.
      const render::Size smaller = render::measure(kPrompt, {points - 2, bold});
      EXPECT_GT(size.width, smaller.width) << points << "pt bold=" << bold;
      EXPECT_GE(size.height, smaller.height) << points << "pt bold=" << bold;
    }
    const render::Size size = render::measure(kPrompt, {points, false});
    EXPECT_GT(size.height, previous.height) << points << "pt";
    // previous starts with zero height, so the first size passes trivially.
    previous = size;
  }
}

TEST(TextMeasure, BoldIsWiderThanRegular) {
  for (const char* text : {"Enable Low Power Mode", "Low Power Mode", "Cancel", "mmm", "20%"}) {
    for (double points : {11.0, 17.0}) {
      EXPECT_GT(render::measure(text, {points, true}).width,
                render::measure(text, {points, false}).width)
          << '"' << text << "\" at " << points << "pt";
    }
  }
}

TEST(TextMeasure, PromptLabelHasPlausibleSize) {
  const render::Size size = render::measure(kPrompt, {11, true});
  // Bounds for the 21-character prompt at 11pt bold: 100 to 150 points wide and 13 to 16 high.
  EXPECT_GE(size.width, 100);
  EXPECT_LE(size.width, 150);
  EXPECT_GE(size.height, 13);
  EXPECT_LE(size.height, 16);
}

TEST(TextMeasure, SizesAreWholePoints) {
  for (const char* text : {"a", "Enable", "Low Power Mode", "Il1"}) {
    for (double points : {9.5, 11.0, 13.3}) {
      const render::Size size = render::measure(text, {points, false});
      // Equality with ceil means no fractional part remains, even at sizes such as 13.3pt.
      EXPECT_EQ(size.width, std::ceil(size.width)) << text << " " << points;
      EXPECT_EQ(size.height, std::ceil(size.height)) << text << " " << points;
    }
  }
}

TEST(TextMeasure, EmptyTextHasLineHeightButNoWidth) {
  const render::Size empty = render::measure("", {11, true});
  EXPECT_EQ(empty.width, 0);
  // Empty text still occupies one line, so its height equals that of a single character.
  EXPECT_EQ(empty.height, render::measure("x", {11, true}).height);
}

TEST(TextMeasure, UnusableSizesMeasureAsNothing) {
  // Zero, negative, NaN and infinite sizes all measure as 0x0. The 1e12 case checks that a huge
  // but finite size gives a finite, positive width rather than overflowing.
  for (double points : {0.0, -11.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    const render::Size size = render::measure(kPrompt, {points, false});
    EXPECT_EQ(size.width, 0) << points;
    EXPECT_EQ(size.height, 0) << points;
  }
  const render::Size huge = render::measure("x", {1e12, false});
  EXPECT_TRUE(std::isfinite(huge.width));
  EXPECT_GT(huge.width, 0);
}

TEST(TextMeasure, IllFormedUtf8IsMeasuredAndLeavesLaterMeasurementsIntact) {
  const render::Size before = render::measure(kPrompt, {11, false});
  // Each string is ill-formed in a different way, and each must still measure wider than zero. The
  // prompt is measured before and after and must match exactly, so nothing from the bad input
  // carries over.
  for (const char* text : {"\xff", "ab\xc3", "\xed\xa0\x80", "\xc0\xaf", "ok\xf4\x90\x80\x80"}) {
    EXPECT_GT(render::measure(text, {11, false}).width, 0) << "bytes of " << text;
  }
  const render::Size after = render::measure(kPrompt, {11, false});
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
}

TEST(TextMeasure, MultibyteTextIsMeasuredByCharacters) {
  // Four characters of two bytes each must be narrower than eight of them.
  EXPECT_GT(render::measure("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", {11, false}).width, 0);
  EXPECT_LT(render::measure("\xc3\xa9\xc3\xa9", {11, false}).width,
            render::measure("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", {11, false}).width);
}

// Points the font directory elsewhere for one test and back afterwards.
class FontDirectory : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the directory separate from other runs and tests.
    directory_ = std::filesystem::temp_directory_path() /
                 ("render-fonts-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override {
    // Restores the standard directory before deleting the temporary one, so no later measurement
    // points at a removed folder.
    render::setFontDirectory(render::kInterFontDirectory);
    std::filesystem::remove_all(directory_);
  }
  std::filesystem::path directory_;
};

TEST_F(FontDirectory, MetricsComeFromTheFontFilesThemselves) {
  const double regular = render::measure(kPrompt, {11, false}).width;
  const double bold = render::measure(kPrompt, {11, true}).width;
  // A directory whose "regular" file is really the bold one.
  const std::filesystem::path inter = render::kInterFontDirectory;
  // The links swap the two file names. If metrics come from the files, the "regular" width now
  // equals the bold width measured earlier, exactly, and the other way round.
  std::filesystem::create_symlink(inter / "Inter-Bold.otf", directory_ / "Inter-Regular.otf");
  std::filesystem::create_symlink(inter / "Inter-Regular.otf", directory_ / "Inter-Bold.otf");
  render::setFontDirectory(directory_);

  EXPECT_EQ(render::measure(kPrompt, {11, false}).width, bold);
  EXPECT_EQ(render::measure(kPrompt, {11, true}).width, regular);
}

TEST_F(FontDirectory, MissingFontsFallBackAndSayItOnce) {
  // The directory does not exist. Three measurements, in both styles and two sizes, must still
  // return non-zero sizes from a fallback and print "cannot load font" to stderr exactly once.
  render::setFontDirectory(directory_ / "absent");
  testing::internal::CaptureStderr();
  const render::Size regular = render::measure(kPrompt, {11, false});
  const render::Size bold = render::measure(kPrompt, {11, true});
  render::measure(kPrompt, {17, false});
  const std::string said = testing::internal::GetCapturedStderr();

  EXPECT_GT(regular.width, 0);
  EXPECT_GT(regular.height, 0);
  EXPECT_GT(bold.width, 0);
  const auto first = said.find("cannot load font");
  ASSERT_NE(first, std::string::npos) << said;
  // Searching again from first + 1 finds npos only if the warning was printed a single time.
  EXPECT_EQ(said.find("cannot load font", first + 1), std::string::npos) << said;
}

TEST_F(FontDirectory, UnreadableFontFileFallsBack) {
  // The regular font path is a directory and the bold one holds plain text; both styles must fall
  // back and warn.
  std::filesystem::create_directory(directory_ / "Inter-Regular.otf");
  { std::ofstream(directory_ / "Inter-Bold.otf") << "not a font"; }
  render::setFontDirectory(directory_);
  testing::internal::CaptureStderr();
  EXPECT_GT(render::measure(kPrompt, {11, false}).width, 0);
  EXPECT_GT(render::measure(kPrompt, {11, true}).width, 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot load font"), std::string::npos);
}

}  // namespace
