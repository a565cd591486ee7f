#include "tools/vantle-sim/Screenshots.hpp"

#include <cstdio>
#include <fstream>

#include "sim/process/Process.hpp"
#include "sim/render/Screen.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {

Screenshots::Screenshots(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {
  if (!folder_) return;
  std::error_code error;
  std::filesystem::create_directories(*folder_, error);
  std::filesystem::path probe = *folder_ / ".vantle-sim-write-test";
  bool writable = !error && static_cast<bool>(std::ofstream(probe));
  std::filesystem::remove(probe, error);
  if (!writable) throw UsageError("cannot write screenshots into '" + folder_->string() + "'");
}

void Screenshots::take(const std::string& moment) {
  if (!folder_) return;
  char name[64];
  std::snprintf(name, sizeof name, "%02zu-%s.png", written_.size() + 1, moment.c_str());
  std::filesystem::path file = *folder_ / name;
  std::filesystem::path partial = file;
  partial += ".partial";
  std::string error;
  if (!sim::render::renderScreen(partial, &error)) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    std::fprintf(stderr, "vantle-sim: screenshot %s failed: %s\n", file.c_str(), error.c_str());
    return;
  }
  std::filesystem::rename(partial, file);
  written_.push_back(file);
  sim::Process::current().record("screenshot", file.string());
}

void Screenshots::discard() {
  std::error_code ignored;
  for (const auto& file : written_) std::filesystem::remove(file, ignored);
  written_.clear();
}

}  // namespace vantlesim
