#pragma once
// Bounds on a property list's shape, checked on its bytes before any parser sees
// them. A list library builds one node per value and recurses once per level, so
// a small hostile file can ask for gigabytes (a binary list whose arrays refer to
// one another many times over expands every reference) or overflow the stack
// (tens of thousands of nested arrays).
//
// A real settings file is one dictionary of a few dozen plain values: depth 1,
// under a hundred values. The limits sit far above that.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sim::kit {

struct PlistLimits {
  // Containers inside containers: the root dictionary is depth 1.
  static constexpr std::size_t maxDepth = 64;
  // Values once every reference is expanded, keys included, as a parser makes them.
  static constexpr std::size_t maxValues = 100000;
};

// Why `bytes` would exceed the limits, or nothing when they keep within them.
// Binary lists are walked through their object table without recursion, counting
// each reference as many times as a parser would expand it; a list that refers to
// itself is refused too. XML is scanned for its container tags. Bytes of neither
// form, or too broken to walk, are left for the parser to refuse.
std::optional<std::string> exceedsPlistLimits(std::string_view bytes);

}  // namespace sim::kit
