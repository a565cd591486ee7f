// A full-screen frame at the device's 3x scale, drawn with the prompt shown.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "objc/objc.hpp"
#include "sim/process/Process.hpp"
#include "sim/render/Screen.hpp"
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/Window.hpp"

namespace {

// The prompt's window sits at the status bar's level + 100.
bool promptShown() {
  for (id window : sim::uikit::visibleWindows())
    if (objc::send<double()>(window, objc::sel<"windowLevel">()) == 1100) return true;
  return false;
}

void FullScreenFrame(benchmark::State& state) {
  sim::battery::setLevel(0.20f);  // the alert level: the prompt slides in
  sim::Process::current().clock().advance(1.0);
  if (!promptShown()) {
    state.SkipWithError("the prompt is not shown");
    return;
  }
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
