// What the simulator believes about each iOS version, and where each belief
// comes from. This is the one place such facts live: the loader and the
// platform classes read them from here.
#include "sim/versions/Profile.hpp"

#include <array>

namespace sim::versions {
namespace {

using Loader = LoaderFacts;

// iOS 14 inserts a library through dyld2: DYLD_INSERT_LIBRARIES is an
// environment override, which turns closures off (src/dyld2.cpp), so every
// image goes through ImageLoaderMachO. Sources: apple-oss-distributions/dyld
// at dyld-832.7.3, src/ImageLoaderMachO.cpp, doModInitFunctions.
constexpr Loader kDyld832{
    .dyld = "dyld-832.7.3",
    // Each S_MOD_INIT_FUNC_POINTERS entry is called as stored, through an
    // authenticated call (IA, 0); only S_INIT_FUNC_OFFSETS entries are signed
    // by dyld first.
    .initialiserPointers = Loader::InitialiserPointers::kCalledAsStored,
    // One loop over the load commands' sections, each kind as it comes.
    .initialiserOrder = Loader::InitialiserOrder::kSectionOrder,
    // An initialiser must be in the mapped image (containsAddress).
    .initialiserPlace = Loader::InitialiserPlace::kInsideImage,
};

// dyld4, the same at dyld-940, dyld-1042.1 and dyld-1122.1. Sources:
// dyld/Loader.cpp, Loader::findAndRunAllInitializers, over
// MachOAnalyzer::forEachInitializer (common/MachOAnalyzer.cpp).
constexpr Loader dyld4(std::string_view version) {
  return Loader{
      .dyld = version,
      // Every initialiser becomes an offset from the header (pointers are
      // stripped) and is signed (IA, 0) by dyld before the call.
      .initialiserPointers = Loader::InitialiserPointers::kStrippedAndSigned,
      // forEachInitializerPointerSection first, then the offsets sections.
      .initialiserOrder = Loader::InitialiserOrder::kPointersThenOffsets,
      // An initialiser must be in an executable segment.
      .initialiserPlace = Loader::InitialiserPlace::kExecutableSegment,
  };
}

// The platform classes. Each fact names the class dump it was read from (the
// header of that class in the dump); 14.4 itself has no public dump that was
// found, so 14.4 stands on 14.3's. What no dump shows is marked unverified and
// kept as the simulator always had it:
//   - who sends applicationWillSuspend, and when (the simulator: at "suspend");
//   - whether a tap reaches the status bar's battery view past the bar's own
//     action gesture recogniser (the simulator: it does);
//   - what the answers of _thresholdForLevel: mean to the home screen (the
//     simulator: 20, 10 or 5, recorded as given).

constexpr PlatformFacts kPlatform14_4{
    .applicationSuperclass = {"UIResponder",
                              "akariicafe/Runtime-Headers 14.3/System/Library/PrivateFrameworks/UIKitCore.framework/"
                              "UIKitCore/UIApplication.h"},
    .homeScreenApplicationSuperclass = {"UISystemShellApplication",
                                        "akariicafe/Runtime-Headers 14.3/System/Library/PrivateFrameworks/"
                                        "SpringBoard.framework/SpringBoard/SpringBoard.h; UISystemShellApplication "
                                        "derives from UIApplication: .../UIKitCore.framework/UIKitCore/"
                                        "UISystemShellApplication.h"},
    .iconControllerSuperclass = {"UIViewController",
                                 "akariicafe/Runtime-Headers 14.3/System/Library/PrivateFrameworks/"
                                 "SpringBoard.framework/SpringBoard/SBIconController.h"},
    .thresholdForLevelTypes = {"I@:I",
                               "akariicafe/Runtime-Headers 14.3/System/Library/PrivateFrameworks/"
                               "SpringBoard.framework/SpringBoard/SBLowPowerAlertItem.h"},
    .statusBarClass = {"_UIStatusBar",
                       "akariicafe/Runtime-Headers 14.3/System/Library/PrivateFrameworks/UIKitCore.framework/"
                       "UIKitCore/_UIStatusBar.h"},
    .statusBarForegroundClass = {"_UIStatusBarForegroundView",
                                 "akariicafe/Runtime-Headers 14.3/System/Library/PrivateFrameworks/"
                                 "UIKitCore.framework/UIKitCore/_UIStatusBarForegroundView.h"},
    .batteryItemClass = {"_UIStatusBarBatteryItem",
                         "akariicafe/Runtime-Headers 14.3/System/Library/PrivateFrameworks/UIKitCore.framework/"
                         "UIKitCore/_UIStatusBarBatteryItem.h"},
    .batteryViewClass = {"_UIBatteryView",
                         "akariicafe/Runtime-Headers 14.3/System/Library/PrivateFrameworks/UIKitCore.framework/"
                         "UIKitCore/_UIStatusBarBatteryItem.h (its batteryView)"},
    .batteryViewSuperclass = {"UIView",
                              "akariicafe/Runtime-Headers 14.3/System/Library/PrivateFrameworks/UIKitCore.framework/"
                              "UIKitCore/_UIBatteryView.h"},
};

constexpr PlatformFacts kPlatform15_0{
    .applicationSuperclass = {"UIResponder",
                              "donato-fiore/iOS-Runtime-Headers 15.0/PrivateFrameworks/UIKitCore.framework/Headers/"
                              "UIApplication.h"},
    .homeScreenApplicationSuperclass = {"UISystemShellApplication",
                                        "donato-fiore/iOS-Runtime-Headers 15.0/PrivateFrameworks/"
                                        "SpringBoard.framework/Headers/SpringBoard.h"},
    .iconControllerSuperclass = {"UIViewController",
                                 "donato-fiore/iOS-Runtime-Headers 15.0/PrivateFrameworks/SpringBoard.framework/"
                                 "Headers/SBIconController.h"},
    .thresholdForLevelTypes = {"I@:I",
                               "donato-fiore/iOS-Runtime-Headers 15.0/PrivateFrameworks/SpringBoard.framework/"
                               "Headers/SBLowPowerAlertItem.h"},
    .statusBarClass = {"_UIStatusBar",
                       "donato-fiore/iOS-Runtime-Headers 15.0/PrivateFrameworks/UIKitCore.framework/Headers/"
                       "_UIStatusBar.h"},
    .statusBarForegroundClass = {"_UIStatusBarForegroundView",
                                 "donato-fiore/iOS-Runtime-Headers 15.0/PrivateFrameworks/UIKitCore.framework/"
                                 "Headers/_UIStatusBarForegroundView.h"},
    .batteryItemClass = {"_UIStatusBarBatteryItem",
                         "donato-fiore/iOS-Runtime-Headers 15.0/PrivateFrameworks/UIKitCore.framework/Headers/"
                         "_UIStatusBarBatteryItem.h"},
    .batteryViewClass = {"_UIBatteryView",
                         "donato-fiore/iOS-Runtime-Headers 15.0/PrivateFrameworks/UIKitCore.framework/Headers/"
                         "_UIStatusBarBatteryItem.h (its batteryView)"},
    .batteryViewSuperclass = {"UIView",
                              "donato-fiore/iOS-Runtime-Headers 15.0/PrivateFrameworks/UIKitCore.framework/Headers/"
                              "_UIBatteryView.h"},
};

constexpr PlatformFacts kPlatform16_0{
    .applicationSuperclass = {"UIResponder",
                              "donato-fiore/iOS-Runtime-Headers 16.0/PrivateFrameworks/UIKitCore.framework/Headers/"
                              "UIApplication.h"},
    .homeScreenApplicationSuperclass = {"UISystemShellApplication",
                                        "donato-fiore/iOS-Runtime-Headers 16.0/PrivateFrameworks/"
                                        "SpringBoard.framework/Headers/SpringBoard.h"},
    .iconControllerSuperclass = {"UIViewController",
                                 "donato-fiore/iOS-Runtime-Headers 16.0/PrivateFrameworks/SpringBoard.framework/"
                                 "Headers/SBIconController.h"},
    .thresholdForLevelTypes = {"I@:I",
                               "donato-fiore/iOS-Runtime-Headers 16.0/PrivateFrameworks/SpringBoard.framework/"
                               "Headers/SBLowPowerAlertItem.h"},
    .statusBarClass = {"_UIStatusBar",
                       "donato-fiore/iOS-Runtime-Headers 16.0/PrivateFrameworks/UIKitCore.framework/Headers/"
                       "_UIStatusBar.h"},
    .statusBarForegroundClass = {"_UIStatusBarForegroundView",
                                 "donato-fiore/iOS-Runtime-Headers 16.0/PrivateFrameworks/UIKitCore.framework/"
                                 "Headers/_UIStatusBarForegroundView.h"},
    .batteryItemClass = {"_UIStatusBarBatteryItem",
                         "donato-fiore/iOS-Runtime-Headers 16.0/PrivateFrameworks/UIKitCore.framework/Headers/"
                         "_UIStatusBarBatteryItem.h"},
    .batteryViewClass = {"_UIBatteryView",
                         "donato-fiore/iOS-Runtime-Headers 16.0/PrivateFrameworks/UIKitCore.framework/Headers/"
                         "_UIStatusBarBatteryItem.h (its batteryView)"},
    .batteryViewSuperclass = {"UIView",
                              "donato-fiore/iOS-Runtime-Headers 16.0/PrivateFrameworks/UIKitCore.framework/Headers/"
                              "_UIBatteryView.h"},
};

// On 17 the home screen's status bar comes from SystemStatusUI, and the icon
// controller is no longer a view controller.
constexpr PlatformFacts kPlatform17_0{
    .applicationSuperclass = {"UIResponder",
                              "MTACS/iOS-17-Runtime-Headers PrivateFrameworks/UIKitCore.framework/UIApplication.h"},
    .homeScreenApplicationSuperclass = {"UISystemShellApplication",
                                        "MTACS/iOS-17-Runtime-Headers PrivateFrameworks/SpringBoard.framework/"
                                        "SpringBoard.h; UISystemShellApplication derives from UIApplication: "
                                        "PrivateFrameworks/UIKitCore.framework/UISystemShellApplication.h"},
    .iconControllerSuperclass = {"NSObject",
                                 "MTACS/iOS-17-Runtime-Headers PrivateFrameworks/SpringBoard.framework/"
                                 "SBIconController.h (no presentViewController:animated:completion:, "
                                 "dismissViewControllerAnimated:completion: or presentedViewController)"},
    .thresholdForLevelTypes = {"I@:I",
                               "MTACS/iOS-17-Runtime-Headers PrivateFrameworks/SpringBoard.framework/"
                               "SBLowPowerAlertItem.h"},
    .statusBarClass = {"STUIStatusBar",
                       "MTACS/iOS-17-Runtime-Headers PrivateFrameworks/SystemStatusUI.framework/STUIStatusBar.h"},
    .statusBarForegroundClass = {"STUIStatusBarForegroundView",
                                 "MTACS/iOS-17-Runtime-Headers PrivateFrameworks/SystemStatusUI.framework/"
                                 "STUIStatusBarForegroundView.h"},
    .batteryItemClass = {"STUIStatusBarBatteryItem",
                         "MTACS/iOS-17-Runtime-Headers PrivateFrameworks/SystemStatusUI.framework/"
                         "STUIStatusBarBatteryItem.h"},
    .batteryViewClass = {"STUIStatusBarBatteryView",
                         "MTACS/iOS-17-Runtime-Headers PrivateFrameworks/SystemStatusUI.framework/"
                         "STUIStatusBarBatteryItem.h (its batteryView)"},
    .batteryViewSuperclass = {"_UIBatteryView",
                              "MTACS/iOS-17-Runtime-Headers PrivateFrameworks/SystemStatusUI.framework/"
                              "STUIStatusBarBatteryView.h (UIKitCore's own _UIStatusBarBatteryView is a plain "
                              "UIView: PrivateFrameworks/UIKitCore.framework/_UIStatusBarBatteryView.h)"},
};

// Apple publishes dyld with each macOS release; each profile names the
// release of its year's systems: dyld-832.7.3 (January 2021, with iOS 14.4),
// dyld-940 (the first dyld4 published, the iOS 15 year), dyld-1042.1
// (October 2022, the iOS 16 year), dyld-1122.1 (September 2023, the iOS 17
// year).
constexpr std::array kProfiles{
    Profile{.name = "14.4", .loader = kDyld832, .platform = kPlatform14_4},
    Profile{.name = "15.0", .loader = dyld4("dyld-940"), .platform = kPlatform15_0},
    Profile{.name = "16.0", .loader = dyld4("dyld-1042.1"), .platform = kPlatform16_0},
    Profile{.name = "17.0", .loader = dyld4("dyld-1122.1"), .platform = kPlatform17_0},
};

}  // namespace

std::span<const Profile> profiles() { return kProfiles; }

const Profile* findProfile(std::string_view name) {
  for (const Profile& profile : kProfiles)
    if (profile.name == name) return &profile;
  return nullptr;
}

const Profile& defaultProfile() { return kProfiles.front(); }

std::string profileNames() {
  std::string names;
  for (const Profile& profile : kProfiles) {
    if (!names.empty()) names += ", ";
    names += profile.name;
  }
  return names;
}

}  // namespace sim::versions
