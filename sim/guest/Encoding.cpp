#include "sim/guest/Encoding.hpp"

#include <cctype>

namespace sim::guest {
namespace {

using Kind = ValueType::Kind;

ValueType scalar(Kind kind, size_t size, bool isSigned = false) {
  ValueType type;
  type.kind = kind;
  type.size = size;
  type.alignment = size;
  type.isSigned = isSigned;
  return type;
}

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  bool atEnd() const { return at_ >= text_.size(); }

  void skipOffsets() {
    while (!atEnd() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
  }

  std::optional<ValueType> type() {
    // Qualifiers: const, in, inout, out, bycopy, byref, oneway, atomic, complex.
    while (!atEnd() && std::string_view("rnNoORVAj").find(text_[at_]) != std::string_view::npos) ++at_;
    if (atEnd()) return std::nullopt;
    const char code = text_[at_];
    std::optional<ValueType> read = letter();
    if (read && read->kind != Kind::Struct) read->code = code;
    return read;
  }

 private:
  std::optional<ValueType> letter() {
    char code = text_[at_++];
    switch (code) {
      case 'v': return ValueType{};
      case 'c': return scalar(Kind::Integer, 1, true);
      case 'C':
      case 'B': return scalar(Kind::Integer, 1);
      case 's': return scalar(Kind::Integer, 2, true);
      case 'S': return scalar(Kind::Integer, 2);
      case 'i': return scalar(Kind::Integer, 4, true);
      case 'I': return scalar(Kind::Integer, 4);
      case 'l':
      case 'q': return scalar(Kind::Integer, 8, true);
      case 'L':
      case 'Q': return scalar(Kind::Integer, 8);
      case 'f': return scalar(Kind::Float, 4);
      case 'd': return scalar(Kind::Double, 8);
      case '*':
      case ':':
      case '#': return scalar(Kind::Integer, 8);
      case '@': return object();
      case '^': {
        // The pointee does not matter to a call; "^?" is a function pointer.
        if (!skipPointee()) return std::nullopt;
        return scalar(Kind::Integer, 8);
      }
      case '{': return structure();
      default: return std::nullopt;
    }
  }

  // What a pointer points to may be opaque ("^{CGColor=}"): only skipped.
  bool skipPointee() {
    if (atEnd()) return false;
    if (text_[at_] == '?') {
      ++at_;
      return true;
    }
    if (text_[at_] != '{') return type().has_value();
    int depth = 0;
    do {
      if (text_[at_] == '{') ++depth;
      if (text_[at_] == '}') --depth;
      ++at_;
    } while (depth > 0 && !atEnd());
    return depth == 0;
  }

  ValueType object() {
    ValueType pointer = scalar(Kind::Integer, 8);
    if (!atEnd() && text_[at_] == '?') {
      ++at_;
      pointer.isBlock = true;
      if (!atEnd() && text_[at_] == '<') at_ = std::min(text_.size(), text_.find('>', at_) + 1);
    } else if (!atEnd() && text_[at_] == '"') {
      size_t close = text_.find('"', at_ + 1);
      at_ = close == std::string::npos ? text_.size() : close + 1;
    }
    return pointer;
  }

  std::optional<ValueType> structure() {
    size_t equals = text_.find_first_of("=}", at_);
    if (equals == std::string::npos) return std::nullopt;
    at_ = equals;
    ValueType result;
    result.kind = Kind::Struct;
    if (text_[at_] == '=') ++at_;
    while (!atEnd() && text_[at_] != '}') {
      std::optional<ValueType> member = type();
      if (!member || member->kind == Kind::Void) return std::nullopt;
      result.size = (result.size + member->alignment - 1) / member->alignment * member->alignment;
      result.size += member->size;
      result.alignment = std::max(result.alignment, member->alignment);
      result.fields.push_back(*member);
      if (member->kind == Kind::Struct)
        result.members.insert(result.members.end(), member->members.begin(), member->members.end());
      else
        result.members.push_back(*member);
    }
    if (atEnd()) return std::nullopt;
    ++at_;  // '}'
    result.size = (result.size + result.alignment - 1) / result.alignment * result.alignment;
    if (result.members.empty()) return std::nullopt;  // an opaque struct cannot be passed by value
    return result;
  }

  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

bool ValueType::isFloatAggregate() const {
  if (kind != Kind::Struct || members.empty() || members.size() > 4) return false;
  for (const ValueType& member : members)
    if (member.kind != members.front().kind || !member.isFloating()) return false;
  return true;
}

std::optional<Signature> parseSignature(const std::string& encoding) {
  Reader reader(encoding);
  Signature signature;
  std::optional<ValueType> result = reader.type();
  if (!result) return std::nullopt;
  signature.result = *result;
  reader.skipOffsets();
  while (!reader.atEnd()) {
    std::optional<ValueType> argument = reader.type();
    if (!argument || argument->kind == ValueType::Kind::Void) return std::nullopt;
    signature.arguments.push_back(*argument);
    reader.skipOffsets();
  }
  return signature;
}

}  // namespace sim::guest
