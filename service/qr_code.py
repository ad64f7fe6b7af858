"""QR codes (ISO/IEC 18004) for the service's pages: a text in byte mode at error correction level
M, versions 1 to 10 (up to 213 bytes), drawn as a greyscale PNG.

    matrix = encode("http://127.0.0.1:8080/mobile/")   # rows of booleans, True is dark
    data = png(matrix, 124, 112)                        # the image, the code centred on white

The version is the smallest that holds the text; of the eight masks the one with the lowest
penalty (the standard's four rules) is used.
"""
import struct
import zlib

# Level M, per version: error correction codewords per block, then (blocks, data codewords)
# for each of the two block groups.
BLOCKS_M = {
    1: (10, [(1, 16)]),
    2: (16, [(1, 28)]),
    3: (26, [(1, 44)]),
    4: (18, [(2, 32)]),
    5: (24, [(2, 43)]),
    6: (16, [(4, 27)]),
    7: (18, [(4, 31)]),
    8: (22, [(2, 38), (2, 39)]),
    9: (22, [(3, 36), (2, 37)]),
    10: (26, [(4, 43), (1, 44)]),
}
# Centres of the alignment patterns along each axis.
ALIGNMENT = {1: [], 2: [6, 18], 3: [6, 22], 4: [6, 26], 5: [6, 30], 6: [6, 34], 7: [6, 22, 38],
             8: [6, 24, 42], 9: [6, 26, 46], 10: [6, 28, 50]}
# Bits left over after the last codeword.
REMAINDER_BITS = {1: 0, 2: 7, 3: 7, 4: 7, 5: 7, 6: 7, 7: 0, 8: 0, 9: 0, 10: 0}
LEVEL_M_BITS = 0b00
MODE_BYTE = 0b0100


class TooLong(ValueError):
    pass


# ---- Reed-Solomon over GF(256), polynomial x^8 + x^4 + x^3 + x^2 + 1 ----

EXP = [0] * 512
LOG = [0] * 256
_x = 1
for _i in range(255):
    EXP[_i] = _x
    LOG[_x] = _i
    _x <<= 1
    if _x & 0x100:
        _x ^= 0x11D
for _i in range(255, 512):
    EXP[_i] = EXP[_i - 255]


def multiply(a, b):
    return 0 if a == 0 or b == 0 else EXP[LOG[a] + LOG[b]]


def generator(degree):
    """The generator polynomial (x - a^0)(x - a^1)...(x - a^(degree-1)), highest power first."""
    poly = [1]
    for i in range(degree):
        poly = [a ^ multiply(b, EXP[i]) for a, b in zip(poly + [0], [0] + poly)]
    return poly


def error_correction(data, degree):
    """The remainder of data * x^degree divided by the generator: the block's EC codewords."""
    gen = generator(degree)
    remainder = list(data) + [0] * degree
    for i in range(len(data)):
        factor = remainder[i]
        if factor:
            for j in range(1, degree + 1):
                remainder[i + j] ^= multiply(gen[j], factor)
    return remainder[len(data):]


# ---- codewords ----

def data_capacity(version):
    _, groups = BLOCKS_M[version]
    return sum(count * size for count, size in groups)


def choose_version(length):
    for version in BLOCKS_M:
        count_bits = 8 if version < 10 else 16
        if 4 + count_bits + 8 * length <= 8 * data_capacity(version):
            return version
    raise TooLong("%d bytes do not fit a version 10 code" % length)


def data_codewords(text, version):
    """Mode, count, the bytes, the terminator and the pad bytes, as codewords."""
    bits = []

    def put(value, width):
        bits.extend((value >> (width - 1 - i)) & 1 for i in range(width))

    put(MODE_BYTE, 4)
    put(len(text), 8 if version < 10 else 16)
    for byte in text:
        put(byte, 8)
    capacity = 8 * data_capacity(version)
    bits.extend([0] * min(4, capacity - len(bits)))
    bits.extend([0] * (-len(bits) % 8))
    words = [int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)]
    pad = 0
    while len(words) < capacity // 8:
        words.append((0xEC, 0x11)[pad % 2])
        pad += 1
    return words


def interleaved(words, version):
    """The data codewords cut into blocks, each block's EC added, both interleaved."""
    degree, groups = BLOCKS_M[version]
    blocks, start = [], 0
    for count, size in groups:
        for _ in range(count):
            blocks.append(words[start:start + size])
            start += size
    ec = [error_correction(block, degree) for block in blocks]
    out = []
    for i in range(max(len(b) for b in blocks)):
        out.extend(block[i] for block in blocks if i < len(block))
    for i in range(degree):
        out.extend(block[i] for block in ec)
    return out


# ---- the matrix ----

