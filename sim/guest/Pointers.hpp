#pragma once
// Pointer authentication at the boundary of an arm64e process. Pointers the
// platform hands guest code are signed as the platform signs them (fixups as
// their schema says, function pointers with key IA and discriminator 0), and
// those the guest hands the platform are authenticated the same way before
// use; a pointer that fails stops the run as a guest fault naming it. The
// signing is the emulated CPU's own (Cpu::signPointer), so host and guest
// agree bit for bit. Until an arm64e image is loaded every pointer is plain.
#include <cstdint>
#include <optional>
#include <string>

#include "sim/guest/MachOFile.hpp"

namespace sim::guest {

// Turns checking on for the rest of the process (an arm64e image was loaded).
void usePointerAuthentication();
bool pointerAuthenticationInUse();

// The schema of function pointers the platform hands out and takes in.
inline constexpr PointerSigning kFunctionSigning{true, 0, false, 0};

// `pointer` signed by `signing`, as stored at `storedAt` (blended into the
// discriminator when the schema is address-diverse).
uint64_t signForGuest(uint64_t pointer, const PointerSigning& signing, uint64_t storedAt = 0);

// `pointer` without whatever signature it carries (host addresses use only
// the low 47 bits), for telling guest from host before authenticating.
inline uint64_t withoutSignature(uint64_t pointer) { return pointer & ((uint64_t{1} << 47) - 1); }

// `pointer` authenticated by `signing` and stripped of its signature; a
// mismatch is a guest fault at the pointer's address, saying `what` it was.
uint64_t authenticateFromGuest(uint64_t pointer, const PointerSigning& signing, const std::string& what,
                               uint64_t storedAt = 0);
// The same, with nothing when the signature does not match, for a caller
// that reports the fault itself.
std::optional<uint64_t> authenticated(uint64_t pointer, const PointerSigning& signing, uint64_t storedAt = 0);

}  // namespace sim::guest
