#include "tessavinkit/StoredValue.hpp"

#include <cstddef>

#include "CoreFoundation/Number.hpp"
#include "CoreFoundation/Preferences.hpp"
#include "CoreFoundation/String.hpp"

namespace tskit {
namespace {

// Longer than any switch, number or colour text.
constexpr std::size_t kTextCapacity = 64;

bool isKind(CFTypeRef value, CFTypeID kind) { return value != nullptr && CFGetTypeID(value) == kind; }

// A whole number as 64 bits, a real only when it holds a whole value (a slider
// stores 35 as 35.0); false for other reals and for numbers beyond int64_t.
bool wholeNumber(CFTypeRef value, std::int64_t* number) {
  return CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt64Type, number) != 0;
}

// The text of a short string made only of ASCII characters, into `buffer` with its
// length. False for longer texts and for texts holding a NUL or other characters:
// no form that the conversions take has them.
bool shortAsciiText(CFStringRef string, char* buffer, std::size_t size, std::size_t* length) {
  if (string == nullptr || size == 0) return false;
  if (!CFStringGetCString(string, buffer, static_cast<CFIndex>(size), kCFStringEncodingUTF8)) return false;
  std::size_t bytes = 0;
  while (buffer[bytes] != '\0') {
    if (static_cast<unsigned char>(buffer[bytes]) >= 0x80) return false;
    ++bytes;
  }
  // One UTF-16 unit per ASCII byte: a shorter C text means a NUL inside.
  if (static_cast<CFIndex>(bytes) != CFStringGetLength(string)) return false;
  *length = bytes;
  return true;
}

}  // namespace

bool colourOfText(CFStringRef text, Rgba* colour) {
  char bytes[kTextCapacity];
  std::size_t length = 0;
  return shortAsciiText(text, bytes, sizeof bytes, &length) && parseColour(bytes, length, colour);
}

StoredValue::StoredValue(CFStringRef key, CFStringRef identifier) {
  if (key == nullptr || identifier == nullptr) return;
  CFPreferencesAppSynchronize(identifier);
  value_ = CFPreferencesCopyAppValue(key, identifier);
}

StoredValue::~StoredValue() {
  if (value_ != nullptr) CFRelease(value_);
}

CFStringRef StoredValue::asString() const {
  return isKind(value_, CFStringGetTypeID()) ? static_cast<CFStringRef>(value_) : nullptr;
}

bool StoredValue::asBool(bool fallback) const {
  if (isKind(value_, CFBooleanGetTypeID())) return CFBooleanGetValue(static_cast<CFBooleanRef>(value_)) != 0;
  if (isKind(value_, CFNumberGetTypeID())) {
    if (CFNumberIsFloatType(static_cast<CFNumberRef>(value_))) return fallback;
    std::int64_t number = 0;
    // A whole number too large for 64 bits is not zero either.
    return !wholeNumber(value_, &number) || number != 0;
  }
  char text[kTextCapacity];
  std::size_t length = 0;
  bool flag = fallback;
  if (shortAsciiText(asString(), text, sizeof text, &length) && parseBool(text, length, &flag)) return flag;
  return fallback;
}

std::int32_t StoredValue::asInt(std::int32_t fallback) const {
  if (isKind(value_, CFNumberGetTypeID())) {
    std::int64_t number = 0;
    if (!wholeNumber(value_, &number) || number < INT32_MIN || number > INT32_MAX) return fallback;
    return static_cast<std::int32_t>(number);
  }
  char text[kTextCapacity];
  std::size_t length = 0;
  std::int32_t number = fallback;
  if (shortAsciiText(asString(), text, sizeof text, &length) && parseInt(text, length, &number)) return number;
  return fallback;
}

bool StoredValue::asColour(Rgba* colour) const { return colourOfText(asString(), colour); }

}  // namespace tskit
