#include "tools/vantle-sim/ElfCheck.hpp"

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace vantlesim {
namespace {

// Whether `count` items of `size` bytes from `offset` lie within `length`, with
// no sum or product that could wrap.
bool fits(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t length) {
  if (offset > length) return false;
  return count == 0 || size == 0 || count <= (length - offset) / size;
}

std::string reaching(const std::string& what, std::uint64_t end, std::uint64_t length) {
  return "it is cut short: " + what + " reach byte " + std::to_string(end) + ", the file has " +
         std::to_string(length);
}

std::uint64_t endOf(std::uint64_t offset, std::uint64_t count, std::uint64_t size) {
  // Shown only; saturates rather than wraps.
  if (size != 0 && count > (UINT64_MAX - offset) / size) return UINT64_MAX;
  return offset + count * size;
}

}  // namespace

std::optional<std::string> elfCutShort(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto length = static_cast<std::uint64_t>(in.tellg());
  in.seekg(0);

  unsigned char ident[EI_NIDENT] = {};
  in.read(reinterpret_cast<char*>(ident), sizeof ident);
  const auto got = static_cast<std::uint64_t>(in.gcount());
  if (got < SELFMAG || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
  const std::string noHeader = "it is cut short: " + std::to_string(length) + " bytes, less than an ELF header";
  if (got < EI_NIDENT) return noHeader;
  if (ident[EI_CLASS] != ELFCLASS64) return std::nullopt;
  if (length < sizeof(Elf64_Ehdr)) return noHeader;

  Elf64_Ehdr header{};
  in.seekg(0);
  in.read(reinterpret_cast<char*>(&header), sizeof header);
  if (!in) return std::nullopt;
  if (!fits(header.e_phoff, header.e_phnum, header.e_phentsize, length))
    return reaching("its program headers", endOf(header.e_phoff, header.e_phnum, header.e_phentsize), length);
  if (!fits(header.e_shoff, header.e_shnum, header.e_shentsize, length))
    return reaching("its section headers", endOf(header.e_shoff, header.e_shnum, header.e_shentsize), length);
  if (header.e_phentsize != sizeof(Elf64_Phdr)) return std::nullopt;  // the loader refuses it

  for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    in.seekg(static_cast<std::streamoff>(header.e_phoff + i * sizeof segment));
    in.read(reinterpret_cast<char*>(&segment), sizeof segment);
    if (!in) return std::nullopt;
    if (!fits(segment.p_offset, 1, segment.p_filesz, length))
      return reaching("its segments", endOf(segment.p_offset, 1, segment.p_filesz), length);
  }
  return std::nullopt;
}

}  // namespace vantlesim
