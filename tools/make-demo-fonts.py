#!/usr/bin/env python3
"""Draws the demo's glyph sheets into Data/fonts/*.png.

Each sheet is an 8-bit palette PNG cut into equal cells, 16 to a row; cell k shows the
character with code point 32 + k (the printable ASCII range, cells 0 to 94). Palette index 0
is transparent (the colour key); indices 1 to 8 are inks that the engine replaces with the
nine colours of the text colour: 1 is the body of a glyph, 2 its shadow, 3 its highlight.
The engine measures each glyph's width from its pixels and stops measuring at the first cell
of a sheet's last row, so every sheet ends with a spare, empty row.

The glyph shapes below are this project's own: proportional letters 7 pixels high, with
descenders of 2 pixels. Python 3 standard library only.

Usage: tools/make-demo-fonts.py [output directory]   (default: Data/fonts beside tools/)
"""

import os
import struct
import sys
import zlib

# Rows from the cap line down; rows 8 and 9 (if present) are the descender. '#' is ink.
GLYPHS = {
    ' ': ['...'],
    '!': ['#', '#', '#', '#', '#', '.', '#'],
    '"': ['#.#', '#.#'],
    '#': ['.#.#.', '#####', '.#.#.', '.#.#.', '#####', '.#.#.'],
    '$': ['..#..', '.####', '#.#..', '.###.', '..#.#', '####.', '..#..'],
    '%': ['##..#', '##.#.', '..#..', '.#...', '#..##', '...##'],
    '&': ['.##..', '#..#.', '.##..', '#.#.#', '#..#.', '.##.#'],
    "'": ['#', '#'],
    '(': ['.#', '#.', '#.', '#.', '#.', '#.', '.#'],
    ')': ['#.', '.#', '.#', '.#', '.#', '.#', '#.'],
    '*': ['.....', '#.#.#', '.###.', '#####', '.###.', '#.#.#'],
    '+': ['...', '...', '.#.', '###', '.#.'],
    ',': ['..', '..', '..', '..', '..', '.#', '.#', '#.'],
    '-': ['...', '...', '...', '###'],
    '.': ['.', '.', '.', '.', '.', '.', '#'],
    '/': ['....#', '...#.', '..#..', '..#..', '.#...', '#....', '#....'],
    '0': ['.###.', '#..##', '#.#.#', '#.#.#', '#.#.#', '##..#', '.###.'],
    '1': ['.#.', '##.', '.#.', '.#.', '.#.', '.#.', '###'],
    '2': ['.###.', '#...#', '....#', '..##.', '.#...', '#....', '#####'],
    '3': ['####.', '....#', '....#', '.###.', '....#', '....#', '####.'],
    '4': ['...#.', '..##.', '.#.#.', '#..#.', '#####', '...#.', '...#.'],
    '5': ['#####', '#....', '####.', '....#', '....#', '#...#', '.###.'],
    '6': ['..##.', '.#...', '#....', '####.', '#...#', '#...#', '.###.'],
    '7': ['#####', '....#', '...#.', '..#..', '..#..', '.#...', '.#...'],
    '8': ['.###.', '#...#', '#...#', '.###.', '#...#', '#...#', '.###.'],
    '9': ['.###.', '#...#', '#...#', '.####', '....#', '...#.', '.##..'],
    ':': ['.', '.', '#', '.', '.', '#'],
    ';': ['..', '..', '.#', '..', '..', '.#', '.#', '#.'],
    '<': ['...#', '..#.', '.#..', '#...', '.#..', '..#.', '...#'],
    '=': ['....', '....', '####', '....', '####'],
    '>': ['#...', '.#..', '..#.', '...#', '..#.', '.#..', '#...'],
    '?': ['.###.', '#...#', '....#', '..##.', '..#..', '.....', '..#..'],
    '@': ['.###.', '#...#', '#.###', '#.#.#', '#.###', '#....', '.####'],
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'B': ['####.', '#...#', '#...#', '####.', '#...#', '#...#', '####.'],
    'C': ['.####', '#....', '#....', '#....', '#....', '#....', '.####'],
    'D': ['###..', '#..#.', '#...#', '#...#', '#...#', '#..#.', '###..'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'F': ['#####', '#....', '#....', '####.', '#....', '#....', '#....'],
    'G': ['.####', '#....', '#....', '#.###', '#...#', '#...#', '.###.'],
    'H': ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'I': ['###', '.#.', '.#.', '.#.', '.#.', '.#.', '###'],
    'J': ['..###', '...#.', '...#.', '...#.', '...#.', '#..#.', '.##..'],
    'K': ['#...#', '#..#.', '#.#..', '##...', '#.#..', '#..#.', '#...#'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'M': ['#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'],
    'N': ['#...#', '##..#', '#.#.#', '#..##', '#...#', '#...#', '#...#'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'Q': ['.###.', '#...#', '#...#', '#...#', '#.#.#', '#..#.', '.##.#'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
    'S': ['.####', '#....', '#....', '.###.', '....#', '....#', '####.'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'U': ['#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'V': ['#...#', '#...#', '#...#', '.#.#.', '.#.#.', '..#..', '..#..'],
    'W': ['#...#', '#...#', '#...#', '#.#.#', '#.#.#', '##.##', '#...#'],
    'X': ['#...#', '.#.#.', '..#..', '..#..', '..#..', '.#.#.', '#...#'],
    'Y': ['#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..'],
    'Z': ['#####', '....#', '...#.', '..#..', '.#...', '#....', '#####'],
    '[': ['##', '#.', '#.', '#.', '#.', '#.', '##'],
    '\\': ['#....', '.#...', '..#..', '..#..', '...#.', '....#', '....#'],
    ']': ['##', '.#', '.#', '.#', '.#', '.#', '##'],
    '^': ['.#.', '#.#'],
    '_': ['....', '....', '....', '....', '....', '....', '....', '####'],
    '`': ['#.', '.#'],
    'a': ['....', '....', '.###', '#..#', '#..#', '#..#', '.###'],
    'b': ['#...', '#...', '###.', '#..#', '#..#', '#..#', '###.'],
    'c': ['...', '...', '.##', '#..', '#..', '#..', '.##'],
    'd': ['...#', '...#', '.###', '#..#', '#..#', '#..#', '.###'],
    'e': ['....', '....', '.##.', '#..#', '####', '#...', '.###'],
    'f': ['..#', '.#.', '###', '.#.', '.#.', '.#.', '.#.'],
    'g': ['....', '....', '.###', '#..#', '#..#', '#..#', '.###', '...#', '.##.'],
    'h': ['#...', '#...', '###.', '#..#', '#..#', '#..#', '#..#'],
    'i': ['#', '.', '#', '#', '#', '#', '#'],
    'j': ['.#', '..', '.#', '.#', '.#', '.#', '.#', '.#', '#.'],
    'k': ['#...', '#...', '#..#', '#.#.', '##..', '#.#.', '#..#'],
    'l': ['#.', '#.', '#.', '#.', '#.', '#.', '.#'],
    'm': ['.....', '.....', '##.#.', '#.#.#', '#.#.#', '#.#.#', '#.#.#'],
    'n': ['....', '....', '###.', '#..#', '#..#', '#..#', '#..#'],
    'o': ['....', '....', '.##.', '#..#', '#..#', '#..#', '.##.'],
    'p': ['....', '....', '###.', '#..#', '#..#', '#..#', '###.', '#...', '#...'],
    'q': ['....', '....', '.###', '#..#', '#..#', '#..#', '.###', '...#', '...#'],
    'r': ['...', '...', '#.#', '##.', '#..', '#..', '#..'],
    's': ['...', '...', '.##', '#..', '.#.', '..#', '##.'],
    't': ['.#.', '.#.', '###', '.#.', '.#.', '.#.', '..#'],
    'u': ['....', '....', '#..#', '#..#', '#..#', '#..#', '.###'],
    'v': ['...', '...', '#.#', '#.#', '#.#', '#.#', '.#.'],
    'w': ['.....', '.....', '#...#', '#.#.#', '#.#.#', '#.#.#', '.#.#.'],
    'x': ['...', '...', '#.#', '#.#', '.#.', '#.#', '#.#'],
    'y': ['....', '....', '#..#', '#..#', '#..#', '#..#', '.###', '...#', '.##.'],
    'z': ['....', '....', '####', '...#', '.##.', '#...', '####'],
    '{': ['..#', '.#.', '.#.', '#..', '.#.', '.#.', '..#'],
    '|': ['#', '#', '#', '#', '#', '#', '#', '#'],
    '}': ['#..', '.#.', '.#.', '..#', '.#.', '.#.', '#..'],
    '~': ['.....', '.....', '.#..#', '#.##.'],
}

FIRST_CODE = 32
LAST_CODE = 126
PER_ROW = 16

TRANSPARENT, BODY, SHADOW, HIGHLIGHT = 0, 1, 2, 3

# The sheets' own palette: the inks show these grey tones in image viewers; the engine
# replaces entries 0 to 8 with the text colour's colours when it draws.
PALETTE = [(0, 0, 0), (224, 224, 224), (48, 48, 48), (255, 255, 255)] + [(0, 0, 0)] * 12


def glyph_rows(ch):
    rows = GLYPHS[ch]
    width = max(len(r) for r in rows)
    return [r.ljust(width, '.') for r in rows], width


def render(ch, scale, shadow, highlight):
    """The glyph as a dict (x, y) -> palette index, its ink starting at column 0."""
    rows, _ = glyph_rows(ch)
    pixels = {}
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c != '#':
                continue
            for dy in range(scale):
                for dx in range(scale):
                    pixels[(x * scale + dx, y * scale + dy)] = BODY
    if highlight:
        # The top pixel row of each stroke is lighter.
        for (x, y) in list(pixels):
            if pixels[(x, y)] == BODY and (x, y - 1) not in pixels:
                pixels[(x, y)] = HIGHLIGHT
    if shadow:
        for (x, y) in list(pixels):
            if pixels[(x, y)] in (BODY, HIGHLIGHT) and (x + 1, y + 1) not in pixels:
                pixels[(x + 1, y + 1)] = SHADOW
    return pixels


def make_sheet(cell_w, cell_h, scale, shadow, highlight, top):
    cells = LAST_CODE - FIRST_CODE + 1
    rows = (cells + PER_ROW - 1) // PER_ROW + 1  # one spare row at the end
    width, height = PER_ROW * cell_w, rows * cell_h
    data = bytearray(width * height)
    for code in range(FIRST_CODE, LAST_CODE + 1):
        k = code - FIRST_CODE
        ox, oy = (k % PER_ROW) * cell_w, (k // PER_ROW) * cell_h
        for (x, y), v in render(chr(code), scale, shadow, highlight).items():
            y += top
            if x >= cell_w or y >= cell_h:
                raise SystemExit("glyph %r does not fit its %dx%d cell" % (chr(code), cell_w, cell_h))
            data[(oy + y) * width + ox + x] = v
    return width, height, bytes(data)


def png_chunk(kind, payload):
    body = kind + payload
    return struct.pack('>I', len(payload)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)


def write_png(path, width, height, data):
    raw = b''.join(b'\x00' + data[y * width:(y + 1) * width] for y in range(height))
    png = b'\x89PNG\r\n\x1a\n'
    png += png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 3, 0, 0, 0))
    png += png_chunk(b'PLTE', b''.join(struct.pack('BBB', *c) for c in PALETTE))
    png += png_chunk(b'tRNS', bytes([0]))  # index 0 transparent, the rest opaque
    png += png_chunk(b'IDAT', zlib.compress(raw, 9))
    png += png_chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


# name: (cell width, cell height, scale, shadow, highlight, top margin)
FONTS = {
    'small': (7, 10, 1, False, False, 0),
    'game': (8, 11, 1, True, False, 0),
    'large': (14, 21, 2, True, True, 1),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'Data', 'fonts')
    os.makedirs(out, exist_ok=True)
    for name, (cw, ch, scale, shadow, highlight, top) in FONTS.items():
        width, height, data = make_sheet(cw, ch, scale, shadow, highlight, top)
        path = os.path.join(out, name + '.png')
        write_png(path, width, height, data)
        print('%s: %dx%d, cells %dx%d' % (path, width, height, cw, ch))


if __name__ == '__main__':
    main()
