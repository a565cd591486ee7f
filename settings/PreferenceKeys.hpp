#pragma once
// The one table of the library's preference keys: each key's name, the kind of
// value the library reads it as, its default, the values it acts on and what
// any other value does, and when it is read. The settings snapshot and the
// colours read through it; the simulator's tool, its live page and the tests
// derive their key lists, typing, notes and defaults from it. The Settings pane
// (ios/preferences/Vantle.plist) is the phone's own file and is held against it
// by a test. Freestanding: nothing but plain data, so both sides include it.
#include <cstddef>
#include <cstdint>

namespace vantle::preferences {

// The preferences domain the pane writes and the library reads.
inline constexpr const char* kDomain = "com.tessavin.VantlePrefs";

enum class Kind { Switch, Number, Text, Colour };

// Read once, when the home screen starts, or each time a colour is drawn.
enum class ReadAt { Launch, EachDrawing };

struct Key {
  const char* name;
  Kind kind;
  const char* fallback;  // as stored: YES or NO, decimal digits, a text, RRGGBB
  ReadAt readAt;
  // Number: the whole range the library acts on.
  std::int32_t low = 0, high = 0;
  // Text: the values the library acts on; fallback is one of them.
  const char* const* choices = nullptr;
  std::size_t choiceCount = 0;
  const char* otherwise = nullptr;  // Number, Text: what any other value does
  const char* meaning = "";         // for people: the values and what they do
};

inline constexpr const char* kAppearances[] = {"vantleLight", "vantleDark"};

inline constexpr Key kToggleVantle{
    .name = "toggleVantle", .kind = Kind::Switch, .fallback = "NO", .readAt = ReadAt::Launch,
    .meaning = "YES turns the library on"};
inline constexpr Key kAlertPercentage{
    .name = "alertPercentage", .kind = Kind::Number, .fallback = "20", .readAt = ReadAt::Launch, .low = 0,
    .high = 100, .otherwise = "is never reached: the prompt never shows",
    .meaning = "0 to 100: the prompt shows when the battery reaches it"};
inline constexpr Key kInterfaceStyle{
    .name = "vantleInterfaceStyle", .kind = Kind::Number, .fallback = "0", .readAt = ReadAt::Launch, .low = 0,
    .high = 1, .otherwise = "shows no prompt view", .meaning = "0 banner, 1 capsule; any other shows no prompt view"};
inline constexpr Key kInterfaceAppearance{
    .name = "vantleInterfaceAppearance", .kind = Kind::Text, .fallback = kAppearances[0], .readAt = ReadAt::Launch,
    .choices = kAppearances, .choiceCount = 2, .otherwise = "the prompt takes neither look's colours",
    .meaning = "`vantleLight` or `vantleDark`; any other takes neither look's colours"};
inline constexpr Key kToggleHaptic{
    .name = "toggleHaptic", .kind = Kind::Switch, .fallback = "YES", .readAt = ReadAt::Launch,
    .meaning = "a haptic tap with each button"};
inline constexpr Key kHapticStrength{
    .name = "vantleHapticStrength", .kind = Kind::Number, .fallback = "0", .readAt = ReadAt::Launch, .low = 0,
    .high = 2, .otherwise = "plays no haptic", .meaning = "0 light, 1 medium, 2 heavy; any other plays none"};
inline constexpr Key kToggleQuickAction{
    .name = "toggleQuickAction", .kind = Kind::Switch, .fallback = "YES", .readAt = ReadAt::Launch,
    .meaning = "a tap on the battery icon opens the Low Power Mode sheet"};
inline constexpr Key kToggleColourScheme{
    .name = "toggleColourScheme", .kind = Kind::Switch, .fallback = "NO", .readAt = ReadAt::Launch,
    .meaning = "YES uses the colours below in place of the appearance's"};

// A custom colour: white unless one is stored, read each time it is drawn.
constexpr Key colourKey(const char* name, const char* meaning) {
  return Key{.name = name, .kind = Kind::Colour, .fallback = "FFFFFF", .readAt = ReadAt::EachDrawing,
             .meaning = meaning};
}
inline constexpr Key kBackgroundChroma = colourKey("backgroundChroma", "the prompt's background");
inline constexpr Key kFontChroma = colourKey("fontChroma", "the title");
inline constexpr Key kIconChroma = colourKey("iconChroma", "the button icons");
inline constexpr Key kDisableChroma = colourKey("disableChroma", "the dismiss button");
inline constexpr Key kEnableChroma = colourKey("enableChroma", "the enable button");
inline constexpr Key kBodyChroma = colourKey("bodyChroma", "the battery's body");
inline constexpr Key kPinChroma = colourKey("pinChroma", "the battery's pin");
inline constexpr Key kContainerChroma = colourKey("containerChroma", "the banner's inner container");

// Every key, in the order people see them listed.
inline constexpr const Key* kKeys[] = {
    &kToggleVantle,       &kAlertPercentage,  &kInterfaceStyle, &kInterfaceAppearance, &kToggleHaptic,
    &kHapticStrength,     &kToggleQuickAction, &kToggleColourScheme, &kBackgroundChroma, &kFontChroma,
    &kIconChroma,         &kDisableChroma,    &kEnableChroma,   &kBodyChroma,          &kPinChroma,
    &kContainerChroma,
};
inline constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

// The key named `name`, or null.
constexpr const Key* findKey(const char* name) {
  for (const Key* key : kKeys) {
    std::size_t i = 0;
    while (key->name[i] != '\0' && key->name[i] == name[i]) ++i;
    if (key->name[i] == '\0' && name[i] == '\0') return key;
  }
  return nullptr;
}

// A switch's default.
constexpr bool fallbackSwitch(const Key& key) { return key.fallback[0] == 'Y'; }

// A number's default: decimal digits, with an optional '-'.
constexpr std::int32_t fallbackNumber(const Key& key) {
  const char* digit = key.fallback;
  const bool negative = *digit == '-';
  if (negative) ++digit;
  std::int32_t value = 0;
  for (; *digit != '\0'; ++digit) value = value * 10 + (*digit - '0');
  return negative ? -value : value;
}

// Whether the library acts on `value` of a number key.
constexpr bool actsOn(const Key& key, std::int64_t value) { return value >= key.low && value <= key.high; }

static_assert(fallbackNumber(kAlertPercentage) == 20 && actsOn(kAlertPercentage, fallbackNumber(kAlertPercentage)));
static_assert(actsOn(kInterfaceStyle, fallbackNumber(kInterfaceStyle)));
static_assert(actsOn(kHapticStrength, fallbackNumber(kHapticStrength)));
static_assert(findKey("vantleHapticStrength") == &kHapticStrength && findKey("vantle") == nullptr);

}  // namespace vantle::preferences
