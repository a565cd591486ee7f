#include "tools/vantle-sim/AtomicFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vantlesim {
namespace {

[[noreturn]] void failed(const std::filesystem::path& file, const char* step, int error) {
  throw std::runtime_error("cannot " + std::string(step) + " " + file.string() + ": " + std::strerror(error));
}

bool writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

void replaceFile(const std::filesystem::path& file, std::string_view content) {
  const std::filesystem::path aside = file.string() + ".new";
  const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) failed(aside, "create", errno);
  const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  const int closeError = errno;
  if (!written || !closed) {
    ::unlink(aside.c_str());
    failed(aside, "write", !written ? writeError : closeError);
  }
  if (::rename(aside.c_str(), file.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(aside.c_str());
    failed(file, "replace", renameError);
  }
}

}  // namespace vantlesim
