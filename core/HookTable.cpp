/*
 * Installs the library's hooks and added methods from tables of rows built on the stack.
 * installPromptRows and installQuickActionRows each build one table and hand it to installRows.
 * For each row, installRows either hooks the method with MSHookMessageEx, storing the replaced
 * implementation through the row's slot, or adds a new method with the row's type string. Rows for
 * one class sit next to each other, so each class is looked up once.
 */
#include "core/HookTable.hpp"

#include "prompt/BatteryWatch.hpp"
#include "prompt/PromptWindow.hpp"
#include "prompt/QuickAction.hpp"

namespace {

// Rows hold every function as an IMP and every saved-original variable as an IMP*, so these casts
// bring the differently typed hooks to one row type.
template <typename Fn>
IMP imp(Fn function) {
  return reinterpret_cast<IMP>(function);
}

template <typename Fn>
IMP* slot(Fn* saved) {
  return reinterpret_cast<IMP*>(saved);
}

// Type encodings for added methods: void return, self and _cmd, and for kOneObject one object
// argument after them.
constexpr const char* kNoArgument = "v@:";
constexpr const char* kOneObject = "v@:@";

}  // namespace

void installPromptRows() {
  // Built on the stack at each call: a static table of casts would need an
  // initialiser of its own at load.
  const HookRow rows[] = {
      {"SBLowPowerAlertItem", true, "_thresholdForLevel:", imp(&thresholdForLevel), slot(&origThresholdForLevel), nullptr},
      {"SpringBoard", false, "applicationDidFinishLaunching:", imp(&applicationDidFinishLaunching),
       slot(&origApplicationDidFinishLaunching), nullptr},
      {"SpringBoard", false, "batteryLevelChanged", imp(&batteryLevelChanged), nullptr, kNoArgument},
      {"SpringBoard", false, "receiveDismissNotification:", imp(&receiveDismissNotification), nullptr, kOneObject},
      {"SpringBoard", false, "layoutDeviceSize", imp(&layoutDeviceSize), nullptr, kNoArgument},
      {"SpringBoard", false, "setupLPM", imp(&setupLPM), nullptr, kNoArgument},
      {"SpringBoard", false, "invokeLPMBanner", imp(&invokeLPMBanner), nullptr, kNoArgument},
      {"SpringBoard", false, "dismissAlert", imp(&dismissAlert), nullptr, kNoArgument},
      {"SpringBoard", false, "dismissWindow", imp(&dismissWindow), nullptr, kNoArgument},
  };
  installRows(HookTable{rows, sizeof rows / sizeof rows[0]});
}

void installQuickActionRows() {
  const HookRow rows[] = {
      {"_UIBatteryView", false, "layoutSubviews", imp(&batteryLayoutSubviews), slot(&origBatteryLayoutSubviews), nullptr},
      {"_UIBatteryView", false, "invokeLPMSheet", imp(&invokeLPMSheet), nullptr, kNoArgument},
      {"_UIBatteryView", false, "lpmAction", imp(&lpmAction), nullptr, kNoArgument},
      {"_UIBatteryView", false, "invokeHapticFeedback", imp(&invokeHapticFeedback), nullptr, kNoArgument},
      {"UIApplication", false, "applicationWillSuspend", imp(&applicationWillSuspend), slot(&origApplicationWillSuspend),
       nullptr},
  };
  installRows(HookTable{rows, sizeof rows / sizeof rows[0]});
}

void installRows(HookTable table) {
  const char* lookedUp = nullptr;
  Class cls = nullptr;
  for (unsigned i = 0; i < table.count; ++i) {
    const HookRow& row = table.rows[i];
    // Only the previous row's class name is remembered, so a class that appears again after
    // another class is looked up a second time. A missing class is remembered too, so its later
    // rows skip the lookup and install nothing.
    if (lookedUp == nullptr || __builtin_strcmp(lookedUp, row.className) != 0) {
      lookedUp = row.className;
      cls = objc_getClass(row.className);
    }
    if (cls == nullptr) continue;
    // A class-side row targets the metaclass, taken as the class object's own class, so the class
    // method is replaced.
    Class target = row.classSide ? object_getClass(reinterpret_cast<id>(cls)) : cls;
    SEL selector = sel_registerName(row.selector);
    // A slot chooses hooking; with no slot the method is added, and class_addMethod leaves an
    // existing method of that name untouched.
    if (row.slot != nullptr)
      MSHookMessageEx(target, selector, row.implementation, row.slot);
    else
      class_addMethod(target, selector, row.implementation, row.types);
  }
}
