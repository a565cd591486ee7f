// What the live page's server checks before it changes anything, and how it
// finds and carries the changed parts of the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tools/vantle-sim/serve/ConnectionCount.hpp"
#include "tools/vantle-sim/serve/Controls.hpp"
#include "tools/vantle-sim/serve/FrameDiff.hpp"
#include "tools/vantle-sim/serve/RequestChecks.hpp"
#include "tools/vantle-sim/serve/ScreenCopy.hpp"

namespace {

using vantlesim::serve::PixelRect;

TEST(Controls, SettingsHaveThePaneKeysTypesAndDefaults) {
  const auto& table = vantlesim::serve::settingsTable();
  ASSERT_EQ(table.size(), 16u);
  struct Expected {
    const char* key;
    const char* defaultValue;
  };
  for (const Expected& e : {Expected{"toggleVantle", "NO"}, Expected{"vantleInterfaceStyle", "0"},
                            Expected{"toggleColourScheme", "NO"}, Expected{"toggleHaptic", "YES"},
                            Expected{"toggleQuickAction", "YES"}, Expected{"vantleHapticStrength", "0"},
                            Expected{"alertPercentage", "20"}, Expected{"vantleInterfaceAppearance", "vantleLight"},
                            Expected{"backgroundChroma", "FFFFFF"}, Expected{"containerChroma", "FFFFFF"}}) {
    const auto* setting = vantlesim::serve::findSetting(e.key);
    ASSERT_NE(setting, nullptr) << e.key;
    EXPECT_EQ(setting->defaultValue, e.defaultValue) << e.key;
  }
  EXPECT_EQ(vantlesim::serve::findSetting("unknownKey"), nullptr);
  EXPECT_TRUE(vantlesim::serve::findSetting("pinChroma")->liveColour());
  EXPECT_FALSE(vantlesim::serve::findSetting("alertPercentage")->liveColour());
}

TEST(Controls, ValuesAreCheckedAgainstTheirSetting) {
  struct Case {
    const char* key;
    const char* text;
    const char* stored;  // nullptr: refused
  };
  const Case cases[] = {
      {"toggleVantle", "true", "YES"},       {"toggleVantle", "0", "NO"},
      {"toggleVantle", "maybe", nullptr},    {"vantleInterfaceStyle", "1", "1"},
      {"vantleInterfaceStyle", "2", nullptr}, {"vantleHapticStrength", "2", "2"},
      {"vantleHapticStrength", "3", nullptr}, {"alertPercentage", "0", "0"},
      {"alertPercentage", "100", "100"},     {"alertPercentage", "101", nullptr},
      {"alertPercentage", "-1", nullptr},    {"alertPercentage", "2.5", nullptr},
      {"vantleInterfaceAppearance", "vantleDark", "vantleDark"},
      {"vantleInterfaceAppearance", "VantleDark", nullptr},
      {"enableChroma", "#ff8800", "#ff8800"}, {"enableChroma", "12345G", nullptr},
      {"enableChroma", "#FF8800:0.5", "#FF8800:0.5"},
  };
  for (const Case& c : cases) {
    const auto checked = vantlesim::serve::checkSetting(*vantlesim::serve::findSetting(c.key), c.text);
    if (c.stored == nullptr) {
      EXPECT_FALSE(checked.value.has_value()) << c.key << "=" << c.text;
      EXPECT_NE(checked.error.find(c.key), std::string::npos) << checked.error;
      EXPECT_NE(checked.error.find(c.text), std::string::npos) << checked.error;
    } else {
      EXPECT_EQ(checked.value.value_or("(refused)"), c.stored) << c.key << "=" << c.text << ": " << checked.error;
    }
  }
}

TEST(Controls, BatteryPercentages) {
  EXPECT_EQ(vantlesim::serve::parsePercent("20"), 20.0);
  EXPECT_EQ(vantlesim::serve::parsePercent("0"), 0.0);
  EXPECT_EQ(vantlesim::serve::parsePercent("100"), 100.0);
  EXPECT_EQ(vantlesim::serve::parsePercent("19.75"), 19.75);
  for (const char* bad : {"", "101", "100.01", "-1", "1e2", "20.123", "abc", "20 ", "nan"})
    EXPECT_FALSE(vantlesim::serve::parsePercent(bad).has_value()) << bad;
}

TEST(Controls, PointsArePlainDecimals) {
  EXPECT_EQ(vantlesim::serve::parseDecimal("0"), 0.0);
  EXPECT_EQ(vantlesim::serve::parseDecimal("390"), 390.0);
  EXPECT_EQ(vantlesim::serve::parseDecimal("12.25"), 12.25);
  for (const char* bad : {"", "1e2", "0x10", "+5", "-1", " 5", "5 ", "1.", ".5", "inf", "nan", "1,5", "1234567890"})
    EXPECT_FALSE(vantlesim::serve::parseDecimal(bad).has_value()) << bad;
}

// The page shows each setting as the Settings pane does, from the pane's own file.
TEST(Controls, SettingsSpeakThePanesWords) {
  struct Expected {
    const char* key;
    const char* label;
    const char* group;
    std::vector<std::string> titles;
  };
  const Expected expected[] = {
      {"toggleVantle", "Enabled", "Vantle", {}},
      {"vantleInterfaceStyle", "Style", "Prompt", {"Banner", "Capsule"}},
      {"vantleInterfaceAppearance", "Appearance", "Prompt", {"Light", "Dark"}},
      {"vantleHapticStrength", "Strength", "Haptic feedback", {"Light", "Medium", "Heavy"}},
      {"alertPercentage", "Battery percentage", "Prompt", {}},
  };
  for (const Expected& e : expected) {
    const auto* setting = vantlesim::serve::findSetting(e.key);
    ASSERT_NE(setting, nullptr) << e.key;
    EXPECT_EQ(setting->label, e.label) << e.key;
    EXPECT_EQ(setting->group, e.group) << e.key;
    EXPECT_EQ(setting->titles, e.titles) << e.key;
  }
  // Each group's note stands under it, as in the pane.
  EXPECT_EQ(vantlesim::serve::findSetting("toggleQuickAction")->footer,
            "A tap on the status-bar battery icon opens a Low Power Mode switch.");
  EXPECT_EQ(vantlesim::serve::findSetting("toggleVantle")->footer,
            "Changes other than colours take effect after the home screen restarts.");
  // The alert percentage is the pane's slider, with its range.
  const auto* percentage = vantlesim::serve::findSetting("alertPercentage");
  EXPECT_EQ(percentage->type, vantlesim::serve::SettingType::Number);
  EXPECT_EQ(percentage->low, 0);
  EXPECT_EQ(percentage->high, 100);
  // Every setting is on the pane, in the pane's order: groups stand together.
  std::vector<std::string> groups;
  for (const auto& setting : vantlesim::serve::settingsTable()) {
    EXPECT_NE(setting.label, setting.key) << setting.key << " has no label of the pane";
    EXPECT_EQ(setting.titles.size(), setting.choices.size()) << setting.key;
    if (groups.empty() || groups.back() != setting.group) groups.push_back(setting.group);
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"Vantle", "Prompt", "Battery icon", "Haptic feedback", "Custom colours"}));
}

