// The library's table of preference keys against the two hand-written lists
// people read: the Settings pane the phone shows, and the docs' key table.
// Every key is on both, with the table's kind, default, and the values the
// library acts on; neither lists a key the table lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/PreferenceKeys.hpp"
#include "tests/settings-pane/Pane.hpp"

namespace {

namespace keys = vantle::preferences;

// The document that holds the docs' key table, under "### Preference keys".
const std::filesystem::path kKeyTableDocument = "docs/vantle-sim.md";

std::string slurp(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string paneXml() { return slurp(std::filesystem::path(VANTLE_SOURCE_DIR) / "ios/preferences/Vantle.plist"); }

// The kind of read the pane test names for a key of this kind.
std::string readKind(keys::Kind kind) {
  switch (kind) {
    case keys::Kind::Switch: return "bool";
    case keys::Kind::Number: return "int";
    case keys::Kind::Text: return "object";
    case keys::Kind::Colour: return "colour";
  }
  return "";
}

std::set<pane::Setting> tableSettings() {
  std::set<pane::Setting> settings;
  for (const keys::Key* key : keys::kKeys) settings.insert({key->name, readKind(key->kind), key->fallback});
  return settings;
}

TEST(KeyTable, TheDomainIsThePanes) { EXPECT_STREQ(keys::kDomain, pane::kDomain); }

TEST(KeyTable, ThePaneListsEveryKeyWithItsKindAndDefault) {
  pane::Plist root = pane::load(paneXml());
  pane::Reading reading = pane::read(root.get());
  EXPECT_TRUE(reading.problems.empty()) << ::testing::PrintToString(reading.problems);
  std::vector<std::string> differences = pane::differences(reading.settings, tableSettings());
  EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
}

// A choice offers exactly the values the library acts on; a slider spans them.
TEST(KeyTable, ThePaneOffersTheValuesTheLibraryActsOn) {
  pane::Plist root = pane::load(paneXml());
  plist_t items = plist_dict_get_item(root.get(), "items");
  ASSERT_NE(items, nullptr);
  std::size_t checked = 0;
  for (uint32_t i = 0; i < plist_array_get_size(items); ++i) {
    plist_t item = plist_array_get_item(items, i);
    const std::string name = pane::text(plist_dict_get_item(item, "key"));
    const std::string cell = pane::text(plist_dict_get_item(item, "cell"));
    const keys::Key* key = keys::findKey(name.c_str());
    if (key == nullptr || (cell != "PSSegmentCell" && cell != "PSSliderCell")) continue;
    SCOPED_TRACE(name);
    ++checked;
    std::vector<std::string> offered, expected;
    if (cell == "PSSliderCell") {
      offered = {pane::wholeNumberText(plist_dict_get_item(item, "min")),
                 pane::wholeNumberText(plist_dict_get_item(item, "max"))};
      expected = {std::to_string(key->low), std::to_string(key->high)};
    } else {
      plist_t values = plist_dict_get_item(item, "validValues");
      const std::string kind = pane::choiceKind(values);
      for (uint32_t v = 0; v < plist_array_get_size(values); ++v)
        offered.push_back(pane::valueText(plist_array_get_item(values, v), kind));
      if (key->kind == keys::Kind::Number)
        for (std::int32_t value = key->low; value <= key->high; ++value) expected.push_back(std::to_string(value));
      for (std::size_t c = 0; c < key->choiceCount; ++c) expected.emplace_back(key->choices[c]);
    }
    EXPECT_EQ(offered, expected);
  }
  std::size_t withValues = 0;
  for (const keys::Key* key : keys::kKeys)
    withValues += key->kind == keys::Kind::Number || key->kind == keys::Kind::Text ? 1 : 0;
  EXPECT_EQ(checked, withValues) << "each number and text is a choice or a slider on the pane";
}

// --- The docs' key table: | `key` | type | default | meaningful values | ---

struct DocsRow {
  std::string key, type, fallback, meaning;
};

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<DocsRow> docsRows(const std::string& document) {
  std::vector<DocsRow> rows;
  const auto heading = document.find("\n### Preference keys\n");
  if (heading == std::string::npos) return rows;
  std::istringstream lines(document.substr(heading + 1));
  std::string line;
  std::getline(lines, line);  // the heading
  bool inTable = false;
  while (std::getline(lines, line)) {
    if (line.rfind("|", 0) != 0) {
      if (inTable) break;
      continue;
    }
    inTable = true;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    std::string cell;
    while (std::getline(row, cell, '|')) cells.push_back(trimmed(cell));
    if (cells.size() < 4 || cells[0] == "key" || cells[0].rfind("---", 0) == 0) continue;
    std::string key = cells[0];
    if (key.size() > 2 && key.front() == '`' && key.back() == '`') key = key.substr(1, key.size() - 2);
    rows.push_back({key, cells[1], cells[2], cells[3]});
  }
  return rows;
}

std::string typeWord(keys::Kind kind) {
  switch (kind) {
    case keys::Kind::Switch: return "bool";
    case keys::Kind::Number: return "integer";
    case keys::Kind::Text: return "text";
    case keys::Kind::Colour: return "colour";
  }
  return "";
}

TEST(KeyTable, TheDocsListEveryKeyAsTheTableHasIt) {
  const std::vector<DocsRow> rows = docsRows(slurp(std::filesystem::path(VANTLE_SOURCE_DIR) / kKeyTableDocument));
  ASSERT_EQ(rows.size(), keys::kKeyCount) << "one row per key under \"### Preference keys\" in " << kKeyTableDocument;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const keys::Key& key = *keys::kKeys[i];
    SCOPED_TRACE(key.name);
    EXPECT_EQ(rows[i].key, key.name);
    EXPECT_EQ(rows[i].type, typeWord(key.kind));
    EXPECT_EQ(rows[i].fallback, key.fallback);
    EXPECT_EQ(rows[i].meaning, key.meaning);
  }
}

}  // namespace
