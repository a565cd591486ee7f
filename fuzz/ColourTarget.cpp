// The kit's text conversions: colours, booleans and integers. Every accepted text
// must give values in range, and what is accepted must be exactly the forms the
// kit documents.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/Check.hpp"
#include "sim/preferences/Conversions.hpp"

namespace {

// Accepts ASCII hex digits in either case.
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool inUnitRange(double value) { return std::isfinite(value) && value >= 0.0 && value <= 1.0; }

void checkColour(std::string_view text) {
  auto colour = sim::preferences::parseColour(text);
  if (!colour) return;
  fuzzcheck::require(inUnitRange(colour->red) && inUnitRange(colour->green) && inUnitRange(colour->blue) &&
                         inUnitRange(colour->alpha),
                     "colour components lie in 0..1");
  // Any accepted colour must carry six hex digits after an optional '#'.
  std::string_view digits = text.front() == '#' ? text.substr(1) : text;
  fuzzcheck::require(digits.size() >= 6, "a colour has six hex digits");
  for (std::size_t i = 0; i < 6; ++i) fuzzcheck::require(isHex(digits[i]), "a colour starts with six hex digits");
  std::string_view rest = digits.substr(6);
  if (text.front() != '#') fuzzcheck::require(rest.empty(), "a bare colour takes no alpha");
  if (rest.empty()) fuzzcheck::require(colour->alpha == 1.0, "no alpha means opaque");
  // After the digits, a hex alpha is exactly two hex digits; text after ':' is not checked here.
  if (!rest.empty() && rest.front() != ':')
    fuzzcheck::require(rest.size() == 2 && isHex(rest[0]) && isHex(rest[1]), "a hex alpha is two digits");
  // The same colour written back in hex reads back the same.
  auto byte = [](double component) { return static_cast<int>(std::lround(component * 255.0)); };
  // "#" plus six digits plus the terminator needs 8 bytes, and the range check above keeps each
  // byte within 0..255, so two digits apiece.
  char hex[16];
  // Each component c is written as lround(c*255); for example, 0.5 gives 128, printed as "80".
  // Alpha is left out, so only red, green and blue must read back exactly equal.
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", byte(colour->red), byte(colour->green), byte(colour->blue));
  auto again = sim::preferences::parseColour(hex);
  fuzzcheck::require(again && again->red == colour->red && again->green == colour->green && again->blue == colour->blue,
                     "a colour reads back from its own hex");
}

void checkBool(std::string_view text) {
  auto flag = sim::preferences::parseBool(text);
  if (!flag) return;
  // The comparison is case-sensitive, so "Yes" or "TRUE" being accepted would break the property.
  const bool known = text == "YES" || text == "NO" || text == "true" || text == "false" || text == "1" || text == "0";
  fuzzcheck::require(known, "only the six spellings are booleans");
  fuzzcheck::require(*flag == (text == "YES" || text == "true" || text == "1"), "a boolean means what it says");
}

void checkInt(std::string_view text) {
  auto number = sim::preferences::parseInt(text);
  if (!number) return;
  std::string_view digits = text;
  // One leading sign is stripped; a second sign would then fail the digits-only check.
  if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
  fuzzcheck::require(!digits.empty(), "an integer has digits");
  for (char c : digits) fuzzcheck::require(c >= '0' && c <= '9', "an integer is digits only");
  // Leading zeros and a plus sign do not survive the round trip: "+007" reads as 7, and to_string
  // gives "7", which must read back as 7.
  auto again = sim::preferences::parseInt(std::to_string(*number));
  fuzzcheck::require(again && *again == *number, "an integer reads back from its own text");
}

}  // namespace

// No setup is needed, because these conversions need no booted process.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

// Each input is tried as a colour, a boolean and an integer in turn; any broken property aborts
// the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkColour(text);
  checkBool(text);
  checkInt(text);
  return 0;
}
