// Where each argument of a call goes by Apple's AArch64 convention, read from
// the method's type encoding: the layout the bridge uses both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/guest/Call.hpp"
#include "sim/guest/Encoding.hpp"
#include "sim/guest/Frame.hpp"

namespace {

using sim::guest::ArgumentCursor;
using sim::guest::Frame;
using sim::guest::Location;
using sim::guest::parseSignature;
using sim::guest::resultLocation;

constexpr const char* kRect = "{CGRect={CGPoint=dd}{CGSize=dd}}";

// "x0", "v3", "s16" (stack offset), "*x8" (behind a pointer); pieces joined by "+".
std::string describe(const Location& location) {
  std::string text = location.indirect ? "*" : "";
  for (size_t i = 0; i < location.count; ++i) {
    const Location::Piece& piece = location.pieces[i];
    if (i > 0) text += "+";
    switch (piece.where) {
      case Location::Piece::Where::X: text += "x"; break;
      case Location::Piece::Where::V: text += "v"; break;
      case Location::Piece::Where::Stack: text += "s"; break;
    }
    text += std::to_string(piece.index);
  }
  return text;
}

struct Layout {
  std::string encoding;
  std::vector<std::string> arguments;
  std::string result;
};

class ArgumentPlaces : public ::testing::TestWithParam<Layout> {};

TEST_P(ArgumentPlaces, FollowTheConvention) {
  const Layout& layout = GetParam();
  auto signature = parseSignature(layout.encoding);
  ASSERT_TRUE(signature.has_value()) << layout.encoding;
  ArgumentCursor cursor;
  std::vector<std::string> places;
  for (const auto& argument : signature->arguments) places.push_back(describe(cursor.next(argument)));
  EXPECT_EQ(places, layout.arguments) << layout.encoding;
  EXPECT_EQ(describe(resultLocation(signature->result)), layout.result) << layout.encoding;
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, ArgumentPlaces,
    ::testing::Values(
        // A rectangle is four doubles: v0-v3, and a double after it the next v register.
        Layout{std::string("v@:") + kRect + "d", {"x0", "x1", "v0+v1+v2+v3", "v4"}, ""},
        Layout{std::string(kRect) + "@:", {"x0", "x1"}, "v0+v1+v2+v3"},
        // Frame offsets and qualifiers are ignored.
        Layout{"v24@0:8r*16", {"x0", "x1", "x2"}, ""},
        // Beyond eight, on the stack, packed by natural alignment (Darwin).
        Layout{"v@:qqqqqqcsi", {"x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "s0", "s2", "s4"}, ""},
        // An aggregate that no longer fits in v registers goes whole to the
        // stack, and no later float takes a v register.
        Layout{std::string("v@:ddddddd") + kRect + "d",
               {"x0", "x1", "v0", "v1", "v2", "v3", "v4", "v5", "v6", "s0", "s32"},
               ""},
        // Small structs of integers in x registers; large ones behind a pointer,
        // and returned through x8.
        Layout{"{pair=qq}@:{pair=qq}", {"x0", "x1", "x2+x3"}, "x0+x1"},
        Layout{"{big=qqq}@:{big=qqq}", {"x0", "x1", "*x2"}, "*x8"},
        // Beyond eight v registers a float aggregate is packed unpadded by its
        // members' alignment, as clang for arm64-apple-ios lays it out: after
        // {fff} the next float is 12 bytes on; after a float, {ddd} starts at 8.
        Layout{"f@:dddddddd{F3=fff}f",
               {"x0", "x1", "v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "s0", "s12"},
               "v0"},
        Layout{"f@:dddddddd{F2=ff}f", {"x0", "x1", "v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "s0", "s8"}, "v0"},
        Layout{"d@:ddddddddf{D3=ddd}f",
               {"x0", "x1", "v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "s0", "s8", "s32"},
               "v0"},
        // A struct of integers on the stack still takes whole 8-byte slots.
        Layout{"i@:qqqqqq{I3=iii}i", {"x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "s0", "s16"}, "x0"},
        // A pointer to an opaque struct is only a pointer.
        Layout{"^{CGColor=}@:", {"x0", "x1"}, "x0"}, Layout{"f@:Bf", {"x0", "x1", "x2", "v0"}, "v0"}),
    [](const ::testing::TestParamInfo<Layout>& param) { return "Case" + std::to_string(param.index); });

TEST(Encodings, ThatCannotBePassedAreRefused) {
  for (const char* bad : {"", "v@:{CGRect=dd", "v@:x", "v@:{opaque=}", "v@:v"})
    EXPECT_FALSE(parseSignature(bad).has_value()) << bad;
}

// Nested structs keep their own padding: struct T {int; char;} is 8 bytes, so
// struct S {T; char;} is 12 (and 24 with a double), as clang lays them out.
// The host's calls must agree, or a struct passed by value arrives cut short.
struct NestedSize {
  std::string encoding;
  size_t size;
};

class NestedStructs : public ::testing::TestWithParam<NestedSize> {};

TEST_P(NestedStructs, AreTheSameSizeToTheBridgeAndToTheHostCall) {
  const NestedSize& nested = GetParam();
  const std::string encoding = "v@:" + nested.encoding;
  auto signature = parseSignature(encoding);
  ASSERT_TRUE(signature.has_value()) << encoding;
  EXPECT_EQ(signature->arguments[2].size, nested.size) << encoding;
  const sim::guest::PreparedCall* call = sim::guest::PreparedCall::forEncoding(encoding);
  ASSERT_NE(call, nullptr) << encoding;
  EXPECT_EQ(call->cif()->arg_types[2]->size, nested.size) << encoding;
}

INSTANTIATE_TEST_SUITE_P(Encodings, NestedStructs,
                         ::testing::Values(NestedSize{"{S={T=ic}c}", 12}, NestedSize{"{S={T=dc}c}", 24},
                                           NestedSize{"{CGRect={CGPoint=dd}{CGSize=dd}}", 32},
                                           NestedSize{"{U=c{T=ic}}", 12}),
                         [](const ::testing::TestParamInfo<NestedSize>& param) {
                           return "Case" + std::to_string(param.index);
                         });

TEST(Frames, NarrowIntegersAreExtendedInRegisters) {
  auto signature = parseSignature("v@:cCs");
  ASSERT_TRUE(signature.has_value());
  Frame frame;
  ArgumentCursor cursor;
  cursor.next(signature->arguments[0]);
  cursor.next(signature->arguments[1]);
  signed char minusOne = -1;
  unsigned char twoHundred = 200;
  short minusTwo = -2;
  copyValue(frame, cursor.next(signature->arguments[2]), signature->arguments[2], &minusOne, true);
  copyValue(frame, cursor.next(signature->arguments[3]), signature->arguments[3], &twoHundred, true);
  copyValue(frame, cursor.next(signature->arguments[4]), signature->arguments[4], &minusTwo, true);
  EXPECT_EQ(frame.x[2], ~uint64_t{0});
  EXPECT_EQ(frame.x[3], 200u);
  EXPECT_EQ(frame.x[4], ~uint64_t{1});
}

TEST(Frames, StackArgumentsRoundTrip) {
  auto signature = parseSignature("v@:qqqqqqsd");
  ASSERT_TRUE(signature.has_value());
  Frame written;
  ArgumentCursor out;
  std::vector<Location> places;
  for (const auto& argument : signature->arguments) places.push_back(out.next(argument));
  short value = 1234;
  copyValue(written, places[8], signature->arguments[8], &value, true);
  ASSERT_EQ(written.outgoingStack.size(), 2u);
  Frame read;
  read.incomingStack = written.outgoingStack.data();
  short back = 0;
  copyValue(read, places[8], signature->arguments[8], &back, false);
  EXPECT_EQ(back, 1234);
  EXPECT_EQ(describe(places[9]), "v0");
}

}  // namespace
