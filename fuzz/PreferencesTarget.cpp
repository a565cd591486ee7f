// The library's settings reads with the whole preferences file as input: the
// snapshot (SettingsChanged), a view module's readings (LoadViewSettings) and
// every colour of the colour category, all through the kit as on the device.
// Each plain colour must be the one the file names, else white; and nothing the
// reads make may outlive them but the library's own caches. Seeds include lists
// near and beyond the shape limits (deep nesting, shared references), and
// scripts/fuzz allows inputs long enough to reach past them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Initializer.hpp"
#include "settings/Settings.hpp"
#include "fuzz/Check.hpp"
#include "fuzz/Device.hpp"
#include "sim/preferences/Conversions.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/uikit/Color.hpp"
#include "views/ColourScheme.hpp"

namespace {

constexpr const char* kPreferencesPath = "var/mobile/Library/Preferences/com.tessavin.VantlePrefs.plist";

// A view module's own readings live as long as the process, as in the library.
ViewSettings viewSettings;
unsigned long objectsAfterBoot = 0;

// The library's caches hold one colour per method and one appearance string;
// anything past this many objects is something left behind.
constexpr unsigned long kCachedObjects = 16;

struct PlainColour {
  UI::Color* (*read)();
  const char* key;
};

const PlainColour kPlainColours[] = {
    {&vantle::backgroundColor, "backgroundChroma"}, {&vantle::iconColor, "iconChroma"},
    {&vantle::disableColor, "disableChroma"},       {&vantle::enableColor, "enableChroma"},
    {&vantle::bodyColor, "bodyChroma"},             {&vantle::pinColor, "pinChroma"},
    {&vantle::containerColor, "containerChroma"},
};

// What the file says a colour is: a string the kit parses, else white.
sim::preferences::Rgba expectedColour(const sim::preferences::DecodedPreferences& file, const char* key) {
  const sim::preferences::Rgba white{1, 1, 1, 1};
  if (!file.entries) return white;
  auto found = file.entries->find(std::string_view(key));
  if (found == file.entries->end()) return white;
  const auto* text = std::get_if<std::string>(&found->second);
  if (text == nullptr) return white;
  return sim::preferences::parseColour(*text).value_or(white);
}

bool sameColour(UI::Color* colour, const sim::preferences::Rgba& expected) {
  auto seen = sim::colorComponents(reinterpret_cast<id>(colour));
  return seen && seen->red == expected.red && seen->green == expected.green && seen->blue == expected.blue &&
         seen->alpha == expected.alpha;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzdevice::boot();
  // Most inputs are broken files, each noted once: kept quiet and dropped per input.
  sim::diagnostics().setEchoToStderr(false);
  VantleInitialize();
  objectsAfterBoot = sim_runtime_live_objects();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzdevice::replaceFile(kPreferencesPath, data, size);
  // What the device reads: nothing from a file beyond the shape limits.
  const auto file = sim::preferences::decodePreferences(std::string_view(reinterpret_cast<const char*>(data), size));

  void* pool = objc_autoreleasePoolPush();
  SettingsChanged();
  LoadViewSettings(viewSettings);
  (void)appearanceIs(viewSettings, kAppearanceLight);
  (void)appearanceIs(viewSettings, kAppearanceDark);
  (void)vantle::fontColor();  // nil is a valid answer here
  for (const PlainColour& plain : kPlainColours)
    fuzzcheck::require(sameColour(plain.read(), expectedColour(file, plain.key)),
                       "a plain colour is the file's colour, or white");
  objc_autoreleasePoolPop(pool);

  fuzzcheck::require(sim_runtime_live_objects() <= objectsAfterBoot + kCachedObjects,
                     "reads leave nothing behind but the library's caches");
  sim::diagnostics().clear();
  return 0;
}
