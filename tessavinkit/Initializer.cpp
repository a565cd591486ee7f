#include "tessavinkit/Initializer.hpp"

#include "tessavinkit/PrefsManager.hpp"
#include "tessavinkit/Utilities.hpp"

void TessavinKitInitialize() {
  registerPrefsManager();
  registerUtilities();
}
