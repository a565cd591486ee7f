"""Chained fixups in the DYLD_CHAINED_PTR_ARM64E format, the one dyld reads
for arm64e images (<mach-o/fixup-chains.h>): each fixed-up pointer holds what
dyld puts there and how far on the next one in its page lies, and the
LC_DYLD_CHAINED_FIXUPS payload says where each page's chain starts and which
symbols the binds name."""
import struct

from macho import MachOError

DYLD_CHAINED_PTR_ARM64E = 1
DYLD_CHAINED_IMPORT = 1
DYLD_CHAINED_PTR_START_NONE = 0xFFFF
PAGE_SIZE = 0x4000
STRIDE = 8
HEADER = "<IIIIIII"


class Auth:
    """How the loader signs a pointer: key (0 IA, 1 IB, 2 DA, 3 DB), whether the
    pointer's own address is blended in, and a 16-bit discriminator."""

    def __init__(self, key, address_diversity, diversity):
        self.key, self.address_diversity, self.diversity = key, address_diversity, diversity

    def bits(self):
        return (self.diversity << 32) | (int(self.address_diversity) << 48) | (self.key << 49)


class Rebase:
    def __init__(self, target, high8=0, auth=None):
        self.target, self.high8, self.auth = target, high8, auth


class Bind:
    def __init__(self, ordinal, name, weak, addend=0, auth=None):
        self.import_key = (ordinal, name, weak)
        self.addend, self.auth = addend, auth


def pointer(fixup, imports, next_stride):
    """The 64 bits of one chained pointer."""
    chain = (next_stride << 51)
    if isinstance(fixup, Rebase):
        if fixup.auth:
            if fixup.target >> 32:
                raise MachOError(f"signed rebase target {fixup.target:#x} does not fit 32 bits")
            return fixup.auth.bits() | fixup.target | chain | (1 << 63)
        if fixup.target >> 43:
            raise MachOError(f"rebase target {fixup.target:#x} does not fit 43 bits")
        return fixup.target | (fixup.high8 << 43) | chain
    ordinal = imports[fixup.import_key]
    if ordinal >> 16:
        raise MachOError("more than 65536 imports")
    if fixup.auth:
        if fixup.addend:
            raise MachOError(f"signed bind to {fixup.import_key[1]} has an addend")
        return ordinal | fixup.auth.bits() | chain | (1 << 62) | (1 << 63)
    if not -(1 << 18) <= fixup.addend < (1 << 18):
        raise MachOError(f"bind to {fixup.import_key[1]} has an addend beyond 19 bits")
    return ordinal | ((fixup.addend & 0x7FFFF) << 32) | chain | (1 << 62)


def align(value, to):
    return (value + to - 1) // to * to


def chained_fixups(segments, base, fixups):
    """Encodes `fixups` ({address: Rebase or Bind}) for an image whose segments
    are `segments` and whose header is at `base`. Returns the payload of
    LC_DYLD_CHAINED_FIXUPS and {address: 64-bit pointer} to write."""
    imports = {}
    for fixup in fixups.values():
        if isinstance(fixup, Bind):
            imports.setdefault(fixup.import_key, len(imports))

    pointers = {}
    segment_starts = []
    for segment in segments:
        inside = sorted(a for a in fixups if segment.vmaddr <= a < segment.vmaddr + segment.vmsize)
        if not inside:
            segment_starts.append(None)
            continue
        page_count = align(segment.vmsize, PAGE_SIZE) // PAGE_SIZE
        starts = [DYLD_CHAINED_PTR_START_NONE] * page_count
        for index, address in enumerate(inside):
            offset = address - segment.vmaddr
            if offset % STRIDE or not segment.holds(address):
                raise MachOError(f"fixup at {address:#x} is not an aligned pointer in {segment.name}")
            page = offset // PAGE_SIZE
            if starts[page] == DYLD_CHAINED_PTR_START_NONE:
                starts[page] = offset % PAGE_SIZE
            following = inside[index + 1] if index + 1 < len(inside) else None
            same_page = following is not None and (following - segment.vmaddr) // PAGE_SIZE == page
            stride = (following - address) // STRIDE if same_page else 0
            pointers[address] = pointer(fixups[address], imports, stride)
        segment_starts.append(struct.pack(f"<IHHQIH{page_count}H", 22 + 2 * page_count, PAGE_SIZE,
                                          DYLD_CHAINED_PTR_ARM64E, segment.vmaddr - base, 0,
                                          page_count, *starts))

    # dyld_chained_starts_in_image: a count, an offset per segment (0: none),
    # then the segments' starts, each 8-byte aligned.
    image_starts = bytearray(align(4 + 4 * len(segments), 8))
    struct.pack_into("<I", image_starts, 0, len(segments))
    for index, starts in enumerate(segment_starts):
        if starts is None:
            continue
        struct.pack_into("<I", image_starts, 4 + 4 * index, len(image_starts))
        image_starts += starts + bytes(align(len(starts), 8) - len(starts))

    names = bytearray()
    table = bytearray()
    for (ordinal, name, weak) in sorted(imports, key=imports.get):
        if len(names) >= 1 << 23:
            raise MachOError("import names exceed the chained import table")
        table += struct.pack("<I", (ordinal & 0xFF) | (int(weak) << 8) | (len(names) << 9))
        names += name.encode() + b"\0"

    starts_offset = align(struct.calcsize(HEADER), 8)
    imports_offset = starts_offset + len(image_starts)
    symbols_offset = imports_offset + len(table)
    payload = struct.pack(HEADER, 0, starts_offset, imports_offset, symbols_offset, len(imports),
                          DYLD_CHAINED_IMPORT, 0)
    payload += bytes(starts_offset - len(payload)) + image_starts + table + names
    return bytes(payload + bytes(align(len(payload), 8) - len(payload))), pointers
