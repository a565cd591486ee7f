"""The image pass: turns lld's link of arm64e objects into an arm64e image.

lld writes an arm64 header, rebase and bind opcodes and lazy stubs. dyld
signs pointers at load only through chained fixups, so this pass
- marks the header arm64e with a versioned pointer-authentication ABI;
- rewrites every rebase and bind as a DYLD_CHAINED_PTR_ARM64E fixup, signed
  where the objects asked for it (the schema the object pass kept in the
  pointer's top bits);
- binds the stubs' pointers at load, signed with key IA and their own
  address, and turns lld's stubs into the platform's authenticating ones
  (stubs.py);
- lays __LINKEDIT out again and signs the file ad hoc over its final bytes."""
import struct

from chains import Auth, Bind, Rebase, align, chained_fixups
from macho import (CPU_SUBTYPE_ARM64E, CPU_SUBTYPE_PTRAUTH_ABI, HEADER_SIZE, LC_CODE_SIGNATURE,
                   LC_DATA_IN_CODE, LC_DYLD_CHAINED_FIXUPS, LC_DYLD_EXPORTS_TRIE, LC_DYLD_INFO,
                   LC_DYLD_INFO_ONLY, LC_DYSYMTAB, LC_FUNCTION_STARTS, LC_SEGMENT_64, LC_SYMTAB,
                   MH_DYLIB, S_MOD_INIT_FUNC_POINTERS, S_ZEROFILL, MachO, MachOError)
import opcodes
import signature
from stubs import sign_stubs

AUTH_BIT = 1 << 63
MASK = (1 << 64) - 1
SEGMENT_PAGE = 0x4000
# Commands that point at nothing in __LINKEDIT and pass through unchanged.
PLAIN_COMMANDS = {
    0xC,         # LC_LOAD_DYLIB
    0xD,         # LC_ID_DYLIB
    0x1B,        # LC_UUID
    0x25,        # LC_VERSION_MIN_IPHONEOS
    0x2A,        # LC_SOURCE_VERSION
    0x2C,        # LC_ENCRYPTION_INFO_64 (a range of __TEXT)
    0x32,        # LC_BUILD_VERSION
    0x80000018,  # LC_LOAD_WEAK_DYLIB
    0x8000001C,  # LC_RPATH
    0x8000001F,  # LC_REEXPORT_DYLIB
    LC_SEGMENT_64,
}


def auth_of(value):
    """The signing schema an object asked for, kept in a pointer's top bits."""
    if value & (0x7FF8 << 48):
        raise MachOError(f"pointer {value:#x} has a signing schema with stray bits")
    return Auth((value >> 49) & 3, bool((value >> 48) & 1), (value >> 32) & 0xFFFF)


