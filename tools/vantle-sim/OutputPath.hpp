#pragma once
// Where the command may write a file a person named (--out, --shots, --record).
//
// A named path is followed through symbolic links to what they point at; the
// file written is that target, and the link stays as it was. What is there
// already must be a regular file: a folder, device, FIFO or socket is never
// replaced. Each check runs before any work starts, so a bad path costs nothing.
#include <filesystem>
#include <functional>
#include <string>

namespace vantlesim {

// The file to write for `requested`, with links followed. Throws UsageError,
// naming `option`, when the target exists and is not a regular file, when a link
// cannot be followed, or when the target's folder is not a folder.
std::filesystem::path resolveOutputFile(const std::filesystem::path& requested, const std::string& option);

// The folder to write into for `requested`, with links followed and the folder
// made when missing. Throws UsageError, naming `option`, when it is something
// other than a folder or cannot be made.
std::filesystem::path resolveOutputFolder(const std::filesystem::path& requested, const std::string& option);

// Writes a file whole or not at all: `write` fills TARGET.partial, which then
// replaces TARGET. A stale TARGET.partial left as a link is removed, never
// followed. The partial file is registered for removal on SIGINT and SIGTERM
// before it exists. Returns false, leaving nothing behind, when `write` fails
// (it says why itself) or the rename does (`error` says why).
bool writeWhole(const std::filesystem::path& target, const std::function<bool(const std::filesystem::path&)>& write,
                std::string* error);

}  // namespace vantlesim
