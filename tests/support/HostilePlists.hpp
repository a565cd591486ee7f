#pragma once
// Property lists built to hurt a parser: binary lists whose arrays refer to one
// another many times over, and lists nested very deep. Each root is a dictionary
// holding enabled = YES and level = 7 beside the hostile value, so that a reader
// that parsed it would see those two keys.
#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

// Writes the binary format by hand: one object after another, then the offset
// table and the trailer. References and offsets are four bytes wide.
class BinaryPlist {
 public:
  std::uint32_t add(std::string encoded) {
    offsets_.push_back(static_cast<std::uint32_t>(8 + body_.size()));
    body_ += encoded;
    return static_cast<std::uint32_t>(offsets_.size() - 1);
  }
  std::uint32_t string(const std::string& text) { return add(marker(0x5, text.size()) + text); }
  std::uint32_t yes() { return add(std::string(1, '\x09')); }
  std::uint32_t integer(std::uint8_t value) { return add(std::string{'\x10', static_cast<char>(value)}); }
  std::uint32_t array(const std::vector<std::uint32_t>& refs) { return add(marker(0xA, refs.size()) + refsOf(refs)); }
  std::uint32_t dict(const std::vector<std::uint32_t>& keys, const std::vector<std::uint32_t>& values) {
    return add(marker(0xD, keys.size()) + refsOf(keys) + refsOf(values));
  }

  // The whole file with `top` as its root object.
  std::string bytes(std::uint32_t top) const {
    std::string out = "bplist00" + body_;
    const std::uint64_t table = out.size();
    for (std::uint32_t offset : offsets_) out += be(offset, 4);
    out += std::string(6, '\0');
    out += '\x04';  // offset size
    out += '\x04';  // reference size
    out += be(offsets_.size(), 8) + be(top, 8) + be(table, 8);
    return out;
  }

 private:
  static std::string be(std::uint64_t value, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  }
  static std::string marker(unsigned type, std::size_t count) {
    std::string out(1, static_cast<char>((type << 4) | (count < 15 ? count : 15)));
    if (count >= 15) out += '\x12' + be(count, 4);  // a four-byte integer follows
    return out;
  }
  static std::string refsOf(const std::vector<std::uint32_t>& refs) {
    std::string out;
    for (std::uint32_t ref : refs) out += be(ref, 4);
    return out;
  }
  std::string body_;
  std::vector<std::uint32_t> offsets_;
};

// {enabled: YES, level: 7, payload: value}, value made by `make`.
template <typename Make>
std::string binaryWith(Make make) {
  BinaryPlist list;
  const std::uint32_t payload = make(list);
  const std::vector<std::uint32_t> keys = {list.string("enabled"), list.string("level"), list.string("payload")};
  const std::vector<std::uint32_t> values = {list.yes(), list.integer(7), payload};
  return list.bytes(list.dict(keys, values));
}

// `levels` arrays, each holding `fanout` references to the one below, the
// lowest holding `fanout` references to one integer: fanout^levels values once
// expanded, from a few hundred bytes.
inline std::string sharedReferenceBomb(int levels, int fanout) {
  return binaryWith([&](BinaryPlist& list) {
    std::uint32_t below = list.integer(1);
    for (int level = 0; level < levels; ++level) below = list.array(std::vector<std::uint32_t>(fanout, below));
    return below;
  });
}

// `levels` arrays, each holding `fanout` references to the one below, the
// lowest holding `fanout` references to one string of `length` bytes: few
// values, but fanout^levels copies of the string once expanded.
inline std::string sharedStringBomb(int levels, int fanout, std::size_t length) {
  return binaryWith([&](BinaryPlist& list) {
    std::uint32_t below = list.string(std::string(length, 'x'));
    for (int level = 0; level < levels; ++level) below = list.array(std::vector<std::uint32_t>(fanout, below));
    return below;
  });
}

// `depth` arrays, each inside the one before, under the root dictionary.
inline std::string nestedBinary(int depth) {
  return binaryWith([&](BinaryPlist& list) {
    std::uint32_t inner = list.array({});
    for (int level = 1; level < depth; ++level) inner = list.array({inner});
    return inner;
  });
}

// An array that holds itself.
inline std::string selfReferenceBinary() {
  return binaryWith([](BinaryPlist& list) {
    // The array is object 0 and refers to object 0.
    return list.add(std::string{'\xA1', '\0', '\0', '\0', '\0'});
  });
}

inline std::string xmlWith(const std::string& payload) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>enabled</key><true/>"
         "<key>level</key><integer>7</integer><key>payload</key>" +
         payload + "</dict></plist>\n";
}

// `depth` arrays, each inside the one before, under the root dictionary; each
// start tag may carry `attributes`.
inline std::string nestedXml(int depth, const std::string& attributes = "") {
  std::string payload;
  for (int i = 0; i < depth; ++i) payload += "<array" + attributes + ">";
  for (int i = 0; i < depth; ++i) payload += "</array>";
  return xmlWith(payload);
}

// Start tags that only look self-closing: the "/>" sits inside a quoted
// attribute, and the parser opens a level at each.
inline std::string quotedSlashXml(int depth) { return nestedXml(depth, " a=\"/>\""); }

}  // namespace hostile
