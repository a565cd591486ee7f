// Where the parts of each prompt lie after layout.
#include <gtest/gtest.h>

#include "UIKit/Font.hpp"
#include "tests/promptviews/Prompt.hpp"

using namespace testprompt;

namespace {

double centreX(CG::Rect r) { return r.origin.x + r.size.width / 2; }
double centreY(CG::Rect r) { return r.origin.y + r.size.height / 2; }

TEST(BannerGeometry, OnA375PointScreen) {
  sim::Process& process = testdevice::boot({}, deviceOfSize(375, 667));
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([] {
    UI::View* banner = makePrompt(Kind::Banner, 375, 100);
    EXPECT_EQ(frameInPrompt(banner, "batteryBaseView"), CG::makeRect(10, 20, 60, 60));
    EXPECT_EQ(frameInPrompt(banner, "disableButton"), CG::makeRect(235, 25, 50, 50));
    EXPECT_EQ(frameInPrompt(banner, "enableButton"), CG::makeRect(295, 25, 50, 50));
    CG::Rect title = frameInPrompt(banner, "titleLabel");
    EXPECT_EQ(title.origin.x, 80);
    EXPECT_EQ(centreY(title), 50);
    EXPECT_GT(title.size.width, 0);
    // The icon sits 3 points left of and above the container's centre (40, 50).
    EXPECT_EQ(frameInPrompt(banner, "battery"), CG::makeRect(27, 42, 20, 10));
    CG::Rect percentage = frameInPrompt(banner, "percentageLabel");
    EXPECT_EQ(percentage.origin.y, 55);
    EXPECT_EQ(centreX(percentage), 40);
    EXPECT_EQ(frameInPrompt(banner, "baseView"), CG::makeRect(0, 0, 355, 100));
  });
}

TEST(CapsuleGeometry, IsTheSameOnEveryScreenWidth) {
  sim::Process& process = testdevice::boot({}, deviceOfSize(428, 926));
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([] {
    UI::View* capsule = makePrompt(Kind::Capsule, 428);
    EXPECT_EQ(sim::uikit::frameInRoot(reinterpret_cast<id>(capsule)), CG::makeRect(79, 40, 270, 60));
    EXPECT_EQ(frameInPrompt(capsule, "disableButton"), CG::makeRect(5, 5, 50, 50));
    EXPECT_EQ(frameInPrompt(capsule, "enableButton"), CG::makeRect(215, 5, 50, 50));
    CG::Rect title = frameInPrompt(capsule, "titleLabel");
    EXPECT_EQ(centreX(title), 135);
    EXPECT_EQ(title.origin.y, 10);
    EXPECT_EQ(frameInPrompt(capsule, "battery"), CG::makeRect(110, 30, 20, 10));
    CG::Rect percentage = frameInPrompt(capsule, "percentageLabel");
    EXPECT_EQ(centreX(percentage), 150);
    EXPECT_EQ(centreY(percentage), 35);
  });
}

TEST(BannerGeometry, OnASmallUnlistedScreenTheTitleStopsBeforeTheButtons) {
  sim::Process& process = testdevice::boot({}, deviceOfSize(320, 568));
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([] {
    UI::View* banner = makePrompt(Kind::Banner, 320, 100);
    CG::Rect title = frameInPrompt(banner, "titleLabel");
    CG::Rect dismiss = frameInPrompt(banner, "disableButton");
    EXPECT_LE(title.origin.x + title.size.width, dismiss.origin.x - 10);
    EXPECT_GE(part<UI::Label>(banner, "titleLabel")->font()->pointSize(), 7.0);
  });
}

struct TitleCase {
  double height;
  double fontSize;
  double width = 390;
};

class BannerTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(BannerTitle, SizeFollowsTheScreenHeight) {
  sim::Process& process = testdevice::boot({}, deviceOfSize(GetParam().width, GetParam().height));
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([] {
    UI::View* banner = makePrompt(Kind::Banner, GetParam().width);
    UI::Label* title = part<UI::Label>(banner, "titleLabel");
    EXPECT_EQ(title->font()->pointSize(), GetParam().fontSize);
    EXPECT_EQ(text(title), "Enable Low Power Mode");
  });
}

// Heights not in the table take the nearest listed row, the smaller on a tie.
INSTANTIATE_TEST_SUITE_P(Heights, BannerTitle,
                         ::testing::Values(TitleCase{667, 11}, TitleCase{736, 14}, TitleCase{812, 11},
                                           TitleCase{896, 14}, TitleCase{844, 11}, TitleCase{780, 11},
                                           TitleCase{926, 14}, TitleCase{852, 11},
                                           TitleCase{932, 14, 430}, TitleCase{701.5, 11}));

}  // namespace
