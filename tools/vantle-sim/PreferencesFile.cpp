#include "tools/vantle-sim/PreferencesFile.hpp"

#include <plist/plist.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <optional>

#include "sim/preferences/Conversions.hpp"
#include "sim/preferences/PlistLimits.hpp"
#include "sim/preferences/PreferenceStore.hpp"
#include "tools/vantle-sim/AtomicFile.hpp"
#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/PreferenceKeys.hpp"
#include "tools/vantle-sim/PreferenceNotes.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {
namespace {

using Plist = std::unique_ptr<void, void (*)(plist_t)>;

constexpr std::size_t kMaxFileSize = sim::preferences::PreferenceStore::maxFileSize;

// The bytes of `file`, named `what` in messages; nothing when it cannot be read.
// Throws UsageError when it is larger than the device reads.
std::optional<std::string> readBytes(const std::filesystem::path& file, const std::string& what) {
  std::error_code error;
  auto size = std::filesystem::file_size(file, error);
  if (error || !std::filesystem::is_regular_file(file)) return std::nullopt;
  if (size > kMaxFileSize) throw UsageError(what + " is larger than 1 MiB");
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return std::nullopt;
  return bytes;
}

void refuseBeyondLimits(const std::string& bytes, const std::string& what) {
  if (auto beyond = sim::preferences::exceedsPlistLimits(bytes)) throw UsageError(what + " is refused: " + *beyond);
}

// A property list from `file`, named `what` in messages; its shape is checked
// before the list library sees it.
Plist readFile(const std::filesystem::path& file, const std::string& what) {
  std::optional<std::string> bytes = readBytes(file, what);
  if (!bytes) throw UsageError("cannot read " + what);
  refuseBeyondLimits(*bytes, what);
  plist_t root = nullptr;
  if (!bytes->empty()) plist_from_memory(bytes->data(), static_cast<uint32_t>(bytes->size()), &root);
  Plist plist(root, &plist_free);
  if (root == nullptr || plist_get_node_type(root) != PLIST_DICT)
    throw UsageError(what + " is not a property list holding a dictionary");
  return plist;
}

// What the device makes of its own file, left as it is, read as the device reads
// it. A file beyond the limits is refused as a --prefs file would be; one the
// device cannot use gives the library its defaults, and a note says so.
std::vector<std::string> notesOnKeptFile(const std::filesystem::path& file, const std::string& what) {
  std::optional<std::string> bytes = readBytes(file, what);
  const std::string defaults = "; the library uses its defaults";
  if (!bytes) return {"cannot read " + what + defaults};
  refuseBeyondLimits(*bytes, what);
  sim::preferences::DecodedPreferences decoded = sim::preferences::decodePreferences(*bytes);
  if (!decoded.entries) return {what + ": " + decoded.problem + defaults};
  return preferenceNotes(*decoded.entries);
}

bool looksLikeWholeNumber(const std::string& text) {
  std::size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  return digits < text.size() && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

plist_t typedValue(const std::string& key, KeyKind kind, const std::string& text) {
  switch (kind) {
    case KeyKind::Switch:
      if (auto value = sim::preferences::parseBool(text)) return plist_new_bool(*value ? 1 : 0);
      throw UsageError("--set " + key + ": expected YES, NO, true, false, 1 or 0, got '" + shown(text) + "'");
    case KeyKind::Number:
      if (auto value = sim::preferences::parseInt(text))
        return plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(*value)));
      if (looksLikeWholeNumber(text))
        throw UsageError("--set " + key + ": " + shown(text) + " is out of range (-2147483648 to 2147483647)");
      throw UsageError("--set " + key + ": expected a whole number, got '" + shown(text) + "'");
    case KeyKind::Colour:  // a text the library cannot read is kept, and noted, as a file's would be
    case KeyKind::Text:
      return plist_new_string(text.c_str());
  }
  return nullptr;
}

void apply(plist_t root, const std::string& assignment) {
  auto equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0)
    throw UsageError("--set takes KEY=VALUE, got '" + shown(assignment) + "'");
  std::string key = assignment.substr(0, equals);
  const PreferenceKey* known = findPreferenceKey(key);
  if (known == nullptr) {
    std::string names;
    for (const PreferenceKey* each : vantle::preferences::kKeys) names += (names.empty() ? "" : ", ") + std::string(each->name);
    throw UsageError("unknown preference key '" + shown(key) + "': known keys are " + names);
  }
  plist_dict_set_item(root, key.c_str(), typedValue(key, known->kind, assignment.substr(equals + 1)));
}

std::string toXml(plist_t root) {
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root, &xml, &length);
  std::string text(xml != nullptr ? xml : "", length);
  plist_to_xml_free(xml);
  return text;
}

// The device reads the file with the same limits; what it would refuse is an
// error here, before the run.
sim::preferences::Preferences asTheDeviceReadsIt(const std::string& xml) {
  if (xml.size() > kMaxFileSize)
    throw UsageError("the preferences come to " + std::to_string(xml.size()) +
                     " bytes written out, over the simulated device's limit of 1 MiB");
  sim::preferences::DecodedPreferences decoded = sim::preferences::decodePreferences(xml);
  if (!decoded.entries) throw UsageError("the simulated device would refuse the preferences: " + decoded.problem);
  return std::move(*decoded.entries);
}

}  // namespace

std::filesystem::path preferencesFile(const std::filesystem::path& root) {
  return root / "var/mobile/Library/Preferences" / (std::string(vantle::preferences::kDomain) + ".plist");
}

PreparedPreferences preparePreferences(const Preferences& preferences) {
  std::error_code error;
  const bool existing = preferences.existing && std::filesystem::exists(*preferences.existing, error);
  Plist root(nullptr, &plist_free);
  if (preferences.file) {
    root = readFile(*preferences.file, "preferences file '" + shown(preferences.file->string()) + "'");
  } else if (existing) {
    const std::string what = "the device's preferences file '" + shown(preferences.existing->string()) + "'";
    if (preferences.assignments.empty()) return PreparedPreferences{std::nullopt, notesOnKeptFile(*preferences.existing, what)};
    root = readFile(*preferences.existing, what);
  } else {
    root = Plist(plist_new_dict(), &plist_free);
  }
  for (const std::string& assignment : preferences.assignments) apply(root.get(), assignment);
  if (!preferences.file && preferences.assignments.empty()) return PreparedPreferences{};
  std::string xml = toXml(root.get());
  std::vector<std::string> notes = preferenceNotes(asTheDeviceReadsIt(xml));
  return PreparedPreferences{std::move(xml), std::move(notes)};
}

std::string buildPreferences(const Preferences& preferences) {
  PreparedPreferences prepared = preparePreferences(preferences);
  if (prepared.xml) return *prepared.xml;
  Plist empty(plist_new_dict(), &plist_free);
  return toXml(empty.get());
}

void installPreferences(const std::filesystem::path& root, const std::string& xml) {
  std::filesystem::path file = preferencesFile(root);
  std::filesystem::path folder = file.parent_path();
  const std::string failed = "cannot write preferences under '" + shown(folder.string()) + "': ";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw UsageError(failed + error.message());
  try {
    writeFileAtomically(file, xml);
  } catch (const std::system_error& e) {
    throw UsageError(failed + e.code().message());
  }
}

}  // namespace vantlesim
