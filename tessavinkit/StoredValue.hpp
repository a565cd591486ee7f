#pragma once
// One value of the shared preferences store, read afresh: the identifier's values
// are synchronised first, so a change another process made (the Settings app)
// shows at this read. The value is owned here and released with it.
//
// The typed reads forgive the kind a value was stored as: a switch may be stored
// as a boolean, a whole number or the text of parseBool(); a number as a whole
// number, a real holding a whole value (35.0, as a slider stores it) or the text
// of parseInt(). Anything else, or nothing stored, gives the caller's default.
// Other reals are refused: rounding 35.5 would hide a mistake, and a real where a
// switch belongs is one too.
#include <cstdint>

#include "CoreFoundation/Base.hpp"
#include "tessavinkit/Conversions.hpp"

namespace tskit {

class StoredValue {
 public:
  StoredValue(CFStringRef key, CFStringRef identifier);
  ~StoredValue();
  StoredValue(const StoredValue&) = delete;
  StoredValue& operator=(const StoredValue&) = delete;

  bool asBool(bool fallback) const;
  std::int32_t asInt(std::int32_t fallback) const;
  // The stored string, still owned here; null for nothing or another kind.
  CFStringRef asString() const;
  // The stored text as a colour; false for nothing, another kind or another form.
  bool asColour(Rgba* colour) const;

 private:
  CFPropertyListRef value_ = nullptr;
};

// The colour a string names in a form parseColour() takes; false for anything
// else, null included.
bool colourOfText(CFStringRef text, Rgba* colour);

}  // namespace tskit
