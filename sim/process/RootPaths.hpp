#pragma once
// Device paths resolved inside a device root, as the device's own file system
// would resolve them: symbolic links are read and followed within the root,
// never on the host.
#include <filesystem>
#include <optional>
#include <string_view>

namespace sim {

// The host path that holds `devicePath` (absolute, as the device names it)
// under `root`, with every symbolic link on the way followed inside the root:
// an absolute target starts again at the root, a relative one from the link's
// folder. Nothing when ".." or a link would lead out of the root, or when links
// nest deeper than the device allows, or the path is the root itself. Components past the last existing one
// are kept as they are, so a file about to be made has a path too.
std::optional<std::filesystem::path> resolveInRoot(const std::filesystem::path& root, std::string_view devicePath);

}  // namespace sim
