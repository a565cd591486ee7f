// Each kind of bad input: one clear line on stderr, exit status 2, no output
// left behind as if it were complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/Command.hpp"

using namespace testcli;

namespace {

// A shared library that loads but is not a Vantle library.
const std::string SIM_RUNTIME_PATH =
    (std::filesystem::path(VANTLE_LIBRARY_PATH).parent_path() / "sim" / "libsimobjc.so").string();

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
                      BadCase{"HalfAPoint", {"run", "--tap", "195,"}, "X,Y in points"},
                      BadCase{"NegativePoint", {"run", "--tap", "-5,600"}, "-5,600"},
                      BadCase{"WrongType", {"run", "--set", "alertPercentage=twenty"}, "alertPercentage"},
                      BadCase{"BatteryOutOfRange", {"run", "--battery", "120:10"}, "0 to 100"},
                      BadCase{"BatteryMalformed", {"run", "--battery", "25-15"}, "FROM:TO"},
                      BadCase{"MissingPreferences", {"run", "--prefs", "/nonexistent/prefs.plist"}, "prefs.plist"},
                      BadCase{"MissingLibrary", {"run", "--library", "/nonexistent/Vantle.so"}, "Vantle.so"},
                      BadCase{"BadState", {"run", "--state", "sideways"}, "sideways"},
                      BadCase{"DeviceNarrowerThanAnyIphone", {"run", "--device", "250x600@2"}, "320"},
                      BadCase{"DeviceOfTwoHundredPoints", {"run", "--device", "200x400@2"}, "320"},
                      BadCase{"IntegerOutOfRange", {"run", "--set", "alertPercentage=99999999999"}, "out of range"},
                      BadCase{"DuplicateOption", {"run", "--device", "iphone-se", "--device", "iphone-x"},
                              "--device was given more than once"},
                      BadCase{"DuplicateOutput", {"gallery", "--out", "a.png", "--out", "b.png"}, "--out was given"},
                      BadCase{"EmptyShots", {"run", "--shots", ""}, "--shots needs a value"},
                      BadCase{"EmptyPrefs", {"run", "--prefs", ""}, "--prefs needs a value"},
                      BadCase{"EmptyRoot", {"run", "--root", ""}, "--root needs a value"},
                      BadCase{"LibraryIsAFolder", {"run", "--library", "/"}, "is a folder"},
                      BadCase{"LibraryIsNotVantle", {"run", "--library", SIM_RUNTIME_PATH}, "not a Vantle library"},
                      BadCase{"OptionsWithoutRunAreChecked", {"--device", "nokia-3310"}, "nokia-3310"}),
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

// A value echoed back is cut short, and its control characters are written out,
// so that the message stays one readable line.
TEST(BadInput, EchoedValuesAreShortenedAndEscaped) {
  const std::string hostile = "\x1b[31m" + std::string(500, 'x') + "\nnext";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"run", "--device", hostile}, {"run", "--battery", hostile},
        {"run", "--set", "alertPercentage=" + hostile}, {"run", "--tap", hostile}}) {
    Result r = run(arguments);
    SCOPED_TRACE(arguments[1]);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\\x1B[31m"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("..."), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    EXPECT_LT(r.err.size(), 500u) << r.err;
  }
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
