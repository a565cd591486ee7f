/*
 * Adds eight class methods to UIColor at runtime that give the prompts their colours. Seven of
 * them read a user colour from preferences through customColour on every call. vantleFontColor
 * reloads the view settings and picks black, white or the user's font colour. Each result is kept
 * in a file-level strong reference, so the returned object stays alive after the call.
 * registerColourScheme must run before any vantle:: colour helper sends these selectors.
 */
#include "views/ColourScheme.hpp"

#include "settings/Settings.hpp"

namespace {

// The colour category's own view settings, refreshed before each font colour.
ViewSettings colourSettings;

// What each method returned last; the font colour also carries over to a call
// whose appearance is neither of the two values.
objc::Strong<UI::Color> cachedBackgroundColor;
objc::Strong<UI::Color> cachedFontColor;
objc::Strong<UI::Color> cachedIconColor;
objc::Strong<UI::Color> cachedDisableColor;
objc::Strong<UI::Color> cachedEnableColor;
objc::Strong<UI::Color> cachedBodyColor;
objc::Strong<UI::Color> cachedPinColor;
objc::Strong<UI::Color> cachedContainerColor;

namespace keys = vantle::preferences;

// Assigning to the cache releases the colour from the previous call. The returned pointer stays
// valid until the next call for the same key.
id customColour(objc::Strong<UI::Color>& cache, const keys::Key& key) {
  cache = readColour(key);
  return reinterpret_cast<id>(cache.get());
}

id vantleBackgroundColor(id, SEL) { return customColour(cachedBackgroundColor, keys::kBackgroundChroma); }
id vantleIconColor(id, SEL) { return customColour(cachedIconColor, keys::kIconChroma); }
id vantleDisableColor(id, SEL) { return customColour(cachedDisableColor, keys::kDisableChroma); }
id vantleEnableColor(id, SEL) { return customColour(cachedEnableColor, keys::kEnableChroma); }
id vantleBodyColor(id, SEL) { return customColour(cachedBodyColor, keys::kBodyChroma); }
id vantlePinColor(id, SEL) { return customColour(cachedPinColor, keys::kPinChroma); }
id vantleContainerColor(id, SEL) { return customColour(cachedContainerColor, keys::kContainerChroma); }

// The settings are loaded here at each call, unlike the other seven methods, which never look at
// them.
id vantleFontColor(id, SEL) {
  LoadViewSettings(colourSettings);
  if (appearanceIs(colourSettings, kAppearanceLight))
    cachedFontColor = UI::Color::blackColor();
  else if (appearanceIs(colourSettings, kAppearanceDark))
    cachedFontColor = UI::Color::whiteColor();
  // With the colour scheme on, the user's font colour replaces the black or white chosen above.
  if (colourSettings.colourScheme) cachedFontColor = readColour(keys::kFontChroma);
  return reinterpret_cast<id>(cachedFontColor.get());
}

// A category's methods take the place of any the class already has.
template <auto Impl>
void addClassMethod(Class meta, const char* selector) {
  // class_replaceMethod adds the method when it is absent and replaces it otherwise. The type
  // encoding is derived from the C++ function's signature.
  class_replaceMethod(meta, sel_registerName(selector), reinterpret_cast<IMP>(Impl),
                      objc::FunctionSignature<decltype(Impl)>::value());
}

}  // namespace

void registerColourScheme() {
  Class colour = UI::Color::cls();
  // If UIColor cannot be found, no method is added.
  if (colour == nullptr) return;
  // Class methods live on the metaclass, so adding to it makes these UIColor class methods.
  Class meta = object_getClass(reinterpret_cast<id>(colour));
  addClassMethod<&vantleBackgroundColor>(meta, "vantleBackgroundColor");
  addClassMethod<&vantleFontColor>(meta, "vantleFontColor");
  addClassMethod<&vantleIconColor>(meta, "vantleIconColor");
  addClassMethod<&vantleDisableColor>(meta, "vantleDisableColor");
  addClassMethod<&vantleEnableColor>(meta, "vantleEnableColor");
  addClassMethod<&vantleBodyColor>(meta, "vantleBodyColor");
  addClassMethod<&vantlePinColor>(meta, "vantlePinColor");
  addClassMethod<&vantleContainerColor>(meta, "vantleContainerColor");
}
