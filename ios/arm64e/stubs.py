"""The stubs of an arm64e image, made the platform's: lld writes three-
instruction lazy stubs (adrp x16, ldr x16, br x16) followed by a stub helper
for lazy binding. Chained fixups bind every pointer at load, so the helper is
never used, and its room lets each stub become the four-instruction stub of
the platform's linker, which authenticates the pointer it branches through
with key IA and the pointer's own address:

    adrp x17, slot@PAGE; add x17, x17, slot@PAGEOFF; ldr x16, [x17]; braa x16, x17

Calls into the old stubs are moved to the new ones; what is left of the
helper's room traps."""
import struct

from chains import Auth, Bind, Rebase
from macho import (LC_DATA_IN_CODE, S_LAZY_SYMBOL_POINTERS, S_NON_LAZY_SYMBOL_POINTERS,
                   S_SYMBOL_STUBS, MachOError)

LLD_STUB_SIZE = 12
STUB_SIZE = 16
BR_X16 = 0xD61F0200
BRAA_X16_X17 = 0xD71F0A11
LDR_X16_X17 = 0xF9400230
BRK_1 = 0xD4200020
X17 = 17
S_ATTR_PURE_INSTRUCTIONS = 0x80000000
S_ATTR_SOME_INSTRUCTIONS = 0x400
MASK = (1 << 64) - 1


def lld_stub_slot(code, address):
    """The pointer slot an lld stub branches through, or None when the three
    instructions are not lld's stub."""
    adrp, ldr, br = struct.unpack("<III", code)
    if (adrp & 0x9F00001F) != 0x90000010 or (ldr & 0xFFC003FF) != 0xF9400210 or br != BR_X16:
        return None
    page = ((adrp >> 5) & 0x7FFFF) << 2 | (adrp >> 29) & 3
    if page & (1 << 20):
        page -= 1 << 21
    return ((address & ~0xFFF) + (page << 12) + ((ldr >> 10) & 0xFFF) * 8) & MASK


def auth_stub(address, slot):
    pages = (slot >> 12) - (address >> 12)
    if not -(1 << 20) <= pages < (1 << 20):
        raise MachOError(f"the stub at {address:#x} is too far from its pointer")
    pages &= 0x1FFFFF
    adrp = 0x90000000 | (pages & 3) << 29 | (pages >> 2) << 5 | X17
    add = 0x91000000 | (slot & 0xFFF) << 10 | X17 << 5 | X17
    return struct.pack("<IIII", adrp, add, LDR_X16_X17, BRAA_X16_X17)


def data_in_code(image):
    """File ranges that hold data inside code sections."""
    command = image.command(LC_DATA_IN_CODE)
    if not command:
        return []
    offset, size = command.field("<II", 8)
    ranges = []
    for at in range(offset, offset + size - 7, 8):
        start, length, _ = struct.unpack_from("<IHH", image.data, at)
        ranges.append((start, start + length))
    return ranges


def redirect_branches(image, sections, start, end, count):
    """Moves every b and bl into stub i of lld's stubs, which begin at `start`,
    to stub i of the new ones, which begin there too. Nothing may branch
    elsewhere between `start` and `end`."""
    data_ranges = data_in_code(image)
    for section in sections:
        at = section.offset
        for offset in range(0, section.size - 3, 4):
            if any(start <= at + offset < end for start, end in data_ranges):
                continue
            word = image.u32(at + offset)
            if (word & 0x7C000000) != 0x14000000:       # b or bl
                continue
            pc = section.addr + offset
            delta = (word & 0x3FFFFFF) << 2
            if delta & (1 << 27):
                delta -= 1 << 28
            target = pc + delta
            if not start <= target < end:
                continue
            index, rest = divmod(target - start, LLD_STUB_SIZE)
            if rest or index >= count:
                raise MachOError(f"a branch at {pc:#x} goes elsewhere than to the start of a stub")
            delta = start + STUB_SIZE * index - pc
            if not -(1 << 27) <= delta < (1 << 27):
                raise MachOError(f"a branch at {pc:#x} cannot reach its new stub")
            image.put_u32(at + offset, (word & 0xFC000000) | ((delta >> 2) & 0x3FFFFFF))


def sign_stubs(image, fixups, base):
    """Rewrites the stubs in place and has dyld bind and sign their pointers
    as the new stubs check them. Returns how many stubs there are."""
    sections = image.sections()
    for section in sections:
        if section.type == S_LAZY_SYMBOL_POINTERS:
            # Bound at load now, as chained fixups always are.
            image.put_u32(section.header_at + 64, (section.flags & ~0xFF) | S_NON_LAZY_SYMBOL_POINTERS)
    stubs = [s for s in sections if s.type == S_SYMBOL_STUBS]
    if not stubs:
        return 0
    if len(stubs) > 1 or stubs[0].reserved2 != LLD_STUB_SIZE or stubs[0].size % LLD_STUB_SIZE:
        raise MachOError(f"the stubs are not one section of {LLD_STUB_SIZE}-byte stubs")
    stub_section = stubs[0]
    start, count = stub_section.addr, stub_section.size // LLD_STUB_SIZE
    helpers = [s for s in sections if s.name == "__stub_helper" and s.addr == start + stub_section.size]
    end = start + stub_section.size + (helpers[0].size if helpers else 0)
    if end - start < STUB_SIZE * count:
        raise MachOError("no room after the stubs for authenticating ones")
    for address, fixup in fixups.items():
        if isinstance(fixup, Rebase) and start <= fixup.target + (base if fixup.auth else 0) < end:
            raise MachOError(f"the pointer at {address:#x} points into the stubs")

    slots = []
    for index in range(count):
        address = start + LLD_STUB_SIZE * index
        at = image.file_offset(address, LLD_STUB_SIZE)
        slot = lld_stub_slot(image.data[at:at + LLD_STUB_SIZE], address)
        target = fixups.get(slot)
        if not isinstance(target, Bind) or target.auth or target.addend:
            raise MachOError(f"the stub at {address:#x} is not a linker stub through a bound pointer")
        target.auth = Auth(0, True, 0)
        slots.append(slot)

    code = [s for s in sections if s.flags & (S_ATTR_PURE_INSTRUCTIONS | S_ATTR_SOME_INSTRUCTIONS)
            and s is not stub_section and s not in helpers]
    redirect_branches(image, code, start, end, count)
    at = image.file_offset(start, end - start)
    image.data[at:at + end - start] = struct.pack("<I", BRK_1) * ((end - start) // 4)
    for index, slot in enumerate(slots):
        address = start + STUB_SIZE * index
        image.data[at + STUB_SIZE * index:at + STUB_SIZE * (index + 1)] = auth_stub(address, slot)

    new_end = start + STUB_SIZE * count
    struct.pack_into("<Q", image.data, stub_section.header_at + 40, STUB_SIZE * count)
    struct.pack_into("<I", image.data, stub_section.header_at + 72, STUB_SIZE)
    if helpers:
        helper = helpers[0]
        struct.pack_into("<QQI", image.data, helper.header_at + 32, new_end, end - new_end,
                         helper.offset + (new_end - helper.addr))
    return count
