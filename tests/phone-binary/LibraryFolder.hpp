#pragma once
// A folder holding a phone library made by a test, with the package's kit
// beside it, as a package installs the two.
#include <filesystem>
#include <fstream>
#include <string>

namespace phonebinary {

// Writes `bytes` as `folder`/Vantle.dylib, copies the built kit framework beside
// it, and returns the library's path.
inline std::filesystem::path placeLibrary(const std::filesystem::path& folder, const std::string& bytes) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path library = folder / "Vantle.dylib";
  std::ofstream(library, std::ios::binary) << bytes;
  std::filesystem::copy(std::filesystem::path(VANTLE_IOS_PACKAGE_DIR) / "TessavinKit.framework",
                        folder / "TessavinKit.framework", std::filesystem::copy_options::recursive);
  return library;
}

}  // namespace phonebinary
