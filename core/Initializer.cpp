#include "core/Initializer.hpp"

#include "Foundation/ProcessInfo.hpp"
#include "core/HookTable.hpp"
#include "core/LibraryClasses.hpp"
#include "settings/Settings.hpp"

namespace {

// The library acts in applications and in the home screen: argument 0 must
// contain "/Application", or failing that "SpringBoard.app" (both case-sensitive).
bool shouldActIn(NS::ProcessInfo* process) {
  if (process == nullptr) return false;
  NS::Array* arguments = process->arguments();
  if (arguments == nullptr || arguments->count() == 0) return false;
  auto* path = static_cast<NS::String*>(arguments->objectAtIndex(0));
  if (path == nullptr || !path->isKindOfClass(NS::String::cls())) return false;
  if (path->containsString(NS::String::string("/Application"))) return true;
  return path->containsString(NS::String::string("SpringBoard.app"));
}

}  // namespace

void VantleInitialize() {
  void* pool = objc_autoreleasePoolPush();
  registerLibraryClasses();
  if (shouldActIn(NS::ProcessInfo::processInfo())) {
    SettingsChanged();
    if (enabled) {
      installPromptRows();
      if (quickActionEnabled) installQuickActionRows();
    }
  }
  objc_autoreleasePoolPop(pool);
}
