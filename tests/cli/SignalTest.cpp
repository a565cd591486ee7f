// SIGINT and SIGTERM in the middle of a run or a gallery, and a timeline reader
// that goes away: temporary folders and partial files are removed, and the
// program ends with the signal's own status.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Interruption {
  const char* name;
  std::vector<std::string> arguments;  // after the program; "@" is the scratch folder
  int signal;
};

class ScratchRun : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("vantle-signal-" + std::to_string(::getpid()));
  fs::path scratch = dir / "tmp";
  void SetUp() override { fs::create_directories(scratch); }
  void TearDown() override { fs::remove_all(dir); }

  // Starts the program with `arguments` ("@" is the output folder), $TMPDIR the
  // scratch folder and stdout `out` (-1: /dev/null).
  pid_t start(const std::vector<std::string>& given, int out) const {
    std::vector<std::string> arguments = {VANTLE_SIM_PATH};
    for (const std::string& argument : given) arguments.push_back(argument == "@" ? (dir / "out").string() : argument);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string tmpdir = "TMPDIR=" + scratch.string();
    std::vector<char*> env = {tmpdir.data()};
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.push_back(*e);
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out < 0) {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, out, 1);
    }
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
  }

  // Everything under the scratch $TMPDIR and the output folder.
  std::vector<fs::path> leftovers() const {
    std::vector<fs::path> found;
    for (const fs::path& where : {scratch, dir / "out"})
      if (fs::exists(where))
        for (const auto& entry : fs::recursive_directory_iterator(where)) {
          std::string name = entry.path().filename().string();
          if (entry.path().parent_path() == scratch || name.ends_with(".partial")) found.push_back(entry.path());
        }
    return found;
  }
};

class Interrupted : public ScratchRun, public ::testing::WithParamInterface<Interruption> {};

TEST_P(Interrupted, RemovesWhatItMadeAndEndsWithTheSignal) {
  const Interruption& c = GetParam();
  const pid_t child = start(c.arguments, -1);
  ASSERT_GT(child, 0);

  // Waits until the run has made its temporary folder, then stops it.
  for (int i = 0; i < 600 && fs::is_empty(scratch); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_FALSE(fs::is_empty(scratch)) << "the run never made a temporary folder under $TMPDIR";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(::kill(child, c.signal), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);

  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), c.signal);
  for (const fs::path& left : leftovers()) ADD_FAILURE() << "left behind: " << left;
}

const std::vector<std::string> kLongRun = {"run", "--set", "toggleVantle=YES", "--set", "alertPercentage=99",
                                           "--battery", "100:0", "--tap", "enable", "--shots", "@"};
const std::vector<std::string> kGallery = {"gallery", "--out", "@/gallery.png"};

// `run ... | head -1`: the reader is gone before the timeline's first line. The
// run ends as SIGPIPE ends a program, with nothing left behind, and no recording
// under its name.
TEST_F(ScratchRun, AReaderThatGoesAwayLeavesNothingBehind) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  ::close(pipe[0]);
  const pid_t child = start({"run", "--set", "toggleVantle=YES", "--battery", "21:19", "--tap", "enable",
                             "--record", "@/run.webp"},
                            pipe[1]);
  ::close(pipe[1]);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  EXPECT_FALSE(fs::exists(dir / "out/run.webp"));
  for (const fs::path& left : leftovers()) ADD_FAILURE() << "left behind: " << left;
}

INSTANTIATE_TEST_SUITE_P(Cases, Interrupted,
                         ::testing::Values(Interruption{"RunOnInterrupt", kLongRun, SIGINT},
                                           Interruption{"RunOnTerminate", kLongRun, SIGTERM},
                                           Interruption{"GalleryOnInterrupt", kGallery, SIGINT},
                                           Interruption{"GalleryOnTerminate", kGallery, SIGTERM}),
                         [](const auto& param) { return param.param.name; });

}  // namespace
