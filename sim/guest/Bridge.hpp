#pragma once
// Function pointers crossing the boundary. A guest function the host is to call
// (an implementation given to class_addMethod or MSHookMessageEx, a block's
// invoke) becomes a host function made by libffi from its type encoding; a host
// function the guest is to call (an original implementation handed back) becomes
// a trap. Each is made once per function and kept for the life of the process,
// as the runtime keeps implementations.
//
// Addresses here are plain: the callers authenticate what the guest hands in and
// sign what it is handed (Pointers.hpp), except a block's fields, which
// hostBlockFor authenticates itself.
#include <cstdint>
#include <optional>
#include <string>

namespace sim::guest {

using HostFunction = void (*)();

// A host-callable function that runs guest code at `guest` by `encoding`.
// Nothing when the encoding cannot be passed.
HostFunction hostCallable(uint64_t guest, const std::string& encoding);

// The guest address for host function `host`: the guest code itself when
// `host` came from hostCallable, else a trap that calls `host` by `encoding`.
uint64_t guestCallable(HostFunction host, const std::string& encoding, const std::string& name);

// The guest code behind a host function, when it is one made by hostCallable.
std::optional<uint64_t> guestCodeOf(HostFunction host);

// A block the host may invoke, from the guest's call at `site`: `block` itself
// when it is a host block the guest was handed (handBlockToGuest), else a copy
// whose invoke calls the guest's by the block's signature. The block, its
// descriptor and its invoke are checked first: an invoke must be the
// library's code (authenticated first on arm64e), a descriptor pointer plain
// and readable; anything else is a guest fault.
void* hostBlockFor(void* block, uint64_t site);
// Records a host block as handed to the guest, which may hand it back.
void handBlockToGuest(const void* block);

}  // namespace sim::guest
