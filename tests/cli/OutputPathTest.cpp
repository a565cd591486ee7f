// Output paths: what is not a regular file is never replaced, links are followed,
// and a bad path is refused before any work starts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/Command.hpp"

using namespace testcli;

namespace {

namespace fs = std::filesystem;

class OutputPaths : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("vantle-out-" + std::to_string(::getpid()));
  fs::path scratch = dir / "tmp";  // the run's $TMPDIR
  void SetUp() override {
    fs::create_directories(scratch);
    ::setenv("TMPDIR", scratch.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }
  bool scratchIsEmpty() const { return fs::is_empty(scratch); }
};

struct Obstacle {
  const char* name;
  const char* option;  // "--out" (gallery) or "--shots" (run)
  const char* kind;    // what stands where the output goes: fifo, folder, file, link-to-fifo
  const char* says;
};

class NotRegular : public OutputPaths, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(NotRegular, IsRefusedWithStatusTwoBeforeAnyWork) {
  const Obstacle& c = GetParam();
  fs::path target = dir / "target";
  std::string kind = c.kind;
  if (kind == "fifo" || kind == "link-to-fifo") {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  }
  if (kind == "fifo") fs::rename(dir / "fifo", target);
  if (kind == "link-to-fifo") fs::create_symlink(dir / "fifo", target);
  if (kind == "folder") fs::create_directory(target);
  if (kind == "file") std::ofstream(target) << "mine";

  Result r = std::string(c.option) == "--out"
                 ? run({"gallery", "--out", target.string()})
                 : run({"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--shots", target.string()});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_TRUE(scratchIsEmpty()) << "work began before the path was checked";
  // What stood there is still there, as it was.
  if (kind == "fifo") {
    EXPECT_TRUE(fs::is_fifo(target));
  } else if (kind == "link-to-fifo") {
    EXPECT_TRUE(fs::is_symlink(target) && fs::is_fifo(dir / "fifo"));
  } else if (kind == "folder") {
    EXPECT_TRUE(fs::is_directory(target));
  } else {
    EXPECT_EQ(slurp(target), "mine");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotRegular,
    ::testing::Values(Obstacle{"GalleryOverFifo", "--out", "fifo", "a FIFO"},
                      Obstacle{"GalleryOverFolder", "--out", "folder", "a folder"},
                      Obstacle{"GalleryThroughLinkToFifo", "--out", "link-to-fifo", "a FIFO"},
                      Obstacle{"ShotsIntoFifo", "--shots", "fifo", "a FIFO"},
                      Obstacle{"ShotsIntoFile", "--shots", "file", "not a folder"}),
    [](const auto& param) { return param.param.name; });

TEST_F(OutputPaths, ShotsFollowALinkToAFolderAndKeepTheLink) {
  fs::create_directory(dir / "real");
  fs::create_symlink(dir / "real", dir / "shots");
  Result r = run({"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--shots", (dir / "shots").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir / "shots"));
  EXPECT_TRUE(fs::is_regular_file(dir / "real" / "01-prompt-shown.png"));
  EXPECT_TRUE(fs::is_regular_file(dir / "real" / "02-end.png"));
}

TEST_F(OutputPaths, AShotOverALinkWritesItsTargetAndAStalePartialLinkIsNotFollowed) {
  fs::create_directory(dir / "shots");
  std::ofstream(dir / "kept.png") << "old";
  std::ofstream(dir / "victim") << "untouched";
  fs::create_symlink(dir / "kept.png", dir / "shots" / "01-prompt-shown.png");
  fs::create_symlink(dir / "victim", dir / "shots" / "02-end.png.partial");
  Result r = run({"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--shots", (dir / "shots").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir / "shots" / "01-prompt-shown.png"));
  EXPECT_EQ(slurp(dir / "kept.png").substr(1, 3), "PNG");
  EXPECT_EQ(slurp(dir / "victim"), "untouched");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "shots" / "02-end.png.partial")));
}

// A shot that cannot be written (here a folder stands where its partial file
// goes) ends the run with status 1 after the timeline so far; the shots after it
// keep their numbers.
TEST_F(OutputPaths, AShotThatCannotBeWrittenFailsTheRunAfterTheTimeline) {
  fs::create_directories(dir / "shots" / "01-prompt-shown.png.partial");
  Result r = run({"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--shots", (dir / "shots").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(events(r.out), "post VantlePresented")) << r.out;
  EXPECT_NE(r.err.find("01-prompt-shown.png"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "shots" / "01-end.png"));
  for (const auto& entry : fs::directory_iterator(dir / "shots"))
    if (entry.path().filename() != "01-prompt-shown.png.partial") {
      EXPECT_NE(entry.path().extension(), ".partial") << entry.path();
    }
}

// What is not a regular file at any name a shot may take, the first or a later
// one, is refused before any work: no shot is written.
struct LaterObstacle {
  const char* name;
  const char* file;  // in the shots folder
  const char* kind;  // fifo, device (a link to /dev/null) or folder
  const char* says;
};

class ObstacleAtAShotName : public OutputPaths, public ::testing::WithParamInterface<LaterObstacle> {};

TEST_P(ObstacleAtAShotName, IsRefusedWithStatusTwoBeforeAnyWork) {
  const LaterObstacle& c = GetParam();
  const fs::path shots = dir / "shots", obstacle = shots / c.file;
  fs::create_directories(shots);
  const std::string kind = c.kind;
  if (kind == "fifo") {
    ASSERT_EQ(::mkfifo(obstacle.c_str(), 0600), 0);
  }
  if (kind == "device") fs::create_symlink("/dev/null", obstacle);
  if (kind == "folder") fs::create_directory(obstacle);
  Result r = run({"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--tap", "dismiss", "--tap",
                  "battery-icon", "--shots", shots.string()});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  EXPECT_TRUE(scratchIsEmpty()) << "work began before the names were checked";
  for (const auto& entry : fs::directory_iterator(shots))
    EXPECT_EQ(entry.path(), obstacle) << "written before the refusal";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObstacleAtAShotName,
    ::testing::Values(LaterObstacle{"FifoAtTheThirdShot", "03-end.png", "fifo", "a FIFO"},
                      LaterObstacle{"DeviceAtTheSecondShot", "02-sheet-shown.png", "device", "a device"},
                      LaterObstacle{"FolderAtTheFirstShot", "01-prompt-shown.png", "folder", "a folder"},
                      LaterObstacle{"FifoAtTheLastPossibleShot", "21-end.png", "fifo", "a FIFO"}),
    [](const auto& param) { return param.param.name; });

}  // namespace
