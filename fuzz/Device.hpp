#pragma once
// A home-screen process booted once per fuzzer process, and files written into
// its device root the way a settings app writes them: a new file renamed into
// place, so every input is a new inode that the preference store notices.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/process/Process.hpp"

namespace fuzzdevice {

// With the preference-and-haptics kit loaded, as the library's loader would.
inline sim::Process& boot() {
  if (sim::Process::isBooted()) return sim::Process::current();
  sim::Process& process = sim::Process::boot(sim::ProcessConfig{});
  std::string error;
  if (!process.loadLibrary(VANTLE_KIT_PATH, &error)) {
    std::fprintf(stderr, "fuzz: cannot load the kit: %s\n", error.c_str());
    std::abort();
  }
  return process;
}

// `devicePath` is relative to the device root ("var/...").
inline std::filesystem::path replaceFile(const std::string& devicePath, const std::uint8_t* data, std::size_t size) {
  std::filesystem::path file = sim::Process::current().root() / devicePath;
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::filesystem::rename(temporary, file);
  return file;
}

}  // namespace fuzzdevice
