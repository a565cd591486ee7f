// The preferences a run installs: hostile files refused up front, what the device
// would refuse refused up front, a --root device's own file kept, and notes for
// values the library takes but a person may not mean.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/HostilePlists.hpp"
#include "tests/cli/Command.hpp"

using namespace testcli;

namespace {

namespace fs = std::filesystem;

class Preferences : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("vantle-prefs-cli-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  fs::path deviceFile() const { return dir / "root/var/mobile/Library/Preferences/com.tessavin.VantlePrefs.plist"; }
};

// A file the device would refuse, or that would blow up the list library, is one
// error line and status 2, before any timeline.
struct RefusedFile {
  const char* name;
  std::string bytes;
  const char* says;
};

class RefusedFiles : public Preferences, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedFiles, AreOneErrorLineAndStatusTwo) {
  const RefusedFile& c = GetParam();
  fs::path file = write(std::string(c.name) + ".plist", c.bytes);
  Result r = run({"run", "--prefs", file.string(), "--set", "toggleVantle=YES"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
}

// Binary data is written out as base64, a third larger: 900,000 bytes come to
// more than 1 MiB as XML.
std::string largeDataFile() {
  hostile::BinaryPlist list;
  std::string data(900000, '\x5a');
  const std::uint32_t blob = list.add(std::string{'\x4f', '\x12', '\x00', '\x0d', '\xbb', '\xa0'} + data);
  return list.bytes(list.dict({list.string("blob")}, {blob}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFiles,
    ::testing::Values(RefusedFile{"SharedReferenceBomb", hostile::sharedReferenceBomb(10, 10), "values"},
                      RefusedFile{"DeepXml", hostile::nestedXml(40000), "nested deeper"},
                      RefusedFile{"DeepBinary", hostile::nestedBinary(20000), "nested deeper"},
                      RefusedFile{"ArrayHoldingItself", hostile::selfReferenceBinary(), "contains itself"},
                      RefusedFile{"LargerThanTheDeviceReadsOnceWritten", largeDataFile(), "1 MiB"},
                      RefusedFile{"QuotedSlashXml", hostile::quotedSlashXml(30000), "nested deeper than 64 levels"},
                      RefusedFile{"SharedStringBomb", hostile::sharedStringBomb(2, 100, 100000), "bytes of text"}),
    [](const auto& param) { return param.param.name; });

// The device's own file under --root, kept as it is, is refused alike when it is
// beyond the limits, before any parser sees it.
class RefusedDeviceFiles : public Preferences, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedDeviceFiles, AreOneErrorLineAndStatusTwo) {
  const RefusedFile& c = GetParam();
  fs::create_directories(deviceFile().parent_path());
  std::ofstream(deviceFile(), std::ios::binary) << c.bytes;
  Result r = run({"run", "--root", (dir / "root").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  EXPECT_EQ(slurp(deviceFile()), c.bytes) << "the device's own file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDeviceFiles,
    ::testing::Values(RefusedFile{"SharedReferenceBomb", hostile::sharedReferenceBomb(10, 10), "values"},
                      RefusedFile{"DeepBinary", hostile::nestedBinary(20000), "nested deeper"},
                      RefusedFile{"QuotedSlashXml", hostile::quotedSlashXml(30000), "nested deeper than 64 levels"},
                      RefusedFile{"SharedStringBomb", hostile::sharedStringBomb(2, 100, 100000), "bytes of text"}),
    [](const auto& param) { return param.param.name; });

// A small binary file whose shared references expand to 65,025 values: within
// the device's limits, though far over 1 MiB once written out as XML.
std::string sharedButWithinTheLimits() {
  hostile::BinaryPlist list;
  std::uint32_t below = list.integer(1);
  for (int level = 0; level < 2; ++level) below = list.array(std::vector<std::uint32_t>(255, below));
  return list.bytes(list.dict({list.string("toggleVantle"), list.string("alertPercentage"), list.string("payload")},
                              {list.yes(), list.integer(22), below}));
}

TEST_F(Preferences, ADeviceFileWithSharedReferencesIsReadAsTheDeviceReadsIt) {
  fs::create_directories(deviceFile().parent_path());
  std::ofstream(deviceFile(), std::ios::binary) << sharedButWithinTheLimits();
  Result r = run({"run", "--root", (dir / "root").string(), "--battery", "23:21"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(events(r.out), "post VantlePresented")) << "the device's alert level, 22, is used";
  EXPECT_EQ(r.err.find("defaults"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("'payload' is not a key the library reads"), std::string::npos) << r.err;
}

TEST_F(Preferences, ADeviceFileTheDeviceCannotUseIsNotedAndTheRunGoesOn) {
  fs::create_directories(deviceFile().parent_path());
  std::ofstream(deviceFile()) << "toggleVantle = YES";
  Result r = run({"run", "--root", (dir / "root").string(), "--battery", "21:20"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("not a property list; the library uses its defaults"), std::string::npos) << r.err;
  EXPECT_FALSE(contains(events(r.out), "post VantlePresented"));
}

TEST_F(Preferences, ARootKeepsItsOwnFileWithoutPrefsOrSet) {
  fs::create_directories(deviceFile().parent_path());
  std::ofstream(deviceFile()) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>toggleVantle</key><true/>"
                                 "<key>alertPercentage</key><integer>22</integer></dict></plist>";
  const std::string before = slurp(deviceFile());
  Result r = run({"run", "--root", (dir / "root").string(), "--battery", "23:21"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(deviceFile()), before);
  EXPECT_TRUE(contains(events(r.out), "post VantlePresented")) << "the device's own alert level, 22, is used";
}

// --set changes its keys over the device's own file; --prefs replaces the file.
struct Combination {
  const char* name;
  bool withPrefs;
  std::vector<std::string> set;
  std::vector<std::string> present, absent;
};

class Combinations : public Preferences, public ::testing::WithParamInterface<Combination> {};

TEST_P(Combinations, WriteOnlyWhatPrefsAndSetAskFor) {
  const Combination& c = GetParam();
  fs::create_directories(deviceFile().parent_path());
  std::ofstream(deviceFile()) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>toggleVantle</key><true/>"
                                 "<key>alertPercentage</key><integer>22</integer></dict></plist>";
  std::vector<std::string> arguments = {"run", "--root", (dir / "root").string(), "--battery", "23:21"};
  if (c.withPrefs) {
    fs::path prefs = write("given.plist",
                           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>vantleInterfaceStyle</key>"
                           "<integer>1</integer></dict></plist>");
    arguments.insert(arguments.end(), {"--prefs", prefs.string()});
  }
  for (const std::string& assignment : c.set) arguments.insert(arguments.end(), {"--set", assignment});
  Result r = run(arguments);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string written = slurp(deviceFile());
  for (const std::string& text : c.present) EXPECT_NE(written.find(text), std::string::npos) << text << "\n" << written;
  for (const std::string& text : c.absent) EXPECT_EQ(written.find(text), std::string::npos) << text << "\n" << written;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Combinations,
    ::testing::Values(Combination{"SetOverTheDevicesOwn",
                                  false,
                                  {"vantleHapticStrength=2"},
                                  {"toggleVantle", "<integer>22</integer>", "vantleHapticStrength"},
                                  {}},
                      Combination{"PrefsReplaceTheDevicesOwn", true, {}, {"vantleInterfaceStyle"}, {"toggleVantle"}},
                      Combination{"SetOverPrefs",
                                  true,
                                  {"alertPercentage=30"},
                                  {"vantleInterfaceStyle", "<integer>30</integer>"},
                                  {"toggleVantle", "<integer>22</integer>"}}),
    [](const auto& param) { return param.param.name; });

// Values the library takes but a person may not mean run as asked, with a note.
struct Questionable {
  const char* name;
  std::vector<std::string> arguments;
  const char* note;
};

class Notes : public Preferences, public ::testing::WithParamInterface<Questionable> {};

TEST_P(Notes, RunAsAskedWithANoteOnStderr) {
  const Questionable& c = GetParam();
  std::vector<std::string> arguments = {"run", "--battery", "21:20"};
  for (const std::string& argument : c.arguments)
    arguments.push_back(argument == "@colour-file"
                            ? write("colour.plist",
                                    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>iconChroma</key>"
                                    "<string>#12</string></dict></plist>")
                                  .string()
                            : argument);
  Result r = run(arguments);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.out.empty());
  EXPECT_NE(r.err.find("note: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Notes,
    ::testing::Values(
        Questionable{"AlertBelowZero", {"--set", "alertPercentage=-5"}, "alertPercentage -5 is never reached"},
        Questionable{"AlertAboveHundred", {"--set", "alertPercentage=1000"}, "alertPercentage 1000 is never reached"},
        Questionable{"StyleTwo", {"--set", "vantleInterfaceStyle=2"}, "vantleInterfaceStyle 2 shows no prompt view"},
        Questionable{"HapticNinetyNine", {"--set", "vantleHapticStrength=99"}, "vantleHapticStrength 99 plays no haptic"},
        Questionable{"OtherAppearance", {"--set", "vantleInterfaceAppearance=vantleBlue"}, "neither vantleLight nor"},
        Questionable{"MalformedColourSet", {"--set", "iconChroma=#12"}, "iconChroma '#12' is not a colour"},
        Questionable{"MalformedColourInAFile", {"--prefs", "@colour-file"}, "iconChroma '#12' is not a colour"},
        Questionable{"FullBelowHundred", {"--state", "full"}, "full battery is at 100%"}),
    [](const auto& param) { return param.param.name; });

// A number with many leading zeros is a number to the notes and to the device
// alike: the prompt shows at 22, and nothing is noted.
TEST_F(Preferences, ALongNumberTextIsTheNumberItSpells) {
  fs::path file = write("long.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>toggleVantle</key>"
                                      "<true/><key>alertPercentage</key><string>" +
                                          std::string(70, '0') + "22</string></dict></plist>");
  Result r = run({"run", "--prefs", file.string(), "--battery", "23:21"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_TRUE(inOrder(events(r.out), {"battery 22% unplugged", "post VantlePresented", "battery 21% unplugged"}))
      << r.out;
}

// A slider stores a whole value as a real: the library reads 35.0 as 35, and
// the notes, reading by the kit's own rule, say nothing against it. A real off
// the whole values is noted, and the library takes the default.
TEST_F(Preferences, ARealHoldingAWholeValueIsThatNumberToTheNotesAndTheDevice) {
  fs::path whole = write("whole.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>toggleVantle</key>"
                                        "<true/><key>alertPercentage</key><real>35.0</real></dict></plist>");
  Result r = run({"run", "--prefs", whole.string(), "--battery", "36:34"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_TRUE(inOrder(events(r.out), {"battery 35% unplugged", "post VantlePresented", "battery 34% unplugged"}))
      << r.out;

  fs::path off = write("off.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>toggleVantle</key>"
                                    "<true/><key>alertPercentage</key><real>35.5</real></dict></plist>");
  r = run({"run", "--prefs", off.string(), "--battery", "21:19"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("alertPercentage the real number 35.500000 is not a whole number within 32 bits; the library "
                       "uses the default 20"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(inOrder(events(r.out), {"battery 20% unplugged", "post VantlePresented"})) << r.out;
}

TEST_F(Preferences, PlainValuesGiveNoNotes) {
  Result r = run({"run", "--battery", "21:20", "--prefs", VANTLE_SOURCE_DIR "/examples/custom-colours.plist", "--set",
                  "alertPercentage=20"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
}

}  // namespace
