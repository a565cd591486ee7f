#pragma once
// The library's preference keys: each one's type, the default the library uses
// when it is missing, and what its values do.
#include <string>
#include <vector>

namespace vantlesim {

enum class KeyType { Bool, Int, Text, Colour };

struct PreferenceKey {
  const char* name;
  KeyType type;
  const char* fallback;  // as the library reads it when the key is missing
  const char* meaning;
};

const std::vector<PreferenceKey>& preferenceKeys();
const PreferenceKey* findPreferenceKey(const std::string& name);
const char* typeName(KeyType type);

// The keys as a table for run --help.
std::string preferenceKeysHelp();

}  // namespace vantlesim
