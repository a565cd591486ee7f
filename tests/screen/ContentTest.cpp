// What views draw of their own: label text, button images (tinted or as they
// are), the battery glyph, layer shadows, and the blur material.
#include "Foundation/String.hpp"
#include "UIKit/Button.hpp"
#include "UIKit/Font.hpp"
#include "UIKit/Image.hpp"
#include "UIKit/Label.hpp"
#include "sim/uikit/BatteryViewState.hpp"
#include "tests/screen/ScreenTest.hpp"

namespace screen_test {
namespace {

// Image asset the button tests load; drawn as it is, its opaque middle is white.
constexpr const char* kEnableImage = "/var/RAZ/Application Support/Vantle.bundle/Assets/enable.png";

// Adds to the wallpaper fixture a way to count the pixels of a shot that pass a test.
class Content : public WallpaperTest {
 protected:
  // Pixels of `shot` in the rectangle (points, sampled on the pixel grid) that
  // pass `test`.
  template <typename Test>
  static int count(const Shot& shot, CG::Rect area, Test test) {
    // Converts points to pixels by the device scale, truncating each edge; at scale 3 the x range
    // 40 to 340 becomes pixels 120 to 1019.
    const double scale = sim::Process::current().device().scale;
    int found = 0;
    for (int py = int(area.origin.y * scale); py < int((area.origin.y + area.size.height) * scale); ++py)
      for (int px = int(area.origin.x * scale); px < int((area.origin.x + area.size.width) * scale); ++px)
        if (test(shot.pixel(px, py))) ++found;
    return found;
  }
};

// --- Labels ------------------------------------------------------------------

bool isRed(const Pixel& p) { return p.red > 200 && p.green < 60 && p.blue < 60; }

// A red bold label in a 300 by 40 frame at (40, 300): more than 200 red pixels fall inside it,
// none in the 40-point bands above and below, and the short left-aligned text leaves x 200 to 340
// empty.
TEST_F(Content, LabelTextIsDrawnInsideItsFrameInItsColour) {
  UI::Label* label = UI::Label::alloc()->init();
  label->setFrame(CG::makeRect(40, 300, 300, 40));
  label->setText(NS::String::string("Low Power"));
  label->setFont(UI::Font::boldSystemFontOfSize(28));
  label->setTextColor(colour(1, 0, 0));
  window_->addSubview(label);
  // The later alignment change relies on the window keeping the label alive after this release.
  label->release();

  Shot shot;
  EXPECT_GT(count(shot, CG::makeRect(40, 300, 300, 40), isRed), 200);
  EXPECT_EQ(count(shot, CG::makeRect(0, 260, 390, 40), isRed), 0) << "above";
  EXPECT_EQ(count(shot, CG::makeRect(0, 340, 390, 40), isRed), 0) << "below";
  EXPECT_EQ(count(shot, CG::makeRect(200, 300, 140, 40), isRed), 0) << "left-aligned: the right end is empty";

  // Changing the alignment and taking a fresh Shot redraws, so the text moves to the right end and
  // x 40 to 140 empties.
  label->setTextAlignment(UI::TextAlignmentRight);
  Shot right;
  EXPECT_EQ(count(right, CG::makeRect(40, 300, 100, 40), isRed), 0) << "right-aligned: the left end is empty";
  EXPECT_GT(count(right, CG::makeRect(240, 300, 100, 40), isRed), 100);
}

// --- Button images -----------------------------------------------------------

struct ImageCase {
  const char* name;
  UI::ImageRenderingMode mode;
  bool tintOnParent;
  Pixel middle;  // the image's opaque middle
};

class ButtonImage : public Content, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ButtonImage, IsDrawnInsideTheInsetBounds) {
  const ImageCase& c = GetParam();
  // The holder at (100, 300) holds a 100-point black button; insets of 30 confine the image to
  // screen points 130 to 170, so (150, 350) shows its middle.
  UI::View* holder = view(window_, CG::makeRect(100, 300, 100, 100));
  UI::Button* button = UI::Button::alloc()->init();
  button->setFrame(CG::makeRect(0, 0, 100, 100));
  button->setBackgroundColor(colour(0, 0, 0));
  UI::Image* image = UI::Image::imageWithContentsOfFile(NS::String::string(kEnableImage));
  ASSERT_NE(image, nullptr);
  button->setImage(image->imageWithRenderingMode(c.mode), UI::ControlStateNormal);
  button->setImageEdgeInsets(UI::EdgeInsets{30, 30, 30, 30});
  (c.tintOnParent ? static_cast<UI::View*>(holder) : button)->setTintColor(colour(1, 0.5, 0));
  holder->addSubview(button);
  button->release();

