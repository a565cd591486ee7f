#pragma once
// The arguments a printf-style format consumes (NSLog's and snprintf's), in
// order: on Apple's arm64 they lie on the stack, one 8-byte slot each, and only
// the format says what they are.
#include <string>
#include <vector>

namespace sim::guest {

// A String is a C string and an Object an object, each checked before the host
// reads it; a Pointer is only printed.
enum class VariadicKind { Int, Long, Double, LongDouble, Pointer, String, Object };

std::vector<VariadicKind> variadicKinds(const std::string& format);

// What in `format` cannot be passed on safely, or empty: a positional
// conversion ("%2$s"), whose arguments the reader does not follow, or "%n",
// which writes through its argument.
std::string refusedConversion(const std::string& format);

}  // namespace sim::guest
