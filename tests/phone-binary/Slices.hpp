#pragma once
// One slice of the package's universal files, as a thin Mach-O of its own, for
// tests that patch a file's bytes.
#include <cstdint>
#include <filesystem>
#include <string>

#include "cli/Command.hpp"

namespace phonebinary {

inline constexpr uint32_t kArm64 = 0;    // CPU_SUBTYPE_ARM64_ALL
inline constexpr uint32_t kArm64e = 2;   // CPU_SUBTYPE_ARM64E, ABI bits aside

inline uint32_t bigEndianWord(const std::string& bytes, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The slice of `universal` with that CPU subtype, or "" when there is none.
inline std::string sliceOf(const std::string& universal, uint32_t subtype) {
  constexpr uint32_t kFatMagic = 0xcafebabe;
  constexpr uint32_t kArm64Type = 0x0100000c;
  if (universal.size() < 8 || bigEndianWord(universal, 0) != kFatMagic) return {};
  const uint32_t count = bigEndianWord(universal, 4);
  for (uint32_t i = 0; i < count && 8 + (i + 1) * 20 <= universal.size(); ++i) {
    const size_t entry = 8 + i * 20;
    if (bigEndianWord(universal, entry) != kArm64Type || (bigEndianWord(universal, entry + 4) & 0xff) != subtype)
      continue;
    const uint32_t offset = bigEndianWord(universal, entry + 8);
    const uint32_t size = bigEndianWord(universal, entry + 12);
    if (uint64_t{offset} + size > universal.size()) return {};
    return universal.substr(offset, size);
  }
  return {};
}

inline std::string packageLibrarySlice(uint32_t subtype) {
  return sliceOf(testcli::slurp(std::filesystem::path(VANTLE_IOS_PACKAGE_DIR) / "Vantle.dylib"), subtype);
}

}  // namespace phonebinary
