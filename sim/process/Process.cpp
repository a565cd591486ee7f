/*
 * Holds the one booted process in a global: boot creates it once, registers the platform and
 * installs the missing-method observer, and current() aborts before boot. The device root is
 * either the given folder made absolute or a fresh temporary folder, which is removed at normal
 * exit. Libraries load as Mach-O through the guest loader, with device paths mapped under the
 * root, or else through dlopen. A change of Low Power Mode is recorded, posted, then passed to the
 * listeners.
 */
#include "sim/process/Process.hpp"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "sim/foundation/Notifications.hpp"
#include "sim/guest/Guest.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/RootPaths.hpp"
#include "sim/runtime/Observer.hpp"

namespace sim {
namespace {

Process* theProcess = nullptr;
std::filesystem::path temporaryRoot;

void removeTemporaryRoot() {
  std::error_code ignored;
  if (!temporaryRoot.empty()) std::filesystem::remove_all(temporaryRoot, ignored);
}

// A fresh device root holding what a device with the library installed holds.
std::filesystem::path makeTemporaryRoot() {
  // mkdtemp replaces the trailing XXXXXX in place, so pattern then names the folder it created.
  // Without a root the process cannot run, so failure aborts.
  std::string pattern = (std::filesystem::temp_directory_path() / "vantle-device-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("sim: cannot make a device root");
    std::abort();
  }
  std::filesystem::path root = pattern;
  temporaryRoot = root;
  // removeTemporaryRoot deletes the whole tree at normal exit and ignores errors; an abort skips
  // it.
  std::atexit(removeTemporaryRoot);
  std::filesystem::create_directories(root / "var/mobile/Library/Preferences");
  std::filesystem::path assets = root / "var/RAZ/Application Support/Vantle.bundle/Assets";
  std::filesystem::create_directories(assets);
#ifdef VANTLE_ASSET_DIR
  std::error_code ignored;
  for (const char* name : {"enable.png", "disable.png"})
    std::filesystem::copy_file(std::filesystem::path(VANTLE_ASSET_DIR) / name, assets / name,
                               std::filesystem::copy_options::overwrite_existing, ignored);
#endif
  return root;
}

// A method someone asked for before sending it, and found missing: on the phone
// the send would have ended the process.
void recordMissing(Class cls, SEL sel) {
  if (theProcess == nullptr) return;
  const char* side = class_isMetaClass(cls) ? "+[" : "-[";
  // A class method gives "+[Name sel]" and an instance method "-[Name sel]", recorded under the
  // kind "missing".
  theProcess->record("missing", std::string(side) + class_getName(cls) + " " + sel_getName(sel) + "]");
}

}  // namespace

Process::Process(const ProcessConfig& config)
    : config_(config),
      root_(config.root.empty() ? makeTemporaryRoot() : std::filesystem::absolute(config.root)),
      lowPowerMode_(config.lowPowerMode) {}

Process& Process::boot(const ProcessConfig& config) {
  if (theProcess != nullptr) {
    std::fprintf(stderr, "sim: a process boots only once\n");
    std::abort();
  }
  // Set before the platform registers, so any current() call reached during registration finds
  // this process instead of aborting.
  theProcess = new Process(config);  // lives until the host program ends
  registerPlatform(theProcess->isHomeScreen());
  sim_runtime_set_unanswered_observer(&recordMissing);
  return *theProcess;
}

Process& Process::current() {
  if (theProcess == nullptr) {
    std::fprintf(stderr, "sim: no process has booted\n");
    std::abort();
  }
  return *theProcess;
}

bool Process::isBooted() { return theProcess != nullptr; }

bool Process::isHomeScreen() const {
  const std::string suffix = "/SpringBoard.app/SpringBoard";
  const std::string& path = config_.executablePath;
  // "/System/Library/CoreServices/SpringBoard.app/SpringBoard" ends with the suffix and is the
  // home screen; a path shorter than the suffix never is.
  return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::optional<std::filesystem::path> Process::hostPath(std::string_view devicePath) const {
  // Only absolute paths without NUL reach resolveInRoot; "" or "var/mobile" gives nothing.
  if (devicePath.empty() || devicePath.front() != '/' ||
      devicePath.find('\0') != std::string_view::npos)
    return std::nullopt;
  return resolveInRoot(root_, devicePath);
}

void Process::record(std::string kind, std::string detail) {
  events_.record(clock_.now(), std::move(kind), std::move(detail));
}

bool Process::loadLibrary(const std::filesystem::path& library, std::string* error) {
  if (guest::isMachO(library)) {
    guest::LoadOptions options;
    options.devicePath = [this](std::string_view devicePath) { return hostPath(devicePath); };
    options.loader = ios().loader;
    std::string why;
    if (guest::loadLibrary(library, options, &why)) return true;
    if (error != nullptr) *error = why;
    return false;
  }
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error != nullptr) *error = dlerror();
    return false;
  }
  return true;  // a loaded tweak stays for the life of the process
}

void* Process::librarySymbol(const std::filesystem::path& library, const char* name) const {
  if (guest::isMachO(library)) return guest::symbol(library, name);
  // RTLD_NOLOAD only finds a library already loaded, so this never loads one; the dlclose drops
  // just the reference this dlopen added.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  void* address = dlsym(handle, name);
  dlclose(handle);
  return address;
}

void Process::setLowPowerMode(bool on) {
  // Setting the current state again records, posts and notifies nothing.
  if (on == lowPowerMode_) return;
  lowPowerMode_ = on;
  record("low-power-mode", on ? "on" : "off");
  postProcessInfoNotification("NSProcessInfoPowerStateDidChangeNotification");
  for (const auto& listener : lowPowerModeListeners_) listener(on);
}

void Process::addLowPowerModeListener(std::function<void(bool)> listener) {
  lowPowerModeListeners_.push_back(std::move(listener));
}

}  // namespace sim
