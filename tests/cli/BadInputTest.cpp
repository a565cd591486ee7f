// Each kind of bad input: one clear line on stderr, exit status 2, no output
// left behind as if it were complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/Command.hpp"

using namespace testcli;

namespace {

struct BadCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* mentions;
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, GivesOneClearLineAndStatusTwo) {
  const BadCase& c = GetParam();
  Result r = run(c.arguments);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty()) << r.out;
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(BadCase{"UnknownDevice", {"run", "--device", "nokia-3310"}, "nokia-3310"},
                      BadCase{"UnknownOption", {"run", "--colour", "red"}, "--colour"},
                      BadCase{"UnknownKey", {"run", "--set", "toggleEverything=YES"}, "toggleEverything"},
                      BadCase{"UnknownAction", {"run", "--tap", "shake"}, "shake"},
                      BadCase{"WrongType", {"run", "--set", "alertPercentage=twenty"}, "alertPercentage"},
                      BadCase{"BatteryOutOfRange", {"run", "--battery", "120:10"}, "0 to 100"},
                      BadCase{"BatteryMalformed", {"run", "--battery", "25-15"}, "FROM:TO"},
                      BadCase{"MissingPreferences", {"run", "--prefs", "/nonexistent/prefs.plist"}, "prefs.plist"},
                      BadCase{"MissingLibrary", {"run", "--library", "/nonexistent/Vantle.so"}, "Vantle.so"},
                      BadCase{"BadState", {"run", "--state", "sideways"}, "sideways"}),
    [](const auto& param) { return param.param.name; });

TEST(BadInput, ABrokenPropertyListIsRefusedAndNoScreenshotIsLeft) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vantle-bad-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "broken.plist") << "<?xml version=\"1.0\"?><plist><dict><key>toggleVantle</key>";
  Result r = run({"run", "--prefs", (dir / "broken.plist").string(), "--shots", (dir / "shots").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("broken.plist"), std::string::npos) << r.err;
  bool anyPng = false;
  if (std::filesystem::exists(dir / "shots"))
    for (const auto& entry : std::filesystem::directory_iterator(dir / "shots"))
      anyPng = anyPng || entry.path().extension() == ".png";
  EXPECT_FALSE(anyPng);
  std::filesystem::remove_all(dir);
}

TEST(Help, EverySubcommandHasHelp) {
  for (const char* command : {"run", "gallery"}) {
    Result r = run({command, "--help"});
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_NE(r.out.find("--library"), std::string::npos) << command;
  }
  EXPECT_NE(run({"run", "--help"}).out.find("iphone-se-1"), std::string::npos);
}

}  // namespace
