#pragma once

// Registers the kit's classes, TSPrefsManager and TSUtilities. Runs once, at
// load, before any library that links the kit.
void TessavinKitInitialize();
