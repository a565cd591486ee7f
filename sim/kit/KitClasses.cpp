// The maker's kit as the library sees it: TSPrefsManager reads the device's
// preference files through the preference store, TSUtilities records haptic taps.
#include <memory>
#include <string>

#include "objc/objc.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/kit/PreferenceStore.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/Process.hpp"

namespace sim::kit {
namespace {

PreferenceStore& store() {
  static auto* theStore = new PreferenceStore(Process::current().root());  // for the life of the process
  return *theStore;
}

id sharedPrefsManager = nullptr;
id sharedUtilities = nullptr;

id prefsSharedInstance(id cls, SEL) {
  if (sharedPrefsManager == nullptr) sharedPrefsManager = objc::send<id()>(cls, objc::sel<"new">());
  return sharedPrefsManager;
}

bool boolForKey(id, SEL, id key, bool fallback, id identifier) {
  return store().readBool(stringValue(identifier), stringValue(key), fallback);
}

int intForKey(id, SEL, id key, int fallback, id identifier) {
  return store().readInt(stringValue(identifier), stringValue(key), fallback);
}

// Strings come back as strings; other kinds, which the library never stores
// under a key it reads as an object, give the default.
id objectForKey(id, SEL, id key, id fallback, id identifier) {
  std::optional<std::string> text = store().readString(stringValue(identifier), stringValue(key));
  return text ? makeString(*text) : fallback;
}

id colourForKey(id, SEL, id key, id defaultText, id identifier) {
  Rgba c = store().readColour(stringValue(identifier), stringValue(key), stringValue(defaultText));
  return objc::send<id(double, double, double, double)>(objc::cls<"UIColor">(),
                                                        objc::sel<"colorWithRed:green:blue:alpha:">(), c.r, c.g, c.b,
                                                        c.a);
}

id utilitiesSharedInstance(id cls, SEL) {
  if (sharedUtilities == nullptr) sharedUtilities = objc::send<id()>(cls, objc::sel<"new">());
  return sharedUtilities;
}

void haptic(id, SEL, long strength) { Process::current().record("haptic", std::to_string(strength)); }

void registerKit() {
  objc::ClassBuilder prefs("TSPrefsManager", objc::cls<"NSObject">());
  prefs.classMethod<&prefsSharedInstance>("sharedInstance")
      .method<&boolForKey>("boolForKey:defaultValue:ID:")
      .method<&intForKey>("intForKey:defaultValue:ID:")
      .method<&objectForKey>("objectForKey:defaultValue:ID:")
      .method<&colourForKey>("colourForKey:defaultColour:ID:");
  prefs.registerClass();

  objc::ClassBuilder utilities("TSUtilities", objc::cls<"NSObject">());
  utilities.classMethod<&utilitiesSharedInstance>("sharedInstance").method<&haptic>("haptic:");
  utilities.registerClass();
}

PlatformModule kitModule("TessavinKit", 20, &registerKit, Availability::Everywhere);

}  // namespace

// How often a preferences file has been decoded (for benchmarks and tests).
std::uint64_t preferenceLoads() { return store().loadCount(); }

}  // namespace sim::kit
