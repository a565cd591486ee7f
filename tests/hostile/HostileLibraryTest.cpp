// A library that hands the platform what the phone would fault on: a pointer
// that is not memory, a format the reader cannot follow, a block that is not
// the library's code, a moved stack, an overwritten class. Each run ends as a
// guest fault (status 3) with the timeline so far and one line naming the
// call and the address, never a signal, and leaves nothing in $TMPDIR.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Command.hpp"

namespace {

namespace fs = std::filesystem;

struct Hostile {
  const char* name;   // libraries/NAME.c
  const char* says;   // in the fault's line, on both slices
  const char* arm64e = nullptr;  // what it says instead on arm64e, where it differs
};

struct Slice {
  Hostile hostile;
  const char* arch;
};

class HostileLibrary : public ::testing::TestWithParam<Slice> {};

TEST_P(HostileLibrary, IsAGuestFaultWithNothingLeft) {
  const auto& [hostile, arch] = GetParam();
  const std::string says = std::string(arch) == "arm64e" && hostile.arm64e != nullptr ? hostile.arm64e : hostile.says;
  const fs::path work = fs::temp_directory_path() / ("vantle-hostile-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "tmp");
  const fs::path library = fs::path(VANTLE_HOSTILE_DIR) / arch / (std::string(hostile.name) + ".dylib");
  ASSERT_TRUE(fs::exists(library)) << library;
  const std::string command = "TMPDIR=" + testcli::quote((work / "tmp").string()) + " " +
                              testcli::quote(VANTLE_SIM_PATH) + " run --arch " + arch + " --library " +
                              testcli::quote(library.string()) + " >" + testcli::quote((work / "out").string()) +
                              " 2>" + testcli::quote((work / "err").string());
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  const std::string out = testcli::slurp(work / "out");
  const std::string err = testcli::slurp(work / "err");
  EXPECT_EQ(WEXITSTATUS(raw), 3) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // Named at the library's own call.
  EXPECT_NE(err.find("guest fault at 0x"), std::string::npos) << err;
  EXPECT_NE(err.find("(_atLoad+0x"), std::string::npos) << err;
  EXPECT_NE(err.find(says), std::string::npos) << err;
  EXPECT_NE(out.find("battery"), std::string::npos) << "the timeline so far: " << out;
  EXPECT_TRUE(fs::is_empty(work / "tmp"));
  fs::remove_all(work);
}

const Hostile kHostile[] = {
    {"class-name-not-memory", "objc_getClass's argument 1 (0x10) is not a C string"},
    {"buffer-not-memory", "snprintf's buffer (0x10000000000) is not 64 bytes of memory the library may write"},
    {"positional-format", "snprintf's format holds a positional conversion (%2$s)"},
    {"receiver-not-object", "objc_msgSend's receiver (0x"},
    // On arm64e a raw address is no signed pointer, whatever it points at.
    {"block-invoke-not-code", "a block's invoke pointer 0x414141414000 is not code of a loaded library",
     "a block's invoke pointer 0x414141414000 is not signed as the platform expects"},
    {"block-invoke-host-function", "is not code of a loaded library"},
    {"block-descriptor-tagged", "a block's descriptor pointer 0x5a"},
    {"stack-moved", "is outside the guest stack while calling objc_getClass"},
    {"class-overwritten", "objc_msgSend's receiver's class (0x"},
    {"host-data-written", "writing 8 bytes at 0x"},
    // No check sees inside a CoreFoundation object: the host's own fault in
    // the call is the call's guest fault.
    {"cf-object-not-memory", "the host met bad memory at 0x123456789000 (SIGSEGV) while calling CFStringGetLength"},
};

std::vector<Slice> slices() {
  std::vector<Slice> all;
  for (const char* arch : {"arm64", "arm64e"})
    for (const Hostile& hostile : kHostile) all.push_back({hostile, arch});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Libraries, HostileLibrary, ::testing::ValuesIn(slices()),
                         [](const ::testing::TestParamInfo<Slice>& param) {
                           std::string name = std::string(param.param.arch) + "_" + param.param.hostile.name;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
