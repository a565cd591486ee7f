// UIColor: named colours, components, equality and hashing, the CGColor it owns.
#include "UIKit/Color.hpp"
#include "sim/uikit/Color.hpp"
#include "tests/uikit/UIKitTest.hpp"

namespace uikit_test {
namespace {

using ColorTest = UIKitTest;

struct NamedColor {
  const char* name;
  UI::Color* (*make)();
  sim::Rgba expected;
};

class NamedColors : public UIKitTest, public ::testing::WithParamInterface<NamedColor> {};

TEST_P(NamedColors, HaveTheirLightAppearanceComponents) {
  const NamedColor& c = GetParam();
  UI::Color* color = c.make();
  ASSERT_NE(color, nullptr);
  // Each component starts at -1 so a getter that reports success without writing an out-pointer
  // fails the checks, since no expected component is negative.
  double r = -1, g = -1, b = -1, a = -1;
  ASSERT_TRUE(color->getRedGreenBlueAlpha(&r, &g, &b, &a));
  // The 1e-12 tolerance absorbs rounding in fractions such as 59 / 255.0, which cannot be stored
  // exactly.
  EXPECT_NEAR(r, c.expected.red, 1e-12);
  EXPECT_NEAR(g, c.expected.green, 1e-12);
  EXPECT_NEAR(b, c.expected.blue, 1e-12);
  EXPECT_NEAR(a, c.expected.alpha, 1e-12);
}

// The name lambda gives each row its own test name, so a failure reads as
// UIColor/NamedColors.HaveTheirLightAppearanceComponents/systemRed and not as a bare index.
INSTANTIATE_TEST_SUITE_P(
    UIColor, NamedColors,
    ::testing::Values(NamedColor{"white", &UI::Color::whiteColor, {1, 1, 1, 1}},
                      NamedColor{"black", &UI::Color::blackColor, {0, 0, 0, 1}},
                      NamedColor{"clear", &UI::Color::clearColor, {0, 0, 0, 0}},
                      NamedColor{"lightGray", &UI::Color::lightGrayColor, {2 / 3.0, 2 / 3.0, 2 / 3.0, 1}},
                      NamedColor{"systemRed", &UI::Color::systemRedColor, {1, 59 / 255.0, 48 / 255.0, 1}},
                      NamedColor{"systemGreen", &UI::Color::systemGreenColor, {52 / 255.0, 199 / 255.0, 89 / 255.0, 1}},
                      NamedColor{"systemBlue", &UI::Color::systemBlueColor, {0, 122 / 255.0, 1, 1}},
                      NamedColor{"label", &UI::Color::labelColor, {0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<NamedColor>& param) { return std::string(param.param.name); });

TEST_F(ColorTest, EqualityIsByComponents) {
  // Built from the same fractions as the systemRed row, so it must match the named factory's
  // result.
  UI::Color* red = UI::Color::colorWithRedGreenBlueAlpha(1, 59 / 255.0, 48 / 255.0, 1);
  // The same colour reached by another rounding path.
  UI::Color* sameRed = UI::Color::colorWithRedGreenBlueAlpha(1, 0.23137254901960785 + 1e-12, 48.0 / 255, 1);
  EXPECT_TRUE(red->isEqual(UI::Color::systemRedColor()));
  // sameRed's green differs by 1e-12, so isEqual has to allow tiny differences and not compare
  // exact bits.
  EXPECT_TRUE(red->isEqual(sameRed));
  // Colours that isEqual accepts must also hash alike, so the hash cannot depend on the last bits
  // of a component.
  EXPECT_EQ(red->hash(), sameRed->hash());
  // The grey-level factory and the named white must meet in both equality and hash.
  EXPECT_TRUE(UI::Color::colorWithWhiteAlpha(1, 1)->isEqual(UI::Color::whiteColor()));
  EXPECT_EQ(UI::Color::colorWithWhiteAlpha(1, 1)->hash(), UI::Color::whiteColor()->hash());

  // Alpha counts: a change of 0.01 breaks equality.
  EXPECT_FALSE(red->isEqual(UI::Color::colorWithRedGreenBlueAlpha(1, 59 / 255.0, 48 / 255.0, 0.99)));
  // A 1e-6 change in green also breaks equality, so the tolerance lies between 1e-12 and 1e-6.
  EXPECT_FALSE(red->isEqual(UI::Color::colorWithRedGreenBlueAlpha(1, 59 / 255.0 + 1e-6, 48 / 255.0, 1)));
  // Black and clear share their RGB values, so alpha alone tells them apart.
  EXPECT_FALSE(UI::Color::blackColor()->isEqual(UI::Color::clearColor()));
  // A nil argument or an object that is not a colour gives false.
  EXPECT_FALSE(red->isEqual(nullptr));
  EXPECT_FALSE(red->isEqual(NS::as<NS::Object>(view())));
}

TEST_F(ColorTest, GetComponentsAcceptsNullOutPointers) {
  UI::Color* color = UI::Color::colorWithRedGreenBlueAlpha(0.1, 0.2, 0.3, 0.4);
  double alpha = 0;
  // Null out-pointers are skipped and the call still reports success; only alpha is written here.
  EXPECT_TRUE(color->getRedGreenBlueAlpha(nullptr, nullptr, nullptr, &alpha));
  EXPECT_DOUBLE_EQ(alpha, 0.4);
}

TEST_F(ColorTest, AlphaComponentKeepsTheRest) {
  // Only alpha is replaced; the green's RGB is carried over unchanged.
  UI::Color* half = UI::Color::systemGreenColor()->colorWithAlphaComponent(0.5);
  auto rgba = sim::colorComponents(half->asId());
  ASSERT_TRUE(rgba);
  EXPECT_EQ(*rgba, (sim::Rgba{52 / 255.0, 199 / 255.0, 89 / 255.0, 0.5}));
}

TEST_F(ColorTest, NonFiniteComponentsBecomeZero) {
  // NaN and infinity are stored as 0, while the finite 0.5 and 1 are kept.
  auto rgba = sim::colorComponents(UI::Color::colorWithRedGreenBlueAlpha(NAN, INFINITY, 0.5, 1)->asId());
  ASSERT_TRUE(rgba);
  EXPECT_EQ(*rgba, (sim::Rgba{0, 0, 0.5, 1}));
}

TEST_F(ColorTest, CGColorIsStableAndCarriesTheComponents) {
  UI::Color* color = UI::Color::colorWithRedGreenBlueAlpha(0.25, 0.5, 0.75, 1);
  CG::ColorRef cg = color->CGColor();
  ASSERT_NE(cg, nullptr);
  // A second call returns the same pointer, so the colour makes its CGColor once and keeps it.
  EXPECT_EQ(color->CGColor(), cg);
  EXPECT_EQ(sim::colorComponents(cg), (sim::Rgba{0.25, 0.5, 0.75, 1}));
  // A null CGColor gives no components, not zeros.
  EXPECT_EQ(sim::colorComponents(CG::ColorRef{nullptr}), std::nullopt);
}

TEST_F(ColorTest, ComponentsOfSomethingElseAreNothing) {
  EXPECT_EQ(sim::colorComponents(id{nullptr}), std::nullopt);
  // A view is an object but not a colour, so it gives nullopt like nil does.
  EXPECT_EQ(sim::colorComponents(view()->asId()), std::nullopt);
}

}  // namespace
}  // namespace uikit_test
