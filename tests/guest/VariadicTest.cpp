// Which arguments a format consumes: NSLog and snprintf from the phone binary
// read exactly these from the caller's stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/guest/Variadic.hpp"

namespace {

using sim::guest::VariadicKind;
using sim::guest::variadicKinds;

struct Format {
  std::string text;
  std::vector<VariadicKind> kinds;
};

class Formats : public ::testing::TestWithParam<Format> {};

TEST_P(Formats, ConsumeTheirArguments) {
  EXPECT_EQ(variadicKinds(GetParam().text), GetParam().kinds) << GetParam().text;
}

using K = VariadicKind;
INSTANTIATE_TEST_SUITE_P(
    Table, Formats,
    ::testing::Values(Format{"no arguments, 100%% sure", {}}, Format{"Battery at %d percent", {K::Int}},
                      Format{"%02X%02x%02X", {K::Int, K::Int, K::Int}},
                      Format{"%ld %lld %zu %qd %hhd", {K::Long, K::Long, K::Long, K::Long, K::Int}},
                      Format{"%.2f %g %Lf", {K::Double, K::Double, K::LongDouble}},
                      // Strings and objects are checked before they are read; a %p is only printed.
                      Format{"%s %@ %p", {K::String, K::Object, K::Pointer}},
                      // A width or precision of '*' is an int argument of its own.
                      Format{"%*.*f|%-*s", {K::Int, K::Int, K::Double, K::Int, K::String}},
                      // A format cut off mid-directive consumes nothing more.
                      Format{"%d %l", {K::Int}}),
    [](const ::testing::TestParamInfo<Format>& param) { return "Case" + std::to_string(param.index); });

// What the stack reader cannot follow is refused before anything is read:
// positional conversions take their arguments out of order, and %n writes.
struct Refusal {
  std::string format;
  std::string refused;
};

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, NameWhatCannotBePassed) {
  EXPECT_EQ(sim::guest::refusedConversion(GetParam().format), GetParam().refused) << GetParam().format;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(Refusal{"%d %s %.2f %@ %%", ""}, Refusal{"%10d %-5s", ""},
                      Refusal{"%2$s %1$s", "a positional conversion (%2$s)"},
                      Refusal{"%d %1$d", "a positional conversion (%1$d)"},
                      Refusal{"%*3$d", "a positional conversion (%*3$)"},
                      Refusal{"count%n", "%n, which writes through its argument"}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return "Case" + std::to_string(param.index); });

}  // namespace
