// README is what a newcomer reads in two minutes: short, and it still shows the
// two commands that set everything up.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

std::string readme() {
  std::ifstream in(VANTLE_SOURCE_DIR "/README.md");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Readme, IsShortAndShowsTheTwoCommands) {
  const std::string text = readme();
  EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 200);
  EXPECT_NE(text.find("\nscripts/demo "), std::string::npos);
  EXPECT_NE(text.find("\nscripts/test "), std::string::npos);
}

}  // namespace
