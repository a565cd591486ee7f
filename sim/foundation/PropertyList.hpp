#pragma once
// The objects a stored property-list value becomes, as the platform's
// preferences API hands them out: NSString for text, NSNumber for numbers (and
// its subclass __NSCFBoolean for switches), and an object of the matching class
// for data, dates, arrays and dictionaries, whose content nothing here reads.
#include <cstdint>
#include <optional>

#include "objc/runtime.hpp"

namespace sim {

// Owned by the caller.
id makeBooleanNumber(bool value);
id makeIntegerNumber(bool negative, std::uint64_t magnitude);
id makeRealNumber(double value);
// "NSData", "NSDate", "NSArray" or "NSDictionary", empty.
id makeOpaqueValue(const char* className);

// What a number holds.
struct NumberContent {
  enum class Kind { Boolean, Integer, Real };
  Kind kind = Kind::Integer;
  bool flag = false;
  bool negative = false;
  std::uint64_t magnitude = 0;
  double real = 0;
};

// The number as 64 signed bits, as the platform's CFNumberGetValue answers for
// kCFNumberSInt64Type: true when the value is whole and fits, false otherwise
// (`value` then holds the nearest the platform would give).
bool int64Value(const NumberContent& content, std::int64_t* value);

// Nothing for nil or an object that is not a number.
std::optional<NumberContent> numberContent(id object);
bool isBooleanNumber(id object);

// Registers NSNumber, __NSCFBoolean, NSData, NSDate and NSDictionary.
void registerPropertyListClasses();

}  // namespace sim
