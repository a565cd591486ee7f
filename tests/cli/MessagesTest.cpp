// What a person meets first: --version, run as the default command, the key list
// in run --help and in the command's reference, and a library path taken as given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/PreferenceKeys.hpp"
#include "tests/cli/Command.hpp"

using namespace testcli;

namespace {

namespace fs = std::filesystem;

TEST(Messages, VersionIsPrinted) {
  Result r = run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "vantle-sim " + slurp(VANTLE_SOURCE_DIR "/VERSION")) << r.out;
}

TEST(Messages, OptionsWithoutACommandRunAsRun) {
  Result bare = run({"--device", "iphone-se", "--set", "toggleVantle=YES", "--battery", "21:20"});
  Result named = run({"run", "--device", "iphone-se", "--set", "toggleVantle=YES", "--battery", "21:20"});
  ASSERT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(bare.out, named.out);
  EXPECT_TRUE(contains(events(bare.out), "post VantlePresented"));
}

// The line of `text` that starts with `key` as a word, after two spaces.
std::string lineOf(const std::string& text, const std::string& key) {
  auto at = text.find("  " + key + " ");
  if (at == std::string::npos) return {};
  auto end = text.find('\n', at);
  return text.substr(at, end - at);
}

std::string withoutCodeMarks(std::string text) {
  std::erase(text, '`');
  return text;
}

// Every key of the library's table, with its type, default and meaning, in run
// --help. (The docs' key table is held against the same table by the pane tests.)
TEST(Messages, EveryPreferenceKeyIsListedWithItsTypeAndDefault) {
  const std::string help = run({"run", "--help"}).out;
  const char* const typeWords[] = {"bool", "integer", "text", "colour"};
  for (const vantle::preferences::Key* key : vantle::preferences::kKeys) {
    SCOPED_TRACE(key->name);
    const std::string line = lineOf(help, key->name);
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.find(typeWords[static_cast<int>(key->kind)]), std::string::npos) << line;
    EXPECT_NE(line.find(std::string(" ") + key->fallback + " "), std::string::npos) << line;
    EXPECT_NE(line.find(withoutCodeMarks(key->meaning)), std::string::npos) << line;
  }
  const std::string reference = slurp(VANTLE_SOURCE_DIR "/docs/vantle-sim.md");
  for (const std::string& text : {help, reference}) {
    EXPECT_NE(text.find("1 MiB"), std::string::npos) << "the simulated device's file size limit";
    EXPECT_NE(text.find("64 levels"), std::string::npos);
    EXPECT_NE(text.find("320"), std::string::npos) << "the narrowest device";
  }
}

TEST(Messages, ARelativeLibraryIsLoadedFromTheCurrentFolder) {
  fs::path dir = fs::temp_directory_path() / ("vantle-relative-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::copy_file(VANTLE_LIBRARY_PATH, dir / "Vantle.so");
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  Result r = run({"run", "--library", "Vantle.so", "--set", "toggleVantle=YES", "--battery", "21:20"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(events(r.out), "post VantlePresented")) << r.out;
  fs::remove_all(dir);
}

}  // namespace
