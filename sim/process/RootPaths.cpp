#include "sim/process/RootPaths.hpp"

#include <deque>
#include <string>
#include <system_error>
#include <vector>

namespace sim {
namespace {

// Darwin's MAXSYMLINKS, 32 (apple/darwin-xnu bsd/sys/param.h): the most links
// one lookup follows before the kernel gives up with ELOOP.
constexpr int kMaxLinks = 32;

// The names of a path's parts, front first; "/" and empty parts dropped.
void pushFront(std::deque<std::string>& pending, const std::filesystem::path& path) {
  std::vector<std::string> names;
  for (const std::filesystem::path& part : path.relative_path()) {
    std::string name = part.string();
    if (!name.empty()) names.push_back(std::move(name));
  }
  pending.insert(pending.begin(), names.begin(), names.end());
}

}  // namespace

std::optional<std::filesystem::path> resolveInRoot(const std::filesystem::path& root, std::string_view devicePath) {
  std::deque<std::string> pending;
  pushFront(pending, std::filesystem::path(devicePath));
  std::vector<std::string> resolved;  // under the root, no links among them
  std::filesystem::path here = root;
  int links = 0;
  while (!pending.empty()) {
    std::string name = std::move(pending.front());
    pending.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      if (resolved.empty()) return std::nullopt;  // above the root
      resolved.pop_back();
      here = root;
      for (const std::string& part : resolved) here /= part;
      continue;
    }
    const std::filesystem::path next = here / name;
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(next, error))) {
      resolved.push_back(std::move(name));
      here = next;
      continue;
    }
    if (++links > kMaxLinks) return std::nullopt;
    const std::filesystem::path target = std::filesystem::read_symlink(next, error);
    if (error || target.empty() || target.native().find('\0') != std::string::npos) return std::nullopt;
    if (target.is_absolute()) {
      resolved.clear();
      here = root;
    }
    pushFront(pending, target);
  }
  if (resolved.empty()) return std::nullopt;  // the root itself is no file
  return here;
}

}  // namespace sim
