"""Cabinet files (the Windows cabinet format) written by the service from files of the build:
one folder, stored without compression, each data block with its checksum. Enough for the
system's cabinet reader (FDI) and the updater that uses it.

Also reads a program's product version (the VS_FIXEDFILEINFO of its version resource), the way
the hall puts it into the update check's address: "%i.%i.%i.%i"."""
import struct

BLOCK = 32768
HEADER = struct.Struct("<4sIIIIIBBHHHHH")   # CFHEADER without reserve fields
FOLDER = struct.Struct("<IHH")               # CFFOLDER
FILE = struct.Struct("<IIHHHH")              # CFFILE, its name follows
DATA = struct.Struct("<IHH")                 # CFDATA, its bytes follow
ARCHIVE = 0x20
DATE = ((2024 - 1980) << 9) | (1 << 5) | 1   # 2024-01-01 00:00:00
FIXED_SIGNATURE = struct.pack("<I", 0xFEEF04BD)


def checksum(data, seed=0):
    """The cabinet checksum of MS-CAB: the bytes as little-endian words XORed together, the
    tail of fewer than four bytes taken first byte highest."""
    value = seed
    whole = len(data) // 4 * 4
    for (word,) in struct.iter_unpack("<I", data[:whole]):
        value ^= word
    tail = 0
    for byte in data[whole:]:
        tail = (tail << 8) | byte
    return (value ^ tail) & 0xFFFFFFFF


def build(files):
    """A cabinet of files, a list of (stored name, bytes); names are ASCII file names."""
    names = [name.encode("ascii") for name, _ in files]
    payload = b"".join(data for _, data in files)
    blocks = [payload[i:i + BLOCK] for i in range(0, len(payload), BLOCK)] or [b""]
    files_offset = HEADER.size + FOLDER.size
    entries = b""
    offset = 0
    for name, (_, data) in zip(names, files):
        entries += FILE.pack(len(data), offset, 0, DATE, 0, ARCHIVE) + name + b"\0"
        offset += len(data)
    data_offset = files_offset + len(entries)
    data = b""
    for block in blocks:
        sizes = struct.pack("<HH", len(block), len(block))
        data += struct.pack("<I", checksum(sizes, checksum(block))) + sizes + block
    total = data_offset + len(data)
    head = HEADER.pack(b"MSCF", 0, total, 0, files_offset, 0, 3, 1, 1, len(files), 0, 0x1234, 0)
    return head + FOLDER.pack(data_offset, len(blocks), 0) + entries + data


def product_version(program):
    """The product version of a program's bytes as "a.b.c.d", or "" when it has none."""
    at = program.find(FIXED_SIGNATURE)
    if at < 0 or at + 24 > len(program):
        return ""
    _, _, _, _, ms, ls = struct.unpack_from("<6I", program, at)
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
