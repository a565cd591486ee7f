#pragma once
// The kit's text conversions: a stored string read as a switch, a number or a
// colour. Texts are counted, not NUL-terminated, so a NUL inside one is seen and
// refused. Each returns false, and leaves its out-value alone, when the text is
// not in a form it takes.
#include <cstddef>
#include <cstdint>

namespace tskit {

// A stored value as the kit's reads see it: its kind and, for a number, what
// the platform answers when asked for it as 64 bits.
struct StoredForm {
  enum class Kind { Nothing, Boolean, Integer, Real, Text, Other };
  Kind kind = Kind::Nothing;
  bool flag = false;        // Boolean
  bool whole = false;       // Integer, Real: a whole value within int64_t
  std::int64_t number = 0;  // Integer, Real: the value, when whole
  const char* text = nullptr;  // Text: counted, not NUL-terminated
  std::size_t length = 0;
};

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

// The one rule for reading a stored value; each returns false, and leaves its
// out-value alone, where the read gives the caller's default.
//
// A switch: a boolean; a whole number (non-zero is on; one beyond 64 bits is not
// zero either); or the text of parseBool(). A number: a whole number or a real
// holding a whole value (a slider stores 35 as 35.0), within int32_t; or the
// text of parseInt(). A colour: the text of parseColour(). Other reals are
// refused: rounding 35.5 would hide a mistake, and a real where a switch
// belongs is one too.
bool switchOf(const StoredForm& stored, bool* value);
bool numberOf(const StoredForm& stored, std::int32_t* value);
bool colourOf(const StoredForm& stored, Rgba* colour);

}  // namespace tskit