  Shot shot;
  EXPECT_TRUE(near(shot.at(150, 350), c.middle, 2)) << shot.at(150, 350);
  // Between the edge and the inset only the background shows.
  for (auto [x, y] : {std::pair{110.0, 350.0}, {150.0, 310.0}, {190.0, 350.0}, {150.0, 390.0}})
    EXPECT_TRUE(near(shot.at(x, y), Pixel{0, 0, 0, 255}, 0)) << x << "," << y << " " << shot.at(x, y);
}

// Template images draw in the tint whether set or inherited; an original image keeps its own white
// middle.
INSTANTIATE_TEST_SUITE_P(
    Modes, ButtonImage,
    ::testing::Values(ImageCase{"TemplateInTint", UI::ImageRenderingModeAlwaysTemplate, false, {255, 128, 0, 255}},
                      ImageCase{"TemplateInInheritedTint", UI::ImageRenderingModeAlwaysTemplate, true,
                                {255, 128, 0, 255}},
                      ImageCase{"OriginalAsItIs", UI::ImageRenderingModeAlwaysOriginal, false, kWhitePixel}),
    [](const auto& row) { return std::string(row.param.name); });

// With the image loaded from a path with no file, the button's centre shows only its blue
// background, matched exactly.
TEST_F(Content, ButtonWithoutImageDrawsItsBackground) {
  UI::Button* button = UI::Button::alloc()->init();
  button->setFrame(CG::makeRect(100, 300, 100, 100));
  button->setBackgroundColor(colour(0, 0, 1));
  button->setImage(UI::Image::imageWithContentsOfFile(NS::String::string("/var/missing.png")),
                   UI::ControlStateNormal);
  window_->addSubview(button);
  button->release();
  EXPECT_TRUE(near(Shot().at(150, 350), Pixel{0, 0, 255, 255}, 0));
}

// --- The battery glyph -------------------------------------------------------

struct GlyphCase {
  const char* name;
  double charge;
  bool customBody;
  // Expected colour at the start of the fill.
  Pixel fill;
};

class BatteryGlyph : public Content, public ::testing::WithParamInterface<GlyphCase> {
 protected:
  // A 200 by 80 glyph at (100, 300): body about 182 wide, its inside from
  // about x 115 to 267.
  id makeBattery() {
    // Made by class name through the runtime, sending alloc then init.
    id battery = objc::send<id()>(objc::send<id()>(objc::cls<"_UIBatteryView">(), objc::sel<"alloc">()),
                                  objc::sel<"init">());
    reinterpret_cast<UI::View*>(battery)->setFrame(CG::makeRect(100, 300, 200, 80));
    window_->addSubview(reinterpret_cast<UI::View*>(battery));
    // The window keeps the view; the returned id is borrowed and stays valid while it is a
    // subview.
    objc::release(battery);
    return battery;
  }
};

TEST_P(BatteryGlyph, FillsInProportionToTheCharge) {
  const GlyphCase& c = GetParam();
  id battery = makeBattery();
  // Charge is a fraction: 0.5 is half, and with the inside running from about 115 to 267 a half
  // fill ends near 191, so 260 stays unfilled.
  objc::send<void(double)>(battery, objc::sel<"setChargePercent:">(), c.charge);
  if (c.customBody) objc::send<void(id)>(battery, objc::sel<"setBodyColor:">(), reinterpret_cast<id>(colour(0, 0, 1)));

  Shot shot;
  // x 125 lies just inside the fill's start; 101 hits the outline and 298 the pin, while (298,
  // 305) beside the shorter pin stays wallpaper.
  EXPECT_TRUE(near(shot.at(125, 340), c.fill, 1)) << "the fill's start: " << shot.at(125, 340);
  EXPECT_EQ(shot.at(260, 340), wallpaper(260, 340)) << "past the fill, inside the body";
  EXPECT_NE(shot.at(101, 340), wallpaper(101, 340)) << "the outline";
  EXPECT_NE(shot.at(298, 340), wallpaper(298, 340)) << "the pin";
  EXPECT_EQ(shot.at(298, 305), wallpaper(298, 305)) << "beside the pin";
}

// Half charge fills black; 0.2 counts as low and turns red; a chosen body colour, blue, wins over
// the low red.
INSTANTIATE_TEST_SUITE_P(Charges, BatteryGlyph,
                         ::testing::Values(GlyphCase{"HalfInBlackByDefault", 0.5, false, {0, 0, 0, 255}},
                                           GlyphCase{"LowInRed", 0.2, false, {255, 59, 48, 255}},
                                           GlyphCase{"LowInTheChosenColour", 0.2, true, {0, 0, 255, 255}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(BatteryGlyph, BoltShowsOnlyWhileChargingWithTheInlineIndicator) {
  id battery = makeBattery();
  objc::send<void(double)>(battery, objc::sel<"setChargePercent:">(), 1.0);
  // Gives the view's model state; the tests write charging and saverModeActive on it directly, and
  // each new Shot draws from them.
  sim::uikit::BatteryViewState* state = sim::uikit::batteryViewState(battery);
  ASSERT_NE(state, nullptr);
  const Pixel green{52, 199, 89, 255};  // full and charging
  state->charging = true;
  // x 191 is the middle of the inside; full and charging fills green, and without the inline
  // indicator no bolt covers it.
  EXPECT_TRUE(near(Shot().at(191, 340), green, 1)) << "no indicator asked for";
  objc::send<void(bool)>(battery, objc::sel<"setShowsInlineChargingIndicator:">(), true);
  // With the indicator on, the bolt darkens the middle below luminance 40.
  EXPECT_LT(Shot().at(191, 340).luminance(), 40) << "a dark bolt on the light green fill";
  state->charging = false;
  // No longer charging, the full fill is black.
  EXPECT_TRUE(near(Shot().at(191, 340), Pixel{0, 0, 0, 255}, 1)) << "not charging: black";
}

// The device model's states win over a chosen body colour, as on the platform.
TEST_F(BatteryGlyph, LowPowerModeAndChargingColourTheFill) {
  id battery = makeBattery();
  objc::send<void(double)>(battery, objc::sel<"setChargePercent:">(), 0.5);
  objc::send<void(id)>(battery, objc::sel<"setBodyColor:">(), reinterpret_cast<id>(colour(0, 0, 1)));
  sim::uikit::BatteryViewState* state = sim::uikit::batteryViewState(battery);
  struct Row {
    bool charging;
    bool saver;
    Pixel fill;
  };
  // Neither state keeps the chosen blue; charging alone gives green; Low Power Mode gives yellow
  // and also wins over charging.
  for (const Row& row : {Row{false, false, {0, 0, 255, 255}}, Row{true, false, {52, 199, 89, 255}},
                         Row{false, true, {255, 204, 0, 255}}, Row{true, true, {255, 204, 0, 255}}}) {
    state->charging = row.charging;
    state->saverModeActive = row.saver;
    Shot shot;
    EXPECT_TRUE(near(shot.at(125, 340), row.fill, 1)) << row.charging << row.saver << " " << shot.at(125, 340);
  }
}

TEST_F(BatteryGlyph, UnknownOrOutOfRangeChargeIsSafe) {
  id battery = makeBattery();
  // -1 and NaN draw as empty, so the fill's start shows wallpaper; 7 draws as full, so even 260 is
  // black. Each shot must be valid first.
  for (double charge : {-1.0, std::nan(""), 7.0}) {
    objc::send<void(double)>(battery, objc::sel<"setChargePercent:">(), charge);
    Shot shot;
    ASSERT_TRUE(shot.valid());
    if (charge > 1)
      EXPECT_TRUE(near(shot.at(260, 340), Pixel{0, 0, 0, 255}, 1)) << "full";
    else
      EXPECT_EQ(shot.at(125, 340), wallpaper(125, 340)) << charge << " shows empty";
  }
}

// --- Shadows -----------------------------------------------------------------

TEST_F(Content, ShadowShowsOutsideALightPlateUnlessItClips) {
  // Draws the same plate without and with clipping; each pass removes the plate so the next starts
  // on bare wallpaper.
  for (bool clips : {false, true}) {
    UI::View* plate = view(window_, CG::makeRect(95, 400, 200, 100), UI::Color::whiteColor());
    plate->layer()->setCornerRadius(16);
    plate->layer()->setShadowOpacity(0.6f);
    plate->layer()->setShadowRadius(10);
    plate->layer()->setShadowOffset(CG::Size{0, 6});
    plate->setClipsToBounds(clips);
    Shot shot;
    // The plate ends at y 500; 506 is just below it, inside the shadow cast 6 points down with
    // radius 10.
    const double below = 506;
    if (clips) {
      EXPECT_EQ(shot.at(195, below), wallpaper(195, below));
    } else {
      EXPECT_LT(shot.at(195, below).luminance(), wallpaper(195, below).luminance() - 10);
      EXPECT_LT(shot.at(195, 503).luminance(), shot.at(195, 512).luminance()) << "softer further out";
      EXPECT_EQ(shot.at(195, 540), wallpaper(195, 540)) << "beyond the blur's reach";
    }
    // (195, 450) is inside the plate, so its white covers any shadow there.
    EXPECT_EQ(shot.at(195, 450), kWhitePixel) << "the plate covers its own shadow";
    plate->removeFromSuperview();
  }
}

// --- Blur ----------------------------------------------------------------------

TEST_F(Content, DarkBlurDarkensAndSoftensWhatLiesBeneath) {
  // A white line at y 548 to 552 runs under the blur's frame, which spans 500 to 600.
  view(window_, CG::makeRect(0, 548, 390, 4), UI::Color::whiteColor());  // a sharp line beneath
  UI::View* holder = view(window_, CG::makeRect(20, 500, 350, 100));
  holder->layer()->setCornerRadius(30);
  holder->setClipsToBounds(true);
  darkBlur(holder, CG::makeRect(0, 0, 350, 100));

  Shot shot;
  EXPECT_LT(shot.at(195, 520).luminance(), wallpaper(195, 520).luminance() - 15) << "darker";
  // A tint alone would leave the line at 0.4 of white plus the tint's own light.
  EXPECT_LT(shot.at(195, 550).luminance(), 0.4 * 255) << "the line is spread out";
  // The line's light spreads upward, so 541 is brighter than 520.
  EXPECT_GT(shot.at(195, 541).luminance(), shot.at(195, 520).luminance() + 2) << "and spread towards here";
  // (20.3, 500.3) lies in the holder's corner outside its 30-point rounding, so clipping keeps it
  // bare.
  EXPECT_EQ(shot.at(20.3, 500.3), wallpaper(20.3, 500.3)) << "clipped by the rounded holder";
  // y 490 is 10 points above the holder's frame.
  EXPECT_EQ(shot.at(195, 510 - 20), wallpaper(195, 490)) << "nothing beyond its frame";
}

// A blur view with alpha 0 and one made with no effect both leave the wallpaper in their frames as
// it was.
TEST_F(Content, BlurWithAlphaZeroOrNoEffectDrawsNothing) {
  UI::VisualEffectView* hidden = darkBlur(window_, CG::makeRect(20, 500, 350, 100));
  hidden->setAlpha(0);
  UI::VisualEffectView* empty = UI::VisualEffectView::alloc()->initWithEffect(nullptr);
  empty->setFrame(CG::makeRect(20, 650, 350, 100));
  window_->addSubview(empty);
  empty->release();
  Shot shot;
  EXPECT_EQ(shot.at(195, 550), wallpaper(195, 550));
  EXPECT_EQ(shot.at(195, 700), wallpaper(195, 700));
}

}  // namespace
}  // namespace screen_test
