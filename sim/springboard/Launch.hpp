#pragma once
// What the system does to the process's application object when it starts and
// when it leaves the foreground.

namespace sim {

// Makes the application object and sends it applicationDidFinishLaunching:
// (with itself as argument) inside an autorelease pool, recording a "launch".
// In the home screen the status bar is built and laid out first.
void launchApplication();
// Sends applicationWillSuspend to the application object.
void suspendApplication();

}  // namespace sim
