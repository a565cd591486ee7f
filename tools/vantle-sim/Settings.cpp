#include "tools/vantle-sim/Settings.hpp"

#include <plist/plist.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "sim/kit/Conversions.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {
namespace {

enum class KeyType { Bool, Int, Text, Colour };

const std::map<std::string, KeyType>& keyTypes() {
  static const std::map<std::string, KeyType> keys = {
      {"toggleVantle", KeyType::Bool},         {"toggleColourScheme", KeyType::Bool},
      {"toggleHaptic", KeyType::Bool},         {"toggleQuickAction", KeyType::Bool},
      {"vantleInterfaceStyle", KeyType::Int},  {"vantleHapticStrength", KeyType::Int},
      {"alertPercentage", KeyType::Int},       {"vantleInterfaceAppearance", KeyType::Text},
      {"backgroundChroma", KeyType::Colour},   {"fontChroma", KeyType::Colour},
      {"iconChroma", KeyType::Colour},         {"disableChroma", KeyType::Colour},
      {"enableChroma", KeyType::Colour},       {"bodyChroma", KeyType::Colour},
      {"pinChroma", KeyType::Colour},          {"containerChroma", KeyType::Colour},
  };
  return keys;
}

using Plist = std::unique_ptr<void, void (*)(plist_t)>;

Plist readFile(const std::filesystem::path& file) {
  std::error_code error;
  auto size = std::filesystem::file_size(file, error);
  if (error || !std::filesystem::is_regular_file(file))
    throw UsageError("cannot read preferences file '" + file.string() + "'");
  if (size > (1u << 20)) throw UsageError("preferences file '" + file.string() + "' is larger than 1 MiB");
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw UsageError("cannot read preferences file '" + file.string() + "'");
  plist_t root = nullptr;
  if (!bytes.empty()) plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  Plist plist(root, &plist_free);
  if (root == nullptr || plist_get_node_type(root) != PLIST_DICT)
    throw UsageError("preferences file '" + file.string() + "' is not a property list holding a dictionary");
  return plist;
}

plist_t typedValue(const std::string& key, KeyType type, const std::string& text) {
  switch (type) {
    case KeyType::Bool:
      if (auto value = sim::kit::parseBool(text)) return plist_new_bool(*value ? 1 : 0);
      throw UsageError("--set " + key + ": expected YES, NO, true, false, 1 or 0, got '" + text + "'");
    case KeyType::Int:
      if (auto value = sim::kit::parseInt(text))
        return plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(*value)));
      throw UsageError("--set " + key + ": expected a whole number, got '" + text + "'");
    case KeyType::Colour:
      if (sim::kit::parseColour(text)) return plist_new_string(text.c_str());
      throw UsageError("--set " + key + ": expected a colour RRGGBB, #RRGGBB, #RRGGBBAA or #RRGGBB:ALPHA, got '" +
                       text + "'");
    case KeyType::Text:
      return plist_new_string(text.c_str());
  }
  return nullptr;
}

}  // namespace

std::string buildPreferences(const Preferences& preferences) {
  Plist root = preferences.file ? readFile(*preferences.file) : Plist(plist_new_dict(), &plist_free);
  for (const std::string& assignment : preferences.assignments) {
    auto equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
      throw UsageError("--set takes KEY=VALUE, got '" + assignment + "'");
    std::string key = assignment.substr(0, equals);
    auto type = keyTypes().find(key);
    if (type == keyTypes().end()) {
      std::string known;
      for (const auto& [name, kind] : keyTypes()) known += (known.empty() ? "" : ", ") + name;
      throw UsageError("unknown preference key '" + key + "': known keys are " + known);
    }
    plist_dict_set_item(root.get(), key.c_str(), typedValue(key, type->second, assignment.substr(equals + 1)));
  }
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root.get(), &xml, &length);
  std::string text(xml != nullptr ? xml : "", length);
  plist_to_xml_free(xml);
  return text;
}

void installPreferences(const std::filesystem::path& root, const std::string& xml) {
  std::filesystem::path folder = root / "var/mobile/Library/Preferences";
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / (std::string(kPreferencesIdentifier) + ".plist");
  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << xml;
    if (!out) throw UsageError("cannot write preferences under '" + folder.string() + "'");
  }
  std::filesystem::rename(temporary, file);
}

}  // namespace vantlesim
