#include "tessavinkit/StoredValue.hpp"

#include <cstddef>

#include "CoreFoundation/Number.hpp"
#include "CoreFoundation/Preferences.hpp"
#include "CoreFoundation/String.hpp"
#include "Foundation/String.hpp"

namespace tskit {
namespace {

// No stored text is longer than the store's largest file.
constexpr CFIndex kMaxTextLength = CFIndex{1} << 20;

bool isKind(CFTypeRef value, CFTypeID kind) { return value != nullptr && CFGetTypeID(value) == kind; }

// A whole number as 64 bits, a real only when it holds a whole value (a slider
// stores 35 as 35.0); false for other reals and for numbers beyond int64_t.
bool wholeNumber(CFTypeRef value, std::int64_t* number) {
  return CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt64Type, number) != 0;
}

// The text of a string made only of ASCII characters, borrowed from the string
// (it lives as long as the string does), with its length. False for texts holding
// a NUL or other characters: no form that the conversions take has them. Any
// length the store holds is read, for the conversions take any number of digits.
bool asciiText(CFStringRef string, const char** text, std::size_t* length) {
  if (string == nullptr) return false;
  const CFIndex units = CFStringGetLength(string);
  if (units < 0 || units > kMaxTextLength) return false;
  auto* object = reinterpret_cast<NS::String*>(const_cast<CFOpaqueString*>(string));
  const char* bytes = object->utf8String();
  if (bytes == nullptr) return false;
  CFIndex count = 0;
  for (; bytes[count] != '\0'; ++count)
    if (count == units || static_cast<unsigned char>(bytes[count]) >= 0x80) return false;
  // One UTF-16 unit per ASCII byte: a shorter C text means a NUL inside.
  if (count != units) return false;
  *text = bytes;
  *length = static_cast<std::size_t>(count);
  return true;
}

}  // namespace

bool colourOfText(CFStringRef text, Rgba* colour) {
  const char* bytes = nullptr;
  std::size_t length = 0;
  return asciiText(text, &bytes, &length) && parseColour(bytes, length, colour);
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

StoredForm StoredValue::form() const {
  StoredForm stored;
  if (value_ == nullptr) return stored;
  if (isKind(value_, CFBooleanGetTypeID())) {
    stored.kind = StoredForm::Kind::Boolean;
    stored.flag = CFBooleanGetValue(static_cast<CFBooleanRef>(value_)) != 0;
  } else if (isKind(value_, CFNumberGetTypeID())) {
    const bool real = CFNumberIsFloatType(static_cast<CFNumberRef>(value_)) != 0;
    stored.kind = real ? StoredForm::Kind::Real : StoredForm::Kind::Integer;
    stored.whole = wholeNumber(value_, &stored.number);
  } else if (asciiText(asString(), &stored.text, &stored.length)) {
    stored.kind = StoredForm::Kind::Text;
  } else {
    // Another kind, or a text no conversion takes.
    stored.kind = StoredForm::Kind::Other;
  }
  return stored;
}

bool StoredValue::asBool(bool fallback) const {
  bool flag = fallback;
  return switchOf(form(), &flag) ? flag : fallback;
}

std::int32_t StoredValue::asInt(std::int32_t fallback) const {
  std::int32_t number = fallback;
  return numberOf(form(), &number) ? number : fallback;
}

bool StoredValue::asColour(Rgba* colour) const { return colourOf(form(), colour); }

}  // namespace tskit
