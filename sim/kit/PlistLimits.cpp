#include "sim/kit/PlistLimits.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sim::kit {
namespace {

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;

std::string tooDeep() { return "nested deeper than " + std::to_string(PlistLimits::maxDepth) + " levels"; }
std::string tooMany() {
  return "more than " + std::to_string(PlistLimits::maxValues) + " values once its references are expanded";
}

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

  // What one object refers to (a dictionary's keys, then its values); nothing
  // when the object cannot be read.
  struct Object {
    bool container = false;
    std::vector<std::uint64_t> children;
  };
  std::optional<Object> object(std::uint64_t index) const {
    auto offset = bigEndian(bytes_, table_ + index * offsetSize_, offsetSize_);
    if (!offset || *offset < kBinaryMagic.size() || *offset >= table_) return std::nullopt;
    const auto marker = static_cast<unsigned char>(bytes_[*offset]);
    const unsigned type = marker >> 4;
    const bool dictionary = type == 0xD;
    if (type != 0xA && type != 0xC && !dictionary) return Object{};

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
  std::vector<std::size_t> values(objects, 0);  // saturates just past the limit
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
    std::size_t total = 1, deepest = 0;
    for (std::uint64_t child : frame.object.children) {
      total = std::min(total + values[child], PlistLimits::maxValues + 1);
      deepest = std::max(deepest, depth[child]);
    }
    values[frame.index] = total;
    depth[frame.index] = frame.object.container ? deepest + 1 : 0;
    state[frame.index] = Done;
    if (total > PlistLimits::maxValues) return tooMany();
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

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == ':' || c == '.';
}

// Every start tag is a value (or a key) the parser makes; <array> and <dict> open
// a level that their end tag closes.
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
    const bool closing = rest.starts_with("</");
    std::size_t nameStart = at + (closing ? 2 : 1), nameEnd = nameStart;
    while (nameEnd < text.size() && isNameCharacter(text[nameEnd])) ++nameEnd;
    const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
    const std::size_t close = text.find('>', nameEnd);
    if (close == std::string_view::npos) break;  // the parser refuses it
    const bool selfClosing = text[close - 1] == '/';
    const bool level = name == "array" || name == "dict";
    at = close + 1;
    if (closing) {
      if (level && depth > 0) --depth;
      continue;
    }
    if (name != "plist" && ++values > PlistLimits::maxValues) return tooMany();
    if (level && !selfClosing && ++depth > PlistLimits::maxDepth) return tooDeep();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> exceedsPlistLimits(std::string_view bytes) {
  if (bytes.substr(0, kBinaryMagic.size()) == kBinaryMagic) return checkBinary(bytes);
  return checkXml(bytes);
}

}  // namespace sim::kit
