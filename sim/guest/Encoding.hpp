#pragma once
// A type encoding ("v@:{CGRect={CGPoint=dd}{CGSize=dd}}") read into what a call
// across the boundary needs: each value's size, alignment and register class.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sim::guest {

struct ValueType {
  enum class Kind { Void, Integer, Float, Double, Struct };
  Kind kind = Kind::Void;
  size_t size = 0;
  size_t alignment = 1;
  bool isSigned = false;
  bool isBlock = false;  // "@?": a block object, whose invoke may need a bridge
  char code = 0;         // a scalar's letter in the encoding: '*' a C string, '@' an object, '#' a class
  // For a struct: its scalar members, flattened (nested structs add theirs),
  // which decide the registers; and its fields as declared, nested structs
  // kept whole, which decide the layout.
  std::vector<ValueType> members;
  std::vector<ValueType> fields;

  // A homogeneous floating-point aggregate: one to four floats or doubles.
  bool isFloatAggregate() const;
  bool isFloating() const { return kind == Kind::Float || kind == Kind::Double; }

  static ValueType pointer() {
    ValueType type;
    type.kind = Kind::Integer;
    type.size = 8;
    type.alignment = 8;
    return type;
  }
};

struct Signature {
  ValueType result;
  std::vector<ValueType> arguments;
};

// Reads a method's or a function's encoding (result first, then arguments; frame
// offsets and qualifiers ignored). Nothing when a part is unknown or malformed.
std::optional<Signature> parseSignature(const std::string& encoding);

}  // namespace sim::guest
