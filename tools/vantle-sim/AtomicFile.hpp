#pragma once
// Replacing a file whole or not at all: the new content is written beside it,
// flushed to the disk and checked, and only then renamed over it. A failed
// write (a full disk among others) leaves the previous file as it was.
#include <filesystem>
#include <string_view>

namespace vantlesim {

// Throws std::runtime_error naming the file and the reason when any step fails;
// the file aside is removed then.
void replaceFile(const std::filesystem::path& file, std::string_view content);

}  // namespace vantlesim
