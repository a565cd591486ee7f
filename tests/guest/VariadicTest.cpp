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
                      Format{"%s %@ %p", {K::Pointer, K::Pointer, K::Pointer}},
                      // A width or precision of '*' is an int argument of its own.
                      Format{"%*.*f|%-*s", {K::Int, K::Int, K::Double, K::Int, K::Pointer}},
                      // A format cut off mid-directive consumes nothing more.
                      Format{"%d %l", {K::Int}}),
    [](const ::testing::TestParamInfo<Format>& param) { return "Case" + std::to_string(param.index); });

}  // namespace
