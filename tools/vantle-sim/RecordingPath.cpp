#include "tools/vantle-sim/RecordingPath.hpp"

#include <unistd.h>

#include <cctype>
#include <string>

#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/OutputPath.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {
namespace {

bool endsInWebp(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".webp";
}

}  // namespace

std::filesystem::path checkRecordingPath(const std::filesystem::path& file) {
  if (!file.empty() && !endsInWebp(file))
    throw UsageError("--record writes an animated WebP: name the file *.webp, got '" + shown(file.string()) + "'");
  std::filesystem::path target = resolveOutputFile(file, "--record");
  std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || ::access(folder.c_str(), W_OK | X_OK) != 0)
    throw UsageError("cannot write the recording '" + file.string() + "'");
  return target;
}

}  // namespace vantlesim
