#pragma once
// A simulated process: its executable path, device model, device file-system
// root, virtual clock and event record. The host boots one, loads the library
// with dlopen as the hooking loader does, then drives it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/process/Clock.hpp"
#include "sim/process/Events.hpp"
#include "sim/versions/Profile.hpp"

namespace sim {

struct DeviceModel {
  std::string name = "iphone-12";
  double width = 390;   // points
  double height = 844;  // points
  double scale = 3;     // pixels per point
};

inline constexpr const char* kHomeScreenPath = "/System/Library/CoreServices/SpringBoard.app/SpringBoard";

struct ProcessConfig {
  std::string executablePath = kHomeScreenPath;
  DeviceModel device;
  // The device file-system root; empty means a fresh temporary folder.
  std::filesystem::path root;
  bool lowPowerMode = false;
  // The iOS version the device is (its loader and its classes); the oldest
  // supported one unless told.
  const versions::Profile* ios = &versions::defaultProfile();
};

class Process {
 public:
  // Boots the one process of this host program and registers the platform's
  // classes for it. A second boot aborts: a process boots once.
  static Process& boot(const ProcessConfig& config);
  static Process& current();
  static bool isBooted();

  const ProcessConfig& config() const { return config_; }
  const std::string& executablePath() const { return config_.executablePath; }
  const DeviceModel& device() const { return config_.device; }
  const versions::Profile& ios() const { return *config_.ios; }
  const std::filesystem::path& root() const { return root_; }
  // The home screen's process has the home screen's and the settings' classes.
  bool isHomeScreen() const;

  // Maps a device path ("/var/mobile/...") under the root, following symbolic
  // links inside the root as the device would (never on the host). Paths that
  // would leave the root (through ".." or a link) give nothing.
  std::optional<std::filesystem::path> hostPath(std::string_view devicePath) const;

  Clock& clock() { return clock_; }
  Events& events() { return events_; }
  void record(std::string kind, std::string detail = {});

  // Loads a library as the hooking loader does: a Linux build with dlopen, the
  // phone's Mach-O on the emulated CPU (told apart by the file's header).
  // Returns false and fills `error` when it cannot be loaded.
  bool loadLibrary(const std::filesystem::path& library, std::string* error);
  // The address of an exported symbol of a loaded library, or nullptr.
  void* librarySymbol(const std::filesystem::path& library, const char* name) const;

  bool lowPowerMode() const { return lowPowerMode_; }
  // Switches the device's Low Power Mode, records it and posts the platform's
  // power-state notification when the state changes.
  void setLowPowerMode(bool on);
  // Called after each change of Low Power Mode (the status bar's icon listens).
  void addLowPowerModeListener(std::function<void(bool on)> listener);

 private:
  explicit Process(const ProcessConfig& config);

  ProcessConfig config_;
  std::filesystem::path root_;
  Clock clock_;
  Events events_;
  bool lowPowerMode_ = false;
  std::vector<std::function<void(bool)>> lowPowerModeListeners_;
};

}  // namespace sim
