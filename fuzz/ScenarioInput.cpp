#include "fuzz/ScenarioInput.hpp"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "settings/PreferenceKeys.hpp"

namespace scenario {
namespace {

// The input's bytes, read one at a time; past the end every byte is zero.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return size_ == 0; }
  unsigned next() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  unsigned next16() { return next() | (next() << 8); }
  std::string take(std::size_t count) {
    count = std::min(count, size_);
    std::string out(reinterpret_cast<const char*>(data_), count);
    data_ += count;
    size_ -= count;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

template <typename T, std::size_t N>
const T& pick(const T (&choices)[N], unsigned byte) {
  return choices[byte % N];
}

// The table's screens, and one it does not list.
const Screen kScreens[] = {{390, 844, 3}, {375, 667, 2}, {414, 736, 3}, {375, 812, 3},
                           {414, 896, 2}, {360, 780, 3}, {428, 926, 3}, {320, 700, 2}};

// A settings value, written as the property list's own kind of element.
struct Entry {
  std::string key;
  std::string element;  // "<true/>", "<integer>3</integer>", ...
};

std::string integer(long long value) { return "<integer>" + std::to_string(value) + "</integer>"; }
std::string text(std::string_view value) { return "<string>" + std::string(value) + "</string>"; }
std::string flag(bool value) { return value ? "<true/>" : "<false/>"; }

const long long kStyles[] = {0, 1, 0, 1, 2, -1, 0, 1};
const long long kStrengths[] = {0, 1, 2, 3, -1, 0, 1, 2};
// Past 100: percentages no level reaches, and one that a 32-bit read wraps.
const long long kOddPercentages[] = {-1, 101, 4294967316LL, 0, 100};
const char* const kAppearances[] = {"vantleLight", "vantleDark", "vantleLight", "vantleDark", "vantleMidnight", ""};
const char* const kColours[] = {"#FF0000", "#00FF0080", "#123456:0.5", "1A2B3C", "#GG0000", "", "#FFF", "#000000:2"};
const char* const kColourKeys[] = {"backgroundChroma", "fontChroma",    "iconChroma", "disableChroma",
                                   "enableChroma",     "bodyChroma",    "pinChroma",  "containerChroma"};

long long alertPercentageFrom(unsigned byte) {
  return byte <= 100 ? static_cast<long long>(byte) : pick(kOddPercentages, byte);
}

// Four bytes of settings: style and appearance, switches and strength, the
// alert percentage, and the colours.
std::vector<Entry> settingsFrom(Bytes& bytes, long long* alertPercentage) {
  const unsigned looks = bytes.next();
  const unsigned switches = bytes.next();
  const unsigned percentage = bytes.next();
  const unsigned colours = bytes.next();
  *alertPercentage = alertPercentageFrom(percentage);

  std::vector<Entry> entries{{"toggleVantle", flag(true)},
                             {"vantleInterfaceStyle", integer(pick(kStyles, looks))},
                             {"toggleColourScheme", flag((looks & 8) != 0)},
                             {"toggleQuickAction", flag((switches & 3) != 0)},
                             {"toggleHaptic", flag((switches & 4) == 0)},
                             {vantle::preferences::kHapticStrength.name, integer(pick(kStrengths, switches >> 3))},
                             {"alertPercentage", integer(*alertPercentage)}};
  const unsigned appearance = looks >> 4;
  if (appearance == 14) entries.push_back({"vantleInterfaceAppearance", integer(1)});  // not a text
  else if (appearance != 15) entries.push_back({"vantleInterfaceAppearance", text(pick(kAppearances, appearance))});
  if (colours != 0)
    for (unsigned i = 0; i < 8; ++i) entries.push_back({kColourKeys[i], text(pick(kColours, colours + i * 3))});
  return entries;
}

std::string xmlOf(const std::vector<Entry>& entries) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const Entry& entry : entries) xml += "<key>" + entry.key + "</key>" + entry.element + "\n";
  return xml + "</dict>\n</plist>\n";
}

std::string binaryOf(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
  if (root == nullptr) return xml;
  char* bytes = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  std::string binary = bytes != nullptr ? std::string(bytes, length) : xml;
  plist_to_bin_free(bytes);
  plist_free(root);
  return binary;
}

// Every value of the right key but of a kind the library does not expect.
std::string wrongKinds() {
  return xmlOf({{"toggleVantle", text("YES")},
                {"vantleInterfaceStyle", text("capsule")},
                {"toggleQuickAction", integer(7)},
                {vantle::preferences::kHapticStrength.name, flag(true)},
                {"alertPercentage", "<real>20.5</real>"},
                {"vantleInterfaceAppearance", "<array><string>vantleDark</string></array>"},
                {"backgroundChroma", integer(16711680)}});
}

Event eventOf(EventKind kind) {
  Event event;
  event.kind = kind;
  return event;
}

// A file a settings app writes later: good or broken.
Event rewrite(Bytes& bytes) {
  Event event = eventOf(EventKind::RewriteSettings);
  const unsigned form = bytes.next();
  long long ignored = 0;
  switch (form % 8) {
    case 0: event.preferences = xmlOf(settingsFrom(bytes, &ignored)); break;
    case 1: event.preferences = binaryOf(xmlOf(settingsFrom(bytes, &ignored))); break;
    case 2: {
      std::string whole = xmlOf(settingsFrom(bytes, &ignored));
      event.preferences = whole.substr(0, whole.size() * bytes.next() / 256);
      break;
    }
    case 3: event.preferences = bytes.take(bytes.next() % 48); break;
    case 4: break;  // an empty file
    case 5: event.removeFile = true; break;
    case 6: event.preferences = wrongKinds(); break;
    case 7: event.preferences = "<?xml version=\"1.0\"?><plist><array><true/></array></plist>"; break;
  }
  return event;
}

// Moves within and around the slide (0.3 s) and the hide (0.4 s), and far past both.
double stepFrom(unsigned byte) {
  const double fraction = static_cast<double>(byte >> 3) / 32.0;
  switch (byte % 8) {
    case 0: return 0.3 * fraction;
    case 1: return 0.3 + 0.1 * fraction;
    case 2: return 0.3;
    case 3: return 0.4;
    case 4: return 0.5;
    case 5: return 1.0 + 8.0 * fraction;
    case 6: return 0.01 * fraction;
    default: return 60.0;
  }
}

// Levels at, around and far from the alert percentage.
Hundredths levelFrom(Bytes& bytes, Hundredths current, long long alertPercentage) {
  const unsigned mode = bytes.next();
  const long long alert = std::clamp(alertPercentage, 0LL, 100LL) * 100;
  long long level = current;
  switch (mode % 4) {
    case 0: level = bytes.next16() % 10001; break;
    case 1: level = alert + bytes.next() % 100; break;                    // inside the alert percentage
    case 2: level = current + static_cast<int>(bytes.next() % 41) - 20; break;  // a small step either way
    case 3: level = alert + pick({-100LL, -1LL, 0LL, 99LL, 100LL}, bytes.next()); break;  // its edges
  }
  return static_cast<Hundredths>(std::clamp(level, 0LL, 10000LL));
}

BatteryState stateFrom(unsigned byte) { return static_cast<BatteryState>(byte % 4); }

}  // namespace

