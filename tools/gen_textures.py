#!/usr/bin/env python3
"""Generates Glowmoth's textures: the plain textures the components fall back to, and the test
images that the texture tests decode. Every image is written by this file's own encoders (PNG,
TGA, BMP and a baseline JPEG whose 8x8 blocks are each one colour), so nothing but Python is
needed and the output is the same on every run.

    tools/gen_textures.py                writes Assets/Art/Textures/{Default,ZeroBlack,red}.png, the
                                         hover progress ring KinectLoad0.png to KinectLoad8.png, the
                                         main menu's title and buttons, and the window icon
                                         Assets/Art/icon.png
    tools/gen_textures.py --tests DIR    writes the test images into DIR (the texture tests read
                                         tests/Platform/Gpu/OGLTextureFixtures/)
    tools/gen_textures.py --ui-tests DIR writes the menu test's solid images into DIR (the end-to-end
                                         menu case reads tests/e2e/fixtures/ui_menu/Assets/Art/Textures/)
"""
import argparse
import math
import os
import struct
import zlib

# The test picture: 3 x 2 blocks of 8 x 8 pixels, so a picture that is flipped, mirrored or
# transposed reads back with the wrong colours in the wrong places.
BLOCK = 8
BLOCK_COLOURS = [
    [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)],        # top row
    [(255, 255, 255, 255), (255, 255, 0, 128), (0, 0, 0, 255)],  # bottom row
]


def blocks_picture():
    rows = []
    for block_row in BLOCK_COLOURS:
        for _ in range(BLOCK):
            rows.append([colour for colour in block_row for _ in range(BLOCK)])
    return rows  # rows[y][x] = (r, g, b, a), top row first


def solid(width, height, colour):
    return [[colour] * width for _ in range(height)]


def icon_picture(size=64):
    """The game's icon: a moth of soft light on a dark round tile. Two pairs of wings (ellipses
    turned away from the body), a thin body, and a glow that fades out from the middle."""
    import math
    centre = (size - 1) / 2.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = (x - centre) / size, (y - centre) / size
            distance = math.hypot(dx, dy)
            # The tile: dark blue, its corners transparent.
            if distance > 0.49:
                row.append((0, 0, 0, 0))
                continue
            light = 0.35 * math.exp(-distance * distance / 0.02)
            wings = 0.0
            # (centre x, centre y, half length, half width, tilt): fore and hind wing of one side.
            for cx, cy, rx, ry, tilt in ((0.19, -0.07, 0.18, 0.1, -0.45), (0.12, 0.1, 0.12, 0.07, 0.55)):
                wx, wy = abs(dx) - cx, dy - cy
                c, s = math.cos(tilt), math.sin(tilt)
                u, v = (wx * c + wy * s) / rx, (-wx * s + wy * c) / ry
                inside = u * u + v * v
                if inside < 1.0:
                    wings = max(wings, 0.45 + 0.55 * (1.0 - inside))
            # Two antennae curving out from the head.
            ax = abs(dx)
            if -0.33 < dy < -0.2 and abs(ax - (0.02 + 2.5 * (dy + 0.2) ** 2)) < 0.012:
                wings = max(wings, 0.8)
            body = 1.0 if abs(dx) < 0.03 and abs(dy) < 0.2 else 0.0
            glow = min(1.0, light + wings * 0.8 + body)
            r = int(10 + glow * 235)
            g = int(14 + glow * 226)
            b = int(30 + glow * 120)
            row.append((min(r, 255), min(g, 255), min(b, 255), 255))
        rows.append(row)
    return rows


def png(rows, alpha=True):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a) if alpha else (r, g, b))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    header = struct.pack('>IIBBBBB', width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
            + chunk(b'IEND', b''))


def tga(rows, top_first):
    """Uncompressed 32-bit TGA; rows stored bottom-up unless top_first (descriptor bit 5)."""
    height, width = len(rows), len(rows[0])
    descriptor = 8 | (0x20 if top_first else 0)
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, descriptor)
    body = bytearray()
    for row in (rows if top_first else reversed(rows)):
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    return header + bytes(body)


