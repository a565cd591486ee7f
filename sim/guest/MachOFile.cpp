/*
 * Reads a 64-bit ARM Mach-O dynamic library from disk into a MachOFile, with LLVM's object library
 * doing the parsing. readMachO first checks the file's kind and size and picks either the thin
 * file or the wanted universal slice. It rejects anything that is not an ARM64 dylib, then copies
 * the slice's bytes into the result. readLoadCommands, readFixups and readSymbols then fill the
 * same MachOFile in that order, and the first failure leaves a one-line reason in `error`. The
 * order matters: segment checks need `bytes` already copied, and readSymbols finds the export base
 * among the segments.
 */
#include "sim/guest/MachOFile.hpp"

#include <llvm/BinaryFormat/MachO.h>
#include <llvm/Object/MachO.h>
#include <llvm/Object/MachOUniversal.h>
#include <llvm/Support/MemoryBuffer.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "sim/guest/Arm64eChains.hpp"
#include "sim/guest/ChainedStarts.hpp"
#include "sim/guest/FixupSlots.hpp"
#include "sim/guest/SegmentChecks.hpp"

namespace sim::guest {
namespace {

using llvm::object::MachOObjectFile;
namespace MachO = llvm::MachO;

// Turns an llvm::Error into its text; taking it by value consumes it, so it never reaches
// destruction unchecked.
std::string message(llvm::Error error) { return llvm::toString(std::move(error)); }

std::string nameOf(const MachOObjectFile& file) {
  // LLVM's triple for the header's CPU type and subtype gives names such as "arm64" or "arm64e";
  // these appear in messages and become `architecture`.
  return MachOObjectFile::getArchTriple(file.getHeader64().cputype, file.getHeader64().cpusubtype).getArchName().str();
}

// Walks the load commands in file order, appending segments, linked libraries and run paths; any
// failed check stops the walk with `error` set.
bool readLoadCommands(const MachOObjectFile& file, MachOFile& out, std::string* error) {
  for (const MachOObjectFile::LoadCommandInfo& command : file.load_commands()) {
    switch (command.C.cmd) {
      case MachO::LC_SEGMENT_64: {
        MachO::segment_command_64 segment = file.getSegment64LoadCommand(command);
        // Segment and section names fill 16 bytes with no terminator when they use all 16, so
        // strnlen caps each at 16.
        out.segments.push_back({std::string(segment.segname, strnlen(segment.segname, 16)), segment.vmaddr,
                                segment.vmsize, segment.fileoff, segment.filesize,
                                static_cast<uint32_t>(segment.initprot), segment.nsects});
        // The segment is checked against the file's length, so `out.bytes` must already hold the
        // slice.
        if (!checkSegment(out.segments.back(), out.bytes.size(), error)) return false;
        for (unsigned i = 0; i < segment.nsects; ++i) {
          MachO::section_64 section = file.getSection64(command, i);
          // Each section is checked against the segment just pushed, which is the one whose
          // command lists it.
          if (!checkSection(out.segments.back(), std::string(section.sectname, strnlen(section.sectname, 16)),
                            section.addr, section.size, error))
            return false;
          // Only the type bits of `flags` decide the kind of section; attribute bits are ignored.
          uint32_t type = section.flags & MachO::SECTION_TYPE;
          if (type == MachO::S_MOD_INIT_FUNC_POINTERS || type == MachO::S_INIT_FUNC_OFFSETS) {
            // Only the file range is checked here; the entries themselves are read later from the
            // loaded image.
            if (!withinBytes(section.offset, section.size, out.bytes.size())) {
              *error = "its initialisers lie past the end of the file";
              return false;
            }
            // The recorded segment index is that of the segment just pushed.
            out.initialiserSections.push_back({std::string(section.sectname, strnlen(section.sectname, 16)),
                                               type == MachO::S_INIT_FUNC_OFFSETS, section.addr, section.size,
                                               out.segments.size() - 1});
          }
        }
        break;
      }
      case MachO::LC_LOAD_DYLIB:
      case MachO::LC_LOAD_WEAK_DYLIB:
      case MachO::LC_REEXPORT_DYLIB:
      case MachO::LC_LAZY_LOAD_DYLIB:
      case MachO::LC_LOAD_UPWARD_DYLIB: {
        MachO::dylib_command dylib = file.getDylibIDLoadCommand(command);
        // `name` is an offset from the command's start. At or past `cmdsize` the string would
        // begin outside the command. Otherwise strnlen stops at the command's end, so with cmdsize
        // 56 and offset 24 at most 32 bytes are read.
        if (dylib.dylib.name >= command.C.cmdsize) {
          *error = "a library's name lies outside its load command";
          return false;
        }
        // Libraries are kept in load-command order, so ordinal 1 is `libraries[0]`.
        out.libraries.emplace_back(command.Ptr + dylib.dylib.name,
                                   strnlen(command.Ptr + dylib.dylib.name, command.C.cmdsize - dylib.dylib.name));
        break;
      }
      case MachO::LC_RPATH: {
        MachO::rpath_command rpath = file.getRpathCommand(command);
        if (rpath.path >= command.C.cmdsize) {
          *error = "a run path lies outside its load command";
          return false;
        }
        out.runPaths.emplace_back(command.Ptr + rpath.path,
                                  strnlen(command.Ptr + rpath.path, command.C.cmdsize - rpath.path));
        break;
      }
      default: break;
    }
  }
  // With every segment read, the segments are checked as a set.
  if (!checkSegmentLayout(out.segments, error)) return false;
  return true;
}

// Chained fixups: LLVM reads the starts and imports (which checkChainedFixups
// has checked first); our walker follows the chains.
bool readChainedFixups(MachOObjectFile& file, MachOFile& out, std::string* error) {
  // The pair's second member holds one entry of page starts per segment that has chains.
  auto segments = file.getChainedFixupsSegments();
  if (!segments) {
    *error = "its chained fixups are malformed: " + message(segments.takeError());
    return false;
  }
  // The starts and imports are copied into plain structs, so the chain walker sees no LLVM types.
  std::vector<ChainStarts> starts;
  for (const llvm::object::ChainedFixupsSegment& segment : segments->second)
    starts.push_back({segment.Header.segment_offset, segment.Header.page_size, segment.Header.pointer_format,
                      segment.PageStarts});
  auto targets = file.getDyldChainedFixupTargets();
  if (!targets) {
    *error = "its chained imports are malformed: " + message(targets.takeError());
    return false;
  }
  std::vector<ChainImport> imports;
  for (llvm::object::ChainedFixupTarget& target : *targets)
    imports.push_back({target.symbolName().str(), target.libOrdinal(), static_cast<int64_t>(target.addend()),
                       target.weakImport()});
  return walkArm64eChains(starts, imports, out, error);
}

// Every fixup claims its pointer's bytes as it is read (FixupSlots.hpp); the
// first that cannot ends the reading, LLVM's error (if any) set aside. In the
// opcode tables a lazy pointer is both rebased (to its stub helper) and bound,
// so rebases and binds claim apart there; a chained pointer is one or the other.
bool readFixups(MachOObjectFile& file, MachOFile& out, std::string* error) {
  // If there are several LC_DYLD_CHAINED_FIXUPS commands, the last one is used.
  std::optional<MachO::linkedit_data_command> chained;
  for (const MachOObjectFile::LoadCommandInfo& command : file.load_commands())
    if (command.C.cmd == MachO::LC_DYLD_CHAINED_FIXUPS) chained = file.getLinkeditDataLoadCommand(command);
  // One error slot is shared by the rebase, bind and lazy bind iterators. Each sets it when it
  // stops on malformed opcodes, and it must be checked or consumed before it is destroyed.
  llvm::Error failure = llvm::Error::success();
  FixupSlots slots(out);
  // There are two claim sets, so one address may be rebased once and bound once, but two rebases
  // or two binds of it fail.
  FixupSlots bindSlots(out);
  auto keep = [&](MachOFixup fixup) {
    FixupSlots& claims = fixup.isBind ? bindSlots : slots;
    if (!claims.claim(fixup.address, fixup.isBind ? "bind" : "rebase", error)) return false;
    out.fixups.push_back(std::move(fixup));
    return true;
  };
  // A failed claim has already written `error`, so any pending LLVM error is only discarded.
  auto stop = [&] {
    llvm::consumeError(std::move(failure));
    return false;
  };
  if (chained) {
    if (!checkChainedFixups(out, chained->dataoff, chained->datasize, error)) return false;
    if (!readChainedFixups(file, out, error)) return false;
    // Chained fixups all claim from one set, so a pointer that is both rebased and bound is
    // rejected.
    for (const MachOFixup& fixup : out.fixups)
      if (!slots.claim(fixup.address, fixup.isBind ? "bind" : "rebase", error)) return false;
    return true;
  }
  for (const llvm::object::MachORebaseEntry& entry : file.rebaseTable(failure)) {
    MachOFixup fixup;
    fixup.address = entry.address();
    if (!keep(fixup)) return stop();  // the target is the pointer in the file, read when applied
  }
  // This is reached when the loop ended; `failure` tells whether it ended because the opcodes were
  // malformed.
  if (failure) {
    *error = "its rebase information is malformed: " + message(std::move(failure));
    return false;
  }
  // A generic lambda, so the bind and lazy bind tables, of differing range types, share one loop.
  auto binds = [&](auto table, const char* kind) {
    for (const llvm::object::MachOBindEntry& entry : table) {
      MachOFixup fixup;
      fixup.address = entry.address();
      fixup.isBind = true;
      fixup.symbol = entry.symbolName().str();
      fixup.ordinal = entry.ordinal();
      fixup.addend = entry.addend();
      fixup.weakImport = (entry.flags() & MachO::BIND_SYMBOL_FLAGS_WEAK_IMPORT) != 0;
      if (!keep(std::move(fixup))) return stop();
    }
    if (failure) {
      *error = std::string("its ") + kind + " information is malformed: " + message(std::move(failure));
      return false;
    }
    return true;
  };
  // Because of `&&`, the lazy bind table is built only after the bind table succeeded, which
  // leaves `failure` free to reuse.
  return binds(file.bindTable(failure), "bind") && binds(file.lazyBindTable(failure), "lazy bind");
}

bool readSymbols(MachOObjectFile& file, MachOFile& out, std::string* error) {
  llvm::Error failure = llvm::Error::success();
  // Export addresses are offsets from the __TEXT segment's address, which stays 0 when there is no
  // such segment. With __TEXT at 0x100000000, an export at 0x3f00 becomes 0x100003f00.
  uint64_t base = 0;
  for (const MachOSegment& segment : out.segments)
    if (segment.name == "__TEXT") base = segment.address;
  // Re-exports and stub-and-resolver exports are skipped; every other export is kept at base plus
  // offset.
  for (const llvm::object::ExportEntry& entry : file.exports(failure))
    if ((entry.flags() & (MachO::EXPORT_SYMBOL_FLAGS_REEXPORT | MachO::EXPORT_SYMBOL_FLAGS_STUB_AND_RESOLVER)) == 0)
      out.exports.emplace_back(entry.name().str(), base + entry.address());
  if (failure) {
    *error = "its export information is malformed: " + message(std::move(failure));
    return false;
  }
  for (const llvm::object::SymbolRef& symbol : file.symbols()) {
    llvm::Expected<llvm::StringRef> name = symbol.getName();
    llvm::Expected<uint64_t> address = symbol.getAddress();
    llvm::Expected<llvm::object::SymbolRef::Type> type = symbol.getType();
    // A symbol whose name, address or type cannot be read is skipped. All three errors are
    // consumed, because consuming a success is harmless and an unconsumed failure is not.
    if (!name || !address || !type) {
      llvm::consumeError(name.takeError());
      llvm::consumeError(address.takeError());
      llvm::consumeError(type.takeError());
      continue;
    }
    // Only functions and data with a nonzero address and a non-empty name are kept.
    if (*type == llvm::object::SymbolRef::ST_Function || *type == llvm::object::SymbolRef::ST_Data)
      if (*address != 0 && !name->empty()) out.symbols.emplace_back(*address, name->str());
  }
  // Pairs sort by address, and by name between equal addresses.
  std::sort(out.symbols.begin(), out.symbols.end());
  return true;
}

}  // namespace

bool looksLikeMachO(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char magic[4] = {};
  // A file shorter than four bytes is not Mach-O.
  if (!in.read(reinterpret_cast<char*>(magic), 4)) return false;
  // Both byte orders are built from the same four bytes: bytes CF FA ED FE read little-endian give
  // MH_MAGIC_64. Universal magic is matched only big-endian. Casting the top byte avoids shifting
  // a high bit into an int's sign.
  uint32_t little = magic[0] | magic[1] << 8 | magic[2] << 16 | static_cast<uint32_t>(magic[3]) << 24;
  uint32_t big = magic[3] | magic[2] << 8 | magic[1] << 16 | static_cast<uint32_t>(magic[0]) << 24;
  return little == MachO::MH_MAGIC_64 || little == MachO::MH_MAGIC || big == MachO::FAT_MAGIC ||
         big == MachO::FAT_MAGIC_64 || big == MachO::MH_MAGIC_64 || big == MachO::MH_MAGIC;
}

std::optional<MachOFile> readMachO(const std::filesystem::path& path, const std::string& architecture,
                                   std::string* error) {
  std::error_code failed;
  // The error_code overload does not throw; a missing path simply reads as not a regular file.
  if (!std::filesystem::is_regular_file(path, failed)) {
    *error = "it is not a regular file";
    return std::nullopt;
  }
  const uintmax_t size = std::filesystem::file_size(path, failed);
  // On error, file_size returns all ones, so `failed` is tested before `size` in the message.
  if (failed || size > kLargestImage) {
    *error = failed ? failed.message()
                    : "it is " + std::to_string(size) + " bytes, beyond the simulator's limit of " +
                          std::to_string(kLargestImage >> 20) + " MiB for a library";
    return std::nullopt;
  }
  llvm::ErrorOr<std::unique_ptr<llvm::MemoryBuffer>> buffer = llvm::MemoryBuffer::getFile(path.string());
  if (!buffer) {
    *error = buffer.getError().message();
    return std::nullopt;
  }
  llvm::MemoryBufferRef whole = (*buffer)->getMemBufferRef();
  // An empty request means the "arm64" slice of a universal file.
  const std::string wanted = architecture.empty() ? "arm64" : architecture;

  std::unique_ptr<MachOObjectFile> file;
  llvm::Expected<std::unique_ptr<llvm::object::Binary>> binary = llvm::object::createBinary(whole);
  if (!binary) {
    *error = "it is not a readable Mach-O file: " + message(binary.takeError());
    return std::nullopt;
  }
  if (auto* universal = llvm::dyn_cast<llvm::object::MachOUniversalBinary>(binary->get())) {
    std::string found;
    // Every slice's name is gathered for the message; if several slices match, the last one read
    // is kept.
    for (const llvm::object::MachOUniversalBinary::ObjectForArch& slice : universal->objects()) {
      found += (found.empty() ? "" : ", ") + slice.getArchFlagName();
      if (slice.getArchFlagName() != wanted) continue;
      llvm::Expected<std::unique_ptr<MachOObjectFile>> object = slice.getAsObjectFile();
      if (!object) {
        *error = "its " + wanted + " slice is not a readable Mach-O file: " + message(object.takeError());
        return std::nullopt;
      }
      file = std::move(*object);
    }
    if (!file) {
      *error = "it holds no " + wanted + " slice (it holds " + (found.empty() ? "none" : found) + ")";
      return std::nullopt;
    }
  } else if (auto* thin = llvm::dyn_cast<MachOObjectFile>(binary->get())) {
    // Ownership moves from the generic Binary pointer to `file`, so the object is never owned
    // twice.
    binary->release();
    file.reset(thin);
  } else {
    *error = "it is not a Mach-O file";
    return std::nullopt;
  }

  // This is checked for a universal slice as well, since the fat header's flag need not match the
  // slice's own header.
  if (!file->is64Bit() || file->getHeader64().cputype != MachO::CPU_TYPE_ARM64) {
    *error = "it is built for another CPU (" + nameOf(*file) + "), not 64-bit ARM";
    return std::nullopt;
  }
  if (file->getHeader64().filetype != MachO::MH_DYLIB) {
    *error = "it is not a dynamic library";
    return std::nullopt;
  }
  MachOFile out;
  out.architecture = nameOf(*file);
  // Only an explicit request is enforced here, so a thin arm64e file is accepted when the request
  // is empty.
  if (!architecture.empty() && out.architecture != architecture) {
    *error = "it is an " + out.architecture + " file, not " + architecture;
    return std::nullopt;
  }
  // getData covers only the chosen slice, so offsets in `bytes` are relative to the slice, and the
  // copy outlives `buffer`.
  llvm::StringRef data = file->getData();
  out.bytes.assign(data.begin(), data.end());
  if (!readLoadCommands(*file, out, error) || !readFixups(*file, out, error) || !readSymbols(*file, out, error))
    return std::nullopt;
  return out;
}

}  // namespace sim::guest
