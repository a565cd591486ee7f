#pragma once
// Where --record may write. Checked before anything runs, so a bad path costs
// nothing and leaves nothing behind.
#include <filesystem>

namespace vantlesim {

// The file to write: FILE itself, or the file a link at FILE points to. Makes
// FILE's folder when it is missing. Throws UsageError when FILE does not end in
// ".webp", names something other than a regular file, or cannot be written.
std::filesystem::path checkRecordingPath(const std::filesystem::path& file);

}  // namespace vantlesim
