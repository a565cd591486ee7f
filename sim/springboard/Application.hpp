#pragma once
#include "objc/runtime.hpp"

namespace sim {

// The process's application object (made on first call, kept until the process
// ends): a SpringBoard in the home screen, a UIApplication elsewhere.
id makeApplicationObject();

}  // namespace sim
