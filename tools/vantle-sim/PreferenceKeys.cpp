#include "tools/vantle-sim/PreferenceKeys.hpp"

#include <cstdio>

namespace vantlesim {
namespace {

// The table's words for people, without the docs' code marks.
std::string plain(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c)
    if (*c != '`') out += *c;
  return out;
}

}  // namespace

const PreferenceKey* findPreferenceKey(const std::string& name) {
  // A name holding a NUL is no key.
  if (name.find('\0') != std::string::npos) return nullptr;
  return vantle::preferences::findKey(name.c_str());
}

const char* typeName(KeyKind kind) {
  switch (kind) {
    case KeyKind::Switch: return "bool";
    case KeyKind::Number: return "integer";
    case KeyKind::Text: return "text";
    case KeyKind::Colour: return "colour";
  }
  return "";
}

std::string preferenceKeysHelp() {
  std::string text = "Preference keys (--set KEY=VALUE, or in --prefs):";
  for (const PreferenceKey* key : vantle::preferences::kKeys) {
    char line[256];
    std::snprintf(line, sizeof line, "\n  %-26s %-8s default %-12s %s", key->name, typeName(key->kind), key->fallback,
                  plain(key->meaning).c_str());
    text += line;
  }
  text +=
      "\n  bool: YES, NO, true, false, 1 or 0. colour: RRGGBB, #RRGGBB, #RRGGBBAA or #RRGGBB:ALPHA."
      "\n  The simulated device refuses a preferences file over 1 MiB, nested deeper than 64 levels or holding more "
      "than 100000 values: its own guard against hostile files, not a limit a phone is known to have.";
  return text;
}

}  // namespace vantlesim
