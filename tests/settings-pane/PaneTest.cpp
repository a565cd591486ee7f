// The Settings pane against the library: every setting the library reads is on
// the pane with the same kind of value and the same default, and the pane lists
// nothing the library does not read. The library's reads are observed in a
// home screen where everything that reads a setting runs: the snapshot, the
// prompt built and shown with custom colours, and the battery-icon sheet.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <functional>
#include <ostream>
#include <sstream>

#include "sim/process/Diagnostics.hpp"
#include "sim/springboard/Launch.hpp"
#include "sim/springboard/StatusBar.hpp"
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/GestureRecognizer.hpp"
#include "tests/settings-pane/LibraryReads.hpp"
#include "tests/settings-pane/Pane.hpp"
#include "tests/support/Device.hpp"

namespace {

std::string paneXml() {
  std::ifstream file(std::filesystem::path(VANTLE_SOURCE_DIR) / "ios/preferences/Vantle.plist");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void callSettingsChanged() {
  void* library = dlopen(VANTLE_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  auto* settingsChanged = reinterpret_cast<void (*)()>(dlsym(library, "SettingsChanged"));
  dlclose(library);
  ASSERT_NE(settingsChanged, nullptr);
  settingsChanged();
}

// The settings under which every reading runs: on, with custom colours.
const testdevice::Preferences kEverythingRuns = {{"toggleVantle", true}, {"toggleColourScheme", true}};

// Everything the library reads in a home screen that uses every setting.
std::set<pane::Setting> libraryReads(const testdevice::Preferences& preferences = kEverythingRuns) {
  sim::Process& process = testdevice::boot(preferences);
  sim::diagnostics().setEchoToStderr(false);
  sim::battery::setState(sim::battery::State::Unplugged);
  sim::battery::setLevel(0.5f);
  testdevice::loadLibrary(process);
  pane::observeReads();
  void* pool = objc_autoreleasePoolPush();
  callSettingsChanged();
  sim::launchApplication();
  sim::battery::setLevel(0.2f);  // the prompt shows at the default percentage
  sim::uikit::tapView(sim::statusBar::batteryView());
  objc_autoreleasePoolPop(pool);
  return pane::observed();
}

TEST(SettingsPane, ListsEveryKeyTheLibraryReadsWithItsKindAndDefault) {
  std::set<pane::Setting> library = libraryReads();
  ASSERT_FALSE(library.empty());
  pane::Plist root = pane::load(paneXml());
  pane::Reading reading = pane::read(root.get());
  EXPECT_TRUE(reading.problems.empty()) << ::testing::PrintToString(reading.problems);
  std::vector<std::string> differences = pane::differences(reading.settings, library);
  EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
}

TEST(SettingsPane, SaysWhenChangesTakeEffect) {
  pane::Plist root = pane::load(paneXml());
  pane::Reading reading = pane::read(root.get());
  bool said = false;
  for (const std::string& footer : reading.footers)
    said |= footer.find("colours") != std::string::npos && footer.find("home screen restarts") != std::string::npos;
  EXPECT_TRUE(said) << ::testing::PrintToString(reading.footers);
}

// --- What the pane stores reaches the library as the value a person chose. ---

// One setting changed through the pane: what the Settings app stores for it,
// and what the library's read should then give.
struct Change {
  std::string key;
  testdevice::Value stored;
  std::string expected;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.key << " = " << change.expected; }

// For each setting on the pane, a value other than its default, of the kind
// its cell stores: a switch a boolean, a choice the value it lists, the number
// field its digits as text, a colour field its text.
std::vector<Change> changesOnThePane() {
  std::vector<Change> changes;
  pane::Plist root = pane::load(paneXml());
  plist_t items = plist_dict_get_item(root.get(), "items");
  for (uint32_t i = 0; items != nullptr && i < plist_array_get_size(items); ++i) {
    plist_t item = plist_array_get_item(items, i);
    std::string key = pane::text(plist_dict_get_item(item, "key"));
    std::string cell = pane::text(plist_dict_get_item(item, "cell"));
    plist_t fallback = plist_dict_get_item(item, "default");
    if (key.empty()) continue;
    if (cell == "PSSwitchCell") {
      bool changed = pane::valueText(fallback, "bool") != "YES";
      changes.push_back({key, changed, changed ? "YES" : "NO"});
    } else if (cell == "PSSegmentCell") {
      plist_t values = plist_dict_get_item(item, "validValues");
      std::string kind = pane::choiceKind(values);
      for (uint32_t v = 0; v < plist_array_get_size(values); ++v) {
        plist_t value = plist_array_get_item(values, v);
        std::string written = pane::valueText(value, kind);
        if (written == pane::valueText(fallback, kind)) continue;
        if (kind == "int") changes.push_back({key, std::stoll(written), written});
        else changes.push_back({key, written, written});
      }
    } else if (cell == "PSEditTextCell" && pane::text(plist_dict_get_item(item, "keyboard")) == "numbers") {
      changes.push_back({key, std::string("35"), "35"});
    } else if (cell == "PSSliderCell") {
      // A slider stores a real; one holding a whole value is read as that number.
      changes.push_back({key, 35.0, "35"});
    } else if (cell == "PSEditTextCell") {
      changes.push_back({key, std::string("#00FF7F"), "00FF7F"});
    }
  }
  return changes;
}

class StoredByThePane : public ::testing::TestWithParam<Change> {};

TEST_P(StoredByThePane, ReachesTheLibrary) {
  const Change& change = GetParam();
  testdevice::Preferences preferences;
  for (const auto& setting : kEverythingRuns)
    if (setting.first != change.key) preferences.push_back(setting);
  preferences.push_back({change.key, change.stored});
  libraryReads(preferences);
  ASSERT_TRUE(pane::answers().contains(change.key)) << "the library never read " << change.key;
  EXPECT_EQ(pane::answers()[change.key], change.expected);
}

INSTANTIATE_TEST_SUITE_P(Pane, StoredByThePane, ::testing::ValuesIn(changesOnThePane()), [](const auto& param) {
  std::string name = param.param.key + "_" + param.param.expected;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// Each runs in a process of its own: a process boots once.
class StoredRealOffTheSteps : public ::testing::TestWithParam<double> {};

TEST_P(StoredRealOffTheSteps, GivesTheDefault) {
  testdevice::Preferences preferences = kEverythingRuns;
  preferences.push_back({"alertPercentage", GetParam()});
  libraryReads(preferences);
  ASSERT_TRUE(pane::answers().contains("alertPercentage"));
  EXPECT_EQ(pane::answers()["alertPercentage"], "20");
}

INSTANTIATE_TEST_SUITE_P(AlertPercentage, StoredRealOffTheSteps, ::testing::Values(35.5, -0.25, 1e300, 3e9));

// --- The comparison catches each kind of mistake a pane can make. ---

plist_t itemWithKey(plist_t root, const std::string& key) {
  plist_t items = plist_dict_get_item(root, "items");
  for (uint32_t i = 0; i < plist_array_get_size(items); ++i) {
    plist_t item = plist_array_get_item(items, i);
    if (pane::text(plist_dict_get_item(item, "key")) == key) return item;
  }
  return nullptr;
}

struct Mistake {
  const char* name;
  std::function<void(plist_t root)> make;
};

class PaneMistake : public ::testing::TestWithParam<Mistake> {};

TEST_P(PaneMistake, IsReported) {
  std::set<pane::Setting> library = libraryReads();
  pane::Plist root = pane::load(paneXml());
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(pane::differences(pane::read(root.get()).settings, library).empty()) << "the pane as shipped matches";
  GetParam().make(root.get());
  pane::Reading reading = pane::read(root.get());
  EXPECT_FALSE(reading.problems.empty() && pane::differences(reading.settings, library).empty());
}

void set(plist_t root, const std::string& key, const char* field, plist_t value) {
  plist_t item = itemWithKey(root, key);
  ASSERT_NE(item, nullptr) << key;
  plist_dict_set_item(item, field, value);
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, PaneMistake,
    ::testing::Values(
        Mistake{"KeyMissing",
                [](plist_t root) {
                  plist_t item = itemWithKey(root, "alertPercentage");
                  plist_array_remove_item(plist_dict_get_item(root, "items"), plist_array_get_item_index(item));
                }},
        Mistake{"KeyTheLibraryDoesNotRead",
                [](plist_t root) {
                  plist_t extra = plist_copy(itemWithKey(root, "toggleHaptic"));
                  plist_dict_set_item(extra, "key", plist_new_string("toggleSound"));
                  plist_array_append_item(plist_dict_get_item(root, "items"), extra);
                }},
        Mistake{"SwitchDefaultFlipped",
                [](plist_t root) { set(root, "toggleHaptic", "default", plist_new_bool(0)); }},
        Mistake{"ColourDefaultDiffers",
                [](plist_t root) { set(root, "pinChroma", "default", plist_new_string("000000")); }},
        Mistake{"NumberStoredAsText",
                [](plist_t root) {
                  plist_t values = plist_new_array();
                  for (const char* v : {"0", "1", "2"}) plist_array_append_item(values, plist_new_string(v));
                  set(root, "vantleHapticStrength", "validValues", values);
                  set(root, "vantleHapticStrength", "default", plist_new_string("0"));
                }},
        Mistake{"ChoiceDefaultNotAChoice",
                [](plist_t root) {
                  set(root, "vantleInterfaceAppearance", "default", plist_new_string("vantleDim"));
                }},
        Mistake{"SliderDefaultNotWhole",
                [](plist_t root) { set(root, "alertPercentage", "default", plist_new_real(20.5)); }},
        Mistake{"SliderDefaultAsText",
                [](plist_t root) { set(root, "alertPercentage", "default", plist_new_string("20")); }},
        Mistake{"SliderNotStepped",
                [](plist_t root) { set(root, "alertPercentage", "isSegmented", plist_new_bool(0)); }},
        Mistake{"SliderStepsNotWhole",
                [](plist_t root) { set(root, "alertPercentage", "segmentCount", plist_new_uint(40)); }},
        Mistake{"SliderValueHidden",
                [](plist_t root) { set(root, "alertPercentage", "showValue", plist_new_bool(0)); }},
        Mistake{"SliderWithoutRange",
                [](plist_t root) {
                  plist_dict_remove_item(itemWithKey(root, "alertPercentage"), "max");
                }},
        Mistake{"NumberAsTextField",
                [](plist_t root) { set(root, "alertPercentage", "cell", plist_new_string("PSEditTextCell")); }},
        Mistake{"ColourAsASwitch",
                [](plist_t root) { set(root, "bodyChroma", "cell", plist_new_string("PSSwitchCell")); }},
        Mistake{"OtherDomain",
                [](plist_t root) {
                  set(root, "toggleVantle", "defaults", plist_new_string("com.tessavin.Vantle"));
                }}),
    [](const auto& param) { return param.param.name; });

}  // namespace