Scenario decode(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  Scenario scenario;
  Boot& boot = scenario.boot;
  const unsigned device = bytes.next();
  boot.screen = pick(kScreens, device);
  boot.lowPowerMode = (device & 8) != 0;
  boot.state = stateFrom(device >> 4);
  boot.inApp = (device >> 6) == 3;
  boot.level = static_cast<Hundredths>(bytes.next16() % 10001);
  const unsigned file = bytes.next();
  std::string xml = xmlOf(settingsFrom(bytes, &boot.alertPercentage));
  boot.switchedOn = file % 16 != 15;
  if (!boot.switchedOn) boot.preferences = xml.substr(0, xml.size() / 2);  // broken at boot: all defaults
  else boot.preferences = (file & 1) != 0 ? binaryOf(xml) : xml;

  Hundredths level = boot.level;
  while (!bytes.empty() && scenario.events.size() < kMaxEvents) {
    const unsigned tag = bytes.next();
    Event event;
    switch (tag % 16) {
      case 0:
      case 1:
        event.kind = EventKind::Level;
        event.level = level = levelFrom(bytes, level, boot.alertPercentage);
        break;
      case 2: event = eventOf(EventKind::State); event.state = stateFrom(bytes.next()); break;
      case 3: event = eventOf(EventKind::LowPowerMode); event.on = (bytes.next() & 1) != 0; break;
      case 4: event = eventOf(EventKind::TapEnable); break;
      case 5: event = eventOf(EventKind::TapDismiss); break;
      case 6: event = eventOf(EventKind::TapBatteryIcon); break;
      case 7: event = eventOf(EventKind::TapPromptBattery); break;
      case 8: event = eventOf(EventKind::TapSheetButton); break;
      case 9: event = eventOf(EventKind::Suspend); break;
      case 10: event = rewrite(bytes); break;
      case 11: event = eventOf(EventKind::LayoutPass); break;
      case 15:
        // Anywhere on the screen, its edges included.
        event = eventOf(EventKind::TapPoint);
        event.x = boot.screen.width * bytes.next() / 255.0;
        event.y = boot.screen.height * bytes.next() / 255.0;
        break;
      default: event.seconds = stepFrom(bytes.next()); break;
    }
    scenario.events.push_back(std::move(event));
  }
  return scenario;
}

}  // namespace scenario
