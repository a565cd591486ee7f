#include "tools/vantle-sim/AtomicFile.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace vantlesim {
namespace {

[[noreturn]] void fail(const std::filesystem::path& file, int error) {
  throw std::system_error(error, std::generic_category(), "cannot write '" + file.string() + "'");
}

// Writes all of `bytes` to `fd`, syncs and closes it; `fd` is closed whatever
// happens.
void finish(int fd, const std::filesystem::path& file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int error = wrote < 0 ? errno : ENOSPC;
      ::close(fd);
      fail(file, error);
    }
    done += static_cast<std::size_t>(wrote);
  }
  // A device or FIFO cannot be synced (EINVAL); a file that can must be.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    const int error = errno;
    ::close(fd);
    fail(file, error);
  }
  if (::close(fd) != 0 && errno != EINTR) fail(file, errno);
}

}  // namespace

void writeFileChecked(const std::filesystem::path& file, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(file, errno);
  finish(fd, file, bytes);
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  std::string aside = file.string() + ".XXXXXX";
  const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
  if (fd < 0) fail(file, errno);
  try {
    ::fchmod(fd, 0644);  // as a file made by open() would be, under the usual umask
    finish(fd, file, bytes);
  } catch (...) {
    ::unlink(aside.c_str());
    throw;
  }
  if (::rename(aside.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(aside.c_str());
    fail(file, error);
  }
}

}  // namespace vantlesim
