#pragma once
// A shared library cut short still maps: the loader maps each segment by the
// length its header gives, and its first touch of a page past the file's end
// ends the process with SIGBUS, leaving the run's temporary folder behind. The
// ELF headers say how long the file must be; this holds them against its length
// before anything is loaded.
#include <filesystem>
#include <optional>
#include <string>

namespace vantlesim {

// Why the 64-bit ELF file at `file` is cut short (its header, its program or
// section header table, or a segment's bytes reach past its end); nothing when
// it is whole, cannot be read, or is not 64-bit ELF. Other formats are checked
// elsewhere or refused by the loader itself.
std::optional<std::string> elfCutShort(const std::filesystem::path& file);

}  // namespace vantlesim
