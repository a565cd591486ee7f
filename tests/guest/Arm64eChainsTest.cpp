// The arm64e fixup chains read as dyld reads them: each of the four pointer
// kinds, in one small made-up image, and chains that are malformed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/guest/Arm64eChains.hpp"

namespace {

using sim::guest::ChainImport;
using sim::guest::ChainStarts;
using sim::guest::kChainedPointerArm64e;
using sim::guest::MachOFile;

constexpr uint64_t kText = 0x10000;  // the image's start
constexpr uint64_t kData = kText + 0x4000;
constexpr uint64_t kChain = 0x10;  // the chain's start in __DATA's one page

uint64_t next(uint64_t stride) { return stride << 51; }
constexpr uint64_t kBind = uint64_t{1} << 62;
constexpr uint64_t kAuth = uint64_t{1} << 63;
uint64_t schema(uint64_t key, bool addressDiversity, uint64_t diversity) {
  return key << 49 | uint64_t{addressDiversity} << 48 | diversity << 32;
}

// __TEXT and __DATA, 16 KiB each, with `pointers` from kChain in __DATA.
MachOFile image(const std::vector<uint64_t>& pointers) {
  MachOFile file;
  file.bytes.assign(0x8000, 0);
  file.segments.push_back({"__TEXT", kText, 0x4000, 0, 0x4000, 5});
  file.segments.push_back({"__DATA", kData, 0x4000, 0x4000, 0x4000, 3});
  std::memcpy(file.bytes.data() + 0x4000 + kChain, pointers.data(), pointers.size() * 8);
  return file;
}

const std::vector<ChainStarts> kStarts = {{0x4000, 0x4000, kChainedPointerArm64e, {kChain}}};
const std::vector<ChainImport> kImports = {{"_first", 1, 0, false}, {"_second", 2, 16, true}};

TEST(Arm64eChains, EachKindIsReadWithItsSchema) {
  MachOFile file = image({
      next(1) | uint64_t{0x5a} << 43 | (kText + 0x1234),                    // plain rebase, high8
      next(2) | kBind | (uint64_t{0x7fff8} << 32) | 1,                        // plain bind, addend -8
      0,                                                                      // skipped over
      next(1) | kAuth | schema(2, true, 0x6ae1) | 0x2000,                   // auth rebase, DA
      kAuth | kBind | schema(1, false, 0x1234) | 0,                          // auth bind, IB
  });
  std::string error;
  ASSERT_TRUE(walkArm64eChains(kStarts, kImports, file, &error)) << error;
  ASSERT_EQ(file.fixups.size(), 4u);

  const auto& rebase = file.fixups[0];
  EXPECT_EQ(rebase.address, kData + kChain);
  EXPECT_FALSE(rebase.isBind);
  EXPECT_EQ(rebase.target, kText + 0x1234);
  EXPECT_EQ(rebase.high8, 0x5a);
  EXPECT_FALSE(rebase.signing.on);

  const auto& bind = file.fixups[1];
  EXPECT_EQ(bind.address, kData + kChain + 8);
  EXPECT_TRUE(bind.isBind);
  EXPECT_EQ(bind.symbol, "_second");
  EXPECT_EQ(bind.ordinal, 2);
  EXPECT_EQ(bind.addend, 16 - 8);  // the import's and the pointer's
  EXPECT_TRUE(bind.weakImport);
  EXPECT_FALSE(bind.signing.on);

  const auto& authRebase = file.fixups[2];
  EXPECT_EQ(authRebase.address, kData + kChain + 24);
  EXPECT_EQ(authRebase.target, kText + 0x2000);  // an offset from the image's start
  EXPECT_TRUE(authRebase.signing.on);
  EXPECT_EQ(authRebase.signing.key, 2);
  EXPECT_TRUE(authRebase.signing.addressDiversity);
  EXPECT_EQ(authRebase.signing.diversity, 0x6ae1);

  const auto& authBind = file.fixups[3];
  EXPECT_EQ(authBind.symbol, "_first");
  EXPECT_EQ(authBind.addend, 0);
  EXPECT_EQ(authBind.signing.key, 1);
  EXPECT_FALSE(authBind.signing.addressDiversity);
  EXPECT_EQ(authBind.signing.diversity, 0x1234);
}

TEST(Arm64eChains, MalformedChainsAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint64_t> pointers;
    uint16_t format;
    const char* says;
  };
  const Case cases[] = {
      {"an import past the table", {kBind | 2}, kChainedPointerArm64e, "names import 2 of 2"},
      // 0x7ff strides from 0x10 lead 8 bytes past __DATA's end, and its page's.
      {"a chain past its page", {next(0x7ff)}, kChainedPointerArm64e, "leaves its page"},
      {"a pointer format the simulator does not read", {0}, 9, "pointer format 9"},
  };
  for (const Case& c : cases) {
    MachOFile file = image(c.pointers);
    std::vector<ChainStarts> starts = kStarts;
    starts.front().pointerFormat = c.format;
    std::string error;
    EXPECT_FALSE(walkArm64eChains(starts, kImports, file, &error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
