#include "core/LibraryClasses.hpp"

#include "views/BlurBaseView.hpp"
#include "views/ColourScheme.hpp"

void registerLibraryClasses() {
  registerColourScheme();
  registerBlurBaseView();
}
