#pragma once
// The text of a dictionary's key node. libplist's own getter asserts, taking the
// whole process down, on a key holding a NUL byte, which a binary list can carry;
// so the key is read back from its binary form instead. That form ends such a key
// at its first NUL, as C strings do: "a\0b" reads as "a".
#include <plist/plist.h>

#include <optional>
#include <string>

namespace sim::kit {

// Nothing for a node that is not a key or whose text cannot be read.
std::optional<std::string> keyText(plist_t key);

}  // namespace sim::kit