TEST(RequestChecks, OnlyTheServersOwnNamesAndPage) {
  namespace http = boost::beast::http;
  struct Case {
    http::verb method;
    const char* host;    // nullptr: none
    const char* origin;  // nullptr: none
    const char* coding;  // Transfer-Encoding, nullptr: none
    int refused;         // 0: allowed
  };
  const Case cases[] = {
      {http::verb::post, "127.0.0.1:8420", nullptr, nullptr, 0},
      {http::verb::post, "localhost:8420", "http://localhost:8420", nullptr, 0},
      {http::verb::post, "[::1]:8420", "http://[::1]:8420", nullptr, 0},
      {http::verb::get, "127.0.0.1:8420", "https://evil.example", nullptr, 0},  // reading only
      {http::verb::post, "127.0.0.1:8420", "https://evil.example", nullptr, 403},
      {http::verb::post, "127.0.0.1:8420", "http://localhost:8420", nullptr, 403},
      {http::verb::post, "127.0.0.1:8420", "null", nullptr, 403},
      {http::verb::get, "rebind.attacker.example:8420", nullptr, nullptr, 403},
      {http::verb::get, "127.0.0.1:8421", nullptr, nullptr, 403},
      {http::verb::get, "127.0.0.1", nullptr, nullptr, 403},
      {http::verb::get, "127.0.0.1:8420.evil.example", nullptr, nullptr, 403},
      {http::verb::get, nullptr, nullptr, nullptr, 403},
      {http::verb::post, "127.0.0.1:8420", nullptr, "chunked", 0},
      {http::verb::post, "127.0.0.1:8420", nullptr, "chunked, gzip", 400},
      {http::verb::post, "127.0.0.1:8420", nullptr, "gzip", 400},
  };
  for (const Case& c : cases) {
    http::request_header<> header;
    header.method(c.method);
    header.target("/set");
    if (c.host != nullptr) header.set(http::field::host, c.host);
    if (c.origin != nullptr) header.set(http::field::origin, c.origin);
    if (c.coding != nullptr) header.set(http::field::transfer_encoding, c.coding);
    const auto refusal = vantlesim::serve::refusal(header, 8420);
    EXPECT_EQ(refusal ? refusal->status : 0, c.refused)
        << (c.host ? c.host : "(no host)") << " " << (c.origin ? c.origin : "(no origin)") << " "
        << (c.coding ? c.coding : "");
  }
}

