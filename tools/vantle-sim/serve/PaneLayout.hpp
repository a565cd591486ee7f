#pragma once
// The Settings pane's own words for each setting, read from the pane file that
// ships to the phone (compiled in), so the page and the pane cannot drift: the
// setting's label, the group it stands in and the note under that group, the
// values and titles of its choices, and a slider's range.
#include <string>
#include <vector>

namespace vantlesim::serve {

struct PaneEntry {
  std::string key, label, group;
  std::string footer;  // the note the pane shows under the setting's group
  std::vector<std::string> values, titles;  // a choice's stored values and what the pane shows for each
  long low = 0, high = 0;                   // a slider's range
  bool slider = false;
};

// In the pane's order; empty should the file not read.
const std::vector<PaneEntry>& paneEntries();
const PaneEntry* paneEntry(const std::string& key);

// The pane file's text (ios/preferences/Vantle.plist).
const std::string& paneFile();

}  // namespace vantlesim::serve
