// The elimination underneath the layout engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "sim/layout/LinearSystem.hpp"

namespace {

using sim::layout::LinearSystem;
using sim::layout::Term;
using ::testing::ElementsAre;
using ::testing::Optional;
using Outcome = LinearSystem::Outcome;

TEST(LinearSystem, SolvesAndReportsWhatItCannotYetFix) {
  LinearSystem system(3);
  // x + y == 10, x - y == 4; z untouched.
  EXPECT_EQ(system.add(std::vector<Term>{{0, 1}, {1, 1}}, 10, 0).outcome, Outcome::Added);
  EXPECT_EQ(system.value(0), std::nullopt);
  EXPECT_EQ(system.add(std::vector<Term>{{0, 1}, {1, -1}}, 4, 1).outcome, Outcome::Added);

  EXPECT_THAT(system.value(0), Optional(::testing::DoubleEq(7)));
  EXPECT_THAT(system.value(1), Optional(::testing::DoubleEq(3)));
  EXPECT_EQ(system.value(2), std::nullopt);
  EXPECT_EQ(system.value(99), std::nullopt);
}

TEST(LinearSystem, RedundantEquationIsNotAConflict) {
  LinearSystem system(2);
  system.add(std::vector<Term>{{0, 1}, {1, -1}}, 2, 0);
  system.add(std::vector<Term>{{1, 1}}, 3, 1);

  EXPECT_EQ(system.add(std::vector<Term>{{0, 2}}, 10, 2).outcome, Outcome::Redundant);
  EXPECT_EQ(system.add(std::vector<Term>{{0, 0.5}, {0, 0.5}}, 5, 3).outcome, Outcome::Redundant);
}

TEST(LinearSystem, ContradictionNamesOnlyTheEquationsItFollowsFrom) {
  LinearSystem system(4);
  system.add(std::vector<Term>{{0, 1}}, 1, 0);             // x == 1
  system.add(std::vector<Term>{{1, 1}, {0, 1}}, 2, 1);     // y + x == 2, unrelated below
  system.add(std::vector<Term>{{0, 1}, {2, 1}}, 5, 2);     // x + z == 5
  system.add(std::vector<Term>{{3, 1}, {1, -1}}, 0, 3);    // w == y, unrelated below

  const auto addition = system.add(std::vector<Term>{{2, 1}}, 3, 4);  // z == 3, but z is 4

  EXPECT_EQ(addition.outcome, Outcome::Inconsistent);
  EXPECT_THAT(addition.contradicts, ElementsAre(0u, 2u));
  // The contradicting equation is not kept.
  EXPECT_THAT(system.value(2), Optional(::testing::DoubleEq(4)));
}

TEST(LinearSystem, ContradictionLeavesOutEquationsThatCancel) {
  LinearSystem system(2);
  system.add(std::vector<Term>{{0, 1}, {1, 1}}, 2, 0);  // x + y == 2
  system.add(std::vector<Term>{{0, 1}}, 1, 1);          // x == 1, folded into the row above

  const auto addition = system.add(std::vector<Term>{{0, 1}, {1, 1}}, 5, 2);  // x + y == 5

  EXPECT_EQ(addition.outcome, Outcome::Inconsistent);
  EXPECT_THAT(addition.contradicts, ElementsAre(0u));
}

}  // namespace
