#include "tessavinkit/PrefsManager.hpp"

#include "UIKit/Color.hpp"
#include "objc/objc.hpp"
#include "tessavinkit/StoredValue.hpp"

namespace {

// Owned by the class for the life of the process.
id sharedManager = nullptr;

CFStringRef asCFString(id string) { return reinterpret_cast<CFStringRef>(string); }

id sharedInstance(id cls, SEL) {
  if (sharedManager == nullptr) sharedManager = objc::send<id()>(cls, objc::sel<"new">());
  return sharedManager;
}

bool boolForKey(id, SEL, id key, bool fallback, id identifier) {
  return tskit::StoredValue(asCFString(key), asCFString(identifier)).asBool(fallback);
}

int intForKey(id, SEL, id key, int fallback, id identifier) {
  return tskit::StoredValue(asCFString(key), asCFString(identifier)).asInt(fallback);
}

// A stored string, which is what every caller reads this way; any other kind
// gives the default, so a caller comparing texts never meets a number.
id objectForKey(id, SEL, id key, id fallback, id identifier) {
  tskit::StoredValue value(asCFString(key), asCFString(identifier));
  id text = reinterpret_cast<id>(const_cast<CFOpaqueString*>(value.asString()));
  if (text == nullptr) return fallback;
  // Outlives the stored value's release: retained, then handed out borrowed.
  objc::send<id()>(text, objc::sel<"retain">());
  return objc::send<id()>(text, objc::sel<"autorelease">());
}

// The stored colour; else the colour the default text names; else white, the
// default's own colour.
id colourForKey(id, SEL, id key, id defaultText, id identifier) {
  tskit::Rgba colour{1, 1, 1, 1};
  if (!tskit::StoredValue(asCFString(key), asCFString(identifier)).asColour(&colour)) {
    tskit::Rgba named;
    if (tskit::colourOfText(asCFString(defaultText), &named)) colour = named;
  }
  UI::Color* made = UI::Color::colorWithRedGreenBlueAlpha(colour.red, colour.green, colour.blue, colour.alpha);
  return reinterpret_cast<id>(made);
}

}  // namespace

void registerPrefsManager() {
  objc::ClassBuilder manager("TSPrefsManager", objc::cls<"NSObject">());
  manager.classMethod<&sharedInstance>("sharedInstance")
      .method<&boolForKey>("boolForKey:defaultValue:ID:")
      .method<&intForKey>("intForKey:defaultValue:ID:")
      .method<&objectForKey>("objectForKey:defaultValue:ID:")
      .method<&colourForKey>("colourForKey:defaultColour:ID:");
  manager.registerClass();
}
