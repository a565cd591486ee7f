// The kit's classes, loaded as the library's loader loads them, reading the
// device's shared preferences store: what each stored kind gives each read, a
// change seen at the next read, and the haptic strengths.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/DeviceRoot.hpp"
#include "objc/objc.hpp"
#include "sim/preferences/Conversions.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/uikit/Color.hpp"
#include "tessavinkit/Conversions.hpp"
#include "tests/support/Device.hpp"

namespace {

constexpr const char* kIdentifier = "com.tessavin.VantlePrefs";

// The kit, fetched as the library fetches it: afresh before every use.
id prefs() { return objc::send<id()>(objc::cls<"TSPrefsManager">(), objc::sel<"sharedInstance">()); }

bool readBool(const char* key, bool fallback) {
  return objc::send<bool(id, bool, id)>(prefs(), objc::sel<"boolForKey:defaultValue:ID:">(), sim::makeString(key),
                                        fallback, sim::makeString(kIdentifier));
}

int readInt(const char* key, int fallback) {
  return objc::send<int(id, int, id)>(prefs(), objc::sel<"intForKey:defaultValue:ID:">(), sim::makeString(key),
                                      fallback, sim::makeString(kIdentifier));
}

id readObject(const char* key, id fallback) {
  return objc::send<id(id, id, id)>(prefs(), objc::sel<"objectForKey:defaultValue:ID:">(), sim::makeString(key),
                                    fallback, sim::makeString(kIdentifier));
}

sim::Rgba readColour(const char* key, const char* defaultText) {
  id colour = objc::send<id(id, id, id)>(prefs(), objc::sel<"colourForKey:defaultColour:ID:">(), sim::makeString(key),
                                         sim::makeString(defaultText), sim::makeString(kIdentifier));
  return sim::colorComponents(colour).value_or(sim::Rgba{-1, -1, -1, -1});
}

constexpr double byte(int value) { return value / 255.0; }

// One stored value and what each read makes of it; nullopt means "the default
// passed with the read". Both defaults of a switch are tried, and an unlikely
// number, so that a default is never mistaken for a value.
struct ReadCase {
  const char* stored;  // XML of the value; nullptr for nothing stored
  std::optional<bool> asBool;
  std::optional<std::int32_t> asInt;
  std::optional<std::string> asObject;  // a stored string comes back as itself
  std::optional<sim::Rgba> asColour;
};

const sim::Rgba kDefaultGreen{0, 1, 0, 1};  // what the default text "#00FF00" names

const ReadCase kCases[] = {
    {nullptr, {}, {}, {}, {}},
    {"<true/>", true, {}, {}, {}},
    {"<false/>", false, {}, {}, {}},
    {"<integer>0</integer>", false, 0, {}, {}},
    {"<integer>5</integer>", true, 5, {}, {}},
    {"<integer>-1</integer>", true, -1, {}, {}},
    {"<integer>2147483647</integer>", true, 2147483647, {}, {}},
    {"<integer>-2147483648</integer>", true, INT32_MIN, {}, {}},
    {"<integer>2147483648</integer>", true, {}, {}, {}},
    {"<integer>-2147483649</integer>", true, {}, {}, {}},
    // The same 64 bits as -1: must not pass for it.
    {"<integer>18446744073709551615</integer>", true, {}, {}, {}},
    // A real holding a whole value is a number (a slider stores one); not a switch.
    {"<real>1.0</real>", {}, 1, {}, {}},
    {"<real>0.0</real>", {}, 0, {}, {}},
    {"<real>35.0</real>", {}, 35, {}, {}},
    {"<real>-20</real>", {}, -20, {}, {}},
    {"<real>35.5</real>", {}, {}, {}, {}},
    {"<real>2147483648.0</real>", {}, {}, {}, {}},
    {"<real>1e300</real>", {}, {}, {}, {}},
    {"<string>YES</string>", true, {}, "YES", {}},
    {"<string>NO</string>", false, {}, "NO", {}},
    {"<string>true</string>", true, {}, "true", {}},
    {"<string>false</string>", false, {}, "false", {}},
    {"<string>1</string>", true, 1, "1", {}},
    {"<string>0</string>", false, 0, "0", {}},
    {"<string>yes</string>", {}, {}, "yes", {}},
    {"<string>-12</string>", {}, -12, "-12", {}},
    {"<string>+12</string>", {}, 12, "+12", {}},
    {"<string>12abc</string>", {}, {}, "12abc", {}},
    {"<string>99999999999</string>", {}, {}, "99999999999", {}},
    {"<string></string>", {}, {}, "", {}},
    {"<string>vantleDark</string>", {}, {}, "vantleDark", {}},
    {"<string>FF0000</string>", {}, {}, "FF0000", sim::Rgba{1, 0, 0, 1}},
    {"<string>#1e1b4b</string>", {}, {}, "#1e1b4b", sim::Rgba{byte(0x1e), byte(0x1b), byte(0x4b), 1}},
    {"<string>#0000FF80</string>", {}, {}, "#0000FF80", sim::Rgba{0, 0, 1, byte(0x80)}},
    {"<string>#0000FF:0.25</string>", {}, {}, "#0000FF:0.25", sim::Rgba{0, 0, 1, 0.25}},
    {"<string>#FF00</string>", {}, {}, "#FF00", {}},
    {"<string>GG0000</string>", {}, {}, "GG0000", {}},
    {"<string>#FF0000:2</string>", {}, {}, "#FF0000:2", {}},
    {"<string> FF0000</string>", {}, {}, " FF0000", {}},
    {"<string>Ünïcode</string>", {}, {}, "Ünïcode", {}},
    {"<integer>16711680</integer>", true, 16711680, {}, {}},
    {"<dict><key>v</key><true/></dict>", {}, {}, {}, {}},
    {"<array><integer>1</integer></array>", {}, {}, {}, {}},
    {"<data>AQI=</data>", {}, {}, {}, {}},
    {"<date>2020-01-01T00:00:00Z</date>", {}, {}, {}, {}},
};

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::diagnostics().setEchoToStderr(false);
    process_ = &sim::Process::boot(sim::ProcessConfig{});
    testdevice::loadKit(*process_);
    pool_ = objc_autoreleasePoolPush();
  }
  void TearDown() override { objc_autoreleasePoolPop(pool_); }

  std::filesystem::path file() const { return testdevice::preferencesFile(process_->root()); }

  sim::Process* process_ = nullptr;

 private:
  void* pool_ = nullptr;
};

