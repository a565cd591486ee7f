#pragma once
// The pieces of the simulated platform register themselves here, and a booting
// process registers their classes in order. A piece available only in the home
// screen (its private classes) is skipped in other processes.
#include <string>

namespace sim {

enum class Availability { Everywhere, HomeScreenOnly };

// Conventional orders: Foundation 0, UIKit 10, the settings 30,
// the home screen 40.
// A module with a bundle path is a framework that processes load themselves
// (NSBundle's load): its classes come in then, not at boot.
struct PlatformModule {
  PlatformModule(const char* name, int order, void (*registerClasses)(), Availability availability,
                 const char* bundlePath = nullptr);
};

// Leaves the named module out of the process that boots next, as a process
// that has not loaded that framework. Call before Process::boot.
void leaveOutModule(const char* name);

// Registers the classes of every module for a process (called by Process::boot).
void registerPlatform(bool homeScreen);

// Whether the process can load a framework at this path; one left out, or one
// only the home screen holds in another process, it cannot.
bool hasFramework(const std::string& bundlePath);
// Registers the framework's classes the first time; false when the device holds
// none at this path.
bool loadFramework(const std::string& bundlePath);

}  // namespace sim
