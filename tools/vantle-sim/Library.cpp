#include "tools/vantle-sim/Library.hpp"

#include <system_error>

#include "sim/guest/Guest.hpp"
#include "sim/process/Process.hpp"
#include "tools/vantle-sim/ElfCheck.hpp"
#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {
namespace {

// Every Vantle library exports the preferences-changed callback.
constexpr const char* kVantleSymbol = "SettingsChanged";

std::string named(const std::filesystem::path& library) { return "cannot load library '" + shown(library.string()) + "'"; }

}  // namespace

std::filesystem::path defaultLibrary() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return self.parent_path() / "Vantle.so";
}

std::filesystem::path libraryPath(const std::filesystem::path& given) {
  if (given.empty()) throw UsageError("--library needs a file name");
  std::error_code error;
  const std::filesystem::path library = std::filesystem::absolute(given, error);
  if (error) throw UsageError(named(given) + ": " + error.message());
  if (std::filesystem::is_directory(library, error)) throw UsageError(named(given) + ": it is a folder");
  if (!std::filesystem::is_regular_file(library, error)) throw UsageError(named(given) + ": no such file");
  if (auto cut = elfCutShort(library)) throw UsageError(named(given) + ": " + *cut);
  return library;
}

void loadVantleLibrary(const std::filesystem::path& library) {
  std::string error;
  // The loader's own lines for a phone binary are whole sentences; they keep their end.
  if (!sim::Process::current().loadLibrary(library, &error))
    throw UsageError(named(library) + ": " + (sim::guest::isMachO(library) ? escapeControls(error) : shown(error)));
  if (sim::Process::current().librarySymbol(library, kVantleSymbol) == nullptr)
    throw UsageError(named(library) + ": it is not a Vantle library (it does not define " + kVantleSymbol + ")");
}

}  // namespace vantlesim
