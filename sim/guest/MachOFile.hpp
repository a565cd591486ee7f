#pragma once
// What loading needs from a Mach-O dynamic library, read with LLVM's Object
// library (so a thin file and one slice of a universal file read alike): its
// segments, the libraries it links, every rebase and bind (opcode tables and
// chained fixups), its exports and symbols, and where its initialisers are.
// The rest of the loader never sees LLVM.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sim::guest {

struct MachOSegment {
  std::string name;
  uint64_t address = 0;  // unslid
  uint64_t size = 0;
  uint64_t fileOffset = 0;
  uint64_t fileSize = 0;
  uint32_t protections = 0;  // VM_PROT_* bits, which match the CPU's
  uint32_t sectionCount = 0;
};

// A pointer authentication schema: the key (0 IA, 1 IB, 2 DA, 3 DB), the
// 16-bit discriminator, and whether the pointer's own address is blended in.
struct PointerSigning {
  bool on = false;
  int key = 0;
  bool addressDiversity = false;
  uint16_t diversity = 0;
};

struct MachOFixup {
  uint64_t address = 0;  // unslid address of the pointer to write
  bool isBind = false;
  // A rebase: the unslid address the pointer is to hold, and a top byte to
  // set in it.
  uint64_t target = 0;
  uint8_t high8 = 0;
  // A bind: the symbol, the ordinal of the library it is expected from, an addend.
  std::string symbol;
  int ordinal = 0;
  int64_t addend = 0;
  bool weakImport = false;
  // arm64e: how the pointer is to be signed, when it is (see Pointers.hpp).
  PointerSigning signing;
};

// A section that lists initialisers (mach-o/loader.h): pointers
// (S_MOD_INIT_FUNC_POINTERS) or, from newer linkers, 32-bit offsets from the
// image's header (S_INIT_FUNC_OFFSETS). Its entries are read from the loaded
// image, after fixups, as a loader reads them.
struct MachOInitialiserSection {
  std::string name;  // "__mod_init_func", as the file names it
  bool offsets = false;
  uint64_t address = 0;  // unslid
  uint64_t size = 0;
  size_t segment = 0;  // the segment whose command lists it
};

struct MachOFile {
  std::string architecture;          // "arm64" or "arm64e"
  std::vector<unsigned char> bytes;  // the slice
  std::vector<MachOSegment> segments;
  std::vector<std::string> libraries;  // by ordinal, from 1
  std::vector<std::string> runPaths;
  std::vector<MachOFixup> fixups;
  std::vector<std::pair<std::string, uint64_t>> exports;  // unslid addresses
  std::vector<std::pair<uint64_t, std::string>> symbols;  // defined ones, unslid, sorted
  // Sections of initialisers, in load-command order (see Initializers.hpp).
  std::vector<MachOInitialiserSection> initialiserSections;
};

// True when the file starts like a Mach-O or universal file (of any CPU).
bool looksLikeMachO(const std::filesystem::path& path);

// Reads a dynamic library for 64-bit ARM; `architecture` picks a universal file's
// slice ("" = arm64). Nothing, with one line in `error`, when the file is
// truncated, malformed, for another CPU or not a dynamic library.
std::optional<MachOFile> readMachO(const std::filesystem::path& path, const std::string& architecture,
                                   std::string* error);

}  // namespace sim::guest
