// The base plate's look by appearance and custom-colour switch, and its effect
// view's place and size.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "UIKit/View.hpp"
#include "UIKit/VisualEffectView.hpp"
#include "sim/uikit/UIKit.hpp"
#include "tests/support/Colours.hpp"
#include "tests/support/Device.hpp"

using testcolours::components;
using testcolours::hex;
using testcolours::Rgba;

namespace {

UI::View* makeBase(CG::Rect frame) {
  auto* base = objc::send<UI::View*()>(objc::cls<"VNTBlurBaseView">(), objc::sel<"alloc">());
  return base->initWithFrame(frame);
}

UI::VisualEffectView* effectOf(UI::View* base) {
  return objc::send<UI::VisualEffectView*()>(base, objc::sel<"blurEffectView">());
}

struct LookCase {
  const char* name;
  const char* appearance;
  bool colourScheme;
  std::optional<long> blurStyle;  // nothing: no effect
  double effectAlpha;
  std::optional<Rgba> background;
};

class BlurLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(BlurLook, IsSettledAtCreation) {
  const LookCase& c = GetParam();
  sim::Process& process = testdevice::boot({{"vantleInterfaceAppearance", std::string(c.appearance)},
                                            {"toggleColourScheme", c.colourScheme},
                                            {"backgroundChroma", std::string("#204080")}});
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([&] {
    UI::View* base = makeBase(CG::makeRect(0, 0, 300, 100));
    ASSERT_NE(base, nullptr);
    UI::VisualEffectView* effect = effectOf(base);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(sim::uikit::blurEffectStyle(reinterpret_cast<id>(effect->effect())), c.blurStyle);
    EXPECT_DOUBLE_EQ(effect->alpha(), c.effectAlpha);
    EXPECT_EQ(components(base->backgroundColor()), c.background);
    base->release();
  });
}

INSTANTIATE_TEST_SUITE_P(
    Looks, BlurLook,
    ::testing::Values(LookCase{"LightIsAWhitePlate", "vantleLight", false, std::nullopt, 0.0, testcolours::kWhite},
                      LookCase{"DarkIsADarkBlur", "vantleDark", false, 2L, 1.0, std::nullopt},
                      LookCase{"OtherIsNeither", "Dark", false, std::nullopt, 1.0, std::nullopt},
                      LookCase{"LightCustom", "vantleLight", true, std::nullopt, 0.0, hex(0x204080)},
                      LookCase{"DarkCustomKeepsAHiddenBlur", "vantleDark", true, 2L, 0.0, hex(0x204080)},
                      LookCase{"OtherCustom", "Dark", true, std::nullopt, 0.0, hex(0x204080)}),
    [](const auto& param) { return param.param.name; });

TEST(BlurBase, EffectViewFillsTheBaseAtAnySizeAndLiesBehindLaterSubviews) {
  sim::Process& process = testdevice::boot({});
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([] {
    UI::View* base = makeBase(CG::makeRect(10, 20, 355, 110));
    UI::View* content = UI::View::alloc()->initWithFrame(CG::makeRect(0, 0, 10, 10));
    base->addSubview(content);
    content->release();
    base->layoutIfNeeded();
    EXPECT_EQ(effectOf(base)->frame(), CG::makeRect(0, 0, 355, 110));

    base->setFrame(CG::makeRect(0, 0, 270, 60));
    base->setNeedsLayout();
    base->layoutIfNeeded();
    EXPECT_EQ(effectOf(base)->frame(), CG::makeRect(0, 0, 270, 60));

    NS::Array* subviews = base->subviews();
    ASSERT_EQ(subviews->count(), 2u);
    EXPECT_EQ(subviews->objectAtIndex(0), static_cast<NS::Object*>(effectOf(base)));
    EXPECT_EQ(subviews->objectAtIndex(1), static_cast<NS::Object*>(content));
    base->release();
  });
}

TEST(BlurBase, AFailedSuperclassInitialiserGivesNil) {
  sim::Process& process = testdevice::boot({});
  testdevice::loadLibrary(process);
  sim::uikit::failNextViewInitialisation();
  sim::withAutoreleasePool([] { EXPECT_EQ(makeBase(CG::makeRect(0, 0, 10, 10)), nullptr); });
}

}  // namespace
