// A full disk is a failed write, never exit 0 with an empty or partial file: the
// writer on its own (on /dev/full, which fails every write), and each file a run
// writes on a small file system filled up, when one can be mounted here.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "tests/cli/Command.hpp"
#include "tools/vantle-sim/AtomicFile.hpp"

using namespace testcli;

namespace {

namespace fs = std::filesystem;

TEST(CheckedWrites, AFailedWriteThrowsWithTheReason) {
  try {
    vantlesim::writeFileChecked("/dev/full", std::string(100, 'x'));
    ADD_FAILURE() << "a write to /dev/full went through";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOSPC);
    EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
  }
}

// A small tmpfs, filled to the last byte after `prepare` has laid out what a
// case needs.
class FullDisk : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("vantle-full-" + std::to_string(::getpid()));
  bool mounted = false;

  void SetUp() override {
    fs::create_directories(dir);
    mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") == 0;
    if (!mounted) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::generic_category().message(errno);
  }
  void TearDown() override {
    if (mounted) ::umount(dir.c_str());
    fs::remove_all(dir);
  }
  void fill() const {
    std::ofstream out(dir / "filler", std::ios::binary);
    const std::string block(4096, '\0');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
  }
  // Every file on the disk but the filler and what the test laid there.
  std::vector<fs::path> written(const std::vector<fs::path>& laid = {}) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file() && entry.path() != dir / "filler" &&
          std::find(laid.begin(), laid.end(), entry.path()) == laid.end())
        found.push_back(entry.path());
    return found;
  }
};

TEST_F(FullDisk, TheDevicesPreferencesAreRefusedAndTheOldFileKept) {
  const fs::path preferences = dir / "root/var/mobile/Library/Preferences";
  fs::create_directories(preferences);
  const fs::path file = preferences / "com.tessavin.VantlePrefs.plist";
  const std::string before = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>";
  std::ofstream(file) << before;
  fill();
  Result r = run({"run", "--root", (dir / "root").string(), "--set", "toggleVantle=YES", "--battery", "21:20"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot write preferences"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(slurp(file), before);
  for (const fs::path& left : written({file})) ADD_FAILURE() << "left behind: " << left;
}

TEST_F(FullDisk, AShotOrARecordingFailsTheRunAndLeavesNoFile) {
  fill();
  for (const std::vector<std::string>& output :
       {std::vector<std::string>{"--shots", (dir / "shots").string()}, {"--record", (dir / "run.webp").string()}}) {
    SCOPED_TRACE(output[0]);
    std::vector<std::string> arguments = {"run", "--set", "toggleVantle=YES", "--battery", "21:20"};
    arguments.insert(arguments.end(), output.begin(), output.end());
    Result r = run(arguments);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    for (const fs::path& left : written()) ADD_FAILURE() << "left behind: " << left;
  }
}

}  // namespace
