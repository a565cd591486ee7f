// The arm64e slice runs with pointer authentication checked: one signing in it
// made wrong (the schema of one authenticated bind changed, so the loader signs
// that pointer otherwise than the code authenticates it) stops the run as a
// guest fault at the call through it, with the timeline so far.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

#include "cli/Command.hpp"
#include "phone-binary/LibraryFolder.hpp"
#include "phone-binary/Slices.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

uint32_t word(const Bytes& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}
uint64_t doubleWord(const Bytes& bytes, size_t at) {
  uint64_t value = 0;
  std::memcpy(&value, bytes.data() + at, 8);
  return value;
}

// The file offset of every pointer on the chains of a thin arm64e file that
// binds `symbol`, walked by the public chained-fixups format
// (dyld_chained_fixups_header, dyld_chained_starts_in_image and _in_segment,
// DYLD_CHAINED_IMPORT, DYLD_CHAINED_PTR_ARM64E).
std::vector<size_t> bindsOf(const Bytes& file, const std::string& symbol) {
  std::vector<size_t> found;
  std::vector<std::pair<uint64_t, uint64_t>> segments;  // vmaddr, fileoff, in load order
  size_t fixups = 0;
  for (uint32_t i = 0, at = 32; i < word(file, 16); ++i, at += word(file, at + 4)) {
    if (word(file, at) == 0x19) segments.emplace_back(doubleWord(file, at + 24), doubleWord(file, at + 40));
    if (word(file, at) == 0x80000034) fixups = word(file, at + 8);  // LC_DYLD_CHAINED_FIXUPS
  }
  if (fixups == 0 || segments.empty()) return found;
  const size_t starts = fixups + word(file, fixups + 4);
  const size_t imports = fixups + word(file, fixups + 8);
  const size_t names = fixups + word(file, fixups + 12);
  const uint32_t importCount = word(file, fixups + 16);
  for (uint32_t segment = 0; segment < word(file, starts); ++segment) {
    const uint32_t offset = word(file, starts + 4 + 4 * segment);
    if (offset == 0 || segment >= segments.size()) continue;
    const size_t info = starts + offset;
    uint16_t pageSize = 0, pageCount = 0;
    std::memcpy(&pageSize, file.data() + info + 4, 2);
    std::memcpy(&pageCount, file.data() + info + 20, 2);
    const uint64_t fileStart = segments[segment].second;
    for (uint16_t page = 0; page < pageCount; ++page) {
      uint16_t start = 0;
      std::memcpy(&start, file.data() + info + 22 + 2 * page, 2);
      if (start == 0xffff) continue;
      for (size_t at = fileStart + size_t{page} * pageSize + start;;) {
        const uint64_t raw = doubleWord(file, at);
        const uint32_t ordinal = raw & 0xffff;
        if ((raw >> 62 & 1) != 0 && ordinal < importCount &&
            std::strcmp(file.data() + names + (word(file, imports + 4 * ordinal) >> 9), symbol.c_str()) == 0)
          found.push_back(at);
        const uint64_t next = raw >> 51 & 0x7ff;
        if (next == 0) break;
        at += next * 8;
      }
    }
  }
  return found;
}

struct WrongSigning {
  const char* name;
  uint64_t clear;  // schema bits of the authenticated bind cleared,
  uint64_t set;    // then these set
};

class Arm64eSlice : public ::testing::TestWithParam<WrongSigning> {};

TEST_P(Arm64eSlice, OneWrongSigningStopsTheRun) {
  const WrongSigning& wrong = GetParam();
  Bytes library = phonebinary::packageLibrarySlice(phonebinary::kArm64e);
  ASSERT_FALSE(library.empty());
  // The library's initialiser calls this first, through its stub.
  const std::vector<size_t> binds = bindsOf(library, "_objc_autoreleasePoolPush");
  ASSERT_EQ(binds.size(), 1u);
  uint64_t raw = doubleWord(library, binds.front());
  ASSERT_EQ(raw >> 63, 1u) << "the stub's pointer is not authenticated";
  raw = (raw & ~wrong.clear) | wrong.set;
  std::memcpy(library.data() + binds.front(), &raw, 8);

  const fs::path work = fs::temp_directory_path() / ("vantle-wrong-signing-" + std::to_string(::getpid()));
  fs::remove_all(work);
  const fs::path placed = phonebinary::placeLibrary(work, library);
  testcli::Result result = testcli::run(
      {"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--library", placed.string(), "--arch", "arm64e"});
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_EQ(result.out, "0.000  battery 21% unplugged\n");
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_EQ(result.err.rfind("vantle-sim: guest fault at 0x", 0), 0u) << result.err;
  EXPECT_NE(result.err.find(" in Vantle.dylib)"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("(pointer authentication failed) while running the initialiser of Vantle.dylib"),
            std::string::npos)
      << result.err;
  fs::remove_all(work);
}

constexpr uint64_t kDiversity = uint64_t{0xffff} << 32;
constexpr uint64_t kAddressDiversity = uint64_t{1} << 48;
constexpr uint64_t kKey = uint64_t{3} << 49;

INSTANTIATE_TEST_SUITE_P(Schemas, Arm64eSlice,
                         ::testing::Values(WrongSigning{"Discriminator", kDiversity, uint64_t{0x1234} << 32},
                                           WrongSigning{"KeyIB", kKey, uint64_t{1} << 49},
                                           WrongSigning{"NoAddressDiversity", kAddressDiversity, 0}),
                         [](const ::testing::TestParamInfo<WrongSigning>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