TEST_F(KitTest, EachStoredKindGivesEachReadItsValueOrTheDefault) {
  std::string body;
  for (std::size_t i = 0; i < std::size(kCases); ++i)
    if (kCases[i].stored != nullptr) body += "<key>k" + std::to_string(i) + "</key>" + kCases[i].stored;
  kittest::DeviceRoot::writeAt(file(), kittest::xmlDocument(body));

  id fallback = sim::makeString("fallback");
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const ReadCase& c = kCases[i];
    const std::string key = "k" + std::to_string(i);
    const char* stored = c.stored != nullptr ? c.stored : "(nothing)";
    EXPECT_EQ(readBool(key.c_str(), false), c.asBool.value_or(false)) << stored;
    EXPECT_EQ(readBool(key.c_str(), true), c.asBool.value_or(true)) << stored;
    EXPECT_EQ(readInt(key.c_str(), -77), c.asInt.value_or(-77)) << stored;
    id object = readObject(key.c_str(), fallback);
    EXPECT_EQ(sim::stringValue(object), c.asObject.value_or("fallback")) << stored;
    if (!c.asObject) {
      EXPECT_EQ(object, fallback) << stored;
    }
    EXPECT_EQ(readColour(key.c_str(), "#00FF00"), c.asColour.value_or(kDefaultGreen)) << stored;
  }
}

