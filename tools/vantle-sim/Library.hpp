#pragma once
// The library a run loads: a path taken as given (a bare name is a file in the
// current folder, never a search of the library path), that must be a Vantle
// library.
#include <filesystem>

namespace vantlesim {

// The library built beside this program.
std::filesystem::path defaultLibrary();

// The path to load, made absolute against the current folder. Throws UsageError
// when there is no such file, it is a folder, or it is cut short.
std::filesystem::path libraryPath(const std::filesystem::path& given);

// Loads the library into the booted process. Throws UsageError when it will not
// load, or when it does not define what a Vantle library defines.
void loadVantleLibrary(const std::filesystem::path& library);

}  // namespace vantlesim