def bmp(rows):
    """24-bit uncompressed BMP, rows bottom-up and padded to four bytes."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b, _ in row:
            line += bytes((b, g, r))
        body += line + b'\0' * (stride - len(line))
    offset = 14 + 40
    return (b'BM' + struct.pack('<IHHI', offset + len(body), 0, 0, offset)
            + struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
            + bytes(body))


class BitWriter:
    def __init__(self):
        self.data, self.value, self.count = bytearray(), 0, 0

    def write(self, bits, length):
        for i in range(length - 1, -1, -1):
            self.value = (self.value << 1) | ((bits >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.data.append(self.value)
                if self.value == 0xFF:
                    self.data.append(0)  # byte stuffing
                self.value, self.count = 0, 0

    def flush(self):
        while self.count:
            self.write(1, 1)
        return bytes(self.data)


# The standard luminance DC table: code lengths per category 0..11.
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]


def huffman_codes(bits, symbols):
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def jpeg(rows):
    """Baseline JPEG, 4:4:4 YCbCr, quantisation 1: a block of one colour is its DC value alone,
    so each AC part is just the end-of-block code and the colours survive to within rounding."""
    height, width = len(rows), len(rows[0])
    assert width % 8 == 0 and height % 8 == 0
    dc_codes = huffman_codes(DC_BITS, list(range(12)))
    ac_bits = [1] + [0] * 15  # one symbol, end of block, code '0'

    def marker(kind, data):
        return b'\xFF' + bytes((kind,)) + struct.pack('>H', len(data) + 2) + data

    out = b'\xFF\xD8'
    out += marker(0xE0, b'JFIF\0' + bytes((1, 1, 0)) + struct.pack('>HH', 1, 1) + b'\0\0')
    out += marker(0xDB, b'\x00' + bytes([1] * 64))
    out += marker(0xC0, struct.pack('>BHHB', 8, height, width, 3) + b'\x01\x11\x00\x02\x11\x00\x03\x11\x00')
    out += marker(0xC4, b'\x00' + bytes(DC_BITS) + bytes(range(12)))
    out += marker(0xC4, b'\x10' + bytes(ac_bits) + b'\x00')
    out += marker(0xDA, b'\x03\x01\x00\x02\x00\x03\x00\x00\x3F\x00')
    writer, previous = BitWriter(), [0, 0, 0]
    for by in range(height // 8):
        for bx in range(width // 8):
            r, g, b, _ = rows[by * 8][bx * 8]
            ycc = (0.299 * r + 0.587 * g + 0.114 * b,
                   -0.168736 * r - 0.331264 * g + 0.5 * b + 128,
                   0.5 * r - 0.418688 * g - 0.081312 * b + 128)
            for c in range(3):
                dc = int(round(8 * (ycc[c] - 128)))
                diff = dc - previous[c]
                previous[c] = dc
                category = abs(diff).bit_length()
                writer.write(*dc_codes[category])
                if category:
                    writer.write(diff if diff > 0 else diff + (1 << category) - 1, category)
                writer.write(0, 1)  # end of block
    return out + writer.flush() + b'\xFF\xD9'


def progress_ring(eighths, size=32):
    """A ring on a clear ground whose first `eighths` eighths, clockwise from the top, are lit:
    the hover selection's progress pictures (0 to 7 show eighths 1 to 8, 8 is the ring at rest)."""
    rows = []
    centre = (size - 1) / 2.0
    outer, inner = size / 2.0 - 1, size / 2.0 - 6
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x - centre, y - centre
            distance = math.hypot(dx, dy)
            if inner <= distance <= outer:
                turn = (math.atan2(dx, -dy) / (2 * math.pi)) % 1.0
                lit = turn < eighths / 8.0
                row.append((255, 214, 64, 255) if lit else (90, 90, 110, 160))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as out:
        out.write(data)


def write_assets(folder):
    write(os.path.join(os.path.dirname(folder), 'icon.png'), png(icon_picture()))
    write(os.path.join(folder, 'Default.png'), png(solid(8, 8, (255, 255, 255, 255))))
    write(os.path.join(folder, 'ZeroBlack.png'), png(solid(8, 8, (0, 0, 0, 255))))
    write(os.path.join(folder, 'red.png'), png(solid(8, 8, (255, 0, 0, 255))))
    for frame in range(8):
        write(os.path.join(folder, 'KinectLoad%d.png' % frame), png(progress_ring(frame + 1)))
    write(os.path.join(folder, 'KinectLoad8.png'), png(progress_ring(0)))


