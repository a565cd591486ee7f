#pragma once
// The one simulated home screen every benchmark in the program shares: booted,
// a realistic settings file written, the library loaded with the prompt and the
// quick action on, and the application launched.
#include <string>

namespace bench {

// Every one of the library's settings, as the settings pane writes them.
std::string realisticPreferences();

// Exits the program with a message when the library cannot be loaded.
void bootHomeScreen();

// The name under which the battery view's own layoutSubviews stays reachable
// after the library hooks it, so that both passes are sent the same way.
inline constexpr const char* kUnhookedLayoutSelector = "benchUnhookedLayoutSubviews";

}  // namespace bench
