// A message sent through the simulated runtime (lookup in the class's method
// cache, then the implementation called with its exact type) against a C++
// virtual call doing the same work.
#include <benchmark/benchmark.h>

#include "bench/VirtualTarget.hpp"
#include "objc/objc.hpp"

namespace {

long ticks = 0;

long tick(id, SEL) { return ++ticks; }

void MessageSend(benchmark::State& state) {
  Class cls = objc::ClassBuilder("BenchTicker", objc::cls<"NSObject">()).method<&tick>("tick").registerClass();
  id ticker = objc::send<id()>(cls, objc::sel<"new">());
  SEL selector = sel_registerName("tick");
  objc::send<long()>(ticker, selector);  // fills the cache
  for (auto _ : state) {
    benchmark::DoNotOptimize(ticker);
    benchmark::DoNotOptimize(objc::send<long()>(ticker, selector));
  }
  objc::send<void()>(ticker, objc::sel<"release">());
}
BENCHMARK(MessageSend);

void VirtualCall(benchmark::State& state) {
  bench::Ticker* target = &bench::virtualTicker();
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(target->tick());
  }
}
BENCHMARK(VirtualCall);

}  // namespace
