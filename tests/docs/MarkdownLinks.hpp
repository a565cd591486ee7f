// The relative links of a Markdown file, and which of them lead nowhere: a
// file or folder that is missing, or an anchor no heading of the target makes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace docs {

// The anchor a code host gives a heading: lower case, punctuation dropped,
// spaces as hyphens ("The live phone: `vantle-sim serve`" gives
// "the-live-phone-vantle-sim-serve").
std::string anchorOf(const std::string& heading);

// Every anchor the headings of a Markdown text make, repeats numbered -1, -2...
std::vector<std::string> anchorsIn(const std::string& markdown);

// Link targets in Markdown links and images and in HTML src and href
// attributes, outside code; those with a scheme (https:, mailto:) left out.
std::vector<std::string> relativeLinksIn(const std::string& markdown);

// "target: reason" for each relative link of `file` that does not resolve.
std::vector<std::string> brokenLinksOf(const std::filesystem::path& file);

}  // namespace docs
