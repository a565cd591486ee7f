#pragma once
#include <cstddef>

namespace objc {

// A string usable as a template argument: selector and class names are written
// once, at the call site, and each distinct one gets its own cache.
template <std::size_t N>
struct FixedString {
  char chars[N]{};
  constexpr FixedString(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
  }
  constexpr const char* c_str() const { return chars; }
};

}  // namespace objc
