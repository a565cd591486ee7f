#include "sim/guest/BundleCopy.hpp"

#include <system_error>
#include <vector>

namespace sim::guest {
namespace fs = std::filesystem;

bool copyBundle(const fs::path& source, const fs::path& target, uint64_t largest, std::string* error) {
  const std::string name = "'" + source.filename().string() + "' beside the library";
  std::error_code failed;
  if (fs::symlink_status(source, failed).type() != fs::file_type::directory) {
    *error = name + " is not a folder";
    return false;
  }
  // Looked through whole before anything is copied; the iterator follows no link.
  std::vector<fs::directory_entry> entries;
  uint64_t total = 0;
  for (fs::recursive_directory_iterator it(source, failed), end; !failed && it != end; it.increment(failed)) {
    const fs::file_type type = it->symlink_status(failed).type();
    if (type != fs::file_type::directory && type != fs::file_type::regular) {
      *error = name + " holds " + it->path().lexically_relative(source).string() +
               ", which is neither a file nor a folder (a link is never followed)";
      return false;
    }
    if (type == fs::file_type::regular) total += it->file_size(failed);
    if (total > largest) {
      *error = name + " holds more than " + std::to_string(largest >> 20) + " MiB, the simulator's limit";
      return false;
    }
    entries.push_back(*it);
  }
  if (failed) {
    *error = name + " could not be read: " + failed.message();
    return false;
  }
  fs::create_directories(target, failed);
  for (const fs::directory_entry& entry : entries) {
    if (failed) break;
    const fs::path to = target / entry.path().lexically_relative(source);
    if (entry.symlink_status(failed).type() == fs::file_type::directory)
      fs::create_directories(to, failed);
    else
      fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing, failed);
  }
  if (failed) {
    *error = name + " could not be installed: " + failed.message();
    return false;
  }
  return true;
}

}  // namespace sim::guest
