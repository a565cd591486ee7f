// Each kind of equation, solved for one item placed against a fixed sibling.
#include <gtest/gtest.h>

#include "Scene.hpp"

namespace layout_test {
namespace {

enum class Role { Subject, Anchor, Root, Constant };

// One constraint written with roles instead of keys. When `to` is Constant it becomes
// item.attribute == constant and toAttribute is ignored; otherwise it is item.attribute ==
// to.toAttribute * multiplier + constant.
struct Pin {
  Role item;
  Attribute attribute;
  Role to;
  Attribute toAttribute;
  double constant;
  double multiplier = 1;
};

struct EquationCase {
  const char* name;
  std::vector<Pin> pins;
  Frame expected;  // the subject's frame
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const EquationCase& testCase, std::ostream* os) { *os << testCase.name; }

using A = Attribute;
constexpr Role S = Role::Subject;
constexpr Role K = Role::Anchor;
constexpr Role R = Role::Root;
constexpr Role C = Role::Constant;

// The anchor sits at (100, 50, 200, 100) in a 400 x 300 root; its centre is (200, 100).
const EquationCase kCases[] = {
    {"EdgesWithConstants",
     {{S, A::Left, K, A::Left, 10}, {S, A::Right, K, A::Right, -10},
      {S, A::Top, K, A::Top, 20}, {S, A::Bottom, K, A::Bottom, -5}},
     {110, 70, 180, 75}},
    {"LeadingTrailingAndOppositeEdges",
     {{S, A::Leading, K, A::Leading, 10}, {S, A::Trailing, K, A::Trailing, -10},
      {S, A::Top, K, A::Bottom, 0}, {S, A::Height, C, A::Left, 30}},
     {110, 150, 180, 30}},
    {"CentersWithConstants",
     {{S, A::CenterX, K, A::CenterX, 5}, {S, A::CenterY, K, A::CenterY, -5},
      {S, A::Width, C, A::Left, 40}, {S, A::Height, C, A::Left, 20}},
     {185, 85, 40, 20}},
    {"WidthAndHeightConstants",
     {{S, A::Left, R, A::Left, 0}, {S, A::Top, R, A::Top, 0},
      {S, A::Width, C, A::Left, 40}, {S, A::Height, C, A::Left, 20}},
     {0, 0, 40, 20}},
    {"SizeEqualToAnothersSize",
     {{S, A::Width, K, A::Width, 0}, {S, A::Height, K, A::Height, 4, 0.5},
      {S, A::Left, K, A::Right, 0}, {S, A::Bottom, K, A::Top, 0}},
     {300, -4, 200, 54}},
    {"SizeFromAnEdgeAndACenter",
     {{S, A::Left, K, A::Left, 0}, {S, A::CenterX, K, A::Right, 0},
      {S, A::Top, K, A::Top, 0}, {S, A::CenterY, K, A::CenterY, 0}},
     {100, 50, 400, 100}},
    {"SubjectOnTheRightHandSide",
     {{K, A::Right, S, A::Left, -20}, {K, A::Bottom, S, A::Bottom, 0},
      {S, A::Width, C, A::Left, 10}, {S, A::Height, C, A::Left, 10}},
     {320, 140, 10, 10}},
    {"TrailingToRootWithNegativeConstant",
     {{S, A::Trailing, R, A::Trailing, -16}, {S, A::Width, C, A::Left, 50},
      {S, A::CenterY, R, A::CenterY, 0}, {S, A::Height, C, A::Left, 30}},
     {334, 135, 50, 30}},
};

class Equations : public ::testing::TestWithParam<EquationCase> {};

TEST_P(Equations, PlaceTheSubject) {
  Scene scene;
  const ItemKey root = scene.fixed("root", {0, 0, 400, 300});
  const ItemKey anchor = scene.fixed("anchor", {100, 50, 200, 100}, root);
  // Every case constrains the subject on both axes, so none of this starting frame (1, 2, 3, 4)
  // should show up in any expected frame.
  const ItemKey subject = scene.laidOut("subject", root, {1, 2, 3, 4});
  // Maps a role to the key made above. Constant has no item, so it maps to nullptr.
  auto keyOf = [&](Role role) -> ItemKey {
    switch (role) {
      case Role::Subject: return subject;
      case Role::Anchor: return anchor;
      case Role::Root: return root;
      case Role::Constant: return nullptr;
    }
    // Reached only for a value outside the four enumerators, because the switch returns for each
    // of them.
    return nullptr;
  };
  for (const Pin& pin : GetParam().pins) {
    // Constant pins go through set, which drops toAttribute and the multiplier.
    if (pin.to == Role::Constant) {
      scene.set(keyOf(pin.item), pin.attribute, pin.constant);
    } else {
      scene.pin(keyOf(pin.item), pin.attribute, keyOf(pin.to), pin.toAttribute, pin.constant,
                pin.multiplier);
    }
  }

  const Result result = scene.solve();

  EXPECT_THAT(result.diagnostics, ::testing::IsEmpty());
  // For example, in SizeEqualToAnothersSize the height is 100 * 0.5 + 4 = 54 and the bottom sits
  // on the anchor's top at 50, so y = 50 - 54 = -4. SubjectOnTheRightHandSide solves anchor.right
  // == subject.left - 20 for the subject, giving x = 300 + 20 = 320.
  EXPECT_THAT(result.frames.at(subject), IsFrame(GetParam().expected));
  // The anchor is fixed, so an equation that names it on either side moves only the subject.
  EXPECT_THAT(result.frames.at(anchor), IsFrame(Frame{100, 50, 200, 100}));
}

INSTANTIATE_TEST_SUITE_P(Layout, Equations, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Each item's left sits one past the previous item's right, so item i has x = 1 + 11 * i. The last
// of 300 items lands at 1 + 299 * 11 = 3290, and the whole chain must solve with no diagnostics.
TEST(LayoutScale, LongChainOfItemsSolvesExactly) {
  Scene scene;
  const ItemKey root = scene.fixed("root", {0, 0, 5000, 100});
  ItemKey previous = root;
  ItemKey last = root;
  constexpr int kCount = 300;
  for (int i = 0; i < kCount; ++i) {
    last = scene.laidOut("item" + std::to_string(i), root);
    // The first item pins to the root's left edge, because the root's right edge is at 5000.
    scene.pin(last, Attribute::Left, previous, previous == root ? Attribute::Left : Attribute::Right, 1);
    scene.set(last, Attribute::Width, 10);
    scene.pin(last, Attribute::Top, root, Attribute::Top, 0);
    scene.set(last, Attribute::Height, 10);
    previous = last;
  }

  const Result result = scene.solve();

  EXPECT_THAT(result.diagnostics, ::testing::IsEmpty());
  EXPECT_THAT(result.frames.at(last), IsFrame(Frame{(kCount - 1) * 11.0 + 1, 0, 10, 10}));
}

}  // namespace
}  // namespace layout_test
