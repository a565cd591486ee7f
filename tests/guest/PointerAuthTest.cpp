// Pointer authentication of an arm64e process: what the platform signs, the
// emulated CPU's instructions accept, and what is signed wrongly or not at all
// stops the run as a guest fault.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

#include "sim/guest/Cpu.hpp"
#include "sim/guest/Pointers.hpp"

namespace {

using sim::guest::authenticateFromGuest;
using sim::guest::Cpu;
using sim::guest::Frame;
using sim::guest::kFunctionSigning;
using sim::guest::PointerSigning;
using sim::guest::signForGuest;

constexpr const char* kFailed = "pointer authentication failed";

// Some address a pointer could hold.
uint64_t somewhere() {
  static const int anything = 0;
  return reinterpret_cast<uint64_t>(&anything);
}

class PointerAuthentication : public ::testing::Test {
 protected:
  void SetUp() override { sim::guest::usePointerAuthentication(); }
};

TEST_F(PointerAuthentication, EachSchemaSignsAndAuthenticatesBack) {
  const uint64_t storedAt = 0x7000'1234'5678;
  for (int key = 0; key < 4; ++key)
    for (bool addressDiversity : {false, true}) {
      const PointerSigning signing{true, key, addressDiversity, 0x6ae1};
      const uint64_t signedPointer = signForGuest(somewhere(), signing, storedAt);
      EXPECT_NE(signedPointer, somewhere()) << "key " << key;
      EXPECT_EQ(sim::guest::withoutSignature(signedPointer), somewhere()) << "key " << key;
      EXPECT_EQ(authenticateFromGuest(signedPointer, signing, "a test pointer", storedAt), somewhere());
    }
  // Unsigned schemas and null pointers pass as they are.
  EXPECT_EQ(signForGuest(somewhere(), PointerSigning{}), somewhere());
  EXPECT_EQ(signForGuest(0, kFunctionSigning), 0u);
}

TEST_F(PointerAuthentication, KeysDiscriminatorsAndAddressesAreTold) {
  const PointerSigning signing{true, 0, true, 0x1234};
  const uint64_t storedAt = 0x7000'0000'1000;
  const uint64_t signedPointer = signForGuest(somewhere(), signing, storedAt);
  struct Case {
    const char* name;
    uint64_t pointer;
    PointerSigning signing;
    uint64_t storedAt;
  };
  const Case cases[] = {
      {"another key", signedPointer, {true, 1, true, 0x1234}, storedAt},
      {"another discriminator", signedPointer, {true, 0, true, 0x1235}, storedAt},
      {"another address", signedPointer, signing, storedAt + 8},
      {"not signed at all", somewhere(), signing, storedAt},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(authenticateFromGuest(c.pointer, c.signing, "a test pointer", c.storedAt),
                ::testing::ExitedWithCode(3), std::string("a test pointer is not signed as the platform expects \\(") +
                                                  kFailed)
        << c.name;
}

// Guest code that calls the function in x0 with blraaz, as the slice calls a
// function pointer it was handed: it finds a pointer the host signed, and
// faults on one the host left unsigned.
TEST_F(PointerAuthentication, GuestCallsThroughHostPointersOnlyWhenSigned) {
  static const uint32_t kCallX0[] = {
      0xa9bf7bfd,  // stp x29, x30, [sp, #-16]!
      0xd63f081f,  // blraaz x0
      0xa8c17bfd,  // ldp x29, x30, [sp], #16
      0xd65f03c0,  // ret
  };
  void* page = mmap(nullptr, 0x1000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  std::memcpy(page, kCallX0, sizeof kCallX0);
  Cpu& cpu = Cpu::instance();
  cpu.map(reinterpret_cast<uint64_t>(page), 0x1000, 1 | 4);  // read, execute
  static int reached = 0;
  const uint64_t host = cpu.addTrap("a host function", [](Cpu& at) {
    ++reached;
    at.returnFromTrap(Frame{});
  });

  Frame frame;
  frame.x[0] = signForGuest(host, kFunctionSigning);
  cpu.call(reinterpret_cast<uint64_t>(page), frame);
  EXPECT_EQ(reached, 1);

  frame.x[0] = host;  // the platform's signing left out
  EXPECT_EXIT(cpu.call(reinterpret_cast<uint64_t>(page), frame), ::testing::ExitedWithCode(3), kFailed);
}

}  // namespace
