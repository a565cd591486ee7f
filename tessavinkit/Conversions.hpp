#pragma once
// The kit's text conversions: a stored string read as a switch, a number or a
// colour. Texts are counted, not NUL-terminated, so a NUL inside one is seen and
// refused. Each returns false, and leaves its out-value alone, when the text is
// not in a form it takes.
#include <cstddef>
#include <cstdint>

namespace tskit {

// A colour with components in 0..1.
struct Rgba {
  double red = 0, green = 0, blue = 0, alpha = 0;
};

// "YES" "NO" "true" "false" "1" "0", exactly: case-sensitive, no surrounding
// spaces. "yes" or "TRUE" are refused, so a typo falls back to the default
// instead of silently meaning something.
bool parseBool(const char* text, std::size_t length, bool* value);

// An optional '+' or '-' then one or more decimal digits, within int32_t. Nothing
// else: no spaces, no hex, no fraction, no exponent.
bool parseInt(const char* text, std::size_t length, std::int32_t* value);

// Six hexadecimal digits of red, green and blue, in either case, with or without
// a leading '#': "RRGGBB", "#RRGGBB". After a '#' an alpha may follow, as two more
// hex digits ("#RRGGBBAA") or as ':' and a plain decimal within 0..1
// ("#RRGGBB:0.5", ".5", "1"; no sign or exponent). Without one, alpha is 1.
bool parseColour(const char* text, std::size_t length, Rgba* colour);

}  // namespace tskit
