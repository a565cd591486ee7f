// The whole phone, one boot per input: the settings and the device from the
// input's first bytes, then battery changes, Low Power Mode switched elsewhere,
// taps on the prompt, the battery icons and the sheet, suspensions, settings
// rewritten (broken ones too) and the clock moved on, with the properties of
// ScenarioChecks checked after every event.
//
// The simulated process and the library boot once per process, so each input
// runs in a child forked for it (ForkedRun), on a device root made afresh.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/ForkedRun.hpp"
#include "fuzz/ScenarioChecks.hpp"
#include "fuzz/ScenarioFaults.hpp"
#include "fuzz/ScenarioInput.hpp"
#include "fuzz/ScenarioPhone.hpp"
#include "sim/process/Clock.hpp"
#include "sim/process/Process.hpp"

namespace {

std::filesystem::path workFolder;

std::filesystem::path deviceRoot() { return workFolder / "device"; }

void removeWorkFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(workFolder, ignored);
}

// A device root as the package leaves it: the two button images. The library
// never writes; the scenario writes only the preferences, which clearPreferences
// removes before each input.
void makeDeviceRoot() {
  const std::filesystem::path assets = deviceRoot() / "var/RAZ/Application Support/Vantle.bundle/Assets";
  std::filesystem::create_directories(assets);
  for (const char* name : {"enable.png", "disable.png"})
    std::filesystem::copy_file(std::filesystem::path(VANTLE_ASSET_DIR) / name, assets / name);
}

void clearPreferences() {
  const std::filesystem::path preferences = deviceRoot() / "var/mobile";
  std::filesystem::remove_all(preferences);
  std::filesystem::create_directories(preferences / "Library/Preferences");
}

// With VANTLE_SCENARIO_TIMELINE set, the child prints the phone's timeline to
// stderr as it goes, to see what an input does.
void printTimeline() {
  if (std::getenv("VANTLE_SCENARIO_TIMELINE") == nullptr) return;
  sim::Events& events = sim::Process::current().events();
  for (const sim::Event& event : events.all()) std::fprintf(stderr, "%.3f  %s\n", event.time, event.line().c_str());
  events.setListener([](const sim::Event& event) { std::fprintf(stderr, "%.3f  %s\n", event.time, event.line().c_str()); });
}

void runScenario(const std::uint8_t* data, std::size_t size) {
  const scenario::Scenario input = scenario::decode(data, size);
  scenario::bootPhone(input.boot, deviceRoot());
  printTimeline();
  scenario::Watch watch(input.boot);
  scenario::injectFaultAfterBoot();
  for (const scenario::Event& event : input.events) {
    watch.before(event);
    sim::withAutoreleasePool([&] {
      scenario::play(event);
      scenario::injectFaultAfterEvent();
    });
    watch.after(event);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vantle-scenario-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("scenario: cannot make a work folder");
    std::abort();
  }
  workFolder = pattern;
  std::atexit(removeWorkFolder);
  makeDeviceRoot();
  fuzzfork::prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  clearPreferences();
  fuzzfork::runForked(&runScenario, data, size);
  return 0;
}
