#include "core/LibraryClasses.hpp"

#include "prompt/PopoverDelegate.hpp"
#include "views/BannerView.hpp"
#include "views/BlurBaseView.hpp"
#include "views/CapsuleView.hpp"
#include "views/ColourScheme.hpp"

// Registers the colour category, then the blur base view, the banner and capsule views and the
// popover delegate, in this order.
void registerLibraryClasses() {
  registerColourScheme();
  registerBlurBaseView();
  registerBannerView();
  registerCapsuleView();
  registerPopoverDelegate();
}
