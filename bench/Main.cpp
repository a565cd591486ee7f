// Runs every benchmark in one home-screen process, then prints the ratios the
// goals are stated in, each taken from times measured side by side in this run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/HomeScreen.hpp"

namespace {

struct Measured {
  double seconds = 0;  // per iteration, CPU time: steadier than wall time on a shared machine
  std::map<std::string, double> counters;
};

// The console report as usual, with each run kept for the ratios.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, Measured> runs;

  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      Measured& measured = runs[run.benchmark_name()];
      measured.seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      for (const auto& [name, counter] : run.counters) measured.counters[name] = counter.value;
    }
  }
};

struct Ratio {
  const char* what;
  const char* slower;
  const char* faster;
  const char* goal;
  double limit;
  bool atMost;  // the goal is a ratio of at most `limit`, else at least
};

const Ratio kRatios[] = {
    {"message send / virtual call", "MessageSend", "VirtualCall", "<= 3x", 3.0, true},
    {"hooked / unhooked layoutSubviews", "HookedBatteryLayout", "UnhookedBatteryLayout", "<= 1.5x", 1.5, true},
    {"fresh / cached read, 16-key file", "FreshPreferenceRead", "CachedPreferenceRead", ">= 20x", 20.0, false},
    {"fresh / cached read, 1-key file", "FreshPreferenceReadOneKey", "CachedPreferenceReadOneKey", ">= 20x", 20.0,
     false},
};

void printRatios(const std::map<std::string, Measured>& runs) {
  std::printf("\nRatios (CPU times from this run):\n");
  for (const Ratio& ratio : kRatios) {
    auto slower = runs.find(ratio.slower);
    auto faster = runs.find(ratio.faster);
    if (slower == runs.end() || faster == runs.end() || faster->second.seconds <= 0) continue;
    const double value = slower->second.seconds / faster->second.seconds;
    const bool met = ratio.atMost ? value <= ratio.limit : value >= ratio.limit;
    std::printf("  %-36s %7.2fx  goal %-7s %s\n", ratio.what, value, ratio.goal, met ? "met" : "NOT MET");
  }
  if (auto hooked = runs.find("HookedBatteryLayout"); hooked != runs.end()) {
    auto allocations = hooked->second.counters.find("allocs/pass");
    auto objects = hooked->second.counters.find("objects/pass");
    if (allocations != hooked->second.counters.end() && objects != hooked->second.counters.end())
      std::printf("  %-36s %7.2f   goal 0       %s (objects left per pass: %.2f)\n", "allocations per hooked pass",
                  allocations->second, allocations->second == 0 ? "met" : "NOT MET", objects->second);
  }
  if (auto frame = runs.find("FullScreenFrame"); frame != runs.end()) {
    const double fps = 1.0 / frame->second.seconds;
    std::printf("  %-36s %7.1f fps (%.2f ms)  budget 60 fps  %s\n", "full-screen 3x frame, prompt shown", fps,
                frame->second.seconds * 1e3, fps >= 60 ? "met" : "NOT MET");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::bootHomeScreen();
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  printRatios(reporter.runs);
  return 0;
}
