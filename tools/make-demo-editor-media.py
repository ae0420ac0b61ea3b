#!/usr/bin/env python3
"""Draws the pictures of the Korrindel demo's map editor and patch editor as PNG files.

    python3 tools/make-demo-editor-media.py [Data folder]

The map editor's side panel is a slab of basalt 200 pixels wide with recesses for the
minimap, the mode buttons and the palettes; two thin bars close the screen above and below
the map. The mode buttons are icons of 46 x 38 pixels on the same plate as the unit icons:
a pointer (select), a figure (units) and four tiles (patches). The patch editor's tools are
buttons of 48 x 48 pixels, each with a small symbol of 16 x 16 pixels that marks a field
carrying that flag: a red cross (impassable), waves (water), a gauge of one to eight
segments (speed classes 0 to 7) and a chequer (transparent).

The results are kept in Data/graphics/ui/editor/, Data/graphics/ui/patcheditor/ and
Data/graphics/icons/ (the build does not run this script); Data/scripts/editor.lua places
the panel pictures and names the icons. Run it again after changing a drawing.
"""
import math
import os
import struct
import sys
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _byte(v):
    return max(0, min(255, int(round(v))))


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), each 0..255."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            r, g, b, a = pixel(x, y)
            raw.extend((_byte(r), _byte(g), _byte(b), _byte(a)))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
                  _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def noise(x, y, seed=0):
    """A repeatable value in [0, 1) for an integer point."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65536.0


def inside(poly, x, y):
    """Whether the pixel centre (x + 0.5, y + 0.5) lies inside the polygon."""
    px, py = x + 0.5, y + 0.5
    result = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[i - 1]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            result = not result
    return result


BASALT = (34, 28, 30)
BASALT_LIGHT = (78, 64, 58)
BASALT_DARK = (14, 10, 12)
ASH = (150, 136, 124)
EMBER = (255, 128, 32)
GLOW = (255, 214, 120)
WATER = (70, 130, 200)
CLEAR = (0, 0, 0, 0)


# ---------------------------------------------------------------------------------------
# The side panel and the bars
# ---------------------------------------------------------------------------------------

PANEL_W, PANEL_H = 200, 480
# Recesses of the panel: (x0, y0, x1, y1), inclusive.
RECESSES = [
    (20, 20, 155, 155),   # the minimap (128 x 128 at 24, 24)
    (2, 162, 197, 250),   # the mode buttons and the player selector
    (2, 256, 197, 425),   # the palettes and their slider
    (20, 432, 155, 459),  # the menu button
]


def basalt(x, y, seed):
    grain = noise(x, y, seed) * 0.35 + noise(x // 3, y // 3, seed + 1) * 0.65
    return mix(BASALT, BASALT_LIGHT, grain * 0.55)


def panel_pixel(x, y):
    c = basalt(x, y, 11)
    for x0, y0, x1, y1 in RECESSES:
        if x0 <= x <= x1 and y0 <= y <= y1:
            if x == x0 or y == y0:
                c = BASALT_DARK
            elif x == x1 or y == y1:
                c = mix(BASALT_LIGHT, ASH, 0.4)
            else:
                c = mix(c, BASALT_DARK, 0.6)
            break
    # An ember seam along the edge next to the map.
    if x >= PANEL_W - 3:
        c = mix(EMBER, BASALT_DARK, (x - (PANEL_W - 3)) / 3.0 + 0.2)
    return c + (255,)


def bar_pixel(height):
    def pixel(x, y):
        c = basalt(x, y, 17)
        if y == 0:
            c = mix(BASALT_LIGHT, ASH, 0.4)
        elif y == height - 1:
            c = BASALT_DARK
        return c + (255,)
    return pixel


TRAY_W, TRAY_H = 200, 168


def tray_pixel(x, y):
    """The palettes' tray: the recess of the panel, a little warmer, with a groove for the
    paging slider at the top."""
    c = mix(basalt(x, y, 23), BASALT_DARK, 0.55)
    if x in (2, TRAY_W - 3) or y in (0, TRAY_H - 1):
        c = BASALT_DARK
    if 3 <= y <= 21 and 3 <= x <= 180 and (y in (3, 21) or x in (3, 180)):
        c = mix(EMBER, BASALT_DARK, 0.55)
    return c + (255,)


# ---------------------------------------------------------------------------------------
# The mode icons (46 x 38)
# ---------------------------------------------------------------------------------------

ICON_W, ICON_H = 46, 38


def plate(x, y):
    """The icons' plate: dark basalt with a warm glow from below."""
    glow = max(0.0, (y - ICON_H * 0.4) / (ICON_H * 0.6)) * 0.35
    c = mix(mix(BASALT, BASALT_LIGHT, noise(x, y, 5) * 0.4), EMBER, glow)
    if x in (0, ICON_W - 1) or y in (0, ICON_H - 1):
        c = BASALT_DARK
    return c


