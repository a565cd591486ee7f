// The platform's preferences API over the device's property-list files: the
// same store a settings app writes. As on the platform, a process keeps what it
// has read of an identifier until it synchronises that identifier, and only
// then sees what others wrote since.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "CoreFoundation/Preferences.hpp"
#include "objc/objc.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/foundation/PropertyList.hpp"
#include "sim/preferences/PreferenceStore.hpp"
#include "sim/process/Process.hpp"

namespace sim::preferences {
namespace {

PreferenceStore& store() {
  static auto* theStore = new PreferenceStore(Process::current().root());  // for the life of the process
  return *theStore;
}

// What this process has read, by identifier and key; nothing stored is kept too.
struct ReadValues {
  std::mutex mutex;
  std::map<std::string, std::map<std::string, std::optional<PreferenceValue>>, std::less<>> byIdentifier;
};

ReadValues& readValues() {
  static auto* values = new ReadValues;  // for the life of the process
  return *values;
}

const char* opaqueClassName(OpaqueValue::Kind kind) {
  switch (kind) {
    case OpaqueValue::Kind::Date: return "NSDate";
    case OpaqueValue::Kind::Array: return "NSArray";
    case OpaqueValue::Kind::Dictionary: return "NSDictionary";
    case OpaqueValue::Kind::Data:
    case OpaqueValue::Kind::Uid: break;
  }
  return "NSData";
}

// An owned object for a stored value.
id objectFor(const PreferenceValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return makeBooleanNumber(*flag);
  if (const auto* integer = std::get_if<PreferenceInteger>(&value))
    return makeIntegerNumber(integer->negative, integer->magnitude);
  if (const double* real = std::get_if<double>(&value)) return makeRealNumber(*real);
  if (const auto* text = std::get_if<std::string>(&value))
    return objc::send<id()>(makeString(*text), objc::sel<"retain">());
  return makeOpaqueValue(opaqueClassName(std::get<OpaqueValue>(value).kind));
}

std::string textOf(CFStringRef string) {
  return stringValue(reinterpret_cast<id>(const_cast<CFOpaqueString*>(string)));
}

}  // namespace
}  // namespace sim::preferences

extern "C" {

Boolean CFPreferencesAppSynchronize(CFStringRef applicationID) {
  auto& values = sim::preferences::readValues();
  std::lock_guard lock(values.mutex);
  const auto found = values.byIdentifier.find(sim::preferences::textOf(applicationID));
  if (found != values.byIdentifier.end()) values.byIdentifier.erase(found);
  return 1;
}

CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID) {
  const std::string identifier = sim::preferences::textOf(applicationID);
  const std::string name = sim::preferences::textOf(key);
  std::optional<sim::preferences::PreferenceValue> value;
  {
    auto& values = sim::preferences::readValues();
    std::lock_guard lock(values.mutex);
    auto& read = values.byIdentifier[identifier];
    auto known = read.find(name);
    if (known == read.end()) known = read.emplace(name, sim::preferences::store().readObject(identifier, name)).first;
    value = known->second;
  }
  return value ? sim::preferences::objectFor(*value) : nullptr;
}

}  // extern "C"

namespace sim::preferences {

// How often a preferences file has been decoded (for benchmarks and tests).
std::uint64_t preferenceLoads() { return store().loadCount(); }

}  // namespace sim::preferences
