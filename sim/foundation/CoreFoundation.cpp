// The CoreFoundation calls that read what the preferences API hands out. A CF
// object is the Foundation object of the same kind, as on the platform.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "CoreFoundation/Number.hpp"
#include "CoreFoundation/String.hpp"
#include "objc/objc.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/foundation/PropertyList.hpp"

namespace {

// Distinct for each kind; the values mean nothing beyond that.
enum : CFTypeID { kOtherTypeID = 1, kStringTypeID = 7, kBooleanTypeID = 21, kNumberTypeID = 22 };

// A CF reference is the object pointer itself, with const cast away.
id asObject(CFTypeRef object) { return reinterpret_cast<id>(const_cast<void*>(object)); }

// The platform crashes on these; so does the simulator, saying why.
[[noreturn]] void misuse(const char* function, const char* problem) {
  std::fprintf(stderr, "sim: %s: %s\n", function, problem);
  std::abort();
}

}  // namespace

namespace sim {

// Reports whether the content fits an int64 exactly. When it does not, integers are clamped to the
// nearest limit and reals give 0.
bool int64Value(const NumberContent& content, std::int64_t* value) {
  constexpr std::uint64_t maxPositive = std::numeric_limits<std::int64_t>::max();
  bool exact = true;
  switch (content.kind) {
    case NumberContent::Kind::Boolean: *value = content.flag ? 1 : 0; break;
    case NumberContent::Kind::Integer:
      if (!content.negative) {
        exact = content.magnitude <= maxPositive;
        *value = exact ? static_cast<std::int64_t>(content.magnitude) : std::numeric_limits<std::int64_t>::max();
      } else {
        // The negative side allows a magnitude one larger. For example, 9223372036854775808 is
        // exactly INT64_MIN, and ~m+1 negates it in unsigned arithmetic, so no signed overflow
        // occurs.
        exact = content.magnitude <= maxPositive + 1;
        *value = exact ? static_cast<std::int64_t>(~content.magnitude + 1) : std::numeric_limits<std::int64_t>::min();
      }
      break;
    // A real is exact only when finite, whole and in range. 3.0 gives 3 and true, while 2.5 or NaN
    // give 0 and false, with no truncation.
    case NumberContent::Kind::Real: {
      const double real = content.real;
      exact = std::isfinite(real) && std::trunc(real) == real && real >= -9.2233720368547758e18 &&
              real < 9.2233720368547758e18;
      *value = exact ? static_cast<std::int64_t>(real) : 0;
      break;
    }
  }
  return exact;
}

}  // namespace sim

extern "C" {

// Booleans are also number content, so the boolean test must come before numberContent. Otherwise
// YES would report the number type.
CFTypeID CFGetTypeID(CFTypeRef object) {
  if (object == nullptr) misuse("CFGetTypeID", "NULL object");
  id value = asObject(object);
  if (sim::isString(value)) return kStringTypeID;
  if (sim::isBooleanNumber(value)) return kBooleanTypeID;
  if (sim::numberContent(value)) return kNumberTypeID;
  return kOtherTypeID;
}

// Unlike a message to nil, a null reference aborts.
void CFRelease(CFTypeRef object) {
  if (object == nullptr) misuse("CFRelease", "NULL object");
  objc::send<void()>(asObject(object), objc::sel<"release">());
}

CFTypeID CFBooleanGetTypeID(void) { return kBooleanTypeID; }
CFTypeID CFNumberGetTypeID(void) { return kNumberTypeID; }
CFTypeID CFStringGetTypeID(void) { return kStringTypeID; }

// Only content of Boolean kind is accepted, so an integer 1 aborts rather than reading as true.
Boolean CFBooleanGetValue(CFBooleanRef boolean) {
  auto number = sim::numberContent(asObject(boolean));
  if (!number || number->kind != sim::NumberContent::Kind::Boolean) misuse("CFBooleanGetValue", "not a boolean");
  return number->flag ? 1 : 0;
}

// Booleans and integers both report 0. Only Real content counts as float.
Boolean CFNumberIsFloatType(CFNumberRef number) {
  auto content = sim::numberContent(asObject(number));
  if (!content) misuse("CFNumberIsFloatType", "not a number");
  return content->kind == sim::NumberContent::Kind::Real ? 1 : 0;
}

// Only the 64-bit signed form, the one the kit asks for.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value) {
  // The result is written even when inexact, clamped or 0 as int64Value decides, and only the
  // return value tells the caller it was not exact. memcpy writes through the void pointer without
  // assuming its alignment.
  auto content = sim::numberContent(asObject(number));
  if (!content) misuse("CFNumberGetValue", "not a number");
  if (type != kCFNumberSInt64Type) misuse("CFNumberGetValue", "only kCFNumberSInt64Type is simulated");
  std::int64_t result = 0;
  const bool exact = sim::int64Value(*content, &result);
  std::memcpy(value, &result, sizeof result);
  return exact ? 1 : 0;
}

// The length is NSString's length message, narrowed to CFIndex. A non-string aborts.
CFIndex CFStringGetLength(CFStringRef string) {
  id text = asObject(string);
  if (!sim::isString(text)) misuse("CFStringGetLength", "not a string");
  return static_cast<CFIndex>(objc::send<unsigned long()>(text, objc::sel<"length">()));
}

}  // extern "C"
