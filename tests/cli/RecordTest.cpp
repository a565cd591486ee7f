// --record: the picture decodes, slides are seen frame by frame at 30 frames a
// second of virtual time or more, short pauses play as they happened, idle
// stretches are held briefly, and bad paths are refused before the run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/cli/Command.hpp"
#include "tests/cli/WebpFrames.hpp"

using namespace testcli;

namespace {

namespace fs = std::filesystem;

constexpr double kScreenWidth = 390;       // points, the default device
constexpr int kLongestMotionFrameMs = 34;  // 1/30 s, rounded up to whole milliseconds

class Recording : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("vantle-record-" + std::to_string(::getpid()));
  fs::path file = dir / "run.webp";
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

double scaleOf(const WebpFrame& frame) { return frame.width / kScreenWidth; }

bool isLight(const WebpFrame& frame, int x, int y) {
  return frame.channel(x, y, 0) > 0.5 && frame.channel(x, y, 1) > 0.5 && frame.channel(x, y, 2) > 0.5;
}

// Where the light plate's bottom edge is, in points, in a column clear of its
// text and buttons; -1 when no plate shows there. The home screen's own white
// (the apps' names) is light in `bare`, a frame without the plate, too; light,
// not near white, as the lossy frames draw the names' edges a little
// differently each time.
double plateBottom(const WebpFrame& frame, const WebpFrame& bare) {
  const double scale = scaleOf(frame);
  const int x = static_cast<int>(240 * scale);
  double bottom = -1;
  for (int y = 0; y < static_cast<int>(300 * scale); ++y)
    if (frame.isNearWhite(x, y) && !isLight(bare, x, y)) bottom = y / scale;
  return bottom;
}

bool nearWhiteAt(const WebpFrame& frame, double xPoints, double yPoints) {
  return frame.isNearWhite(static_cast<int>(xPoints * scaleOf(frame)), static_cast<int>(yPoints * scaleOf(frame)));
}

struct Shown {
  double plate;
  int startMs;
  int durationMs;
};

// The longest run of consecutive frames in which the plate shows and its edge
// moves the way `rising` says.
std::vector<Shown> longestSlide(const std::vector<Shown>& frames, bool rising) {
  std::vector<Shown> best, current;
  for (const Shown& frame : frames) {
    bool continues = !current.empty() && (rising ? frame.plate > current.back().plate : frame.plate < current.back().plate);
    if (!continues) current.clear();
    if (frame.plate >= 0) current.push_back(frame);
    if (current.size() > best.size()) best = current;
  }
  return best;
}

TEST_F(Recording, TheSlidesAreSeenFrameByFrameAndThePauseBetweenThemPlaysAsItHappened) {
  Result r = run({"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--tap", "enable", "--record", file.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(events(r.out), "recording " + file.string())) << r.out;

  std::vector<Shown> frames;
  // The first frame is the home screen before the battery reaches the alert.
  std::vector<uint8_t> firstPixels;
  WebpFrame first;
  ASSERT_TRUE(decodeWebp(file, [&](const WebpFrame& f) {
    if (firstPixels.empty()) {
      firstPixels.assign(f.rgba, f.rgba + static_cast<size_t>(f.width) * f.height * 4);
      first = f;
      first.rgba = firstPixels.data();
    }
    frames.push_back({plateBottom(f, first), f.startMs, f.durationMs});
  }));
  ASSERT_EQ(frames.front().plate, -1) << "the recording starts before the prompt";

  // The banner comes to rest with its bottom at 150 points (40 + 110).
  std::vector<Shown> in = longestSlide(frames, true);
  ASSERT_GE(in.size(), 6u) << "the slide in is seen in steps";
  EXPECT_NEAR(in.back().plate, 150, 2);
  for (size_t i = 0; i + 1 < in.size(); ++i) {
    EXPECT_LE(in[i].durationMs, kLongestMotionFrameMs) << "frame " << i << " of the slide in";
    EXPECT_LT(in[i + 1].plate - in[i].plate, 60) << "no jump between frames " << i << " and " << i + 1;
  }
  // It rests until the tap a second after it began, then slides out.
  EXPECT_GE(in.back().durationMs, 600) << "the pause before the tap is not cut short";
  EXPECT_LE(in.back().durationMs, 800);

  std::vector<Shown> out = longestSlide(frames, false);
  ASSERT_GE(out.size(), 6u) << "the slide out is seen in steps";
  EXPECT_GE(out.front().startMs, in.back().startMs);
  for (size_t i = 0; i + 1 < out.size(); ++i)
    EXPECT_LE(out[i + 1].durationMs, kLongestMotionFrameMs) << "frame " << i + 1 << " of the slide out";
}

// The walk covers ten simulated minutes; each minute's step of the clock and
// the battery shows, briefly.
TEST_F(Recording, IdleStretchesAreHeldBrieflyWhileTheStatusBarShowsTimeGoingBy) {
  Result r = run({"run", "--battery", "25:15", "--record", file.string()});
  ASSERT_EQ(r.status, 0) << r.err;

  int clockSteps = 0, batterySteps = 0, lengthMs = 0;
  std::vector<uint8_t> before;
  ASSERT_TRUE(decodeWebp(file, [&](const WebpFrame& f) {
    lengthMs += f.durationMs;
    EXPECT_LE(f.durationMs, 1000) << "frame " << f.index;
    auto differs = [&](double x0, double y0, double x1, double y1) {
      const double s = scaleOf(f);
      for (int y = static_cast<int>(y0 * s); y < static_cast<int>(y1 * s); ++y)
        for (int x = static_cast<int>(x0 * s); x < static_cast<int>(x1 * s); ++x)
          for (int c = 0; c < 3; ++c) {
            size_t at = (static_cast<size_t>(y) * f.width + x) * 4 + c;
            if (std::abs(int(f.rgba[at]) - int(before[at])) > 60) return true;
          }
      return false;
    };
    if (!before.empty()) {
      clockSteps += differs(20, 10, 110, 34);     // the time
      batterySteps += differs(340, 14, 372, 30);  // the battery glyph
    }
    before.assign(f.rgba, f.rgba + static_cast<size_t>(f.width) * f.height * 4);
  }));
  EXPECT_EQ(clockSteps, 10);
  EXPECT_GE(batterySteps, 1) << "the glyph empties as the level falls";
  EXPECT_LT(lengthMs, 10000) << "ten minutes play in a few seconds";
}

// The sheet opens a second after the prompt's dismissal began, and closes a
// second later: a change that does not move is still caught on the frame grid.
TEST_F(Recording, TheSheetShowsForTheSecondItWasOpen) {
  Result r = run({"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--tap", "dismiss", "--tap", "battery-icon",
                  "--tap", "sheet-button", "--record", file.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  int sheetMs = 0;
  ASSERT_TRUE(decodeWebp(file, [&](const WebpFrame& f) {
    // White inside the sheet, below the battery icon, while the screen's left
    // edge shows no plate: a banner white there would be white at the left too.
    if (nearWhiteAt(f, 222, 95) && !nearWhiteAt(f, 18, 80)) sheetMs += f.durationMs;
  }));
  EXPECT_NEAR(sheetMs, 1000, 25);
}

TEST_F(Recording, LeavesTheTimelineAsItWas) {
  const std::vector<std::string> arguments = {"run", "--set", "toggleVantle=YES", "--battery", "21:19",
                                              "--tap", "enable", "--tap", "battery-icon"};
  Result plain = run(arguments);
  std::vector<std::string> recorded = arguments;
  recorded.insert(recorded.end(), {"--record", file.string()});
  Result with = run(recorded);
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(with.status, 0) << with.err;
  // The same lines, then one more at the end.
  ASSERT_GT(with.out.size(), plain.out.size());
  EXPECT_EQ(with.out.substr(0, plain.out.size()), plain.out);
  std::vector<std::string> added = events(with.out.substr(plain.out.size()));
  EXPECT_EQ(added, std::vector<std::string>{"recording " + file.string()});
}

struct BadPath {
  const char* name;
  const char* obstacle;  // what stands in the way: nothing, folder, fifo, file-as-folder
  const char* file;      // the name given to --record, under the test's folder
  const char* says;
};

class BadRecordPath : public Recording, public ::testing::WithParamInterface<BadPath> {};

TEST_P(BadRecordPath, IsRefusedWithOneLineAndStatusTwoBeforeTheRun) {
  const BadPath& c = GetParam();
  fs::path target = dir / c.file;
  std::string obstacle = c.obstacle;
  if (obstacle == "folder") fs::create_directories(target);
  if (obstacle == "fifo") {
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  }
  if (obstacle == "file-as-folder") std::ofstream(target.parent_path()) << "a file";

  Result r = run({"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--record", target.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty()) << "refused before the run: " << r.out;
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".partial") << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecordPath,
    ::testing::Values(BadPath{"NotWebp", "nothing", "run.gif", "WebP"},
                      BadPath{"AFolder", "folder", "run.webp", "a folder"},
                      BadPath{"AFifo", "fifo", "run.webp", "a FIFO"},
                      BadPath{"UnderAFile", "file-as-folder", "plain/run.webp", "Not a directory"}),
    [](const auto& param) { return param.param.name; });

}  // namespace
