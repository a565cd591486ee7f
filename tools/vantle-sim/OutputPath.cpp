#include "tools/vantle-sim/OutputPath.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tools/vantle-sim/TempCleanup.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {
namespace {

// As many links as the kernel follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

std::string what(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// `path` with every link in its last component followed; parent folders are left
// to the kernel. Throws when a link cannot be read or the chain is too long.
std::filesystem::path followLinks(std::filesystem::path path, const std::string& option) {
  const std::filesystem::path requested = path;
  for (int hop = 0;; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (hop == kMaxLinks) throw UsageError(option + " '" + requested.string() + "': too many symbolic links");
    std::error_code error;
    std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) throw UsageError(option + " '" + requested.string() + "': " + error.message());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
}

}  // namespace

std::filesystem::path resolveOutputFile(const std::filesystem::path& requested, const std::string& option) {
  if (requested.empty()) throw UsageError(option + " needs a file name");
  std::filesystem::path target = followLinks(requested, option);
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode))
      throw UsageError(option + " '" + requested.string() + "' is " + what(info.st_mode) + ", not a regular file");
    return target;
  }
  if (errno != ENOENT)
    throw UsageError(option + " '" + requested.string() + "': " + std::generic_category().message(errno));
  std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  if (::stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
    throw UsageError(option + " '" + requested.string() + "': '" + folder.string() + "' is not a folder");
  return target;
}

std::filesystem::path resolveOutputFolder(const std::filesystem::path& requested, const std::string& option) {
  if (requested.empty()) throw UsageError(option + " needs a folder name");
  std::filesystem::path folder = followLinks(requested, option);
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode))
      throw UsageError(option + " '" + requested.string() + "' is " + what(info.st_mode) + ", not a folder");
    return folder;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw UsageError(option + " '" + requested.string() + "': " + error.message());
  return folder;
}

bool writeWhole(const std::filesystem::path& target, const std::function<bool(const std::filesystem::path&)>& write,
                std::string* error) {
  std::filesystem::path partial = target;
  partial += ".partial";
  std::error_code ignored;
  struct stat info {};
  if (::lstat(partial.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      if (error != nullptr) *error = "'" + partial.string() + "' is a folder";
      return false;
    }
    std::filesystem::remove(partial, ignored);  // a stale file or link, never followed
  }
  cleanup::registerPath(partial);
  bool written = write(partial);
  std::error_code renamed;
  if (written) std::filesystem::rename(partial, target, renamed);
  if (!written || renamed) {
    std::filesystem::remove(partial, ignored);
    if (error != nullptr && renamed) *error = renamed.message();
  }
  cleanup::forgetPath(partial);
  return written && !renamed;
}

}  // namespace vantlesim