def symbol_icon(shape):
    def pixel(x, y):
        c = plate(x, y)
        hit = shape(x, y)
        if hit == 2:
            c = GLOW
        elif hit == 1:
            c = mix(EMBER, GLOW, 0.3)
        return c + (255,)
    return pixel


POINTER = [(15, 6), (15, 30), (21, 24), (25, 33), (29, 31), (25, 23), (33, 23)]


def select_shape(x, y):
    if inside(POINTER, x, y):
        edge = not all(inside(POINTER, x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return 2 if edge else 1
    return 0


def units_shape(x, y):
    # A figure: a head and a body widening downwards.
    if math.hypot(x + 0.5 - 23, y + 0.5 - 11) <= 5:
        return 2
    if 17 <= y <= 32:
        half = 3 + (y - 17) * 0.45
        if abs(x + 0.5 - 23) <= half:
            return 1 if abs(x + 0.5 - 23) < half - 1.2 else 2
    return 0


def patch_shape(x, y):
    # Four tiles in two rows with glowing joints.
    if 9 <= x <= 36 and 5 <= y <= 32:
        if x in (9, 22, 23, 36) or y in (5, 18, 19, 32):
            return 2
        return 1 if (x < 22) != (y < 19) else 0
    return 0


# ---------------------------------------------------------------------------------------
# The patch editor's tools (48 x 48) and symbols (16 x 16)
# ---------------------------------------------------------------------------------------

TOOL = 48
SMALL = 16


def cross(x, y, size, width):
    u, v = (x + 0.5) / size, (y + 0.5) / size
    return abs(u - v) < width or abs(u + v - 1) < width


def waves(x, y, size):
    u, v = (x + 0.5) / size, (y + 0.5) / size
    for row in (0.3, 0.55, 0.8):
        if abs(v - (row + 0.07 * math.sin(u * math.pi * 4))) < 0.06:
            return True
    return False


def gauge(x, y, size, filled):
    """Eight segments from left to right, the first `filled` of them lit."""
    margin = size * 0.12
    seg = (size - 2 * margin) / 8.0
    if not (margin <= x < size - margin):
        return None
    i = int((x - margin) / seg)
    height = size * (0.2 + 0.07 * i)
    if size - margin - height <= y < size - margin and (x - margin) % seg < seg - 1:
        return i < filled
    return None


def chequer(x, y, size):
    cell = max(2, size // 6)
    return (x // cell + y // cell) % 2 == 0


def tool_pixel(kind, arg, size, framed):
    def pixel(x, y):
        if framed:
            c = mix(BASALT, BASALT_LIGHT, noise(x, y, 9) * 0.4)
            if x in (0, size - 1) or y in (0, size - 1):
                c = BASALT_DARK
            c = c + (255,)
        else:
            c = CLEAR
        if kind == "impassable" and cross(x, y, size, 0.1 if framed else 0.14):
            c = (230, 40, 30, 255)
        elif kind == "water" and waves(x, y, size):
            c = WATER + (255,)
        elif kind == "speed":
            lit = gauge(x, y, size, arg + 1)
            if lit is True:
                c = mix(GLOW, EMBER, arg / 7.0) + (255,)
            elif lit is False and framed:
                c = BASALT_DARK + (255,)
        elif kind == "transparent":
            inner = size * 0.15 <= x < size * 0.85 and size * 0.15 <= y < size * 0.85
            if inner or not framed:
                c = ((200, 200, 200) if chequer(x, y, size) else (90, 90, 90)) + (255 if framed else 170,)
        return c
    return pixel


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Data")
    graphics = os.path.join(data, "graphics")
    editor = os.path.join(graphics, "ui", "editor")
    write_png(os.path.join(editor, "panel.png"), PANEL_W, PANEL_H, panel_pixel)
    write_png(os.path.join(editor, "bar-top.png"), 440, 16, bar_pixel(16))
    write_png(os.path.join(editor, "bar-bottom.png"), 440, 20, bar_pixel(20))
    write_png(os.path.join(editor, "palette.png"), TRAY_W, TRAY_H, tray_pixel)

    icons = os.path.join(graphics, "icons")
    for name, shape in (("select", select_shape), ("units", units_shape), ("patch", patch_shape)):
        write_png(os.path.join(icons, "icon-editor-" + name + ".png"), ICON_W, ICON_H, symbol_icon(shape))

    tools = os.path.join(graphics, "ui", "patcheditor")
    kinds = [("impassable", "impassable", 0), ("water", "water", 0), ("transparent", "transparent", 0)]
    kinds += [("speed%d" % s, "speed", s) for s in range(8)]
    for name, kind, arg in kinds:
        write_png(os.path.join(tools, name + ".png"), TOOL, TOOL, tool_pixel(kind, arg, TOOL, True))
        write_png(os.path.join(tools, name + "-small.png"), SMALL, SMALL, tool_pixel(kind, arg, SMALL, False))


if __name__ == "__main__":
    main()