class Matrix:
    def __init__(self, version):
        self.version = version
        self.size = 17 + 4 * version
        self.dark = [[False] * self.size for _ in range(self.size)]
        self.function = [[False] * self.size for _ in range(self.size)]

    def set(self, row, column, dark):
        self.dark[row][column] = dark
        self.function[row][column] = True

    def finder(self, row, column):
        """A finder pattern centred at (row, column) with its light separator."""
        for dr in range(-4, 5):
            for dc in range(-4, 5):
                r, c = row + dr, column + dc
                if 0 <= r < self.size and 0 <= c < self.size:
                    distance = max(abs(dr), abs(dc))
                    self.set(r, c, distance not in (2, 4))

    def alignment(self, row, column):
        for dr in range(-2, 3):
            for dc in range(-2, 3):
                self.set(row + dr, column + dc, max(abs(dr), abs(dc)) != 1)

    def draw_function_patterns(self):
        n = self.size
        for i in range(n):
            self.set(6, i, i % 2 == 0)
            self.set(i, 6, i % 2 == 0)
        self.finder(3, 3)
        self.finder(3, n - 4)
        self.finder(n - 4, 3)
        centres = ALIGNMENT[self.version]
        for r in centres:
            for c in centres:
                # The three corners hold finders.
                if (r, c) in ((6, 6), (6, centres[-1]), (centres[-1], 6)):
                    continue
                self.alignment(r, c)
        self.draw_format(0)  # reserves the format areas; drawn again with the chosen mask
        self.draw_version()

    def draw_format(self, mask):
        data = LEVEL_M_BITS << 3 | mask
        remainder = data
        for _ in range(10):
            remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537)
        bits = (data << 10 | remainder) ^ 0x5412
        bit = lambda i: (bits >> i) & 1 == 1  # noqa: E731
        n = self.size
        # Around the top-left finder.
        for i in range(6):
            self.set(i, 8, bit(i))
        self.set(7, 8, bit(6))
        self.set(8, 8, bit(7))
        self.set(8, 7, bit(8))
        for i in range(9, 15):
            self.set(8, 14 - i, bit(i))
        # Beside the other two finders, and the dark module.
        for i in range(8):
            self.set(8, n - 1 - i, bit(i))
        for i in range(8, 15):
            self.set(n - 15 + i, 8, bit(i))
        self.set(n - 8, 8, True)

    def draw_version(self):
        if self.version < 7:
            return
        remainder = self.version
        for _ in range(12):
            remainder = (remainder << 1) ^ ((remainder >> 11) * 0x1F25)
        bits = self.version << 12 | remainder
        for i in range(18):
            dark = (bits >> i) & 1 == 1
            a, b = self.size - 11 + i % 3, i // 3
            self.set(b, a, dark)
            self.set(a, b, dark)

    def place(self, codewords):
        """The codewords' bits in the zigzag of two-column strips, right to left."""
        bits = [(word >> (7 - i)) & 1 == 1 for word in codewords for i in range(8)]
        bits += [False] * REMAINDER_BITS[self.version]
        index, right, n = 0, self.size - 1, self.size
        while right >= 1:
            if right == 6:  # the vertical timing pattern
                right = 5
            upward = ((right + 1) & 2) == 0
            for step in range(n):
                row = n - 1 - step if upward else step
                for column in (right, right - 1):
                    if not self.function[row][column] and index < len(bits):
                        self.dark[row][column] = bits[index]
                        index += 1
            right -= 2

    def masked(self, mask):
        test = MASKS[mask]
        copy = Matrix(self.version)
        copy.function = self.function
        copy.dark = [[self.dark[r][c] ^ (not self.function[r][c] and test(r, c)) for c in range(self.size)]
                     for r in range(self.size)]
        copy.draw_format(mask)
        return copy


MASKS = [
    lambda r, c: (r + c) % 2 == 0,
    lambda r, c: r % 2 == 0,
    lambda r, c: c % 3 == 0,
    lambda r, c: (r + c) % 3 == 0,
    lambda r, c: (r // 2 + c // 3) % 2 == 0,
    lambda r, c: (r * c) % 2 + (r * c) % 3 == 0,
    lambda r, c: ((r * c) % 2 + (r * c) % 3) % 2 == 0,
    lambda r, c: ((r + c) % 2 + (r * c) % 3) % 2 == 0,
]
FINDER_LIKE = ([True, False, True, True, True, False, True, False, False, False, False],
               [False, False, False, False, True, False, True, True, True, False, True])


def penalty(dark):
    n = len(dark)
    lines = dark + [list(column) for column in zip(*dark)]
    score = 0
    for line in lines:
        run = 1
        for i in range(1, n + 1):
            if i < n and line[i] == line[i - 1]:
                run += 1
                continue
            if run >= 5:
                score += 3 + run - 5
            run = 1
        for i in range(n - 10):
            if line[i:i + 11] in FINDER_LIKE:
                score += 40
    for r in range(n - 1):
        for c in range(n - 1):
            if dark[r][c] == dark[r][c + 1] == dark[r + 1][c] == dark[r + 1][c + 1]:
                score += 3
    dark_count = sum(map(sum, dark))
    score += 10 * (abs(dark_count * 20 - n * n * 10) // (n * n))
    return score


def encode(text):
    """The code of text (bytes or str, which is taken as UTF-8): rows of booleans, True dark."""
    if isinstance(text, str):
        text = text.encode("utf-8")
    version = choose_version(len(text))
    matrix = Matrix(version)
    matrix.draw_function_patterns()
    matrix.place(interleaved(data_codewords(text, version), version))
    best = min((matrix.masked(mask) for mask in range(8)), key=lambda m: penalty(m.dark))
    return best.dark


def png(matrix, width, height):
    """A greyscale PNG of width x height: the code as large as whole pixels per module allow with
    a quiet zone of four modules, centred on white."""
    modules = len(matrix) + 8
    scale = min(width, height) // modules
    if scale < 1:
        raise ValueError("a %dx%d image cannot hold %d modules" % (width, height, modules))
    left = (width - scale * len(matrix)) // 2
    top = (height - scale * len(matrix)) // 2
    rows = []
    for y in range(height):
        row = bytearray(b"\xff" * width)
        r = (y - top) // scale
        if 0 <= y - top < scale * len(matrix):
            for c, is_dark in enumerate(matrix[r]):
                if is_dark:
                    row[left + c * scale:left + (c + 1) * scale] = b"\x00" * scale
        rows.append(b"\x00" + bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))
