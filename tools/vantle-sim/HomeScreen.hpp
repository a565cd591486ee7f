#pragma once
// The simulated home screen, started the one way every command starts it: the
// phone booted as the iOS version --ios chose, the preferences installed, the
// battery set, the library loaded as the hooking loader loads it, then the home
// screen launched. A temporary device root it makes is removed should SIGINT or
// SIGTERM stop the command.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "sim/process/Process.hpp"
#include "sim/uikit/Battery.hpp"

namespace vantlesim {

struct HomeScreenStart {
  sim::ProcessConfig config;               // the device, executable and root; the version is --ios's
  std::optional<std::string> preferences;  // XML to install; nothing leaves the device's own file
  sim::battery::State state = sim::battery::State::Unplugged;
  double levelPercent = 100;
  std::filesystem::path library;  // as given; checked as libraryPath() checks it
};

// What a command does between the fixed steps; each may be left empty.
struct HomeScreenSteps {
  std::function<void(sim::Process&)> booted;         // the preferences are in; the battery is not set yet
  std::function<void(sim::Process&)> batterySet;     // the library is not loaded yet
  std::function<void(sim::Process&)> libraryLoaded;  // the home screen is not launched yet
};

// Throws UsageError when the library cannot be loaded.
sim::Process& startHomeScreen(const HomeScreenStart& start, const HomeScreenSteps& steps = {});

}  // namespace vantlesim