TEST(ConnectionCount, CountsEachTicketOnce) {
  vantlesim::serve::ConnectionCount count;
  {
    auto first = count.take();
    auto second = count.take();
    EXPECT_EQ(count.open(), 2u);
    auto moved = std::move(first);
    EXPECT_EQ(count.open(), 2u);
    second = std::move(moved);  // the ticket second held is given back
    EXPECT_EQ(count.open(), 1u);
  }
  EXPECT_EQ(count.open(), 0u);
}

TEST(Controls, FormsAreDecodedOrRefusedWhole) {
  const auto form = vantlesim::serve::parseForm("level=20&enableChroma=%23ff8800&name=a+b");
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(form->at("level"), "20");
  EXPECT_EQ(form->at("enableChroma"), "#ff8800");
  EXPECT_EQ(form->at("name"), "a b");
  EXPECT_TRUE(vantlesim::serve::parseForm("")->empty());
  for (const char* bad : {"level", "=20", "level=20&", "a=1&a=2", "a=%2", "a=%zz", "&a=1"})
    EXPECT_FALSE(vantlesim::serve::parseForm(bad).has_value()) << bad;
}

// A frame of 4x3 opaque pixels, each a distinct colour.
std::vector<std::uint32_t> frame() {
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t i = 0; i < 12; ++i) pixels.push_back(0xff000000u | (i << 16) | (i * 2 << 8) | (i * 3));
  return pixels;
}

PixelRect update(vantlesim::serve::FrameDiff& diff, const std::vector<std::uint32_t>& pixels) {
  return diff.update(reinterpret_cast<const unsigned char*>(pixels.data()), 4, 3, 16);
}

TEST(FrameDiff, SendsTheWholeFrameFirstThenOnlyWhatChanged) {
  vantlesim::serve::FrameDiff diff;
  std::vector<std::uint32_t> pixels = frame();
  EXPECT_EQ(update(diff, pixels), (PixelRect{0, 0, 4, 3}));
  EXPECT_TRUE(update(diff, pixels).empty()) << "nothing changed, nothing to send";
  pixels[1 * 4 + 2] = 0xff123456u;  // (2,1)
  EXPECT_EQ(update(diff, pixels), (PixelRect{2, 1, 1, 1}));
  pixels[0 * 4 + 3] = 0xff000001u;  // (3,0)
  pixels[2 * 4 + 0] = 0xff000001u;  // (0,2)
  EXPECT_EQ(update(diff, pixels), (PixelRect{0, 0, 4, 3}));
  // Another size starts again with the whole frame.
  EXPECT_EQ(diff.update(reinterpret_cast<const unsigned char*>(pixels.data()), 2, 2, 16), (PixelRect{0, 0, 2, 2}));
}

TEST(FrameDiff, WithinAnAreaOnlyThatAreaIsComparedAndKept) {
  vantlesim::serve::FrameDiff diff;
  std::vector<std::uint32_t> pixels = frame();
  update(diff, pixels);
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
  pixels[0] = 0xff0000ffu;          // (0,0): outside the area below
  pixels[2 * 4 + 3] = 0xff00ff00u;  // (3,2): inside it
  EXPECT_EQ(diff.update(bytes, 4, 3, 16, {2, 1, 2, 2}), (PixelRect{3, 2, 1, 1}));
  // (0,0) was not taken in; the whole frame finds it now, and only it.
  EXPECT_EQ(diff.update(bytes, 4, 3, 16), (PixelRect{0, 0, 1, 1}));
  EXPECT_TRUE(diff.update(bytes, 4, 3, 16, {5, 5, 2, 2}).empty()) << "an area off the frame";
}

