#include "sim/preferences/PlistLimits.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sim::preferences {
namespace {

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;

std::string tooDeep() { return "nested deeper than " + std::to_string(PlistLimits::maxDepth) + " levels"; }
std::string tooMany() {
  return "more than " + std::to_string(PlistLimits::maxValues) + " values once its references are expanded";
}
std::string tooLarge() {
  return "more than " + std::to_string(PlistLimits::maxPayloadBytes) +
         " bytes of text and data once its references are expanded";
}

// Adds without passing just beyond `limit`, so that no sum can wrap.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b, std::uint64_t limit) { return std::min(a + b, limit + 1); }

// A big-endian unsigned number of `width` bytes at `at`; nothing when it runs
// past the end.
std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::uint64_t at, std::uint64_t width) {
  if (width == 0 || width > 8 || at > bytes.size() || width > bytes.size() - at) return std::nullopt;
  std::uint64_t value = 0;
  for (std::uint64_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The object table of a binary list, as far as containers go.
class BinaryList {
 public:
  explicit BinaryList(std::string_view bytes) : bytes_(bytes) {}

  // Reads the trailer; false when it is unusable.
  bool open() {
    if (bytes_.size() < kBinaryMagic.size() + kTrailerSize) return false;
    const std::uint64_t trailer = bytes_.size() - kTrailerSize;
    offsetSize_ = static_cast<unsigned char>(bytes_[trailer + 6]);
    refSize_ = static_cast<unsigned char>(bytes_[trailer + 7]);
    auto count = bigEndian(bytes_, trailer + 8, 8);
    auto top = bigEndian(bytes_, trailer + 16, 8);
    auto table = bigEndian(bytes_, trailer + 24, 8);
    if (!count || !top || !table || offsetSize_ == 0 || offsetSize_ > 8 || refSize_ == 0 || refSize_ > 8) return false;
    if (*count == 0 || *top >= *count || *table < kBinaryMagic.size() || *table > trailer) return false;
    if (*count > (trailer - *table) / offsetSize_) return false;  // the offset table must fit
    objects_ = *count;
    top_ = *top;
    table_ = *table;
    return true;
  }

  std::uint64_t objects() const { return objects_; }
  std::uint64_t top() const { return top_; }

  // What one object refers to (a dictionary's keys, then its values), and the
  // bytes of text or data it holds itself; nothing when it cannot be read.
  struct Object {
    bool container = false;
    std::vector<std::uint64_t> children;
    std::uint64_t payload = 0;
  };
  std::optional<Object> object(std::uint64_t index) const {
    auto offset = bigEndian(bytes_, table_ + index * offsetSize_, offsetSize_);
    if (!offset || *offset < kBinaryMagic.size() || *offset >= table_) return std::nullopt;
    const auto marker = static_cast<unsigned char>(bytes_[*offset]);
    const unsigned type = marker >> 4;
    const bool dictionary = type == 0xD;
    const bool container = type == 0xA || type == 0xC || dictionary;
    const bool payload = type == 0x4 || type == 0x5 || type == 0x6;  // data, ASCII, UTF-16
    if (!container && !payload) return Object{};

    std::uint64_t at = *offset + 1;
    std::uint64_t count = marker & 0x0F;
    if (count == 0x0F) {  // the count follows as an integer object
      if (at >= table_) return std::nullopt;
      const auto sizeMarker = static_cast<unsigned char>(bytes_[at]);
      if ((sizeMarker >> 4) != 0x1 || (sizeMarker & 0x0F) > 3) return std::nullopt;
      const std::uint64_t width = std::uint64_t{1} << (sizeMarker & 0x0F);
      auto value = bigEndian(bytes_, at + 1, width);
      if (!value) return std::nullopt;
      count = *value;
      at += 1 + width;
    }
    if (payload) {
      // A UTF-16 unit becomes up to three bytes of UTF-8. The length is taken as
      // declared: a parser refuses one that runs past the table.
      const std::uint64_t perUnit = type == 0x6 ? 3 : 1;
      return Object{false, {}, std::min(count, std::uint64_t{PlistLimits::maxPayloadBytes} + 1) * perUnit};
    }
    if (count > table_ || at > table_) return std::nullopt;
    const std::uint64_t refs = dictionary ? count * 2 : count;
    if (refs > (table_ - at) / refSize_) return std::nullopt;
    Object found{true, {}};
    found.children.reserve(static_cast<std::size_t>(refs));
    for (std::uint64_t i = 0; i < refs; ++i) {
      auto ref = bigEndian(bytes_, at + i * refSize_, refSize_);
      if (!ref || *ref >= objects_) return std::nullopt;
      found.children.push_back(*ref);
    }
    return found;
  }

 private:
  std::string_view bytes_;
  unsigned offsetSize_ = 0, refSize_ = 0;
  std::uint64_t objects_ = 0, top_ = 0, table_ = 0;
};

// Depth and expanded size of every object reachable from the top, each object
// read once, on a stack of our own rather than the call stack.
std::optional<std::string> checkBinary(std::string_view bytes) {
  BinaryList list(bytes);
  if (!list.open()) return std::nullopt;  // the parser refuses it

  enum : unsigned char { Unseen, Open, Done };
  const auto objects = static_cast<std::size_t>(list.objects());
  std::vector<unsigned char> state(objects, Unseen);
  // Each saturates just past its limit.
  std::vector<std::uint64_t> values(objects, 0), payloads(objects, 0);
  std::vector<std::size_t> depth(objects, 0);

  struct Frame {
    std::uint64_t index;
    BinaryList::Object object;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  const std::string broken = "a binary property list with an unreadable object";
  auto enter = [&](std::uint64_t index) {
    auto object = list.object(index);
    if (!object) return false;
    state[index] = Open;
    stack.push_back(Frame{index, std::move(*object)});
    return true;
  };
  if (!enter(list.top())) return broken;

  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next < frame.object.children.size()) {
      const std::uint64_t child = frame.object.children[frame.next++];
      if (state[child] == Open) return std::string("a property list that contains itself");
      if (state[child] == Unseen) {
        if (stack.size() > PlistLimits::maxDepth) return tooDeep();  // every frame below is a container
        if (!enter(child)) return broken;
      }
      continue;
    }
    std::uint64_t total = 1, payload = frame.object.payload;
    std::size_t deepest = 0;
    for (std::uint64_t child : frame.object.children) {
      total = saturatingAdd(total, values[child], PlistLimits::maxValues);
      payload = saturatingAdd(payload, payloads[child], PlistLimits::maxPayloadBytes);
      deepest = std::max(deepest, depth[child]);
    }
    values[frame.index] = total;
    payloads[frame.index] = payload;
    depth[frame.index] = frame.object.container ? deepest + 1 : 0;
    state[frame.index] = Done;
    if (total > PlistLimits::maxValues) return tooMany();
    if (payload > PlistLimits::maxPayloadBytes) return tooLarge();
    if (depth[frame.index] > PlistLimits::maxDepth) return tooDeep();
    stack.pop_back();
  }
  return std::nullopt;
}

// Skips from `at` past the first `end`; the text's size when there is none.
std::size_t skipPast(std::string_view text, std::size_t at, std::string_view end) {
  const std::size_t found = text.find(end, at);
  return found == std::string_view::npos ? text.size() : found + end.size();
}

// A start or end tag as the parser reads it: the name runs to white space, '<' or
// '>'; after it, a double-quoted text may hold either; the tag is empty when its
// '>' follows a '/'.
struct Tag {
  std::string_view name;
  bool closing = false;
  bool empty = false;
  std::size_t end = 0;  // just past its '>'
};

// The tag whose '<' is at `open`; nothing when it has no '>' (the parser stops
// there with an error, having made nothing beyond it).
std::optional<Tag> readTag(std::string_view text, std::size_t open) {
  Tag tag;
  std::size_t nameStart = open + 1;
  tag.closing = nameStart < text.size() && text[nameStart] == '/';
  if (tag.closing) ++nameStart;
  const std::size_t nameEnd = std::min(text.find_first_of(" \t\r\n<>", nameStart), text.size());
  std::size_t close = nameEnd;
  while (close < text.size() && text[close] != '>') {
    if (text[close] == '<') return std::nullopt;
    if (text[close] == '"') {
      close = text.find('"', close + 1);
      if (close == std::string_view::npos) return std::nullopt;
    }
    ++close;
  }
  if (close >= text.size()) return std::nullopt;
  tag.name = text.substr(nameStart, nameEnd - nameStart);
  tag.empty = text[close - 1] == '/';
  if (tag.empty && tag.name.ends_with('/')) tag.name.remove_suffix(1);
  tag.end = close + 1;
  return tag;
}

// Every start tag is a value (or a key) the parser makes; <array> and <dict> open
// a level that their end tag closes. Comments, processing instructions,
// declarations and character data are passed over whole.
std::optional<std::string> checkXml(std::string_view text) {
  std::size_t depth = 0, values = 0;
  std::size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    std::string_view rest = text.substr(at);
    if (rest.starts_with("<!--")) {
      at = skipPast(text, at + 4, "-->");
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      at = skipPast(text, at + 9, "]]>");
      continue;
    }
    if (rest.starts_with("<?") || rest.starts_with("<!")) {
      at = skipPast(text, at + 2, rest.starts_with("<?") ? "?>" : ">");
      continue;
    }
    const std::optional<Tag> tag = readTag(text, at);
    if (!tag) return std::nullopt;
    at = tag->end;
    const bool level = tag->name == "array" || tag->name == "dict";
    if (tag->closing) {
      if (level && depth > 0) --depth;
      continue;
    }
    if (tag->name != "plist" && ++values > PlistLimits::maxValues) return tooMany();
    if (level && !tag->empty && ++depth > PlistLimits::maxDepth) return tooDeep();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> exceedsPlistLimits(std::string_view bytes) {
  if (bytes.substr(0, kBinaryMagic.size()) == kBinaryMagic) return checkBinary(bytes);
  return checkXml(bytes);
}

}  // namespace sim::preferences
