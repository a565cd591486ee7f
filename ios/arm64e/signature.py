"""An ad-hoc code signature over a Mach-O file's final bytes: a SuperBlob that
holds one CodeDirectory (version 0x20400, SHA-256 over 4 KiB pages), the form
the linker writes for ad-hoc signed binaries. Code-signing blobs are
big-endian."""
import hashlib
import struct

from macho import MachOError

CSMAGIC_EMBEDDED_SIGNATURE = 0xFADE0CC0
CSMAGIC_CODEDIRECTORY = 0xFADE0C02
CSSLOT_CODEDIRECTORY = 0
CS_ADHOC = 0x2
CS_LINKER_SIGNED = 0x20000
CS_HASHTYPE_SHA256 = 2
PAGE_SHIFT = 12
PAGE = 1 << PAGE_SHIFT
HASH_SIZE = 32
DIRECTORY = ">IIIIIIIIIBBBBIIIIQQQQ"
SUPERBLOB = ">III"
INDEX = ">II"


def identifier(signature):
    """The identifier in an existing signature's CodeDirectory."""
    try:
        magic, _, count = struct.unpack_from(SUPERBLOB, signature)
        if magic != CSMAGIC_EMBEDDED_SIGNATURE:
            raise MachOError("the code signature is not an embedded signature")
        for index in range(count):
            slot, offset = struct.unpack_from(INDEX, signature, 12 + 8 * index)
            if slot == CSSLOT_CODEDIRECTORY:
                ident_offset = struct.unpack_from(">I", signature, offset + 20)[0]
                end = signature.index(b"\0", offset + ident_offset)
                return signature[offset + ident_offset:end].decode()
    except (struct.error, ValueError, UnicodeDecodeError) as error:
        raise MachOError(f"the code signature cannot be read ({error})") from error
    raise MachOError("the code signature has no CodeDirectory")


def size(code_limit, name):
    """The size of the signature of `code_limit` bytes."""
    slots = (code_limit + PAGE - 1) // PAGE
    return (struct.calcsize(SUPERBLOB) + struct.calcsize(INDEX) + struct.calcsize(DIRECTORY)
            + len(name.encode()) + 1 + HASH_SIZE * slots)


def sign(code, name, exec_base, exec_limit):
    """The signature of `code`, the whole file up to where the signature goes."""
    ident = name.encode() + b"\0"
    slots = (len(code) + PAGE - 1) // PAGE
    hashes = b"".join(hashlib.sha256(code[i * PAGE:(i + 1) * PAGE]).digest() for i in range(slots))
    header = struct.calcsize(DIRECTORY)
    length = header + len(ident) + len(hashes)
    directory = struct.pack(DIRECTORY, CSMAGIC_CODEDIRECTORY, length, 0x20400,
                            CS_ADHOC | CS_LINKER_SIGNED, header + len(ident), header, 0, slots,
                            len(code), HASH_SIZE, CS_HASHTYPE_SHA256, 0, PAGE_SHIFT, 0, 0, 0, 0, 0,
                            exec_base, exec_limit, 0) + ident + hashes
    offset = struct.calcsize(SUPERBLOB) + struct.calcsize(INDEX)
    return (struct.pack(SUPERBLOB, CSMAGIC_EMBEDDED_SIGNATURE, offset + len(directory), 1)
            + struct.pack(INDEX, CSSLOT_CODEDIRECTORY, offset) + directory)
