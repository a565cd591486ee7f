#pragma once
// Where --record may write. Checked before anything runs, so a bad path costs
// nothing and leaves nothing behind.
#include <filesystem>

namespace vantlesim {

// The file to write: FILE itself, or what links at FILE lead to. Makes the
// file's folder when it is missing. Throws UsageError when FILE does not end in
// ".webp", when it or its folder is not what it must be (see OutputPath.hpp),
// or when the folder cannot be written.
std::filesystem::path checkRecordingPath(const std::filesystem::path& file);

}  // namespace vantlesim
