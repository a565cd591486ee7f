// UILabel: defaults, what it keeps, its own size from the text engine, and how
// layout uses that size.
#include "UIKit/Label.hpp"

#include <cmath>

#include "sim/render/Text.hpp"
#include "sim/uikit/Color.hpp"
#include "sim/uikit/Label.hpp"
#include "tests/controls/ControlsTest.hpp"

namespace controls_test {
namespace {

using Label = ControlsTest;

UI::Label* makeLabel() {
  // Autoreleased, so the fixture's pool frees it.
  UI::Label* label = UI::Label::alloc()->init();
  return objc::send<UI::Label*()>(label, objc::sel<"autorelease">());
}

CG::Size measured(const std::string& text, double size, bool bold) {
  // Measures with the same text engine the label uses, giving the exact sizes the label is
  // expected to report.
  sim::render::Size s = sim::render::measure(text, sim::render::Font{size, bold});
  return CG::Size{s.width, s.height};
}

TEST_F(Label, DefaultsAreThePlatforms) {
  UI::Label* label = makeLabel();
  EXPECT_EQ(label->text(), nullptr);
  ASSERT_NE(label->font(), nullptr);
  EXPECT_EQ(label->font()->pointSize(), 17.0);
  // The default text colour is compared by its components, opaque black.
  EXPECT_EQ(sim::colorComponents(reinterpret_cast<id>(label->textColor())), (sim::Rgba{0, 0, 0, 1}));
  EXPECT_EQ(label->textAlignment(), UI::TextAlignmentLeft);
}

TEST_F(Label, KeepsWhatItIsGiven) {
  UI::Label* label = makeLabel();
  UI::Font* bold = UI::Font::boldSystemFontOfSize(14);
  UI::Color* red = UI::Color::systemRedColor();
  label->setText(string("Enable LPM"));
  label->setFont(bold);
  label->setTextColor(red);
  label->setTextAlignment(UI::TextAlignmentCenter);

  EXPECT_TRUE(label->text()->isEqualToString(string("Enable LPM")));
  EXPECT_EQ(label->font(), bold);
  EXPECT_EQ(label->textColor(), red);
  EXPECT_EQ(label->textAlignment(), UI::TextAlignmentCenter);

  // The values handed to the renderer: the text as a C++ string, the font's size and weight, the
  // colour's components and the alignment.
  std::optional<sim::uikit::LabelContent> content = sim::uikit::labelContent(reinterpret_cast<id>(label));
  ASSERT_TRUE(content.has_value());
  EXPECT_EQ(content->text, "Enable LPM");
  EXPECT_EQ(content->font.size, 14.0);
  EXPECT_TRUE(content->font.bold);
  // System red, given as 255, 59 and 48 out of 255 with full alpha.
  EXPECT_EQ(content->textColor, (sim::Rgba{255 / 255.0, 59 / 255.0, 48 / 255.0, 1}));
  EXPECT_EQ(content->alignment, sim::render::Alignment::center);

  // Clearing the text must give nil back, not an empty string.
  label->setText(nullptr);
  label->setFont(nullptr);  // back to the default
  EXPECT_EQ(label->text(), nullptr);
  EXPECT_EQ(label->font()->pointSize(), 17.0);
}

TEST_F(Label, AlignmentsReachTheRenderer) {
  const struct {
    UI::TextAlignment set;
    sim::render::Alignment drawn;
  } cases[] = {{UI::TextAlignmentLeft, sim::render::Alignment::left},
               {UI::TextAlignmentCenter, sim::render::Alignment::center},
               {UI::TextAlignmentRight, sim::render::Alignment::right}};
  for (const auto& c : cases) {
    UI::Label* label = makeLabel();
    label->setTextAlignment(c.set);
    EXPECT_EQ(label->textAlignment(), c.set);
    // Each UIKit alignment maps to the matching renderer alignment.
    EXPECT_EQ(sim::uikit::labelContent(reinterpret_cast<id>(label))->alignment, c.drawn) << c.set;
  }
  // labelContent has no value for nil, nor for a plain view that is not a label.
  EXPECT_FALSE(sim::uikit::labelContent(nullptr).has_value());
  // Not autoreleased, so it is released by hand at the end.
  UI::View* plain = UI::View::alloc()->init();
  EXPECT_FALSE(sim::uikit::labelContent(reinterpret_cast<id>(plain)).has_value());
  plain->release();
}

TEST_F(Label, TextIsCopied) {
  UI::Label* label = makeLabel();
  NS::String* text = string("20%");
  label->setText(text);
  // Read after setText, so it includes the label's own hold; replacing the text must drop it by
  // one.
  unsigned long held = text->retainCount();
  label->setText(string("30%"));
  EXPECT_EQ(text->retainCount(), held - 1);  // the old text is let go
}

TEST_F(Label, IntrinsicSizeIsTheMeasuredText) {
  const struct {
    const char* text;
    double size;
    bool bold;
  } cases[] = {
      {"E", 17, false},
      {"Enable LPM", 14, true},
      {"Enable Low Power Mode", 10, true},
      {"20%", 7, false},
      {"Disable LPM", 17, false},
  };
  for (const auto& c : cases) {
    UI::Label* label = makeLabel();
    label->setFont(c.bold ? UI::Font::boldSystemFontOfSize(c.size) : UI::Font::systemFontOfSize(c.size));
    label->setText(string(c.text));
    CG::Size size = label->intrinsicContentSize();
    // Exact equality: the intrinsic size is the measured size with nothing added.
    EXPECT_EQ(size, measured(c.text, c.size, c.bold)) << c.text;
    EXPECT_GT(size.width, 0) << c.text;
  }
}

TEST_F(Label, IntrinsicSizeGrowsWithTextAndFont) {
  UI::Label* label = makeLabel();
  label->setText(string("Enable"));
  CG::Size shortText = label->intrinsicContentSize();
  label->setText(string("Enable Low Power Mode"));
  CG::Size longText = label->intrinsicContentSize();
  EXPECT_GT(longText.width, shortText.width);
  // A longer text on one line widens the label but leaves its height the same.
  EXPECT_EQ(longText.height, shortText.height);

  label->setFont(UI::Font::systemFontOfSize(34));
  CG::Size larger = label->intrinsicContentSize();
  EXPECT_GT(larger.width, longText.width);
  // A larger font grows both width and height.
  EXPECT_GT(larger.height, longText.height);

  label->setFont(UI::Font::boldSystemFontOfSize(34));
  // At the same size, bold measures wider than regular.
  EXPECT_GT(label->intrinsicContentSize().width, larger.width);
}

TEST_F(Label, EmptyTextHasNoWidthButALine) {
  for (NS::String* text : {static_cast<NS::String*>(nullptr), string("")}) {
    UI::Label* label = makeLabel();
    label->setFont(UI::Font::systemFontOfSize(10));
    label->setText(text);
    CG::Size size = label->intrinsicContentSize();
    EXPECT_EQ(size.width, 0);
    // Nil and empty text both give zero width and the height of one line, here the measured height
    // of "Hg" at 10 points.
    EXPECT_EQ(size.height, measured("Hg", 10, false).height);
    EXPECT_GT(size.height, 0);
  }
}

// A label held only by its centre takes its own size, and takes the new one at
// the next pass when its text changes.
TEST_F(Label, CentredLabelTakesItsOwnSize) {
  // A parent of 300 by 100 has its centre at 150, 50.
  UI::View* parent = objc::send<UI::View*()>(UI::View::alloc()->initWithFrame(CG::makeRect(0, 0, 300, 100)),
                                             objc::sel<"autorelease">());
  UI::Label* label = makeLabel();
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  label->setFont(UI::Font::boldSystemFontOfSize(10));
  label->setText(string("Enable Low Power Mode"));
  parent->addSubview(label);
  label->centerXAnchor()->constraintEqualToAnchor(parent->centerXAnchor())->setActive(true);
  label->centerYAnchor()->constraintEqualToAnchor(parent->centerYAnchor())->setActive(true);

  parent->layoutIfNeeded();
  CG::Size size = measured("Enable Low Power Mode", 10, true);
  CG::Rect frame = label->frame();
  // Centred: with a measured width w the origin is 150 - w / 2, and with height h it is 50 - h /
  // 2.
  EXPECT_NEAR(frame.origin.x, 150 - size.width / 2, 1e-9);
  EXPECT_NEAR(frame.origin.y, 50 - size.height / 2, 1e-9);
  EXPECT_EQ(frame.size, size);

  label->setText(string("On"));
  // A text change must make the next layout pass pick up the new, shorter size.
  parent->layoutIfNeeded();
  CG::Size shorter = measured("On", 10, true);
  EXPECT_EQ(label->frame().size, shorter);
  EXPECT_LT(shorter.width, size.width);

  label->setFont(UI::Font::systemFontOfSize(30));
  // A font change must do the same, here at 30 points regular.
  parent->layoutIfNeeded();
  EXPECT_EQ(label->frame().size, measured("On", 30, false));
}

TEST_F(Label, FontsKeepSizeAndWeight) {
  UI::Font* regular = UI::Font::systemFontOfSize(12.5);
  UI::Font* bold = UI::Font::boldSystemFontOfSize(12.5);
  EXPECT_EQ(regular->pointSize(), 12.5);
  EXPECT_EQ(bold->pointSize(), 12.5);
  // Fonts of equal size but different weight are not equal; two regular fonts of the same size
  // are.
  EXPECT_FALSE(regular->isEqual(bold));
  EXPECT_TRUE(regular->isEqual(UI::Font::systemFontOfSize(12.5)));
}

}  // namespace
}  // namespace controls_test
