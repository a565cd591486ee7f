// A Mach-O file through the loader: every check, then the images placed and
// bound in host memory (sim::guest::checkLibrary), with no guest code run. The
// first byte of an input chooses how: bit 0 the slice (arm64e, else arm64),
// bit 1 the file's part (the kit the library links, else the library). The
// rest is the file; the other part is our own build of it in that slice, read
// from the seeds. Whatever the file, the loader answers: loaded, or refused
// with one line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/Check.hpp"
#include "sim/guest/Guest.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKitInRoot = "var/RAZ/Frameworks/TessavinKit.framework/TessavinKit";

fs::path& work() {
  static auto* folder = new fs::path;
  return *folder;
}

std::string seed(const char* name) {
  std::ifstream in(fs::path(VANTLE_LOADER_SEEDS) / name, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2) {
    std::fprintf(stderr, "fuzz: no seed %s in %s\n", name, VANTLE_LOADER_SEEDS);
    std::abort();
  }
  return bytes.substr(1);  // past the byte that chooses
}

void write(const fs::path& file, const void* data, std::size_t size) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void removeWork() {
  std::error_code ignored;
  fs::remove_all(work(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::temp_directory_path() / "vantle-fuzz-loader-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  work() = pattern;
  std::atexit(removeWork);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool arm64e = (data[0] & 1) != 0;
  const bool isKit = (data[0] & 2) != 0;
  static const std::string partners[2][2] = {{seed("library-arm64"), seed("kit-arm64")},
                                             {seed("library-arm64e"), seed("kit-arm64e")}};
  const fs::path library = work() / "lib" / "Vantle.dylib";
  const fs::path kit = work() / "root" / kKitInRoot;
  const std::string& partner = partners[arm64e][isKit ? 0 : 1];
  write(isKit ? kit : library, data + 1, size - 1);
  write(isKit ? library : kit, partner.data(), partner.size());

  sim::guest::LoadOptions options;
  options.architecture = arm64e ? "arm64e" : "arm64";
  const fs::path root = work() / "root";
  options.devicePath = [root](std::string_view devicePath) -> std::optional<fs::path> {
    if (devicePath.empty() || devicePath.front() != '/') return std::nullopt;
    return root / devicePath.substr(1);
  };
  std::string error;
  const bool loaded = sim::guest::checkLibrary(library, options, &error);
  // VANTLE_LOADER_ANSWERS=1 prints each answer, to see what an input does.
  static const bool answers = std::getenv("VANTLE_LOADER_ANSWERS") != nullptr;
  if (answers) std::fprintf(stderr, "loader: %s\n", loaded ? "loaded" : error.c_str());
  if (!loaded) {
    fuzzcheck::require(!error.empty(), "a refusal says why");
    fuzzcheck::require(error.find('\n') == std::string::npos, "a refusal is one line");
  }
  return 0;
}
