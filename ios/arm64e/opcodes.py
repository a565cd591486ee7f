"""Reads the rebase and bind opcodes of LC_DYLD_INFO (<mach-o/loader.h>) into
plain lists of locations, as dyld would walk them."""
from macho import MachOError

POINTER = 8
MASK = (1 << 64) - 1


class Bind:
    def __init__(self, segment, offset, ordinal, name, weak, addend, lazy):
        self.segment, self.offset = segment, offset
        self.ordinal, self.name, self.weak = ordinal, name, weak
        self.addend, self.lazy = addend, lazy


class Stream:
    def __init__(self, data, what):
        self.data, self.at, self.what = data, 0, what

    def more(self):
        return self.at < len(self.data)

    def byte(self):
        if not self.more():
            raise MachOError(f"{self.what} ends in the middle of an opcode")
        value = self.data[self.at]
        self.at += 1
        return value

    def leb(self):
        """A LEB128 number: its value without a sign, and the last byte and the
        bit count read, which a signed reading needs."""
        value, shift = 0, 0
        while True:
            byte = self.byte()
            value |= (byte & 0x7F) << shift
            shift += 7
            if not byte & 0x80:
                return value, byte, shift

    def uleb(self):
        return self.leb()[0] & MASK

    def sleb(self):
        value, last, shift = self.leb()
        return value - (1 << shift) if last & 0x40 else value

    def cstring(self):
        end = self.data.find(b"\0", self.at)
        if end < 0:
            raise MachOError(f"{self.what} has an unterminated symbol name")
        name = self.data[self.at:end].decode("utf-8", "replace")
        self.at = end + 1
        return name


def check_count(found, limit, what):
    if len(found) > limit:
        raise MachOError(f"{what} lists more pointers than the file holds")


def rebases(data, limit, what="rebase info"):
    """Every rebased location as (segment index, offset in segment); at most
    `limit` of them."""
    stream = Stream(data, what)
    found = []
    segment, offset = None, 0

    def rebase(times, skip=0):
        nonlocal offset
        if segment is None:
            raise MachOError(f"{what} rebases before it names a segment")
        check_count(found, limit - times, what)
        for _ in range(times):
            found.append((segment, offset))
            offset = (offset + POINTER + skip) & MASK

    while stream.more():
        byte = stream.byte()
        opcode, imm = byte & 0xF0, byte & 0x0F
        if opcode == 0x00:                       # DONE
            break
        elif opcode == 0x10:                     # SET_TYPE_IMM
            if imm != 1:
                raise MachOError(f"{what} has a rebase of type {imm}, not a pointer")
        elif opcode == 0x20:                     # SET_SEGMENT_AND_OFFSET_ULEB
            segment, offset = imm, stream.uleb()
        elif opcode == 0x30:                     # ADD_ADDR_ULEB
            offset = (offset + stream.uleb()) & MASK
        elif opcode == 0x40:                     # ADD_ADDR_IMM_SCALED
            offset = (offset + imm * POINTER) & MASK
        elif opcode == 0x50:                     # DO_REBASE_IMM_TIMES
            rebase(imm)
        elif opcode == 0x60:                     # DO_REBASE_ULEB_TIMES
            rebase(stream.uleb())
        elif opcode == 0x70:                     # DO_REBASE_ADD_ADDR_ULEB
            rebase(1, stream.uleb())
        elif opcode == 0x80:                     # DO_REBASE_ULEB_TIMES_SKIPPING_ULEB
            times = stream.uleb()
            rebase(times, stream.uleb())
        else:
            raise MachOError(f"{what} has an unknown opcode {byte:#04x}")
    return found


def binds(data, lazy, limit, what):
    """Every bound location; at most `limit` of them. The lazy stream is a run
    of separate entries, each ended by DONE; the others end at the first
    DONE."""
    stream = Stream(data, what)
    found = []
    segment, offset = None, 0
    ordinal, name, weak, addend = 0, None, False, 0

    def bind(times=1, skip=0):
        nonlocal offset
        if segment is None or name is None:
            raise MachOError(f"{what} binds before it names a segment and a symbol")
        check_count(found, limit - times, what)
        for _ in range(times):
            found.append(Bind(segment, offset, ordinal, name, weak, addend, lazy))
            offset = (offset + POINTER + skip) & MASK

    while stream.more():
        byte = stream.byte()
        opcode, imm = byte & 0xF0, byte & 0x0F
        if opcode == 0x00:                       # DONE
            if not lazy:
                break
        elif opcode == 0x10:                     # SET_DYLIB_ORDINAL_IMM
            ordinal = imm
        elif opcode == 0x20:                     # SET_DYLIB_ORDINAL_ULEB
            ordinal = stream.uleb()
        elif opcode == 0x30:                     # SET_DYLIB_SPECIAL_IMM
            ordinal = (imm | 0xF0) - 0x100 if imm else 0
        elif opcode == 0x40:                     # SET_SYMBOL_TRAILING_FLAGS_IMM
            weak = bool(imm & 0x1)
            if imm & 0x8:
                raise MachOError(f"{what} binds a weak definition, which this step does not handle")
            name = stream.cstring()
        elif opcode == 0x50:                     # SET_TYPE_IMM
            if imm != 1:
                raise MachOError(f"{what} has a bind of type {imm}, not a pointer")
        elif opcode == 0x60:                     # SET_ADDEND_SLEB
            addend = stream.sleb()
        elif opcode == 0x70:                     # SET_SEGMENT_AND_OFFSET_ULEB
            segment, offset = imm, stream.uleb()
        elif opcode == 0x80:                     # ADD_ADDR_ULEB
            offset = (offset + stream.uleb()) & MASK
        elif opcode == 0x90:                     # DO_BIND
            bind()
        elif opcode == 0xA0:                     # DO_BIND_ADD_ADDR_ULEB
            bind(1, stream.uleb())
        elif opcode == 0xB0:                     # DO_BIND_ADD_ADDR_IMM_SCALED
            bind(1, imm * POINTER)
        elif opcode == 0xC0:                     # DO_BIND_ULEB_TIMES_SKIPPING_ULEB
            times = stream.uleb()
            bind(times, stream.uleb())
        else:
            raise MachOError(f"{what} has an unknown opcode {byte:#04x}")
    return found
