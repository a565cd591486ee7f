#pragma once
// The guest images loaded in this process, for finding exports, telling guest
// code from host code, and naming the symbol nearest an address.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sim::guest {

struct Image {
  std::filesystem::path path;  // on the host
  std::string name;            // the file name, for messages
  uint64_t start = 0;
  uint64_t end = 0;
  std::map<std::string, uint64_t> exports;                // slid
  std::vector<std::pair<uint64_t, std::string>> symbols;  // slid, sorted
};

void addImage(Image image);
const Image* imageAt(uint64_t address);
const Image* imageWithPath(const std::filesystem::path& path);
bool isGuestAddress(uint64_t address);

}  // namespace sim::guest
