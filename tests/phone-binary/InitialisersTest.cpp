// Initialisers as each iOS version's loader runs them. iOS 14's calls a
// __mod_init_func pointer as stored, authenticated, so the old form of the
// arm64e slices (unsigned pointers) stops there, while dyld4 signs it and
// starts it (BothWaysTest.cpp). Both refuse initialiser sections in the wrong
// place, and each has its own rule for where an initialiser may lie.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "cli/Command.hpp"
#include "phone-binary/LibraryFolder.hpp"
#include "phone-binary/Slices.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

const std::vector<std::string> kLightBanner = {
    "--prefs", std::string(VANTLE_SOURCE_DIR) + "/examples/light-banner.plist", "--battery", "21:19", "--tap",
    "enable"};

testcli::Result runOn(const char* ios, const std::string& library) {
  std::vector<std::string> arguments = {"run", "--ios", ios, "--library", library, "--arch", "arm64e"};
  arguments.insert(arguments.end(), kLightBanner.begin(), kLightBanner.end());
  return testcli::run(arguments);
}

TEST(OldInitialiserForm, StopsOnIos14WithAFaultNamingTheInitialiserAndItsImage) {
  const testcli::Result r = runOn("14.4", std::string(VANTLE_IOS_VARIANTS_DIR) + "/mod-init-func/Vantle.dylib");
  EXPECT_EQ(r.status, 3) << r.err;
  // The kit is linked by the library, so its initialiser is the first to run.
  EXPECT_NE(r.err.find("guest fault at "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("in TessavinKit): the initialiser in __mod_init_func of TessavinKit is not signed"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

template <typename T>
T read(const Bytes& bytes, size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}
template <typename T>
void write(Bytes& bytes, size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Where a section's header and its segment's command lie in a thin 64-bit
// Mach-O (mach-o/loader.h), found by the section's name.
struct Found {
  size_t segment = 0;
  size_t section = 0;
};
Found find(const Bytes& file, const char* name) {
  size_t at = 32;
  for (uint32_t i = 0, count = read<uint32_t>(file, 16); i < count; ++i, at += read<uint32_t>(file, at + 4)) {
    if (read<uint32_t>(file, at) != 0x19) continue;  // LC_SEGMENT_64
    for (uint32_t s = 0; s < read<uint32_t>(file, at + 64); ++s)
      if (std::strncmp(file.data() + at + 72 + s * 80, name, 16) == 0) return {at, at + 72 + s * 80};
  }
  return {};
}

// The mended arm64e slice with its one initialiser offset changed to
// `offset`, and its __TEXT segment's protections to `initprot` when given.
Bytes withOffset(uint32_t offset, uint32_t initprot = 0) {
  Bytes file = phonebinary::packageLibrarySlice(phonebinary::kArm64e);
  const Found found = find(file, "__init_offsets");
  if (found.section == 0) return {};
  write(file, read<uint32_t>(file, found.section + 48), offset);
  if (initprot != 0) write(file, found.segment + 60, initprot);
  return file;
}

// An offset to the first section of the image's first segment that holds no
// code (data inside the image).
uint32_t offsetIntoData() {
  const Bytes file = phonebinary::packageLibrarySlice(phonebinary::kArm64e);
  size_t at = 32;
  for (uint32_t i = 0, count = read<uint32_t>(file, 16); i < count; ++i, at += read<uint32_t>(file, at + 4)) {
    if (read<uint32_t>(file, at) != 0x19) continue;  // LC_SEGMENT_64
    const bool code = (read<uint32_t>(file, at + 60) & 0x4) != 0;  // VM_PROT_EXECUTE
    if (!code && read<uint32_t>(file, at + 64) > 0) return static_cast<uint32_t>(read<uint64_t>(file, at + 72 + 32));
  }
  return 0;
}

// The slice's __init_offsets section moved to run past its segment's end.
Bytes sectionPastSegment() {
  Bytes file = phonebinary::packageLibrarySlice(phonebinary::kArm64e);
  const Found found = find(file, "__init_offsets");
  if (found.section == 0) return {};
  const uint64_t end = read<uint64_t>(file, found.segment + 24) + read<uint64_t>(file, found.segment + 32);
  write<uint64_t>(file, found.section + 32, end - 2);
  return file;
}

struct Case {
  const char* name;
  const char* ios;
  Bytes (*make)();
  int status;
  const char* says;
};

class BrokenInitialisers : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenInitialisers, AreRefusedAsTheVersionsLoaderRefusesThem) {
  const Case& c = GetParam();
  const Bytes file = c.make();
  ASSERT_FALSE(file.empty()) << "the package's arm64e slice has no __init_offsets";
  const fs::path folder = fs::temp_directory_path() / ("vantle-init-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  const testcli::Result r = runOn(c.ios, phonebinary::placeLibrary(folder, file).string());
  fs::remove_all(folder);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  if (c.status == 2) {
    EXPECT_TRUE(r.out.empty()) << "nothing ran: " << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, BrokenInitialisers,
    ::testing::Values(
        Case{"OffsetsInAWritableSegment", "14.4", [] { return withOffset(0, 3); }, 2,
             "its __init_offsets section is in __TEXT, a writable segment"},
        Case{"OffsetsInAWritableSegmentOnDyld4", "16.0", [] { return withOffset(0, 3); }, 2, "a writable segment"},
        // The file's reader refuses it before the loader looks.
        Case{"SectionPastItsSegment", "14.4", sectionPastSegment, 2, "the segment's vmaddr plus vmsize"},
        Case{"OffsetOutsideTheImage", "14.4", [] { return withOffset(0x7ffffff0); }, 2,
             "lies outside the image"},
        // Inside the image but not code: iOS 14's loader calls it, and the
        // CPU faults on data; dyld4 refuses it first.
        Case{"OffsetIntoDataOnIos14", "14.4", [] { return withOffset(offsetIntoData()); }, 3,
             "running the initialiser of Vantle.dylib"},
        Case{"OffsetIntoDataOnDyld4", "16.0", [] { return withOffset(offsetIntoData()); }, 2,
             "lies outside every executable segment"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
