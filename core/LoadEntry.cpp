// The library's one load-time initialiser. This file holds nothing else, so that
// tests can link everything but this and call VantleInitialize themselves.
#include "core/Initializer.hpp"

__attribute__((constructor)) static void VantleLoad() { VantleInitialize(); }
