// The kit's one load-time initialiser. This file holds nothing else, so that
// tests can link everything but this and call TessavinKitInitialize themselves.
#include "tessavinkit/Initializer.hpp"

__attribute__((constructor)) static void TessavinKitLoad() { TessavinKitInitialize(); }
