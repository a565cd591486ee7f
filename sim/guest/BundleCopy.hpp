#pragma once
// Copying a framework folder from beside a library into the device, as its
// package would install it: regular files and folders only. A symbolic link
// (or any other kind of file) is never followed: the whole copy is refused, so
// a link cannot pull a host folder into the device or copy itself forever. So
// is a folder whose files add up to more than the loader would read.
#include <cstdint>
#include <filesystem>
#include <string>

namespace sim::guest {

// False, with one line in `error`, when `source` holds anything but regular
// files and folders or more than `largest` bytes; then nothing is copied.
bool copyBundle(const std::filesystem::path& source, const std::filesystem::path& target, uint64_t largest,
                std::string* error);

}  // namespace sim::guest
