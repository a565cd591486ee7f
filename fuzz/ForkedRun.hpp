#pragma once
// Runs one input in a child process forked for it, so that every input starts
// from a process that has never booted: the simulated process and the library
// are process-wide and boot once per process.
//
// libFuzzer learns from the coverage counters that instrumented code bumps. The
// child's counters die with it, so before it exits it copies every counter of
// every loaded module into memory shared with the parent, which copies them
// back over its own before libFuzzer reads them. A child that dies, or exits
// other than through `runForked`, makes the parent abort, so libFuzzer keeps the
// input as a crash and a replay fails.
#include <cstddef>
#include <cstdint>

namespace fuzzfork {

using Body = void (*)(const std::uint8_t* data, std::size_t size);

// Finds the coverage counters of the modules loaded now. Call once, before the first run.
void prepare();

// Runs `body` on the input in a fresh child and waits for it. In the child,
// sanitizer reports and aborts end the child only; a leak found after `body`
// returns fails it too.
void runForked(Body body, const std::uint8_t* data, std::size_t size);

}  // namespace fuzzfork
