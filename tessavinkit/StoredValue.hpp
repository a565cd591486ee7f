#pragma once
// One value of the shared preferences store, read afresh: the identifier's values
// are synchronised first, so a change another process made (the Settings app)
// shows at this read. The value is owned here and released with it.
//
// The typed reads apply the kit's one reading rule (switchOf(), numberOf() and
// colourOf() in Conversions.hpp) to the value's form; anything the rule refuses,
// or nothing stored, gives the caller's default.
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

  // What the reading rule sees of the value.
  StoredForm form() const;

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
