#include "tools/vantle-sim/RecordingPath.hpp"

#include <cctype>
#include <fstream>
#include <string>

#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {
namespace {

bool endsInWebp(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".webp";
}

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& why) {
  throw UsageError("cannot write the recording '" + file.string() + "': " + why);
}

}  // namespace

std::filesystem::path checkRecordingPath(const std::filesystem::path& file) {
  if (!endsInWebp(file))
    throw UsageError("--record writes an animated WebP: name the file *.webp, got '" + file.string() + "'");
  std::error_code error;
  std::filesystem::path target = file;
  if (std::filesystem::is_symlink(file, error)) {
    target = std::filesystem::canonical(file, error);
    if (error) refuse(file, "it is a link to nothing");
  }
  std::filesystem::file_status status = std::filesystem::status(target, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    refuse(file, "it is not a regular file");
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);

  // A probe beside the file: the same folder, the same rights, and FILE itself
  // stays untouched until the recording is complete.
  std::filesystem::path probe = target;
  probe += ".partial";
  bool writable = static_cast<bool>(std::ofstream(probe, std::ios::binary | std::ios::app));
  std::filesystem::remove(probe, error);
  if (!writable) refuse(file, "its folder cannot be written");
  return target;
}

}  // namespace vantlesim
