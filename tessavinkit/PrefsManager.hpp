#pragma once

// Makes and registers TSPrefsManager, the preference reader: one shared
// instance, and reads of a switch, a number, an object and a colour, each by key
// and identifier with the caller's default.
void registerPrefsManager();
