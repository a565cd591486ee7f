#pragma once
// Running the phone's own arm64 Mach-O libraries in the simulated process: the
// one interface the rest of the simulator sees. Load a library (and the
// libraries it links from the device), then reach its exports; calls into it go
// through the simulated runtime, as on the phone.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sim/versions/Profile.hpp"

namespace sim::guest {

struct LoadOptions {
  // A universal file's slice, "arm64" or "arm64e"; when empty, the process's
  // default (see setDefaultArchitecture).
  std::string architecture;
  // Maps a device path to the host file that holds it; nothing if it cannot.
  std::function<std::optional<std::filesystem::path>(std::string_view devicePath)> devicePath;
  // What the simulated iOS version's loader does (its profile's facts).
  versions::LoaderFacts loader{};
};

// The slice loads take from a universal file unless told otherwise: "arm64"
// until set.
void setDefaultArchitecture(const std::string& architecture);

// True when the file starts like a Mach-O or universal file.
bool isMachO(const std::filesystem::path& file);

// Loads `library` as dyld does: the libraries it links that are not the
// platform's are found in the device's file system (one missing there is
// installed from beside `library` when a copy lies there, as a package would
// install it), everything is checked, mapped and bound, then the initialisers
// run, those of what is linked first. False, with one line in `error`, when a
// file is unfit; then nothing has run.
bool loadLibrary(const std::filesystem::path& library, const LoadOptions& options, std::string* error);

// Everything loadLibrary checks, with the images placed and bound in host
// memory and then released: nothing is mapped for the CPU, nothing runs and
// nothing stays loaded. For vetting a file (the loader's fuzz target).
bool checkLibrary(const std::filesystem::path& library, const LoadOptions& options, std::string* error);

// The address of a loaded library's exported symbol (its C name), or nullptr.
void* symbol(const std::filesystem::path& library, const std::string& name);

}  // namespace sim::guest
