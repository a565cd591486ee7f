#pragma once
// A throw-away device file-system root with helpers to lay preference files in it.

#include <plist/plist.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kittest {

namespace fs = std::filesystem;

// A whole XML property list whose root dictionary holds `body`.
inline std::string xmlDocument(std::string_view body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + std::string(body) +
         "</dict></plist>\n";
}

// The binary form of a property-list node, written by libplist.
inline std::string binaryOf(plist_t node) {
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(node, &bytes, &length);
  if (bytes == nullptr) throw std::runtime_error("plist_to_bin failed");
  std::string result(bytes, length);
  plist_to_bin_free(bytes);
  return result;
}

// The same content as xmlDocument(body), in the binary format.
inline std::string binaryDocument(std::string_view body) {
  const std::string xml = xmlDocument(body);
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  if (root == nullptr) throw std::runtime_error("bad XML in test: " + xml);
  std::string result = binaryOf(root);
  plist_free(root);
  return result;
}

class DeviceRoot {
 public:
  DeviceRoot() {
    std::string pattern = (fs::temp_directory_path() / "vantle-prefs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    // Searchable by everyone, so a test may look at it under another user id.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(preferences());
  }
  ~DeviceRoot() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  DeviceRoot(const DeviceRoot&) = delete;
  DeviceRoot& operator=(const DeviceRoot&) = delete;

  const fs::path& path() const { return root_; }
  fs::path preferences() const { return root_ / "var/mobile/Library/Preferences"; }
  fs::path fileOf(std::string_view identifier) const { return preferences() / (std::string(identifier) + ".plist"); }

  // Writes in place: the file keeps its inode when it already exists.
  static void writeAt(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
  void write(std::string_view identifier, std::string_view bytes) const { writeAt(fileOf(identifier), bytes); }
  void writeXml(std::string_view identifier, std::string_view body) const { write(identifier, xmlDocument(body)); }

  // Writes a new file and renames it over the old one, as preference writers do.
  void replace(std::string_view identifier, std::string_view bytes) const {
    const fs::path fresh = preferences() / "replacement.tmp";
    writeAt(fresh, bytes);
    fs::rename(fresh, fileOf(identifier));
  }

 private:
  fs::path root_;
};

}  // namespace kittest
