// A full-screen frame at the device's 3x scale, drawn with the prompt shown.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "sim/process/Process.hpp"
#include "sim/render/Screen.hpp"
#include "sim/uikit/Battery.hpp"

namespace {

void FullScreenFrame(benchmark::State& state) {
  sim::battery::setLevel(0.20f);  // the alert level: the prompt slides in
  sim::Process::current().clock().advance(1.0);
  for (auto _ : state) {
    cairo_surface_t* frame = sim::render::renderScreenSurface();
    if (frame == nullptr) {
      state.SkipWithError("no frame");
      break;
    }
    cairo_surface_destroy(frame);
  }
  state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(FullScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace
