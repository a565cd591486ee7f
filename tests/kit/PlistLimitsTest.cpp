// Bounds on a property list's shape, checked before a parser sees it: real
// settings files pass, hostile ones are refused with the reason.
#include <gtest/gtest.h>

#include <string>

#include "sim/preferences/Conversions.hpp"
#include "sim/preferences/PlistLimits.hpp"
#include "support/HostilePlists.hpp"
#include "kit/DeviceRoot.hpp"

namespace {

using sim::preferences::PlistLimits;

// The library's sixteen keys, as a settings pane writes them.
const std::string kSixteenKeys =
    "<key>toggleVantle</key><true/><key>toggleColourScheme</key><true/><key>toggleHaptic</key><true/>"
    "<key>toggleQuickAction</key><false/><key>vantleInterfaceStyle</key><integer>1</integer>"
    "<key>vantleHapticStrength</key><integer>2</integer><key>alertPercentage</key><integer>20</integer>"
    "<key>vantleInterfaceAppearance</key><string>vantleDark</string>"
    "<key>backgroundChroma</key><string>#1E1B4B</string><key>fontChroma</key><string>#EEF2FF</string>"
    "<key>iconChroma</key><string>#FFFFFF</string><key>disableChroma</key><string>#F43F5E</string>"
    "<key>enableChroma</key><string>#10B981</string><key>bodyChroma</key><string>#EEF2FF</string>"
    "<key>pinChroma</key><string>#EEF2FF</string><key>containerChroma</key><string>#312E81</string>";

struct ShapeCase {
  const char* name;
  std::string bytes;
  const char* refusal;  // nullptr: within the limits
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, AreRefusedOnlyBeyondTheLimits) {
  const ShapeCase& c = GetParam();
  const auto problem = sim::preferences::exceedsPlistLimits(c.bytes);
  if (c.refusal == nullptr) {
    EXPECT_EQ(problem, std::nullopt) << *problem;
    // Within the limits, the parser reads it: the limits never stand in for it.
    EXPECT_TRUE(sim::preferences::decodePreferences(c.bytes).entries.has_value());
  } else {
    ASSERT_NE(problem, std::nullopt);
    EXPECT_NE(problem->find(c.refusal), std::string::npos) << *problem;
  }
}

constexpr int kDeepestArrays = static_cast<int>(PlistLimits::maxDepth) - 1;  // under the root dictionary

std::string manyValuesXml(std::size_t count) {
  std::string payload = "<array>";
  for (std::size_t i = 0; i < count; ++i) payload += "<true/>";
  return hostile::xmlWith(payload + "</array>");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shapes,
    ::testing::Values(
        ShapeCase{"SixteenKeysXml", kittest::xmlDocument(kSixteenKeys), nullptr},
        ShapeCase{"SixteenKeysBinary", kittest::binaryDocument(kSixteenKeys), nullptr},
        ShapeCase{"XmlAtTheDepthLimit", hostile::nestedXml(kDeepestArrays), nullptr},
        ShapeCase{"BinaryAtTheDepthLimit", hostile::nestedBinary(kDeepestArrays), nullptr},
        ShapeCase{"XmlOneLevelTooDeep", hostile::nestedXml(kDeepestArrays + 1), "nested deeper"},
        ShapeCase{"BinaryOneLevelTooDeep", hostile::nestedBinary(kDeepestArrays + 1), "nested deeper"},
        ShapeCase{"XmlFortyThousandLevels", hostile::nestedXml(40000), "nested deeper"},
        ShapeCase{"BinaryFortyThousandLevels", hostile::nestedBinary(40000), "nested deeper"},
        // 2 * 7^5 = 33,614 values expanded: sharing within the limit is fine.
        ShapeCase{"ModestSharing", hostile::sharedReferenceBomb(5, 7), nullptr},
        // 10^10 values from under 500 bytes.
        ShapeCase{"SharedReferenceBomb", hostile::sharedReferenceBomb(10, 10), "values"},
        ShapeCase{"WideSharedReferences", hostile::sharedReferenceBomb(2, 400), "values"},
        ShapeCase{"ManyPlainValues", manyValuesXml(PlistLimits::maxValues), "values"},
        ShapeCase{"ArrayHoldingItself", hostile::selfReferenceBinary(), "contains itself"},
        // A "/>" inside a quoted attribute does not close the tag, for the parser
        // nor for the scan.
        ShapeCase{"QuotedSlashAtTheDepthLimit", hostile::quotedSlashXml(kDeepestArrays), nullptr},
        ShapeCase{"QuotedSlashOneLevelTooDeep", hostile::quotedSlashXml(kDeepestArrays + 1), "nested deeper"},
        ShapeCase{"QuotedSlashThirtyThousandLevels", hostile::quotedSlashXml(30000), "nested deeper"},
        // A shared string is copied once per reference: 8 or 20 copies of 100 kB.
        ShapeCase{"SharedStringWithinTheBytes", hostile::sharedStringBomb(1, 8, 100000), nullptr},
        ShapeCase{"SharedStringBeyondTheBytes", hostile::sharedStringBomb(1, 20, 100000), "bytes of text and data"},
        // 10,000 copies of 100 kB (a gigabyte) from 100 kB, with few values.
        ShapeCase{"SharedStringBomb", hostile::sharedStringBomb(2, 100, 100000), "bytes of text and data"},
        // Markup that is not a level: empty arrays, comments and text.
        ShapeCase{"EmptyArraysAndComments",
                  hostile::xmlWith("<array>" + std::string(200, ' ') + "<!-- " + std::string(100 * 7, '<') +
                                   " --><array/><array/><string>&lt;array&gt;</string></array>"),
                  nullptr}),
    [](const auto& param) { return param.param.name; });

}  // namespace