# A 5 x 7 letter face for the menu's words, one string of five columns per row.
LETTERS = {
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'G': ['.###.', '#...#', '#....', '#.###', '#...#', '#...#', '.###.'],
    'H': ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'I': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '#####'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'M': ['#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'Q': ['.###.', '#...#', '#...#', '#...#', '#.#.#', '#..#.', '.##.#'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'U': ['#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'W': ['#...#', '#...#', '#...#', '#.#.#', '#.#.#', '##.##', '#...#'],
    'Y': ['#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..'],
}


def label(word, width, height, background, ink, border, scale=4):
    """A framed panel with the word centred in letters of scale x scale pixels."""
    rows = solid(width, height, background)
    for x in range(width):
        rows[0][x] = rows[1][x] = rows[height - 1][x] = rows[height - 2][x] = border
    for y in range(height):
        rows[y][0] = rows[y][1] = rows[y][width - 1] = rows[y][width - 2] = border
    text_width = (len(word) * 6 - 1) * scale
    left, top = (width - text_width) // 2, (height - 7 * scale) // 2
    for i, letter in enumerate(word):
        for row, line in enumerate(LETTERS[letter]):
            for column, mark in enumerate(line):
                if mark != '#':
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        rows[top + row * scale + dy][left + (i * 6 + column) * scale + dx] = ink
    return rows


def write_menu(folder):
    night, moth, pale = (20, 24, 48, 230), (250, 214, 92, 255), (140, 150, 190, 255)
    write(os.path.join(folder, 'MenuTitle.png'), png(label('GLOWMOTH', 256, 64, (0, 0, 0, 0), moth, (0, 0, 0, 0))))
    for word in ('PLAY', 'QUIT'):
        name = word.capitalize()
        write(os.path.join(folder, 'Menu%s.png' % name), png(label(word, 128, 48, night, pale, pale)))
        write(os.path.join(folder, 'Menu%sGlow.png' % name), png(label(word, 128, 48, (60, 48, 20, 240), moth, moth)))


def banded(colour, band=(0, 255, 0, 255), size=16):
    """One colour with a band across its top quarter, so a picture turned upside down shows."""
    rows = solid(size, size, colour)
    for y in range(size // 4):
        rows[y] = [band] * size
    return rows


def write_ui_tests(folder):
    write(os.path.join(folder, 'Default.png'), png(solid(8, 8, (0, 0, 0, 255))))
    write(os.path.join(folder, 'Button.png'), png(banded((255, 0, 0, 255))))
    write(os.path.join(folder, 'ButtonGlow.png'), png(banded((0, 0, 255, 255))))
    write(os.path.join(folder, 'Cover.png'), png(banded((255, 255, 0, 255))))


def write_tests(folder):
    picture = blocks_picture()
    write(os.path.join(folder, 'Blocks.png'), png(picture))
    write(os.path.join(folder, 'Blocks.jpg'), jpeg(picture))
    write(os.path.join(folder, 'BlocksBottomUp.tga'), tga(picture, top_first=False))
    write(os.path.join(folder, 'BlocksTopDown.tga'), tga(picture, top_first=True))
    write(os.path.join(folder, 'Blocks.bmp'), bmp(picture))
    # Wider than the 16384 texels that GL drivers (llvmpipe among them) take at most.
    write(os.path.join(folder, 'TooWide.png'), png(solid(16385, 1, (9, 9, 9, 255))))
    write(os.path.join(folder, 'NotAnImage.png'), b'this is text, not a picture\n')


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--tests', metavar='DIR', help='write the test images into DIR')
    parser.add_argument('--ui-tests', metavar='DIR', help="write the menu test's images into DIR")
    args = parser.parse_args()
    if args.tests:
        write_tests(args.tests)
    elif args.ui_tests:
        write_ui_tests(args.ui_tests)
    else:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        write_assets(os.path.join(root, 'Assets', 'Art', 'Textures'))
        write_menu(os.path.join(root, 'Assets', 'Art', 'Textures'))


if __name__ == '__main__':
    main()
