#include "tests/docs/MarkdownLinks.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace docs {

namespace {

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text with fenced code blocks and inline code spans blanked, so that
// neither their links nor their headings count.
std::string withoutCode(const std::string& markdown) {
  std::istringstream lines(markdown);
  std::string line, out;
  bool fenced = false;
  while (std::getline(lines, line)) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      out += '\n';
      continue;
    }
    if (!fenced) out += std::regex_replace(line, std::regex("`[^`]*`"), "``");
    out += '\n';
  }
  return out;
}

// Headings' text, with code kept: an anchor includes what code spans say.
std::vector<std::string> headings(const std::string& markdown) {
  std::istringstream lines(markdown);
  std::string line;
  std::vector<std::string> found;
  bool fenced = false;
  static const std::regex heading("^#{1,6}[ \t]+(.*?)[ \t#]*$");
  while (std::getline(lines, line)) {
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    std::smatch match;
    if (!fenced && std::regex_match(line, match, heading)) found.push_back(match[1]);
  }
  return found;
}

}  // namespace

std::string anchorOf(const std::string& heading) {
  std::string anchor;
  for (unsigned char c : heading) {
    if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80) {
      anchor += static_cast<char>(std::tolower(c));
    } else if (c == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

std::vector<std::string> anchorsIn(const std::string& markdown) {
  std::vector<std::string> anchors;
  std::map<std::string, int> seen;
  for (const std::string& heading : headings(markdown)) {
    std::string anchor = anchorOf(heading);
    int repeats = seen[anchor]++;
    anchors.push_back(repeats == 0 ? anchor : anchor + "-" + std::to_string(repeats));
  }
  return anchors;
}

std::vector<std::string> relativeLinksIn(const std::string& markdown) {
  const std::string text = withoutCode(markdown);
  static const std::regex markdownLink(R"(\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\))");
  static const std::regex htmlLink(R"re(\b(?:src|href)\s*=\s*"([^"]*)")re");
  static const std::regex scheme("^[A-Za-z][A-Za-z0-9+.-]*:");
  std::vector<std::string> links;
  for (const std::regex* pattern : {&markdownLink, &htmlLink}) {
    for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it) {
      std::string target = (*it)[1];
      if (!std::regex_search(target, scheme)) links.push_back(target);
    }
  }
  return links;
}

std::vector<std::string> brokenLinksOf(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::vector<std::string> broken;
  for (const std::string& link : relativeLinksIn(slurp(file))) {
    auto hash = link.find('#');
    std::string path = link.substr(0, hash);
    fs::path target = path.empty() ? file : file.parent_path() / path;
    if (!fs::exists(target)) {
      broken.push_back(link + ": no such file");
      continue;
    }
    if (hash == std::string::npos) continue;
    std::string anchor = link.substr(hash + 1);
    if (target.extension() != ".md" || fs::is_directory(target)) {
      broken.push_back(link + ": an anchor into a file that has no headings");
      continue;
    }
    std::vector<std::string> anchors = anchorsIn(slurp(target));
    if (std::find(anchors.begin(), anchors.end(), anchor) == anchors.end()) {
      broken.push_back(link + ": no heading makes #" + anchor);
    }
  }
  return broken;
}

}  // namespace docs
