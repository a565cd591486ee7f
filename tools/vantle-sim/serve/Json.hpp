#pragma once
// Writing JSON text for the page.
#include <string>
#include <vector>

namespace vantlesim::serve {

// `text` as a JSON string, quotes included.
std::string jsonString(const std::string& text);
// ["a","b"]
std::string jsonStrings(const std::vector<std::string>& texts);

}  // namespace vantlesim::serve