TEST(FrameDiff, PixelsGoOutAsRgba) {
  vantlesim::serve::FrameDiff diff;
  std::vector<std::uint32_t> pixels = frame();
  pixels[1 * 4 + 2] = 0x80112233u;
  update(diff, pixels);
  const std::string rgba = diff.rgba({2, 1, 1, 1});
  EXPECT_EQ(rgba, std::string("\x11\x22\x33\x80", 4));
}

std::string patch(std::uint32_t width, std::uint32_t height, PixelRect area, unsigned char fill) {
  const std::uint32_t head[6] = {width, height, std::uint32_t(area.x), std::uint32_t(area.y),
                                 std::uint32_t(area.width), std::uint32_t(area.height)};
  std::string payload(reinterpret_cast<const char*>(head), sizeof head);
  payload.append(std::size_t(area.width) * std::size_t(area.height) * 4, static_cast<char>(fill));
  return payload;
}

TEST(ScreenCopy, KeepsTheScreenFromPatchesAndHandsOutAnyPart) {
  vantlesim::serve::ScreenCopy copy;
  EXPECT_EQ(copy.apply(patch(4, 3, {0, 0, 4, 3}, 10)), (PixelRect{0, 0, 4, 3}));
  EXPECT_EQ(copy.apply(patch(4, 3, {1, 1, 2, 2}, 20)), (PixelRect{1, 1, 2, 2}));
  // The union of two patches, as a page that fell behind gets it.
  const std::string message = copy.message(vantlesim::serve::unite({0, 0, 1, 1}, {1, 1, 2, 2}));
  std::uint32_t head[6];
  ASSERT_GE(message.size(), sizeof head);
  std::memcpy(head, message.data(), sizeof head);
  EXPECT_EQ(std::vector<std::uint32_t>(head, head + 6), (std::vector<std::uint32_t>{4, 3, 0, 0, 3, 3}));
  ASSERT_EQ(message.size(), sizeof head + 3 * 3 * 4);
  auto at = [&](int x, int y) { return static_cast<unsigned char>(message[sizeof head + (y * 3 + x) * 4]); };
  EXPECT_EQ(at(0, 0), 10);
  EXPECT_EQ(at(1, 1), 20);
  EXPECT_EQ(at(2, 2), 20);
  EXPECT_EQ(at(0, 2), 10);
  // Asked past the edge, it gives what lies on the screen.
  std::memcpy(head, copy.message({2, 2, 10, 10}).data(), sizeof head);
  EXPECT_EQ(std::vector<std::uint32_t>(head, head + 6), (std::vector<std::uint32_t>{4, 3, 2, 2, 2, 1}));
}

TEST(ScreenCopy, PiecesMakeTheMessageAndAResizedScreenGivesBlackRows) {
  vantlesim::serve::ScreenCopy copy;
  copy.apply(patch(4, 3, {0, 0, 4, 3}, 10));
  copy.apply(patch(4, 3, {1, 1, 2, 2}, 20));
  const PixelRect area = copy.clip({1, 0, 10, 10});
  ASSERT_EQ(area, (PixelRect{1, 0, 3, 3}));
  std::string pieces = copy.header(area);
  copy.appendRows(area, 4, 3, 0, 1, pieces);
  copy.appendRows(area, 4, 3, 1, 2, pieces);
  EXPECT_EQ(pieces, copy.message(area));
  // Rows asked for a screen size that is no longer the screen's come out black.
  copy.apply(patch(2, 2, {0, 0, 2, 2}, 30));
  std::string rows;
  copy.appendRows(area, 4, 3, 0, 3, rows);
  EXPECT_EQ(rows, std::string(3 * 3 * 4, '\0'));
}

TEST(ScreenCopy, MalformedPatchesChangeNothing) {
  vantlesim::serve::ScreenCopy copy;
  copy.apply(patch(4, 3, {0, 0, 4, 3}, 10));
  std::string shortened = patch(4, 3, {0, 0, 2, 2}, 30);
  shortened.pop_back();
  const std::string bad[] = {
      "", "short", shortened, patch(4, 3, {3, 0, 2, 1}, 30) /* past the right edge */,
      patch(0, 3, {0, 0, 0, 0}, 30), patch(9000, 3, {0, 0, 1, 1}, 30),
  };
  for (const std::string& payload : bad) EXPECT_TRUE(copy.apply(payload).empty()) << payload.size();
  const std::string whole = copy.message(copy.whole());
  for (std::size_t i = 24; i < whole.size(); i += 4) ASSERT_EQ(static_cast<unsigned char>(whole[i]), 10) << i;
}

}  // namespace
