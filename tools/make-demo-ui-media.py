#!/usr/bin/env python3
"""Draws the cursors, the interface pictures and the title picture of the Korrindel demo game
as PNG files.

Korrindel is a waste of ash and cooled lava under a smouldering sky. The cursors are small
shapes of basalt and glowing ember; the title picture shows the ember wastes at dusk: a dark
sky that glows towards the horizon, ridges of ash in layers, a lava crack and drifting sparks.

    python3 tools/make-demo-ui-media.py [Data folder]

The results are kept in Data/graphics/ui/ and Data/graphics/title/ (the build does not run
this script); Data/scripts/ui.lua defines the cursors with the same frame sizes, hot spots
and frame counts as CURSORS below, and the menu button and the pie menu with the sizes of
their pictures. All images are RGBA; fully transparent pixels are left out of a cursor.
Run it again after changing a drawing.
"""
import math
import os
import struct
import sys
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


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


def _byte(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def noise(x, y, seed=0):
    """A repeatable value in [0, 1) for an integer point."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65536.0


def smooth_noise(x, y, scale, seed):
    gx, gy = x / scale, y / scale
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    top = noise(x0, y0, seed) + (noise(x0 + 1, y0, seed) - noise(x0, y0, seed)) * fx
    bottom = noise(x0, y0 + 1, seed) + (noise(x0 + 1, y0 + 1, seed) - noise(x0, y0 + 1, seed)) * fx
    return top + (bottom - top) * fy


# ---------------------------------------------------------------------------------------
# Cursors
# ---------------------------------------------------------------------------------------

BASALT = (34, 28, 30)
ASH = (120, 108, 100)
EMBER = (255, 128, 32)
GLOW = (255, 214, 120)
CLEAR = (0, 0, 0, 0)


ARROW = [(1, 1), (1, 22), (6, 17), (10, 26), (14, 24), (10, 16), (17, 16)]


def inside(poly, x, y):
    """Whether the pixel centre (x + 0.5, y + 0.5) lies inside the polygon."""
    px, py = x + 0.5, y + 0.5
    result = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[i - 1]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            result = not result
    return result


def cursor_point(x, y, frame):
    """A basalt arrow pointing to the top left, its edge glowing like an ember."""
    near = [inside(ARROW, x + dx, y + dy) for dx, dy in ((-1, 0), (0, -1), (1, 0), (0, 1))]
    if not inside(ARROW, x, y):
        return (12, 8, 10, 255) if any(near) else CLEAR
    if not all(near):
        return EMBER + (255,)
    return mix(GLOW, BASALT, 0.3 + (x + y) / 30.0 * 0.7) + (255,)


def target_cursor(hot, glow):
    """A ring around a cross whose bright arc turns with the frames, in the given colours:
    amber over open ground, green over an own or allied unit, red over a foe."""
    def draw(x, y, frame):
        cx, cy = 15.5, 15.5
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        if 10.5 <= r <= 13.5:
            angle = (math.atan2(dy, dx) / (2 * math.pi) + 1.0) % 1.0
            turn = (angle - frame / 4.0) % 1.0
            heat = max(0.0, 1.0 - turn * 2.5)
            return mix(BASALT, glow, 0.25 + heat * 0.75) + (255,)
        if (abs(dx) < 1 and 4 <= abs(dy) <= 8) or (abs(dy) < 1 and 4 <= abs(dx) <= 8):
            return hot + (255,)
        if r < 1.5:
            return glow + (255,)
        return CLEAR
    return draw


cursor_yellow_hair = target_cursor(EMBER, GLOW)
cursor_green_hair = target_cursor((80, 200, 60), (190, 255, 150))
cursor_red_hair = target_cursor((200, 30, 20), (255, 120, 90))


def arrow_shape(angle):
    """An arrow head of basalt with a glowing edge pointing away from the centre at the angle
    (0 east, counter-clockwise in screen terms), its tip at the cursor's edge."""
    cx, cy = 15.5, 15.5
    ca, sa = math.cos(angle), -math.sin(angle)
    tip = (cx + ca * 14, cy + sa * 14)
    back = (cx - ca * 2, cy - sa * 2)
    side = (-sa * 9, ca * 9)
    return [tip, (back[0] + side[0], back[1] + side[1]), (cx + ca * 3, cy + sa * 3),
            (back[0] - side[0], back[1] - side[1])]


def arrow_cursor(angle):
    poly = arrow_shape(angle)

    def draw(x, y, frame):
        near = [inside(poly, x + dx, y + dy) for dx, dy in ((-1, 0), (0, -1), (1, 0), (0, 1))]
        if not inside(poly, x, y):
            return (12, 8, 10, 255) if any(near) else CLEAR
        if not all(near):
            return EMBER + (255,)
        return mix(GLOW, BASALT, 0.45) + (255,)
    return draw


def cursor_scroll(x, y, frame):
    """Four small arrow heads around a glowing core: the map follows the drag."""
    for angle in (0, math.pi / 2, math.pi, 3 * math.pi / 2):
        poly = [(p[0] * 0.7 + 15.5 * 0.3, p[1] * 0.7 + 15.5 * 0.3) for p in arrow_shape(angle)]
        if inside(poly, x, y):
            return EMBER + (255,)
    if math.hypot(x - 15.5, y - 15.5) < 3:
        return GLOW + (255,)
    return CLEAR


def cursor_glass(x, y, frame):
    """A lens of cooled glass on a basalt handle (for looking at the map)."""
    cx, cy = 12.0, 12.0
    r = math.hypot(x - cx, y - cy)
    if r <= 7.5:
        return mix((255, 190, 120), (150, 60, 30), r / 7.5) + (200,)
    if r <= 10.0:
        return BASALT + (255,)
    if 18 <= x <= 29 and 18 <= y <= 29 and abs((x - y)) <= 2:
        return ASH + (255,) if abs(x - y) < 2 else BASALT + (255,)
    return CLEAR


def cursor_cross(x, y, frame):
    """A thin cross of ash for drawing selections."""
    c = 15
    if (x == c and y != c) or (y == c and x != c):
        return GLOW + (255,)
    if (abs(x - c) == 1 and y != c) or (abs(y - c) == 1 and x != c):
        return (20, 14, 12, 255)
    return CLEAR


def _edge_hot(angle):
    """The hot spot of an edge arrow: its tip."""
    return (int(round(15.5 + math.cos(angle) * 14)), int(round(15.5 - math.sin(angle) * 14)))


# The eight edge arrows: name suffix and direction.
ARROWS = [("e", 0), ("ne", 1), ("n", 2), ("nw", 3), ("w", 4), ("sw", 5), ("s", 6), ("se", 7)]

# name, drawing, frame size, frames, hot spot (as Data/scripts/ui.lua defines them)
CURSORS = [
    ("cursor-point", cursor_point, 32, 1, (1, 1)),
    ("cursor-yellow-hair", cursor_yellow_hair, 32, 4, (15, 15)),
    ("cursor-green-hair", cursor_green_hair, 32, 4, (15, 15)),
    ("cursor-red-hair", cursor_red_hair, 32, 4, (15, 15)),
    ("cursor-glass", cursor_glass, 32, 1, (12, 12)),
    ("cursor-cross", cursor_cross, 32, 1, (15, 15)),
    ("cursor-scroll", cursor_scroll, 32, 1, (15, 15)),
] + [("cursor-arrow-" + name, arrow_cursor(step * math.pi / 4), 32, 1, _edge_hot(step * math.pi / 4))
     for name, step in ARROWS]


# ---------------------------------------------------------------------------------------
# The menu button and the pie menu
# ---------------------------------------------------------------------------------------

MENU_W, MENU_H = 128, 20


def menu_button(x, y):
    """Three states of the menu button stacked: resting, hovered, pressed. A basalt slab
    with a bevel that glows warmer when hovered and sinks when pressed."""
    state, y = divmod(y, MENU_H)
    top, bottom = [((78, 62, 54), (34, 26, 26)), ((110, 72, 48), (48, 30, 24)),
                   ((30, 22, 22), (70, 54, 46))][state]
    c = mix(top, bottom, y / (MENU_H - 1))
    light, dark = ((150, 120, 96), (14, 10, 10)) if state < 2 else ((14, 10, 10), (150, 120, 96))
    if y == 0 or x == 0:
        c = light
    elif y == MENU_H - 1 or x == MENU_W - 1:
        c = dark
    if state == 1 and (y == 1 or y == MENU_H - 2) and 0 < x < MENU_W - 1:
        c = mix(c, EMBER, 0.6)
    return c + (255,)


PIE_SIZE = 176


def pie_menu(x, y):
    """A translucent ring of dark ash behind the eight buttons of the pie menu, with a
    glowing rim inside and out."""
    c = PIE_SIZE / 2 - 0.5
    r = math.hypot(x - c, y - c)
    if 44 <= r <= 86:
        if r < 46.5 or r > 83.5:
            return EMBER + (200,)
        return mix((40, 28, 26), (70, 40, 30), smooth_noise(x, y, 12, 4)) + (150,)
    return CLEAR


def write_cursor(folder, name, draw, size, frames):
    # Frames lie side by side.
    write_png(os.path.join(folder, name + ".png"), size * frames, size,
              lambda x, y: draw(x % size, y, x // size))


# ---------------------------------------------------------------------------------------
# Title picture
# ---------------------------------------------------------------------------------------

TITLE_W, TITLE_H = 640, 480
SKY_TOP = (22, 10, 18)
SKY_LOW = (150, 44, 18)
HORIZON = (250, 150, 60)


def ridge(x, base, amplitude, scale, seed):
    return base + (smooth_noise(x, 0, scale, seed) - 0.5) * amplitude * 2 + \
        (smooth_noise(x, 0, scale / 4, seed + 7) - 0.5) * amplitude * 0.5


def title_pixel(x, y):
    horizon = 300
    # Sky: dark above, glowing towards the horizon, with smoky bands.
    if y < horizon:
        t = (y / horizon) ** 1.8
        colour = mix(SKY_TOP, SKY_LOW, t)
        colour = mix(colour, HORIZON, max(0.0, (y - horizon + 40) / 40.0) * 0.8)
        smoke = smooth_noise(x, y * 3, 90, 3)
        colour = mix(colour, (60, 40, 44), smoke * 0.25 * (1 - t))
        # Sparks drifting up.
        if noise(x, y, 11) > 0.9993:
            colour = GLOW
    else:
        colour = (44, 32, 30)
    # Ridges of ash, far to near: lighter and hazier far away.
    layers = [
        (ridge(x, 290, 26, 160, 1), (92, 50, 40), (120, 64, 44)),
        (ridge(x, 340, 34, 120, 2), (62, 40, 36), (84, 52, 42)),
        (ridge(x, 400, 40, 90, 4), (38, 28, 28), (56, 40, 36)),
    ]
    for top, dark, light in layers:
        if y >= top:
            shade = smooth_noise(x, y, 24, 5)
            colour = mix(dark, light, shade * 0.6)
    # A lava crack winding through the nearest ridge.
    crack = 440 + math.sin(x / 37.0) * 12 + (smooth_noise(x, 0, 30, 9) - 0.5) * 16
    d = abs(y - crack)
    if d < 2.2:
        colour = mix(GLOW, EMBER, d / 2.2)
    elif d < 7:
        colour = mix(colour, EMBER, (1 - (d - 2.2) / 4.8) * 0.5)
    return colour + (255,)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Data")
    ui = os.path.join(data, "graphics", "ui")
    for name, draw, size, frames, _hot in CURSORS:
        write_cursor(ui, name, draw, size, frames)
    old = os.path.join(ui, "cursor-target.png")
    if os.path.exists(old):
        os.remove(old)
    write_png(os.path.join(ui, "button-menu.png"), MENU_W, MENU_H * 3, menu_button)
    write_png(os.path.join(ui, "pie-menu.png"), PIE_SIZE, PIE_SIZE, pie_menu)
    write_png(os.path.join(data, "graphics", "title", "ember-wastes.png"), TITLE_W, TITLE_H, title_pixel)


if __name__ == "__main__":
    main()
