// Boots a home-screen process, writes the realistic settings file, then loads the
// library, so that callgrind can count the load-time initialiser alone:
//   valgrind --tool=callgrind --toggle-collect='VantleInitialize*' vantle-load-probe
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/HomeScreen.hpp"
#include "sim/process/Process.hpp"

int main() {
  sim::Process& process = sim::Process::boot(sim::ProcessConfig{});
  std::filesystem::path file = process.root() / "var/mobile/Library/Preferences/com.tessavin.VantlePrefs.plist";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << bench::realisticPreferences();
  std::string error;
  if (!process.loadLibrary(VANTLE_LIBRARY_PATH, &error)) {
    std::fprintf(stderr, "vantle-load-probe: %s\n", error.c_str());
    return 1;
  }
  std::printf("loaded\n");
  return 0;
}
