#include "tessavinkit/Conversions.hpp"

namespace tskit {
namespace {

bool equals(const char* text, std::size_t length, const char* word) {
  std::size_t i = 0;
  for (; i < length; ++i)
    if (word[i] == '\0' || word[i] != text[i]) return false;
  return word[i] == '\0';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hex digits as a component in 0..1.
bool hexComponent(const char* pair, double* component) {
  const int high = hexDigit(pair[0]);
  const int low = hexDigit(pair[1]);
  if (high < 0 || low < 0) return false;
  *component = (high * 16 + low) / 255.0;
  return true;
}

// Digits, optionally followed by '.' and digits (either side may be empty, not
// both, and the text may not end in '.'), within 0..1.
bool decimalAlpha(const char* text, std::size_t length, double* alpha) {
  if (length == 0 || text[length - 1] == '.') return false;
  double whole = 0;
  double fraction = 0;
  double scale = 1;
  std::size_t digits = 0;
  bool dot = false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (dot) return false;
      dot = true;
      continue;
    }
    if (!isDigit(c)) return false;
    ++digits;
    if (!dot) {
      whole = whole * 10 + (c - '0');
      if (whole > 1) return false;  // stops long texts early, too
    } else if (scale < 1e17) {      // further digits cannot change a double
      fraction = fraction * 10 + (c - '0');
      scale *= 10;
    }
  }
  if (digits == 0) return false;
  const double value = whole + fraction / scale;
  if (value > 1.0) return false;
  *alpha = value;
  return true;
}

}  // namespace

bool parseBool(const char* text, std::size_t length, bool* value) {
  if (equals(text, length, "YES") || equals(text, length, "true") || equals(text, length, "1")) {
    *value = true;
    return true;
  }
  if (equals(text, length, "NO") || equals(text, length, "false") || equals(text, length, "0")) {
    *value = false;
    return true;
  }
  return false;
}

bool parseInt(const char* text, std::size_t length, std::int32_t* value) {
  bool negative = false;
  std::size_t i = 0;
  if (length > 0 && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == length) return false;
  // A magnitude with an early stop, so any number of digits is safe.
  constexpr std::uint64_t limit = std::uint64_t{1} << 31;  // |INT32_MIN|
  std::uint64_t magnitude = 0;
  for (; i < length; ++i) {
    if (!isDigit(text[i])) return false;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (magnitude > limit) return false;
  }
  if (!negative && magnitude == limit) return false;
  *value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
  return true;
}

bool parseColour(const char* text, std::size_t length, Rgba* colour) {
  const bool hashed = length > 0 && text[0] == '#';
  if (hashed) {
    ++text;
    --length;
  }
  if (length < 6) return false;

  Rgba parsed;
  if (!hexComponent(text, &parsed.red) || !hexComponent(text + 2, &parsed.green) ||
      !hexComponent(text + 4, &parsed.blue))
    return false;
  const char* rest = text + 6;
  const std::size_t restLength = length - 6;

  if (restLength == 0) {
    parsed.alpha = 1.0;
  } else if (!hashed) {
    return false;  // a bare "RRGGBB" takes no alpha
  } else if (rest[0] == ':') {
    if (!decimalAlpha(rest + 1, restLength - 1, &parsed.alpha)) return false;
  } else if (restLength != 2 || !hexComponent(rest, &parsed.alpha)) {
    return false;
  }
  *colour = parsed;
  return true;
}

bool switchOf(const StoredForm& stored, bool* value) {
  switch (stored.kind) {
    case StoredForm::Kind::Boolean: *value = stored.flag; return true;
    case StoredForm::Kind::Integer: *value = !stored.whole || stored.number != 0; return true;
    case StoredForm::Kind::Text: return parseBool(stored.text, stored.length, value);
    case StoredForm::Kind::Real:
    case StoredForm::Kind::Nothing:
    case StoredForm::Kind::Other: return false;
  }
  return false;
}

bool numberOf(const StoredForm& stored, std::int32_t* value) {
  switch (stored.kind) {
    case StoredForm::Kind::Integer:
    case StoredForm::Kind::Real:
      if (!stored.whole || stored.number < INT32_MIN || stored.number > INT32_MAX) return false;
      *value = static_cast<std::int32_t>(stored.number);
      return true;
    case StoredForm::Kind::Text: return parseInt(stored.text, stored.length, value);
    case StoredForm::Kind::Boolean:
    case StoredForm::Kind::Nothing:
    case StoredForm::Kind::Other: return false;
  }
  return false;
}

bool colourOf(const StoredForm& stored, Rgba* colour) {
  return stored.kind == StoredForm::Kind::Text && parseColour(stored.text, stored.length, colour);
}

}  // namespace tskit
