// One whole gallery, with stderr on a terminal and --out a link: progress shows,
// and the picture goes to the link's target while the link stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/cli/Command.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(Gallery, ShowsProgressOnATerminalAndWritesThroughALink) {
  fs::path dir = fs::temp_directory_path() / ("vantle-gallery-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::create_symlink(dir / "picture.png", dir / "link.png");

  int terminal = -1, side = -1;
  ASSERT_EQ(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, side, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, terminal);
  std::string program = VANTLE_SIM_PATH, command = "gallery", option = "--out", out = (dir / "link.png").string();
  char* argv[] = {program.data(), command.data(), option.data(), out.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(side);

  std::string seen;
  char buffer[512];
  ssize_t got = 0;
  while ((got = ::read(terminal, buffer, sizeof buffer)) > 0) seen.append(buffer, static_cast<size_t>(got));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(terminal);

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
  EXPECT_NE(seen.find("gallery: tile 1 of 54"), std::string::npos) << seen;
  EXPECT_NE(seen.find("gallery: tile 54 of 54"), std::string::npos) << seen;
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  EXPECT_EQ(testcli::slurp(dir / "picture.png").substr(1, 3), "PNG");
  fs::remove_all(dir);
}

}  // namespace
