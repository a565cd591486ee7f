// A phone binary that cannot be loaded is bad input: one line, status 2, no
// timeline, and nothing left in $TMPDIR. A fault while it runs is one line and
// status 3, with the timeline so far printed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cli/Command.hpp"
#include "phone-binary/LibraryFolder.hpp"
#include "phone-binary/Slices.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// The package's arm64 slice, thin.
Bytes phoneLibrary() { return phonebinary::packageLibrarySlice(phonebinary::kArm64); }

uint32_t word(const Bytes& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The load command `cmd` of a 64-bit Mach-O, or npos.
size_t loadCommand(const Bytes& file, uint32_t cmd) {
  const uint32_t count = word(file, 16);
  size_t at = 32;
  for (uint32_t i = 0; i < count; ++i) {
    if (word(file, at) == cmd) return at;
    at += word(file, at + 4);
  }
  return std::string::npos;
}

// A section's file offset and size, found by name in the segment commands.
std::pair<uint32_t, uint64_t> section(const Bytes& file, const char* name) {
  const uint32_t count = word(file, 16);
  size_t at = 32;
  for (uint32_t i = 0; i < count; ++i) {
    if (word(file, at) == 0x19) {  // LC_SEGMENT_64
      const uint32_t sections = word(file, at + 64);
      for (uint32_t s = 0; s < sections; ++s) {
        const size_t header = at + 72 + s * 80;
        if (std::strncmp(file.data() + header, name, 16) == 0) {
          uint64_t size = 0;
          std::memcpy(&size, file.data() + header + 40, 8);
          return {word(file, header + 48), size};
        }
      }
    }
    at += word(file, at + 4);
  }
  return {0, 0};
}

uint64_t quad(const Bytes& bytes, size_t at) {
  uint64_t value = 0;
  std::memcpy(&value, bytes.data() + at, 8);
  return value;
}

template <typename T>
void put(Bytes& bytes, size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// The segment command named `name`, or npos.
size_t segmentCommand(const Bytes& file, const char* name) {
  const uint32_t count = word(file, 16);
  size_t at = 32;
  for (uint32_t i = 0; i < count; ++i) {
    if (word(file, at) == 0x19 && std::strncmp(file.data() + at + 8, name, 16) == 0) return at;
    at += word(file, at + 4);
  }
  return std::string::npos;
}

// Field offsets in segment_command_64 and section_64 (mach-o/loader.h).
constexpr size_t kVmAddr = 24;
constexpr size_t kVmSize = 32;
constexpr size_t kSectionSize = 40;
constexpr size_t kSectionFlags = 64;

// The section header named `name` in segment `segment`, or npos.
size_t sectionHeader(const Bytes& file, const char* segment, const char* name) {
  const size_t command = segmentCommand(file, segment);
  if (command == std::string::npos) return command;
  for (uint32_t s = 0; s < word(file, command + 64); ++s) {
    const size_t header = command + 72 + s * 80;
    if (std::strncmp(file.data() + header, name, 16) == 0) return header;
  }
  return std::string::npos;
}

Bytes withSegmentField(Bytes file, const char* segment, size_t field, uint64_t value) {
  const size_t command = segmentCommand(file, segment);
  if (command == std::string::npos) return {};
  put(file, command + field, value);
  return file;
}

// The initialisers' section given a size that wraps: as pointers, or as
// 32-bit offsets (S_INIT_FUNC_OFFSETS) whose offset plus size wraps.
Bytes initialisersWrap(Bytes file, bool asOffsets) {
  const size_t header = sectionHeader(file, "__DATA_CONST", "__mod_init_func");
  if (header == std::string::npos) return {};
  if (asOffsets) put<uint32_t>(file, header + kSectionFlags, 0x16);
  put<uint64_t>(file, header + kSectionSize, asOffsets ? 0 - uint64_t{word(file, header + 48)} + 8 : 0 - uint64_t{8});
  return file;
}

// The arm64e slice's chained fixups (mach-o/fixup-chains.h): where the data
// starts, and where segment `index`'s starts lie (npos when it has none).
size_t chainedData(const Bytes& file) {
  const size_t command = loadCommand(file, 0x80000034);  // LC_DYLD_CHAINED_FIXUPS
  return command == std::string::npos ? command : word(file, command + 8);
}

size_t segmentStartsOffsetField(const Bytes& file, uint32_t index) {
  const size_t data = chainedData(file);
  return data + word(file, data + 4) + 4 + 4 * index;
}

size_t segmentStarts(const Bytes& file, uint32_t index) {
  const size_t data = chainedData(file);
  const uint32_t offset = word(file, segmentStartsOffsetField(file, index));
  return offset == 0 ? std::string::npos : data + word(file, data + 4) + offset;
}

// Segments: 0 __TEXT, 1 __DATA_CONST, 2 __DATA, 3 __LINKEDIT.
Bytes startsField(Bytes file, uint32_t index, size_t field, uint64_t value, size_t width) {
  const size_t starts = segmentStarts(file, index);
  if (starts == std::string::npos) return {};
  std::memcpy(file.data() + starts + field, &value, width);
  return file;
}

Bytes linkeditStartsAt(Bytes file, uint32_t offset) {
  if (chainedData(file) == std::string::npos) return {};
  put<uint32_t>(file, segmentStartsOffsetField(file, 3), offset);
  return file;
}

// The file offsets of the pointers on segment `index`'s first chain (one page).
std::vector<size_t> chain(const Bytes& file, uint32_t index) {
  const size_t starts = segmentStarts(file, index);
  const size_t command = segmentCommand(file, index == 1 ? "__DATA_CONST" : "__DATA");
  std::vector<size_t> pointers;
  if (starts == std::string::npos || command == std::string::npos) return pointers;
  for (size_t at = quad(file, command + 40) + (file[starts + 22] & 0xff) + ((file[starts + 23] & 0xff) << 8);;) {
    pointers.push_back(at);
    const uint64_t next = (quad(file, at) >> 51) & 0x7ff;
    if (next == 0) return pointers;
    at += next * 8;
  }
}

// The last pointer of __DATA_CONST's chain made to go on into __DATA's page,
// onto a pointer of that page's own chain.
Bytes chainLeavesItsPage(Bytes file) {
  const std::vector<size_t> first = chain(file, 1);
  const std::vector<size_t> second = chain(file, 2);
  if (first.empty()) return {};
  const size_t last = first.back();
  for (size_t target : second)
    if (target > last && target - last <= 0x7ff * 8 && (target - last) % 8 == 0) {
      put<uint64_t>(file, last, quad(file, last) | ((target - last) / 8) << 51);
      return file;
    }
  return {};
}

Bytes linkeditAddressWraps(Bytes file) { return withSegmentField(file, "__LINKEDIT", kVmAddr, 0 - uint64_t{0x4000}); }
Bytes initialiserPointersWrap(Bytes file) { return initialisersWrap(file, false); }
Bytes initialiserOffsetsWrap(Bytes file) { return initialisersWrap(file, true); }
// __DATA_CONST grown over __DATA, which follows it.
Bytes segmentOverAnother(Bytes file) { return withSegmentField(file, "__DATA_CONST", kVmSize, 0x8000); }
Bytes segmentOffAPage(Bytes file) {
  const size_t command = segmentCommand(file, "__LINKEDIT");
  if (command == std::string::npos) return {};
  return withSegmentField(file, "__LINKEDIT", kVmAddr, quad(file, command + kVmAddr) + 0x10);
}
Bytes segmentBeyondTheLimit(Bytes file) { return withSegmentField(file, "__LINKEDIT", kVmSize, uint64_t{40} << 20); }
// __DATA_CONST's starts named 4 bytes before the image (segment_offset 2^64 - 4).
Bytes chainStartsBeforeTheImage(Bytes file) { return startsField(file, 1, 8, 0 - uint64_t{4}, 8); }
// __LINKEDIT given starts where there are none for it: inside the imports, or
// __DATA's own, which would walk __DATA's chains twice.
Bytes chainStartsOfLinkeditInsideOthers(Bytes file) { return linkeditStartsAt(file, 0x80); }
Bytes chainStartsSharedBySegments(Bytes file) {
  return linkeditStartsAt(file, word(file, segmentStartsOffsetField(file, 2)));
}

// The first chained import's library ordinal past the five the library links.
Bytes importFromLibraryPastTheLinked(Bytes file) {
  const size_t data = chainedData(file);
  if (data == std::string::npos) return {};
  const size_t import = data + word(file, data + 8);
  put<uint32_t>(file, import, (word(file, import) & ~uint32_t{0xff}) | 9);
  return file;
}

// The file grown past the simulator's limit of 32 MiB with zeros after its end.
Bytes beyondTheLimit(Bytes file) {
  file.resize((uint64_t{32} << 20) + 1, '\0');
  return file;
}

Bytes truncated(Bytes file) { return file.substr(0, file.size() / 3); }

Bytes otherCpu(Bytes file) {
  const uint32_t x86_64 = 0x01000007;
  std::memcpy(file.data() + 4, &x86_64, 4);
  return file;
}

// Every mention of one import renamed, so the simulator has nothing for it.
Bytes unknownImport(Bytes file) {
  for (size_t at = file.find("_strcmp"); at != std::string::npos; at = file.find("_strcmp", at)) file[at + 6] = 'q';
  return file;
}

// A bind's segment offset made as large as its number's bytes allow: past the
// end of the 16 KiB segment it names. The bind opcodes are walked (the
// public dyld opcode format) to find one whose offset has room for that.
Bytes bindPastSegmentEnd(Bytes file) {
  const size_t info = loadCommand(file, 0x80000022);  // LC_DYLD_INFO_ONLY
  if (info == std::string::npos) return {};
  const size_t begin = word(file, info + 16);
  const size_t end = begin + word(file, info + 20);
  auto byte = [&](size_t at) { return static_cast<unsigned char>(file[at]); };
  auto skipNumber = [&](size_t at) {
    while (at < end && (byte(at) & 0x80) != 0) ++at;
    return at + 1;
  };
  for (size_t at = begin; at < end;) {
    const unsigned opcode = byte(at) & 0xf0;
    ++at;
    switch (opcode) {
      case 0x40:  // SET_SYMBOL_TRAILING_FLAGS_IMM: a C string follows
        while (at < end && file[at] != 0) ++at;
        ++at;
        break;
      case 0x20:
      case 0x60:
      case 0x80:
      case 0xa0: at = skipNumber(at); break;
      case 0xc0: at = skipNumber(skipNumber(at)); break;
      case 0x70: {  // SET_SEGMENT_AND_OFFSET_ULEB
        const size_t last = skipNumber(at) - 1;
        if (last - at >= 1) {  // two bytes or more: up to 0x3fff or beyond
          for (size_t i = at; i < last; ++i) file[i] = static_cast<char>(0xff);
          file[last] = 0x7f;
          return file;
        }
        at = last + 1;
        break;
      }
      default: break;
    }
  }
  return {};
}

// The library's code filled with one instruction, repeated: its initialiser,
// entered with x0 = 0, runs into it first.
Bytes codeOf(Bytes file, uint32_t instruction) {
  auto [offset, size] = section(file, "__text");
  if (size == 0) return {};
  for (uint64_t at = 0; at + 4 <= size; at += 4) std::memcpy(file.data() + offset + at, &instruction, 4);
  return file;
}

struct Broken {
  const char* name;
  std::function<Bytes(Bytes)> make;
  const char* says;
  uint32_t slice = phonebinary::kArm64;
};

class BrokenMachO : public ::testing::TestWithParam<Broken> {};

// Runs vantle-sim on `library` with $TMPDIR set to an empty folder of its own.
testcli::Result runWithOwnTemporaryFolder(const fs::path& library, const fs::path& temporary,
                                          const char* arch = "arm64") {
  fs::create_directories(temporary);
  const std::string command = "TMPDIR=" + testcli::quote(temporary.string()) + " " + testcli::quote(VANTLE_SIM_PATH) +
                              " run --set toggleVantle=YES --battery 21:20 --arch " + arch + " --library " +
                              testcli::quote(library.string());
  const fs::path out = temporary.parent_path() / "out";
  const fs::path err = temporary.parent_path() / "err";
  testcli::Result result;
  int raw = std::system((command + " >" + testcli::quote(out.string()) + " 2>" + testcli::quote(err.string())).c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = testcli::slurp(out);
  result.err = testcli::slurp(err);
  return result;
}

size_t lineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST_P(BrokenMachO, OneLineStatusTwoAndNothingLeft) {
  const Broken& broken = GetParam();
  const fs::path work = fs::temp_directory_path() / ("vantle-broken-" + std::to_string(::getpid()));
  fs::remove_all(work);
  const bool arm64e = broken.slice == phonebinary::kArm64e;
  const Bytes made = broken.make(phonebinary::packageLibrarySlice(broken.slice));
  ASSERT_FALSE(made.empty()) << "the fixture could not be made";
  const fs::path library = phonebinary::placeLibrary(work / "lib", made);

  testcli::Result result = runWithOwnTemporaryFolder(library, work / "tmp", arm64e ? "arm64e" : "arm64");
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(lineCount(result.err), 1u) << result.err;
  EXPECT_NE(result.err.find(broken.says), std::string::npos) << result.err;
  EXPECT_TRUE(fs::is_empty(work / "tmp"));
  fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenMachO,
    ::testing::Values(Broken{"Truncated", truncated, "truncated"}, Broken{"OtherCpu", otherCpu, "another CPU"},
                      Broken{"UnknownImport", unknownImport, "_strcmq from /usr/lib/libSystem.B.dylib"},
                      Broken{"BindPastSegmentEnd", bindPastSegmentEnd, "bind"},
                      Broken{"LinkeditAddressWraps", linkeditAddressWraps, "segment __LINKEDIT's addresses wrap"},
                      Broken{"InitialiserPointersWrap", initialiserPointersWrap, "section"},
                      Broken{"InitialiserOffsetsWrap", initialiserOffsetsWrap, "section"},
                      Broken{"SegmentOverAnother", segmentOverAnother, "segment __DATA overlaps segment __DATA_CONST"},
                      Broken{"SegmentOffAPage", segmentOffAPage, "segment __LINKEDIT does not start on a 16 KiB page"},
                      Broken{"SegmentBeyondTheLimit", segmentBeyondTheLimit, "beyond the simulator's limit of 32 MiB"},
                      Broken{"FileBeyondTheLimit", beyondTheLimit, "beyond the simulator's limit of 32 MiB"},
                      Broken{"ChainStartsBeforeTheImage", chainStartsBeforeTheImage,
                             "the chained fixups of segment #1 describe pages outside the segment",
                             phonebinary::kArm64e},
                      Broken{"ChainStartsOfLinkeditInsideOthers", chainStartsOfLinkeditInsideOthers,
                             "the chained fixups of segment #3", phonebinary::kArm64e},
                      Broken{"ChainStartsSharedBySegments", chainStartsSharedBySegments,
                             "the chained fixups of segment #3 describe pages outside the segment",
                             phonebinary::kArm64e},
                      Broken{"ChainLeavesItsPage", chainLeavesItsPage, "a fixup chain leaves its page",
                             phonebinary::kArm64e},
                      Broken{"ImportFromALibraryNotLinked", importFromLibraryPastTheLinked,
                             "from library 9, but it links 5", phonebinary::kArm64e}),
    [](const ::testing::TestParamInfo<Broken>& param) { return std::string(param.param.name); });

TEST(ChainedFixups, A64BitChainThatLeavesItsPageIsRefused) {
  // The library linked with DYLD_CHAINED_PTR_64 chains (4-byte strides, `next`
  // in bits 51-62): the last pointer of __DATA_CONST's chain sent on past its
  // 16 KiB page, into __DATA.
  const fs::path work = fs::temp_directory_path() / ("vantle-chain64-" + std::to_string(::getpid()));
  fs::remove_all(work);
  Bytes made = testcli::slurp(fs::path(VANTLE_IOS_VARIANTS_DIR) / "chained" / "Vantle.dylib");
  const size_t starts = segmentStarts(made, 1);
  const size_t command = segmentCommand(made, "__DATA_CONST");
  ASSERT_NE(starts, std::string::npos);
  ASSERT_NE(command, std::string::npos);
  size_t last = quad(made, command + 40) + (made[starts + 22] & 0xff) + ((made[starts + 23] & 0xff) << 8);
  for (uint64_t next; (next = (quad(made, last) >> 51) & 0xfff) != 0;) last += next * 4;
  put<uint64_t>(made, last, quad(made, last) | uint64_t{0xfff} << 51);
  const fs::path library = phonebinary::placeLibrary(work / "lib", made);

  testcli::Result result = runWithOwnTemporaryFolder(library, work / "tmp");
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(lineCount(result.err), 1u) << result.err;
  EXPECT_NE(result.err.find("a fixup chain leaves its page"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::is_empty(work / "tmp"));
  fs::remove_all(work);
}

TEST(UniversalFile, WithoutTheSliceAskedForIsRefused) {
  const fs::path library = fs::path(VANTLE_IOS_VARIANTS_DIR) / "arm64e-only" / "Vantle.dylib";
  for (const char* arch : {"", "arm64"}) {
    std::vector<std::string> arguments = {"run", "--library", library.string()};
    if (*arch != '\0') arguments.insert(arguments.end(), {"--arch", arch});
    testcli::Result result = testcli::run(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("it holds no arm64 slice (it holds arm64e)"), std::string::npos) << result.err;
  }
}

TEST(UniversalFile, AnArm64eLibraryWithAnArm64OnlyKitIsRefused) {
  // dyld loads no arm64 code into an arm64e process.
  const fs::path work = fs::temp_directory_path() / ("vantle-mixed-" + std::to_string(::getpid()));
  fs::remove_all(work);
  phonebinary::placeLibrary(work, testcli::slurp(fs::path(VANTLE_IOS_VARIANTS_DIR) / "arm64e-only" / "Vantle.dylib"));
  const fs::path kit = work / "TessavinKit.framework" / "TessavinKit";
  const Bytes arm64Kit = phonebinary::sliceOf(testcli::slurp(kit), phonebinary::kArm64);
  ASSERT_FALSE(arm64Kit.empty());
  std::ofstream(kit, std::ios::binary | std::ios::trunc) << arm64Kit;

  testcli::Result result = testcli::run({"run", "--library", (work / "Vantle.dylib").string(), "--arch", "arm64e"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(lineCount(result.err), 1u) << result.err;
  EXPECT_NE(result.err.find("'TessavinKit' is arm64 code, which cannot be loaded with arm64e code from 'Vantle.dylib'"),
            std::string::npos)
      << result.err;
  fs::remove_all(work);
}

TEST(GuestFault, AMessageNobodyAnswersEndsTheRunAfterTheTimelineSoFar) {
  // A selector the platform has nobody answer, as a library built against
  // another iOS might send: the phone's runtime would end the process too.
  const fs::path work = fs::temp_directory_path() / ("vantle-selector-" + std::to_string(::getpid()));
  fs::remove_all(work);
  Bytes made = phoneLibrary();
  const std::string selector("defaultCenter\0", 14);
  const size_t at = made.find(selector);
  ASSERT_NE(at, std::string::npos);
  made[at + 12] = 'x';
  const fs::path library = phonebinary::placeLibrary(work / "lib", made);

  testcli::Result result = runWithOwnTemporaryFolder(library, work / "tmp");
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_NE(result.out.find("0.000  launch SpringBoard\n"), std::string::npos) << result.out;
  EXPECT_EQ(lineCount(result.err), 1u) << result.err;
  EXPECT_NE(
      result.err.find(" in Vantle.dylib): +[NSNotificationCenter defaultCentex]: unrecognized selector sent to class"),
      std::string::npos)
      << result.err;
  EXPECT_TRUE(fs::is_empty(work / "tmp"));
  fs::remove_all(work);
}

struct Fault {
  const char* name;
  uint32_t instruction;
  const char* says;
};

class GuestFault : public ::testing::TestWithParam<Fault> {};

TEST_P(GuestFault, OneLineStatusThreeAfterTheTimelineSoFar) {
  const Fault& fault = GetParam();
  const fs::path work = fs::temp_directory_path() / ("vantle-fault-" + std::to_string(::getpid()));
  fs::remove_all(work);
  const Bytes made = codeOf(phoneLibrary(), fault.instruction);
  ASSERT_FALSE(made.empty());
  const fs::path library = phonebinary::placeLibrary(work / "lib", made);

  testcli::Result result = runWithOwnTemporaryFolder(library, work / "tmp");
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_EQ(result.out, "0.000  battery 21% unplugged\n");
  EXPECT_EQ(lineCount(result.err), 1u) << result.err;
  EXPECT_EQ(result.err.rfind("vantle-sim: guest fault at 0x", 0), 0u) << result.err;
  EXPECT_NE(result.err.find(" in Vantle.dylib)"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(fault.says), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("while running the initialiser of Vantle.dylib"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::is_empty(work / "tmp"));
  fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GuestFault,
                         ::testing::Values(Fault{"Undefined", 0x00000000, "an undefined instruction"},
                                           Fault{"BadAddress", 0xf9400000 /* ldr x0, [x0] */, "reading 8 bytes at 0x0"},
                                           Fault{"CallToNothing", 0xd63f0000 /* blr x0 */,
                                                 "branching to 0x0, which is neither guest code"},
                                           Fault{"Trap", 0xd4200000 /* brk #0 */, "a breakpoint instruction"}),
                         [](const ::testing::TestParamInfo<Fault>& param) { return std::string(param.param.name); });

}  // namespace
