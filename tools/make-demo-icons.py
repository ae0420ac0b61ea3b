#!/usr/bin/env python3
"""Draws the icons of the Korrindel demo game's unit types and writes them as PNG files.

    python3 tools/make-demo-icons.py [Data folder]

Each icon shows its unit type as the sprite sheet draws it (a unit facing south, a building
in its first frame), cut to its outline, scaled into the icon and set on a plate of dark
basalt with a warm glow, so that the icons match the sprites when the sprites change. The
command icons of the button panel are symbols of glowing ash drawn on the same plate. Run
this after make-demo-media.py; the results are kept in Data/graphics/icons/ (the build does
not run this script). Data/scripts/icons.lua names the icons.
"""
import math
import os
import struct
import sys
import zlib

ICON_W = 46
ICON_H = 38

# (icon name, sprite sheet under graphics/, frame size, frame column to show)
ICONS = [
    ("icon-cinderhand", "units/cinderhand.png", 48, 4),
    ("icon-ashguard", "units/ashguard.png", 56, 4),
    ("icon-emberlancer", "units/emberlancer.png", 48, 4),
    ("icon-shardseer", "units/shardseer.png", 48, 4),
    ("icon-brine-skiff", "units/brine-skiff.png", 48, 2),
    ("icon-kiln-hall", "buildings/kiln-hall.png", 96, 0),
    ("icon-sun-vane", "buildings/sun-vane.png", 64, 0),
    ("icon-magma-tap", "buildings/magma-tap.png", 64, 0),
    ("icon-magma-vent", "neutral/magma-vent.png", 64, 0),
]


# ---------------------------------------------------------------------------------------
# PNG files
# ---------------------------------------------------------------------------------------


