#pragma once
// Booting a simulated device for a test: preferences written as a property list
// under the device root, the process booted, the library loaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "sim/process/Process.hpp"

namespace testdevice {

using Value = std::variant<bool, long long, std::string, double>;
using Preferences = std::vector<std::pair<std::string, Value>>;

inline std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

inline std::string plistXml(const Preferences& preferences) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : preferences) {
    xml += "  <key>" + escape(key) + "</key>\n  ";
    if (auto* b = std::get_if<bool>(&value)) xml += *b ? "<true/>" : "<false/>";
    if (auto* i = std::get_if<long long>(&value)) xml += "<integer>" + std::to_string(*i) + "</integer>";
    if (auto* s = std::get_if<std::string>(&value)) xml += "<string>" + escape(*s) + "</string>";
    if (auto* r = std::get_if<double>(&value)) {
      char real[32];
      std::snprintf(real, sizeof real, "%.17g", *r);
      xml += "<real>" + std::string(real) + "</real>";
    }
    xml += "\n";
  }
  return xml + "</dict>\n</plist>\n";
}

inline std::filesystem::path preferencesFile(const std::filesystem::path& root) {
  return root / "var/mobile/Library/Preferences/com.tessavin.VantlePrefs.plist";
}

// Writes the library's preferences into the booted process's device root.
inline void writePreferences(const Preferences& preferences) {
  std::filesystem::path file = preferencesFile(sim::Process::current().root());
  std::filesystem::create_directories(file.parent_path());
  std::string temporary = file.string() + ".new";
  std::ofstream(temporary) << plistXml(preferences);
  std::filesystem::rename(temporary, file);  // a whole new file, as a settings app writes it
}

// Loads the preference-and-haptics kit, as the loader does before the library
// that links it; loading the library later finds it already there.
inline void loadKit(sim::Process& process) {
  std::string error;
  if (!process.loadLibrary(VANTLE_KIT_PATH, &error)) ADD_FAILURE() << "cannot load the kit: " << error;
}

// A process with the kit loaded, for tests that call the library's functions
// directly.
inline sim::Process& boot(const Preferences& preferences, sim::ProcessConfig config = {}) {
  sim::Process& process = sim::Process::boot(config);
  writePreferences(preferences);
  loadKit(process);
  return process;
}

// A process where neither of the kit's classes exists: the kit is never loaded.
inline sim::Process& bootWithoutKit(const Preferences& preferences, sim::ProcessConfig config = {}) {
  sim::Process& process = sim::Process::boot(config);
  writePreferences(preferences);
  return process;
}

inline void loadLibrary(sim::Process& process) {
  std::string error;
  ASSERT_TRUE(process.loadLibrary(VANTLE_LIBRARY_PATH, &error)) << error;
}

}  // namespace testdevice