class Finisher:
    def __init__(self, data, what, mod_init_func=False):
        self.image = MachO(data, what)
        self.what = what
        if self.image.filetype != MH_DYLIB:
            raise MachOError(f"{what}: not a dynamic library")
        # iOS 14's dyld calls __mod_init_func pointers as stored, through an
        # authenticated call, and signs only __init_offsets entries
        # (src/ImageLoaderMachO.cpp, doModInitFunctions): an unsigned pointer
        # there stops the process. Only the old form's fixture keeps them.
        if not mod_init_func and any(s.type == S_MOD_INIT_FUNC_POINTERS for s in self.image.sections()):
            raise MachOError(f"{what}: keeps initialisers as pointers in __mod_init_func, which iOS 14 calls "
                             "unsigned (link with -init_offsets)")
        if self.image.command(LC_DYLD_CHAINED_FIXUPS):
            raise MachOError(f"{what}: already has chained fixups")
        self.info = self.image.command(LC_DYLD_INFO_ONLY) or self.image.command(LC_DYLD_INFO)
        if not self.info:
            raise MachOError(f"{what}: has no rebase and bind information")
        self.linkedit = self.image.segment("__LINKEDIT")
        self.base = self.image.segment("__TEXT").vmaddr

    def blob(self, offset, size, what):
        start, end = self.linkedit.fileoff, self.linkedit.fileoff + self.linkedit.filesize
        if size and not start <= offset <= offset + size <= end:
            raise MachOError(f"{self.what}: {what} lies outside __LINKEDIT")
        return bytes(self.image.data[offset:offset + size])

    def address(self, segment, offset):
        if segment >= len(self.image.segments):
            raise MachOError(f"{self.what}: a fixup names segment {segment}, which does not exist")
        address = self.image.segments[segment].vmaddr + offset
        self.image.file_offset(address)
        return address

    def fixups(self):
        """Every rebase and bind of the opcodes, with its signing schema."""
        (rebase_off, rebase_size, bind_off, bind_size, _, weak_size, lazy_off, lazy_size,
         _, _) = self.info.field("<10I", 8)
        if weak_size:
            raise MachOError(f"{self.what}: has weak definitions, which this step does not handle")
        found = {}
        limit = len(self.image.data) // 8
        for segment, offset in opcodes.rebases(self.blob(rebase_off, rebase_size, "rebase info"), limit):
            address = self.address(segment, offset)
            value = self.image.u64(self.image.file_offset(address))
            if value & AUTH_BIT:
                found[address] = Rebase((value & 0xFFFFFFFF) - self.base, auth=auth_of(value))
            else:
                found[address] = Rebase(value & ((1 << 56) - 1), high8=value >> 56)
        binds = opcodes.binds(self.blob(bind_off, bind_size, "bind info"), False, limit, "bind info")
        binds += opcodes.binds(self.blob(lazy_off, lazy_size, "lazy bind info"), True, limit,
                               "lazy bind info")
        for bind in binds:
            address = self.address(bind.segment, bind.offset)
            earlier = found.get(address)
            # A lazy pointer starts out rebased to its stub helper; bound at
            # load, it needs no rebase.
            if isinstance(earlier, Bind) or (earlier and not bind.lazy):
                raise MachOError(f"{self.what}: two fixups at {address:#x}")
            addend, auth = bind.addend & MASK, None
            if addend & AUTH_BIT:
                auth = auth_of(addend)
                addend &= 0xFFFFFFFF
            found[address] = Bind(bind.ordinal, bind.name, bind.weak, addend, auth)
        return found

    def commands(self, payload, exports, code_signature):
        """The new load commands and __LINKEDIT (without the signature)."""
        linkedit = bytearray()

        def place(data):
            linkedit.extend(bytes(align(len(linkedit), 8) - len(linkedit)))
            offset = self.linkedit.fileoff + len(linkedit)
            linkedit.extend(data)
            return offset

        chained_at = place(payload)
        exports_at = place(exports)
        new = []
        for command in self.image.commands:
            raw = bytearray(self.image.data[command.at:command.at + command.size])
            if command is self.info:
                new.append(struct.pack("<IIII", LC_DYLD_CHAINED_FIXUPS, 16, chained_at, len(payload)))
                new.append(struct.pack("<IIII", LC_DYLD_EXPORTS_TRIE, 16, exports_at, len(exports)))
                continue
            if command.cmd in (LC_FUNCTION_STARTS, LC_DATA_IN_CODE):
                offset, size = command.field("<II", 8)
                struct.pack_into("<I", raw, 8, place(self.blob(offset, size, "a linkedit table")))
            elif command.cmd == LC_SYMTAB:
                symoff, nsyms, stroff, strsize = command.field("<IIII", 8)
                symbols = self.blob(symoff, 16 * nsyms, "the symbol table")
                strings = self.blob(stroff, strsize, "the string table")
                self.strings = (raw, strings)
                struct.pack_into("<I", raw, 8, place(symbols))
            elif command.cmd == LC_DYSYMTAB:
                counts = command.field("<IIIIII", 32) + command.field("<IIII", 64)
                if any(counts[1::2]):
                    raise MachOError(f"{self.what}: LC_DYSYMTAB has tables this step does not move")
                offset, count = command.field("<II", 56)
                struct.pack_into("<I", raw, 56, place(self.blob(offset, 4 * count, "indirect symbols")))
            elif command.cmd == LC_CODE_SIGNATURE:
                continue
            elif command.cmd not in PLAIN_COMMANDS:
                raise MachOError(f"{self.what}: load command {command.cmd:#x} is not one this step knows")
            new.append(raw)
        # The strings go last, after every table that indexes them.
        symtab, strings = self.strings
        struct.pack_into("<I", symtab, 16, place(strings))
        linkedit.extend(bytes(align(len(linkedit), 16) - len(linkedit)))
        new.append(struct.pack("<IIII", LC_CODE_SIGNATURE, 16, self.linkedit.fileoff + len(linkedit),
                               code_signature))
        return new, linkedit

    def finish(self):
        fixups = self.fixups()
        stubs = sign_stubs(self.image, fixups, self.base)
        payload, pointers = chained_fixups(self.image.segments, self.base, fixups)
        for address, value in pointers.items():
            self.image.put_u64(self.image.file_offset(address), value)

        old_signature = self.image.command(LC_CODE_SIGNATURE)
        name = self.what.rsplit("/", 1)[-1]
        if old_signature:
            name = signature.identifier(self.blob(*old_signature.field("<II", 8), "the code signature"))
        exports = self.blob(*self.info.field("<II", 40), "the export trie")

        # The signature's size depends only on where it starts, so lay out once
        # to find that, then again with the size known.
        _, linkedit = self.commands(payload, exports, 0)
        code_limit = self.linkedit.fileoff + len(linkedit)
        commands, linkedit = self.commands(payload, exports, signature.size(code_limit, name))

        sizeofcmds = sum(len(c) for c in commands)
        text = self.image.segment("__TEXT")
        first_section = min((s.offset for s in text.sections if s.type != S_ZEROFILL and s.size),
                            default=text.filesize)
        if HEADER_SIZE + sizeofcmds > first_section:
            raise MachOError(f"{self.what}: no room for the load commands (link with more header padding)")
        data = self.image.data
        data[HEADER_SIZE:HEADER_SIZE + self.image.sizeofcmds] = bytes(self.image.sizeofcmds)
        data[HEADER_SIZE:HEADER_SIZE + sizeofcmds] = b"".join(commands)
        struct.pack_into("<III", data, 8, CPU_SUBTYPE_ARM64E | CPU_SUBTYPE_PTRAUTH_ABI,
                         self.image.filetype, len(commands))
        struct.pack_into("<I", data, 20, sizeofcmds)
        # __LINKEDIT's command moved with the others; find it again by name.
        at = HEADER_SIZE
        for command in commands:
            cmd = struct.unpack_from("<I", command)[0]
            if cmd == LC_SEGMENT_64 and command[8:24].rstrip(b"\0") == b"__LINKEDIT":
                size = len(linkedit) + signature.size(code_limit, name)
                struct.pack_into("<QQQ", data, at + 32, align(size, SEGMENT_PAGE),
                                 self.linkedit.fileoff, size)
            at += len(command)
        code = bytes(data[:self.linkedit.fileoff]) + bytes(linkedit)
        signed = signature.sign(code, name, text.fileoff, text.filesize)
        return code + signed, len(fixups), stubs