def _chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos = 8
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_palette_png(path):
    """An 8-bit palette PNG as (width, height, rows of indexes, palette, transparent set)."""
    with open(path, "rb") as f:
        data = f.read()
    header = None
    palette = []
    transparent = set()
    idat = b""
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            transparent = {i for i, a in enumerate(body) if a == 0}
        elif kind == b"IDAT":
            idat += body
    width, height, depth, color_type, _, _, interlace = header
    if depth != 8 or color_type != 3 or interlace != 0:
        raise ValueError("%s: expected an 8-bit palette image without interlace" % path)
    raw = zlib.decompress(idat)
    rows = []
    prev = bytearray(width)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + width])
        pos += 1 + width
        for x in range(width):
            a = line[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                line[x] = (line[x] + _paeth(a, b, c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, rows, palette, transparent


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_rgb_png(path, width, height, pixels):
    """pixels: a list of rows of (r, g, b)."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
    data += _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


# ---------------------------------------------------------------------------------------
# Drawing
# ---------------------------------------------------------------------------------------


def _mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def plate():
    """The icon's background: basalt darkening downwards, an ember glow, a bevelled rim."""
    top, bottom, glow = (74, 58, 50), (30, 24, 24), (150, 66, 24)
    cx, cy = ICON_W / 2, ICON_H * 0.62
    pixels = []
    for y in range(ICON_H):
        row = []
        for x in range(ICON_W):
            c = _mix(top, bottom, y / (ICON_H - 1))
            d = (((x - cx) / (ICON_W * 0.5)) ** 2 + ((y - cy) / (ICON_H * 0.45)) ** 2) ** 0.5
            if d < 1:
                c = _mix(c, glow, (1 - d) ** 2 * 0.55)
            row.append(c)
        pixels.append(row)
    for x in range(ICON_W):
        pixels[0][x] = (142, 118, 98)
        pixels[ICON_H - 1][x] = (12, 8, 8)
    for y in range(ICON_H):
        pixels[y][0] = (142, 118, 98)
        pixels[y][ICON_W - 1] = (12, 8, 8)
    return pixels


def sprite_frame(path, size, column):
    """The frame's pixels as rows of (r, g, b) or None for transparent, cut to the outline."""
    width, _, rows, palette, transparent = read_palette_png(path)
    transparent = transparent or {0}
    x0 = column * size
    if x0 + size > width:
        raise ValueError("%s: no frame column %d" % (path, column))
    cells = [[None if rows[y][x0 + x] in transparent else palette[rows[y][x0 + x]]
              for x in range(size)] for y in range(size)]
    used = [(x, y) for y in range(size) for x in range(size) if cells[y][x] is not None]
    if not used:
        raise ValueError("%s: frame column %d is empty" % (path, column))
    left = min(x for x, _ in used)
    right = max(x for x, _ in used)
    top = min(y for _, y in used)
    bottom = max(y for _, y in used)
    return [row[left:right + 1] for row in cells[top:bottom + 1]]


def place_sprite(pixels, cut):
    """Scales the cut frame by area averaging into the plate, leaving a 3-pixel margin."""
    ch, cw = len(cut), len(cut[0])
    scale = min((ICON_W - 6) / cw, (ICON_H - 6) / ch)
    w, h = max(1, int(cw * scale)), max(1, int(ch * scale))
    ox, oy = (ICON_W - w) // 2, (ICON_H - h) // 2 + 1
    for ty in range(h):
        for tx in range(w):
            sx0, sx1 = tx / scale, (tx + 1) / scale
            sy0, sy1 = ty / scale, (ty + 1) / scale
            total = covered = 0.0
            acc = [0.0, 0.0, 0.0]
            sy = int(sy0)
            while sy < sy1 and sy < ch:
                fy = min(sy + 1, sy1) - max(sy, sy0)
                sx = int(sx0)
                while sx < sx1 and sx < cw:
                    fx = min(sx + 1, sx1) - max(sx, sx0)
                    area = fx * fy
                    total += area
                    px = cut[sy][sx]
                    if px is not None:
                        covered += area
                        for i in range(3):
                            acc[i] += px[i] * area
                    sx += 1
                sy += 1
            if total and covered / total >= 0.35:
                color = tuple(int(round(a / covered)) for a in acc)
                bg = pixels[oy + ty][ox + tx]
                pixels[oy + ty][ox + tx] = _mix(bg, color, min(1.0, covered / total * 1.3))
    return pixels


def make_icon(data_dir, name, sheet, size, column):
    cut = sprite_frame(os.path.join(data_dir, "graphics", sheet), size, column)
    pixels = place_sprite(plate(), cut)
    path = os.path.join(data_dir, "graphics", "icons", name + ".png")
    write_rgb_png(path, ICON_W, ICON_H, pixels)
    return path


# ---------------------------------------------------------------------------------------
# Command symbols
# ---------------------------------------------------------------------------------------

INK = (255, 196, 96)
INK_DARK = (90, 34, 12)


def _segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def _polygon(px, py, poly):
    inside = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[i - 1]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def draw_symbol(pixels, shapes):
    """Shapes: ("line", width, points...), ("fill", points), ("ring", cx, cy, r, width).
    Each is drawn in glowing ash with a dark outline one pixel wider."""
    def coverage(x, y, grow):
        for shape in shapes:
            kind = shape[0]
            if kind == "line":
                width, points = shape[1], shape[2:]
                for a, b in zip(points, points[1:]):
                    if _segment_distance(x, y, a[0], a[1], b[0], b[1]) <= width / 2 + grow:
                        return True
            elif kind == "fill":
                if _polygon(x, y, shape[1]):
                    return True
                if grow and any(_segment_distance(x, y, a[0], a[1], b[0], b[1]) <= grow
                                for a, b in zip(shape[1], shape[1][1:] + shape[1][:1])):
                    return True
            elif kind == "ring":
                _, cx, cy, r, width = shape
                if abs(math.hypot(x - cx, y - cy) - r) <= width / 2 + grow:
                    return True
        return False

    for y in range(1, ICON_H - 1):
        for x in range(1, ICON_W - 1):
            px, py = x + 0.5, y + 0.5
            if coverage(px, py, 0):
                pixels[y][x] = _mix(INK, (255, 240, 200), max(0.0, 1 - y / ICON_H))
            elif coverage(px, py, 1.2):
                pixels[y][x] = INK_DARK
    return pixels


def _arrow(x1, y1, x2, y2, head=6):
    angle = math.atan2(y2 - y1, x2 - x1)
    left = (x2 - head * math.cos(angle - 0.6), y2 - head * math.sin(angle - 0.6))
    right = (x2 - head * math.cos(angle + 0.6), y2 - head * math.sin(angle + 0.6))
    return [("line", 3, (x1, y1), (x2, y2)), ("fill", [(x2, y2), left, right])]


# (icon name, shapes) in the icon's 46 x 38 pixels
SYMBOLS = [
    ("icon-move", _arrow(10, 28, 34, 10, 9)),
    ("icon-stop", [("fill", [(16, 8), (30, 8), (37, 15), (37, 25), (30, 32), (16, 32), (9, 25), (9, 15)])]),
    ("icon-attack", [("line", 3, (12, 30), (34, 8)), ("line", 3, (12, 8), (34, 30)),
                     ("line", 5, (10, 32), (14, 28)), ("line", 5, (36, 32), (32, 28))]),
    ("icon-patrol", _arrow(10, 14, 36, 14, 7) + _arrow(36, 26, 10, 26, 7)),
    ("icon-stand-ground", [("fill", [(15, 8), (31, 8), (31, 20), (23, 32), (15, 20)])]),
    ("icon-attack-ground", [("ring", 23, 19, 11, 3), ("line", 2, (23, 4), (23, 34)),
                            ("line", 2, (8, 19), (38, 19))]),
    ("icon-harvest", [("line", 3, (12, 32), (30, 10)), ("fill", [(24, 6), (38, 12), (32, 16)])]),
    ("icon-repair", [("line", 4, (12, 30), (28, 14)), ("ring", 31, 11, 5, 3)]),
    ("icon-build", [("fill", [(10, 32), (10, 18), (23, 8), (36, 18), (36, 32)])]),
    ("icon-cancel", [("ring", 23, 19, 12, 3), ("line", 3, (15, 27), (31, 11))]),
    # Into the boat and out of it: a hull with an arrow down into it or up out of it.
    ("icon-board", [("fill", [(8, 24), (38, 24), (32, 33), (14, 33)])] + _arrow(23, 4, 23, 21, 7)),
    ("icon-unload", [("fill", [(8, 24), (38, 24), (32, 33), (14, 33)])] + _arrow(23, 21, 23, 3, 7)),
    # Shards falling slantwise on a spot, and a ring of light round a cross.
    ("icon-shard-fall", [("line", 2, (8, 4), (18, 18)), ("line", 2, (18, 2), (28, 16)),
                         ("line", 2, (28, 6), (36, 18)), ("ring", 23, 28, 7, 2)]),
    ("icon-mending-glow", [("ring", 23, 19, 13, 2), ("line", 4, (23, 10), (23, 28)),
                           ("line", 4, (14, 19), (32, 19))]),
]


def make_symbol(data_dir, name, shapes):
    pixels = draw_symbol(plate(), shapes)
    path = os.path.join(data_dir, "graphics", "icons", name + ".png")
    write_rgb_png(path, ICON_W, ICON_H, pixels)
    return path


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "Data")
    for name, sheet, size, column in ICONS:
        print(make_icon(data_dir, name, sheet, size, column))
    for name, shapes in SYMBOLS:
        print(make_symbol(data_dir, name, shapes))


if __name__ == "__main__":
    main()
