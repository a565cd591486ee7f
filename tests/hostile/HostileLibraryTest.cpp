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

#include "cli/Command.hpp"

namespace {

namespace fs = std::filesystem;

struct Hostile {
  const char* name;  // libraries/NAME.c
  const char* says;  // in the fault's line
};

class HostileLibrary : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileLibrary, IsAGuestFaultWithNothingLeft) {
  const Hostile& hostile = GetParam();
  const fs::path work = fs::temp_directory_path() / ("vantle-hostile-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "tmp");
  const fs::path library = fs::path(VANTLE_HOSTILE_DIR) / (std::string(hostile.name) + ".dylib");
  ASSERT_TRUE(fs::exists(library)) << library;
  const std::string command = "TMPDIR=" + testcli::quote((work / "tmp").string()) + " " +
                              testcli::quote(VANTLE_SIM_PATH) + " run --library " + testcli::quote(library.string()) +
                              " >" + testcli::quote((work / "out").string()) + " 2>" +
                              testcli::quote((work / "err").string());
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  const std::string out = testcli::slurp(work / "out");
  const std::string err = testcli::slurp(work / "err");
  EXPECT_EQ(WEXITSTATUS(raw), 3) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("guest fault at "), std::string::npos) << err;
  EXPECT_NE(err.find(hostile.says), std::string::npos) << err;
  EXPECT_NE(out.find("battery"), std::string::npos) << "the timeline so far: " << out;
  EXPECT_TRUE(fs::is_empty(work / "tmp"));
  fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, HostileLibrary,
    ::testing::Values(
        Hostile{"class-name-not-memory", "objc_getClass's argument 1 (0x10) is not a C string"},
        Hostile{"buffer-not-memory", "snprintf's buffer (0x100000000000) is not 64 bytes of memory the library may write"},
        Hostile{"positional-format", "snprintf's format holds a positional conversion (%2$s)"},
        Hostile{"receiver-not-object", "objc_msgSend's receiver"},
        Hostile{"block-invoke-not-code", "a block's invoke pointer 0x414141414000 is not code of a loaded library"},
        Hostile{"block-descriptor-tagged", "a block's descriptor pointer 0x5a"},
        Hostile{"stack-moved", "is outside the guest stack while calling objc_getClass"},
        Hostile{"class-overwritten", "objc_msgSend's receiver's class"},
        // No check sees inside a CoreFoundation object: the host's own fault
        // in the call is the call's guest fault.
        Hostile{"cf-object-not-memory", "the host met bad memory at 0x123456789000 (SIGSEGV) while calling "
                                        "CFStringGetLength from"}),
    [](const ::testing::TestParamInfo<Hostile>& param) {
      std::string name = param.param.name;
      std::erase(name, '-');
      return name;
    });

}  // namespace
