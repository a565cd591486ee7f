#include "tools/vantle-sim/Screenshots.hpp"

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "sim/process/Process.hpp"
#include "sim/render/Screen.hpp"
#include "tools/vantle-sim/OutputPath.hpp"
#include "tools/vantle-sim/PngFile.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {
namespace {

// The screen now, as a PNG in `file`; false, saying why, when it cannot be.
bool drawScreen(const std::filesystem::path& file, std::string* error) {
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(sim::render::renderScreenSurface(),
                                                                        &cairo_surface_destroy);
  if (!surface) {
    *error = "cannot draw the screen";
    return false;
  }
  try {
    writePng(surface.get(), file);
    return true;
  } catch (const std::runtime_error& e) {
    *error = e.what();
    return false;
  }
}

}  // namespace

Screenshots::Screenshots(std::optional<std::filesystem::path> folder) {
  if (!folder) return;
  folder_ = resolveOutputFolder(*folder, "--shots");
  named_ = *folder;
  std::error_code error;
  std::filesystem::path probe = *folder_ / ".vantle-sim-write-test";
  bool writable = static_cast<bool>(std::ofstream(probe));
  std::filesystem::remove(probe, error);
  if (!writable) throw UsageError("cannot write screenshots into '" + folder->string() + "'");
  // Every name a run may write, each checked before any work.
  for (std::size_t number = 1; number <= kMaxMoments + 1; ++number)
    for (const char* moment : kMoments) resolveOutputFile(named_ / shotName(number, moment), "--shots");
}

std::string Screenshots::shotName(std::size_t number, const std::string& moment) {
  char name[64];
  std::snprintf(name, sizeof name, "%02zu-%s.png", number, moment.c_str());
  return name;
}

void Screenshots::take(const std::string& moment) {
  if (!folder_ || failure_) return;
  if (moment != "end" && taken_ >= kMaxMoments) {
    if (!capNoted_)
      std::fprintf(stderr, "vantle-sim: note: %zu screenshots taken; later moments are not shot, the end still is\n",
                   kMaxMoments);
    capNoted_ = true;
    return;
  }
  ++taken_;
  const std::string name = shotName(taken_, moment);
  std::filesystem::path file = named_ / name;  // as the person named the folder
  std::string error;
  try {
    std::filesystem::path target = resolveOutputFile(*folder_ / name, "--shots");
    if (writeWhole(target, [&error](const std::filesystem::path& partial) { return drawScreen(partial, &error); },
                   &error)) {
      written_.push_back(target);
      sim::Process::current().record("screenshot", file.string());
      return;
    }
  } catch (const UsageError& e) {
    error = e.what();
  }
  failure_ = "screenshot " + file.string() + " failed: " + error;
}

void Screenshots::discard() {
  std::error_code ignored;
  for (const auto& file : written_) std::filesystem::remove(file, ignored);
  written_.clear();
}

}  // namespace vantlesim
