#pragma once
// The simulated device's preference files, the storage beneath the platform's
// preferences API:
// <root>/var/mobile/Library/Preferences/<identifier>.plist, XML or binary.
//
// Every read answers from a cache of the decoded file, after one lstat() to see
// whether the file changed. A file counts as changed when its inode, size, mode,
// modification time or status-change time (both to the nanosecond) differ, so a
// rewrite in the same timestamp tick is still seen when it changes the size or
// replaces the file. Left unseen: a rewrite in place that keeps the size and lands
// in the same tick as the write before it (file systems stamp times from a coarse
// clock, a few milliseconds); the next change after it is seen.
//
// Nothing stored and a broken file both read as nothing. A file beyond
// PlistLimits (too deep, too many values or bytes once its shared references
// are expanded) is a broken file.
// A broken file is noted in sim::diagnostics() once, until it changes.
// Reads are safe from several threads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sim/preferences/Conversions.hpp"

namespace sim::preferences {

class PreferenceStore {
 public:
  // Files larger than this are broken: preferences are small, and a cap keeps a
  // stray file from being read into memory.
  static constexpr std::size_t maxFileSize = std::size_t{1} << 20;

  explicit PreferenceStore(std::filesystem::path deviceRoot);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // The file for an identifier, or nothing when the identifier is empty or holds
  // '/', '\\', NUL or "..": identifiers come from outside and must not leave the
  // preferences folder.
  std::optional<std::filesystem::path> fileFor(std::string_view identifier) const;

  // The value stored under `key`, whatever its kind. Reading it as a switch, a
  // number or a colour is the kit's one rule (tskit::switchOf() and the rest).
  std::optional<PreferenceValue> readObject(std::string_view identifier, std::string_view key) const;

  // How many times a file has been opened and decoded. Unchanged files are not.
  std::uint64_t loadCount() const;

 private:
  struct Cache;
  std::filesystem::path folder_;
  std::unique_ptr<Cache> cache_;
};

}  // namespace sim::preferences
