// The battery view's layoutSubviews with the library's hook (quick action on)
// against the view's own implementation, both sent through the runtime, after
// the first pass has attached the recogniser. Allocations and objects made per
// pass are counted as well as time.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.hpp"
#include "bench/HomeScreen.hpp"
#include "objc/objc.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/springboard/StatusBar.hpp"

namespace {

void layoutPasses(benchmark::State& state, SEL layout) {
  id battery = sim::statusBar::batteryView();
  objc::send<void()>(battery, layout);  // the first pass does the one-time work
  const auto allocationsBefore = bench::allocationCount();
  const auto objectsBefore = sim_runtime_live_objects();
  for (auto _ : state) {
    benchmark::DoNotOptimize(battery);
    objc::send<void()>(battery, layout);
  }
  state.counters["allocs/pass"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - allocationsBefore),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["objects/pass"] = benchmark::Counter(
      static_cast<double>(sim_runtime_live_objects()) - static_cast<double>(objectsBefore),
      benchmark::Counter::kAvgIterations);
}

void HookedBatteryLayout(benchmark::State& state) { layoutPasses(state, sel_registerName("layoutSubviews")); }
BENCHMARK(HookedBatteryLayout);

void UnhookedBatteryLayout(benchmark::State& state) {
  layoutPasses(state, sel_registerName(bench::kUnhookedLayoutSelector));
}
BENCHMARK(UnhookedBatteryLayout);

}  // namespace

namespace {

// The two things the hook adds to each pass, alone: the setter it sends and the
// associated-object read that tells whether the recogniser is there already.
void HookPartInteractionSetter(benchmark::State& state) {
  id battery = sim::statusBar::batteryView();
  SEL setter = sel_registerName("setUserInteractionEnabled:");
  for (auto _ : state) objc::send<void(bool)>(battery, setter, true);
}
BENCHMARK(HookPartInteractionSetter);

const char kSomeKey = 0;

void HookPartAssociatedObjectRead(benchmark::State& state) {
  id battery = sim::statusBar::batteryView();
  objc::send<void()>(battery, sel_registerName("layoutSubviews"));  // attaches the library's association
  for (auto _ : state) benchmark::DoNotOptimize(objc_getAssociatedObject(battery, &kSomeKey));
}
BENCHMARK(HookPartAssociatedObjectRead);

}  // namespace
