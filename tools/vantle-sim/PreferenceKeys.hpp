#pragma once
// The library's preference keys as the tool shows them: the library's own table
// (settings/PreferenceKeys.hpp), looked up by name, with each kind's word.
#include <string>

#include "settings/PreferenceKeys.hpp"

namespace vantlesim {

using PreferenceKey = vantle::preferences::Key;
using KeyKind = vantle::preferences::Kind;

const PreferenceKey* findPreferenceKey(const std::string& name);

// "bool", "integer", "text" or "colour".
const char* typeName(KeyKind kind);

// The keys as a table for run --help.
std::string preferenceKeysHelp();

}  // namespace vantlesim
