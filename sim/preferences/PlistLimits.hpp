#pragma once
// Bounds on a property list's shape, checked on its bytes before any parser sees
// them. A list library builds one node per value and recurses once per level, so
// a small hostile file can ask for gigabytes (a binary list whose arrays refer to
// one another many times over expands every reference) or overflow the stack
// (tens of thousands of nested arrays).
//
// A real settings file is one dictionary of a few dozen plain values: depth 1,
// under a hundred values, a few hundred bytes of text. The limits sit far above
// that.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sim::preferences {

struct PlistLimits {
  // Containers inside containers: the root dictionary is depth 1.
  static constexpr std::size_t maxDepth = 64;
  // Values once every reference is expanded, keys included, as a parser makes them.
  static constexpr std::size_t maxValues = 100000;
  // Bytes of text and data (strings, keys, data) once every reference is
  // expanded: a parser copies a shared string once for each reference to it. A
  // file holds no more than this without sharing, so only sharing can exceed it.
  static constexpr std::size_t maxPayloadBytes = std::size_t{1} << 20;
};

// Why `bytes` would exceed the limits, or nothing when they keep within them.
// Binary lists are walked through their object table without recursion, counting
// each reference as many times as a parser would expand it; a list that refers to
// itself, or has an object that cannot be read, is refused too (the parser would
// refuse it or misread it). XML is scanned tag by tag as the parser reads it
// (a quoted attribute may hold '>' or "/>"); its text and data cannot be shared,
// so they count only within the file's own size. A binary list whose trailer is
// unusable, and text that is not XML, are left for the parser to refuse.
std::optional<std::string> exceedsPlistLimits(std::string_view bytes);

}  // namespace sim::preferences
