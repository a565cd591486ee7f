// What a person meets first: --version, run as the default command, the key list
// in run --help and in the command's reference, and a library path taken as given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

// Every key, with its type and default, in run --help and in the command's reference.
struct KeyCase {
  const char* key;
  const char* type;
  const char* fallback;
};

const KeyCase kKeys[] = {
    {"toggleVantle", "bool", "NO"},           {"alertPercentage", "integer", "20"},
    {"vantleInterfaceStyle", "integer", "0"}, {"vantleInterfaceAppearance", "text", "vantleLight"},
    {"toggleHaptic", "bool", "YES"},          {"vantleHapticStrength", "integer", "0"},
    {"toggleQuickAction", "bool", "YES"},     {"toggleColourScheme", "bool", "NO"},
    {"backgroundChroma", "colour", "FFFFFF"}, {"fontChroma", "colour", "FFFFFF"},
    {"iconChroma", "colour", "FFFFFF"},       {"disableChroma", "colour", "FFFFFF"},
    {"enableChroma", "colour", "FFFFFF"},     {"bodyChroma", "colour", "FFFFFF"},
    {"pinChroma", "colour", "FFFFFF"},        {"containerChroma", "colour", "FFFFFF"},
};

// The line of `text` that starts with `key` as a word, after spaces or "| `".
std::string lineOf(const std::string& text, const std::string& key) {
  for (const std::string& opener : {std::string("  ") + key + " ", std::string("| `") + key + "`"}) {
    auto at = text.find(opener);
    if (at == std::string::npos) continue;
    auto end = text.find('\n', at);
    return text.substr(at, end - at);
  }
  return {};
}

TEST(Messages, EveryPreferenceKeyIsListedWithItsTypeAndDefault) {
  const std::string help = run({"run", "--help"}).out;
  const std::string reference = slurp(VANTLE_SOURCE_DIR "/docs/vantle-sim.md");
  for (const KeyCase& key : kKeys) {
    SCOPED_TRACE(key.key);
    for (const std::string& line : {lineOf(help, key.key), lineOf(reference, key.key)}) {
      ASSERT_FALSE(line.empty());
      EXPECT_NE(line.find(key.type), std::string::npos) << line;
      EXPECT_NE(line.find(key.fallback), std::string::npos) << line;
    }
  }
  for (const std::string& text : {help, reference}) {
    EXPECT_NE(text.find("1 MiB"), std::string::npos) << "the device's file size limit";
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
