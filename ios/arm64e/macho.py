"""The parts of a 64-bit little-endian Mach-O file that the arm64e step reads
and rewrites: the header, load commands, segments and their sections. Field
layouts are those of <mach-o/loader.h>."""
import struct

MH_MAGIC_64 = 0xFEEDFACF
MH_OBJECT = 0x1
MH_DYLIB = 0x6
CPU_TYPE_ARM64 = 0x0100000C
CPU_SUBTYPE_ARM64E = 2
# A versioned pointer-authentication ABI, version 0: what Apple's linker writes
# for arm64e binaries built for iOS 14.
CPU_SUBTYPE_PTRAUTH_ABI = 0x80000000

LC_SYMTAB = 0x2
LC_DYSYMTAB = 0xB
LC_SEGMENT_64 = 0x19
LC_CODE_SIGNATURE = 0x1D
LC_FUNCTION_STARTS = 0x26
LC_DATA_IN_CODE = 0x29
LC_DYLD_INFO = 0x22
LC_DYLD_INFO_ONLY = 0x80000022
LC_DYLD_EXPORTS_TRIE = 0x80000033
LC_DYLD_CHAINED_FIXUPS = 0x80000034

SECTION_TYPE = 0xFF
S_ZEROFILL = 0x1
S_NON_LAZY_SYMBOL_POINTERS = 0x6
S_LAZY_SYMBOL_POINTERS = 0x7
S_SYMBOL_STUBS = 0x8
S_MOD_INIT_FUNC_POINTERS = 0x9

HEADER_SIZE = 32
SEGMENT_SIZE = 72
SECTION_SIZE = 80


class MachOError(Exception):
    """A file this step cannot handle; the message says why."""


def cstring(raw):
    return raw.split(b"\0", 1)[0].decode("ascii", "replace")


class Section:
    def __init__(self, data, at):
        (sectname, segname, self.addr, self.size, self.offset, self.align, self.reloff,
         self.nreloc, self.flags, self.reserved1, self.reserved2) = struct.unpack_from(
            "<16s16sQQIIIIIII", data, at)
        self.name = cstring(sectname)
        self.segname = cstring(segname)
        self.header_at = at

    @property
    def type(self):
        return self.flags & SECTION_TYPE


class Segment:
    def __init__(self, data, at, index):
        (_, _, segname, self.vmaddr, self.vmsize, self.fileoff, self.filesize, _, _, nsects,
         _) = struct.unpack_from("<II16sQQQQiiII", data, at)
        self.name = cstring(segname)
        self.index = index
        self.header_at = at
        self.sections = [Section(data, at + SEGMENT_SIZE + i * SECTION_SIZE) for i in range(nsects)]

    def holds(self, vmaddr, size=8):
        return self.vmaddr <= vmaddr and vmaddr + size <= self.vmaddr + self.filesize


class LoadCommand:
    def __init__(self, data, at):
        self.cmd, self.size = struct.unpack_from("<II", data, at)
        self.at = at
        self.raw = bytes(data[at:at + self.size])

    def field(self, fmt, offset):
        return struct.unpack_from(fmt, self.raw, offset)


class MachO:
    """One thin 64-bit Mach-O file held in memory as a bytearray."""

    def __init__(self, data, what):
        if len(data) < HEADER_SIZE:
            raise MachOError(f"{what}: too short for a Mach-O header")
        (magic, self.cputype, self.cpusubtype, self.filetype, self.ncmds, self.sizeofcmds,
         self.flags, _) = struct.unpack_from("<IiIIIIII", data)
        if magic != MH_MAGIC_64:
            raise MachOError(f"{what}: not a thin 64-bit Mach-O file")
        if self.cputype != CPU_TYPE_ARM64:
            raise MachOError(f"{what}: not an arm64 file")
        if HEADER_SIZE + self.sizeofcmds > len(data):
            raise MachOError(f"{what}: load commands run past the end of the file")
        self.data = bytearray(data)
        self.what = what
        self.commands = []
        self.segments = []
        at = HEADER_SIZE
        for _ in range(self.ncmds):
            if at + 8 > HEADER_SIZE + self.sizeofcmds:
                raise MachOError(f"{what}: load commands run past sizeofcmds")
            command = LoadCommand(self.data, at)
            if command.size < 8 or at + command.size > HEADER_SIZE + self.sizeofcmds:
                raise MachOError(f"{what}: a load command has a bad size")
            if command.cmd == LC_SEGMENT_64:
                segment = Segment(self.data, at, len(self.segments))
                if segment.fileoff + segment.filesize > len(self.data):
                    raise MachOError(f"{what}: segment {segment.name} runs past the end of the file")
                if segment.vmsize >= 1 << 32 or segment.filesize > segment.vmsize:
                    raise MachOError(f"{what}: segment {segment.name} has an impossible size")
                self.segments.append(segment)
            self.commands.append(command)
            at += command.size

    def command(self, cmd):
        found = [c for c in self.commands if c.cmd == cmd]
        return found[0] if found else None

    def segment(self, name):
        found = [s for s in self.segments if s.name == name]
        if not found:
            raise MachOError(f"{self.what}: no {name} segment")
        return found[0]

    def sections(self):
        return [section for segment in self.segments for section in segment.sections]

    def file_offset(self, vmaddr, size=8):
        for segment in self.segments:
            if segment.holds(vmaddr, size):
                return segment.fileoff + vmaddr - segment.vmaddr
        raise MachOError(f"{self.what}: address {vmaddr:#x} is in no segment's file contents")

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def u64(self, at):
        return struct.unpack_from("<Q", self.data, at)[0]

    def put_u32(self, at, value):
        struct.pack_into("<I", self.data, at, value)

    def put_u64(self, at, value):
        struct.pack_into("<Q", self.data, at, value)
