#pragma once

// Registers the library's own classes and its colour category with the runtime,
// as the platform's loader would for classes compiled into the library. Classes
// whose platform superclass is missing from the process are not made.
void registerLibraryClasses();
