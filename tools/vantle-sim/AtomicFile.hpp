#pragma once
// Files written so that a failure anywhere (a full disk, a quota, an I/O error)
// is seen: every write, the sync and the close are checked, since a file system
// may report a lost write only at the sync or on close. Each throws
// std::system_error, its message naming the file and the reason.
#include <filesystem>
#include <string_view>

namespace vantlesim {

// Writes `bytes` into `file`, made or emptied first, and syncs it to disk.
void writeFileChecked(const std::filesystem::path& file, std::string_view bytes);

// Writes `bytes` as `file` whole or not at all: into a fresh file beside it, then
// renamed over it. On failure the file is as it was and nothing is left beside it.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace vantlesim
