#pragma once
// Runs vantle-sim as a person would and collects what it printed.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace testcli {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string quote(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string slurp(const std::filesystem::path& file) {
  std::string text;
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) text.append(buffer.data(), n);
    std::fclose(f);
  }
  return text;
}

inline Result run(const std::vector<std::string>& arguments) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vantle-cli-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string command = quote(VANTLE_SIM_PATH);
  for (const std::string& argument : arguments) command += " " + quote(argument);
  command += " >" + quote((dir / "out").string()) + " 2>" + quote((dir / "err").string()) + " </dev/null";
  Result result;
  int raw = std::system(command.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = slurp(dir / "out");
  result.err = slurp(dir / "err");
  std::filesystem::remove_all(dir);
  return result;
}

// The timeline's lines without their times.
inline std::vector<std::string> events(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    size_t gap = line.find("  ");
    if (gap != std::string::npos) lines.push_back(line.substr(gap + 2));
    start = end + 1;
  }
  return lines;
}

inline bool contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

// Whether `wanted` appear in this order (not necessarily next to each other).
inline bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const auto& line : lines)
    if (at < wanted.size() && line == wanted[at]) ++at;
  return at == wanted.size();
}

}  // namespace testcli
