#include "core/LibraryClasses.hpp"

void registerLibraryClasses() {}
