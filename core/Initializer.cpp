#include "core/Initializer.hpp"

void VantleInitialize() {}
