#pragma once
// The simulated device's preferences, as the maker's preference kit reads them:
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
// Nothing stored, a broken file and a value of the wrong kind all give the caller's
// default. A file beyond PlistLimits (too deep, too many values or bytes once
// its shared references are expanded) is a broken file.
// A broken file is noted in sim::diagnostics() once, until it changes.
// Reads are safe from several threads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sim/kit/Conversions.hpp"

namespace sim::kit {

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

  // A boolean; an integer (non-zero is true); or the text of parseBool().
  bool readBool(std::string_view identifier, std::string_view key, bool fallback) const;
  // An integer within int32_t; or the text of parseInt(). Reals are refused: a real
  // where an integer belongs is a mistake, and rounding it would hide that.
  std::int32_t readInt(std::string_view identifier, std::string_view key, std::int32_t fallback) const;
  // A string value only.
  std::optional<std::string> readString(std::string_view identifier, std::string_view key) const;
  // Any value, whatever its kind.
  std::optional<PreferenceValue> readObject(std::string_view identifier, std::string_view key) const;
  // A string in a form parseColour() takes; else defaultText parsed the same way;
  // else opaque white.
  Rgba readColour(std::string_view identifier, std::string_view key, std::string_view defaultText) const;

  // How many times a file has been opened and decoded. Unchanged files are not.
  std::uint64_t loadCount() const;

 private:
  struct Cache;
  std::filesystem::path folder_;
  std::unique_ptr<Cache> cache_;
};

}  // namespace sim::kit
