/*
 * Hands out one lazily built CountingTicker, whose tick counts up behind the virtual call.
 */
#include "bench/VirtualTarget.hpp"

namespace bench {
namespace {

struct CountingTicker final : Ticker {
  long ticks = 0;
  long tick() override { return ++ticks; }
};

}  // namespace

Ticker& virtualTicker() {
  static CountingTicker ticker;
  return ticker;
}

}  // namespace bench