// The simulator's tools read a stored value by the kit's own rule, over what
// the store decoded: for every stored kind they give what the kit's reads give.
TEST_F(KitTest, TheRuleTheToolsUseGivesWhatTheKitReads) {
  std::string body;
  for (std::size_t i = 0; i < std::size(kCases); ++i)
    if (kCases[i].stored != nullptr) body += "<key>k" + std::to_string(i) + "</key>" + kCases[i].stored;
  const std::string document = kittest::xmlDocument(body);
  kittest::DeviceRoot::writeAt(file(), document);
  const sim::preferences::DecodedPreferences decoded = sim::preferences::decodePreferences(document);
  ASSERT_TRUE(decoded.entries.has_value()) << decoded.problem;

  for (const auto& [key, value] : *decoded.entries) {
    const tskit::StoredForm stored = sim::preferences::storedFormOf(value);
    bool flag = false;
    std::int32_t number = 0;
    tskit::Rgba colour;
    const bool isSwitch = tskit::switchOf(stored, &flag);
    const bool isNumber = tskit::numberOf(stored, &number);
    const bool isColour = tskit::colourOf(stored, &colour);
    SCOPED_TRACE(key);
    EXPECT_EQ(readBool(key.c_str(), false), isSwitch && flag);
    EXPECT_EQ(readBool(key.c_str(), true), !isSwitch || flag);
    EXPECT_EQ(readInt(key.c_str(), -77), isNumber ? number : -77);
    const sim::Rgba expected = isColour ? sim::Rgba{colour.red, colour.green, colour.blue, colour.alpha} : kDefaultGreen;
    EXPECT_EQ(readColour(key.c_str(), "#00FF00"), expected);
  }
}

// A colour that is neither stored nor named by its default text is white.
TEST_F(KitTest, ColourDefaultsAreTextsAndWhiteWhenMalformed) {
  kittest::DeviceRoot::writeAt(file(), kittest::xmlDocument("<key>tint</key><string>red</string>"));
  const sim::Rgba white{1, 1, 1, 1};
  EXPECT_EQ(readColour("tint", "FFFFFF"), white);
  EXPECT_EQ(readColour("tint", "1C1C1E"), (sim::Rgba{byte(0x1c), byte(0x1c), byte(0x1e), 1}));
  EXPECT_EQ(readColour("missing", "#000000"), (sim::Rgba{0, 0, 0, 1}));
  EXPECT_EQ(readColour("missing", "green"), white);
  EXPECT_EQ(readColour("missing", ""), white);
}

// The conversions take any number of digits; so does the kit, whatever a text's
// length up to what the store holds. Each read agrees with the conversion the
// command's notes use, and nothing here is the default.
TEST_F(KitTest, LongTextsAreReadAsTheConversionsReadThem) {
  const std::string zeros72 = std::string(70, '0') + "22";
  const std::string zerosFar = std::string(300000, '0') + "7";
  const std::string alpha = "#FF0000:0.5" + std::string(1000, '0');
  const std::string yesWithTail = "YES" + std::string(100, ' ');
  kittest::DeviceRoot::writeAt(file(), kittest::xmlDocument("<key>short</key><string>" + zeros72 +
                                                            "</string><key>far</key><string>" + zerosFar +
                                                            "</string><key>tint</key><string>" + alpha +
                                                            "</string><key>flag</key><string>" + yesWithTail +
                                                            "</string>"));
  EXPECT_EQ(readInt("short", 20), 22);
  EXPECT_EQ(readInt("short", 20), sim::preferences::parseInt(zeros72));
  EXPECT_EQ(readInt("far", 20), 7);
  EXPECT_EQ(readInt("far", 20), sim::preferences::parseInt(zerosFar));
  EXPECT_EQ(readColour("tint", "#00FF00"), (sim::Rgba{1, 0, 0, 0.5}));
  ASSERT_TRUE(sim::preferences::parseColour(alpha).has_value());
  EXPECT_EQ(sim::preferences::parseColour(alpha)->alpha, 0.5);
  // A long text the conversions refuse is still refused.
  EXPECT_FALSE(sim::preferences::parseBool(yesWithTail).has_value());
  EXPECT_FALSE(readBool("flag", false));
  EXPECT_TRUE(readBool("flag", true));
}

