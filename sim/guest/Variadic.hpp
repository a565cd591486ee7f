#pragma once
// The arguments a printf-style format consumes (NSLog's and snprintf's), in
// order: on Apple's arm64 they lie on the stack, one 8-byte slot each, and only
// the format says what they are.
#include <string>
#include <vector>

namespace sim::guest {

enum class VariadicKind { Int, Long, Double, LongDouble, Pointer };

std::vector<VariadicKind> variadicKinds(const std::string& format);

}  // namespace sim::guest
