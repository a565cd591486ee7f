"""The object pass: lets lld link arm64e objects that hold signed pointers.

clang marks a pointer that the loader must sign with an
ARM64_RELOC_AUTHENTICATED_POINTER relocation. The pointer's own 64 bits then
say how to sign it: the addend in bits 0-31, the discriminator in bits 32-47,
address diversity in bit 48, the key in bits 49-50 and bit 63 set. lld does
not know that relocation, so this pass turns it into a plain 64-bit one
(ARM64_RELOC_UNSIGNED) and leaves the 64 bits as they are. lld then adds the
target's address to them and keeps the top bits, and the image pass reads the
signing schema back from each such pointer."""
import struct

from macho import MH_OBJECT, MachO, MachOError, S_ZEROFILL

ARM64_RELOC_UNSIGNED = 0
ARM64_RELOC_AUTHENTICATED_POINTER = 11
AUTH_BIT = 1 << 63
# Bits 51-62 of a signed pointer in an object are always zero.
AUTH_RESERVED = 0x7FF8 << 48


def plain_pointers(data, what):
    """The object with every authenticated-pointer relocation made plain, and
    how many there were."""
    image = MachO(data, what)
    if image.filetype != MH_OBJECT:
        raise MachOError(f"{what}: not an object file")
    count = 0
    for section in image.sections():
        for index in range(section.nreloc):
            at = section.reloff + 8 * index
            if at + 8 > len(image.data):
                raise MachOError(f"{what}: relocations of {section.name} run past the end")
            address, word = struct.unpack_from("<iI", image.data, at)
            kind = word >> 28
            if kind != ARM64_RELOC_AUTHENTICATED_POINTER:
                continue
            length = (word >> 25) & 3
            where = f"{what}: {section.segname},{section.name}+{address:#x}"
            if length != 3 or section.type == S_ZEROFILL or not 0 <= address <= section.size - 8:
                raise MachOError(f"{where}: a signed pointer that is not 8 bytes of the section")
            value = image.u64(section.offset + address)
            if not value & AUTH_BIT or value & AUTH_RESERVED:
                raise MachOError(f"{where}: a signed pointer without a signing schema")
            # lld adds the target's address to the low bits; a negative addend
            # would carry into the discriminator.
            if value & 0x80000000:
                raise MachOError(f"{where}: a signed pointer with a negative addend")
            image.put_u32(at + 4, (word & 0x0FFFFFFF) | (ARM64_RELOC_UNSIGNED << 28))
            count += 1
    return image.data, count