// Another process (the Settings app) writes while the home screen runs: every
// read after a write sees it, whichever way the file was written.
TEST_F(KitTest, AChangeInTheStoreIsSeenAtTheNextRead) {
  EXPECT_EQ(readInt("alertPercentage", 20), 20) << "no file yet";
  const struct {
    const char* body;
    bool replace;  // a new file renamed into place, or rewritten in place
    int expected;
  } steps[] = {
      {"<key>alertPercentage</key><integer>35</integer>", true, 35},
      {"<key>alertPercentage</key><integer>7</integer>", false, 7},
      {"<key>alertPercentage</key><string>12</string>", true, 12},
      {"<key>other</key><true/>", true, 20},
      {"<key>alertPercentage</key><integer>99</integer>", false, 99},
  };
  for (const auto& step : steps) {
    if (step.replace) {
      std::filesystem::path fresh = file();
      fresh += ".new";
      kittest::DeviceRoot::writeAt(fresh, kittest::xmlDocument(step.body));
      std::filesystem::rename(fresh, file());
    } else {
      kittest::DeviceRoot::writeAt(file(), kittest::xmlDocument(step.body));
    }
    EXPECT_EQ(readInt("alertPercentage", 20), step.expected) << step.body;
    EXPECT_EQ(readInt("alertPercentage", 20), step.expected) << step.body << ", read again";
  }
  std::filesystem::remove(file());
  EXPECT_EQ(readInt("alertPercentage", 20), 20) << "file removed";
}

TEST_F(KitTest, EachHapticStrengthGivesItsImpactStyleAndNoOtherTaps) {
  const struct {
    long strength;
    std::vector<std::string> taps;
  } cases[] = {
      {0, {"0"}}, {1, {"1"}}, {2, {"2"}}, {-1, {}}, {3, {}}, {4, {}}, {1L << 40, {}}, {-(1L << 40), {}},
  };
  for (const auto& c : cases) {
    process_->events().clear();
    id utilities = objc::send<id()>(objc::cls<"TSUtilities">(), objc::sel<"sharedInstance">());
    objc::send<void(long)>(utilities, objc::sel<"haptic:">(), c.strength);
    std::vector<std::string> taps;
    for (const sim::Event& event : process_->events().all())
      if (event.kind == "haptic") taps.push_back(event.detail);
    EXPECT_EQ(taps, c.taps) << "strength " << c.strength;
  }
}

TEST_F(KitTest, SharedInstancesAreOneObjectEach) {
  EXPECT_NE(prefs(), nullptr);
  EXPECT_EQ(prefs(), prefs());
  id utilities = objc::send<id()>(objc::cls<"TSUtilities">(), objc::sel<"sharedInstance">());
  EXPECT_NE(utilities, nullptr);
  EXPECT_EQ(utilities, objc::send<id()>(objc::cls<"TSUtilities">(), objc::sel<"sharedInstance">()));
  EXPECT_NE(utilities, prefs());
}

// The library links the kit: loading the library alone brings the kit in and
// runs its initialiser first, so the library's own initialiser already reads
// the stored master switch through it and installs its methods.
TEST(KitLoading, LoadingTheLibraryLoadsAndInitialisesTheKitFirst) {
  sim::diagnostics().setEchoToStderr(false);
  sim::Process& process = testdevice::bootWithoutKit({{"toggleVantle", true}});
  ASSERT_EQ(objc_getClass("TSPrefsManager"), nullptr);
  testdevice::loadLibrary(process);
  EXPECT_NE(objc_getClass("TSPrefsManager"), nullptr);
  EXPECT_NE(objc_getClass("TSUtilities"), nullptr);
  EXPECT_NE(class_getInstanceMethod(objc_getClass("SpringBoard"), sel_registerName("invokeLPMBanner")), nullptr)
      << "the library's initialiser did not see the switch through the kit";
}

}  // namespace
