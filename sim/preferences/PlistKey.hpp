#pragma once
// The text of a dictionary's key node. libplist's own getter asserts, taking the
// whole process down, on a key holding a NUL byte, which a binary list can carry,
// and no other call hands a key's text out. So the text is found byte by byte
// with the one comparison libplist offers for keys (strncmp), which stops at a
// NUL as C strings do: "a\0b" reads as "a".
#include <plist/plist.h>

#include <cstddef>
#include <optional>
#include <string>

namespace sim::preferences {

// Longer keys are not read: finding a key costs time in the square of its length,
// and no reader asks for anything near this long.
inline constexpr std::size_t kMaxKeyLength = 128;

// Nothing for a node that is not a key, or a key longer than kMaxKeyLength.
std::optional<std::string> keyText(plist_t key);

}  // namespace sim::preferences
