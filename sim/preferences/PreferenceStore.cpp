#include "sim/preferences/PreferenceStore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>

#include "sim/process/Diagnostics.hpp"

namespace sim::preferences {

namespace {

// Leaves room for ".plist" within the usual 255-byte file-name limit.
constexpr std::size_t maxIdentifierLength = 200;

bool isSafeIdentifier(std::string_view identifier) {
  constexpr std::string_view forbidden("/\\\0", 3);
  return !identifier.empty() && identifier.size() <= maxIdentifierLength &&
         identifier.find_first_of(forbidden) == std::string_view::npos &&
         identifier.find("..") == std::string_view::npos;
}

// What a file looked like at one moment. Two equal looks are taken to mean the
// same content; see the header for what that misses.
struct FileLook {
  enum class State { Absent, Unreachable, Present };
  State state = State::Absent;
  int error = 0;  // why an Unreachable file could not be looked at
  std::uint64_t device = 0, inode = 0, mode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  std::int64_t changedSeconds = 0, changedNanoseconds = 0;
  friend bool operator==(const FileLook&, const FileLook&) = default;

  bool isRegular() const { return S_ISREG(static_cast<mode_t>(mode)); }
};

FileLook lookFrom(const struct stat& info) {
  FileLook look;
  look.state = FileLook::State::Present;
  look.device = info.st_dev;
  look.inode = info.st_ino;
  look.mode = info.st_mode;
  look.size = info.st_size;
  look.modifiedSeconds = info.st_mtim.tv_sec;
  look.modifiedNanoseconds = info.st_mtim.tv_nsec;
  look.changedSeconds = info.st_ctim.tv_sec;
  look.changedNanoseconds = info.st_ctim.tv_nsec;
  return look;
}

// lstat, not stat: a symbolic link is never followed, so the file cannot point
// outside the device root.
FileLook lookAt(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return lookFrom(info);
  FileLook look;
  if (errno != ENOENT && errno != ENOTDIR) {
    look.state = FileLook::State::Unreachable;
    look.error = errno;
  }
  return look;
}

// Thread-safe, unlike strerror().
std::string describe(int error) { return std::generic_category().message(error); }

std::string tooLarge() { return "larger than " + std::to_string(PreferenceStore::maxFileSize) + " bytes"; }

// The bytes of a regular file no larger than the cap, with the look of what was
// actually read; or why not.
struct FileBytes {
  FileLook look;
  std::optional<std::string> bytes;
  std::string problem;
};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

FileBytes readFile(const std::string& path, const FileLook& seen) {
  FileBytes result{seen, std::nullopt, {}};
  auto fail = [&result](std::string problem) {
    result.problem = std::move(problem);
    return result;
  };
  if (!seen.isRegular()) return fail("not a regular file");
  if (static_cast<std::uint64_t>(seen.size) > PreferenceStore::maxFileSize) return fail(tooLarge());

  // O_NONBLOCK: should a FIFO take the file's place after the look, opening it must
  // not hang.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    if (errno != ENOENT) return fail(describe(errno));
    result.look = FileLook{};  // gone since the look: nothing stored
    return result;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return fail(describe(errno));
  result.look = lookFrom(info);
  if (!result.look.isRegular()) return fail("not a regular file");

  // Sized from fstat(), one byte over so that growth since then shows; grown up to
  // one byte past the cap if the file is still longer.
  const std::size_t cap = PreferenceStore::maxFileSize + 1;
  std::string bytes(std::min(static_cast<std::size_t>(info.st_size) + 1, cap), '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() == cap) break;
      bytes.resize(std::min(bytes.size() * 2, cap));
    }
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(describe(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  if (filled > PreferenceStore::maxFileSize) return fail(tooLarge());
  bytes.resize(filled);
  result.bytes = std::move(bytes);
  return result;
}

void noteBroken(std::string_view identifier, const std::string& path, std::string_view problem) {
  std::string line = "preferences ";
  line.append(identifier).append(": ").append(problem).append(" (").append(path).append(")");
  sim::diagnostics().note(std::move(line));
}

// One identifier's file as last seen, and what it held.
struct CachedFile {
  std::string path;
  std::optional<FileLook> seen;        // nothing until the first read
  std::optional<Preferences> entries;  // nothing when absent or broken
};

// Re-reads the file when it looks different from last time. Returns whether it
// was opened and decoded.
bool refresh(CachedFile& file, std::string_view identifier) {
  const FileLook now = lookAt(file.path);
  if (file.seen && *file.seen == now) return false;

  file.entries.reset();
  file.seen = now;
  if (now.state == FileLook::State::Absent) return false;
  if (now.state == FileLook::State::Unreachable) {
    noteBroken(identifier, file.path, describe(now.error));
    return false;
  }

  FileBytes read = readFile(file.path, now);
  file.seen = read.look;
  if (read.bytes) {
    DecodedPreferences decoded = decodePreferences(*read.bytes);
    file.entries = std::move(decoded.entries);
    if (!file.entries) read.problem = std::move(decoded.problem);
  }
  if (!read.problem.empty()) noteBroken(identifier, file.path, read.problem);
  return true;
}

}  // namespace

struct PreferenceStore::Cache {
  std::mutex mutex;
  std::map<std::string, CachedFile, std::less<>> files;
  std::uint64_t loads = 0;
};

PreferenceStore::PreferenceStore(std::filesystem::path deviceRoot)
    : folder_(std::move(deviceRoot) / "var" / "mobile" / "Library" / "Preferences"),
      cache_(std::make_unique<Cache>()) {}

PreferenceStore::~PreferenceStore() = default;

std::optional<std::filesystem::path> PreferenceStore::fileFor(std::string_view identifier) const {
  if (!isSafeIdentifier(identifier)) return std::nullopt;
  return folder_ / (std::string(identifier) + ".plist");
}

std::optional<PreferenceValue> PreferenceStore::readObject(std::string_view identifier, std::string_view key) const {
  if (!isSafeIdentifier(identifier)) return std::nullopt;
  std::lock_guard lock(cache_->mutex);

  auto found = cache_->files.find(identifier);
  if (found == cache_->files.end()) {
    CachedFile fresh{fileFor(identifier)->string(), {}, {}};
    found = cache_->files.emplace(std::string(identifier), std::move(fresh)).first;
  }
  CachedFile& file = found->second;
  if (refresh(file, identifier)) ++cache_->loads;

  if (!file.entries) return std::nullopt;
  const auto value = file.entries->find(key);
  if (value == file.entries->end()) return std::nullopt;
  return value->second;
}

std::uint64_t PreferenceStore::loadCount() const {
  std::lock_guard lock(cache_->mutex);
  return cache_->loads;
}

}  // namespace sim::preferences
