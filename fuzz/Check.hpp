#pragma once
// A property every input must keep. A broken one aborts with its text, which
// libFuzzer reports as a crash and the replay test as a failure.
#include <cstdio>
#include <cstdlib>

namespace fuzzcheck {

inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzzcheck
