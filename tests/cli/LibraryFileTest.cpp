// A library file cut short is refused before it is loaded: one line, status 2,
// and no temporary folder left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/cli/Command.hpp"

using namespace testcli;

namespace {

namespace fs = std::filesystem;

class LibraryFiles : public ::testing::TestWithParam<std::size_t> {
 protected:
  fs::path dir = fs::temp_directory_path() / ("vantle-library-" + std::to_string(::getpid()));
  fs::path scratch = dir / "tmp";  // the run's $TMPDIR
  void SetUp() override {
    fs::create_directories(scratch);
    ::setenv("TMPDIR", scratch.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The first `length` bytes of the built library.
  fs::path cutLibrary(std::size_t length) const {
    const std::string whole = slurp(VANTLE_LIBRARY_PATH);
    EXPECT_GT(whole.size(), length);
    const fs::path cut = dir / "Vantle.so";
    std::ofstream(cut, std::ios::binary) << whole.substr(0, length);
    return cut;
  }
};

TEST_P(LibraryFiles, CutShortIsRefusedWithNothingLeftBehind) {
  const fs::path library = cutLibrary(GetParam());
  Result r = run({"run", "--set", "toggleVantle=YES", "--library", library.string()});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_NE(r.err.find("cut short"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(scratch)) << "a temporary folder was left behind";
}

// Inside the ELF header, inside the program headers, and inside the segments.
INSTANTIATE_TEST_SUITE_P(Lengths, LibraryFiles, ::testing::Values(20, 100, 1024, 4096, 16384, 65536),
                         [](const auto& param) { return "Bytes" + std::to_string(param.param); });

}  // namespace
