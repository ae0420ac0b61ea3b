#!/usr/bin/env python3
"""Draws the pictures of the Korrindel demo's menus as PNG files.

The menus are slabs of dark basalt lit from below by the embers of the waste: the backdrop is
a night sky over a field of cooling lava, the buttons are basalt plates with a rim that
glows brighter when pressed, and the boxes, rings and slider are small shapes of the same
stone and ember.

    python3 tools/make-demo-menu-media.py [Data folder]

The results are kept in Data/graphics/ui/menu/ (the build does not run this script); the
menu scripts in Data/scripts/menus/ use their sizes as given in SIZES below. Run it again
after changing a drawing.
"""
import math
import os
import struct
import sys
import zlib

SIZES = {
    "button": (200, 28),
    "button-small": (120, 24),
    "box": (16, 16),
    "slider-track": (200, 14),
    "slider-marker": (10, 14),
    "panel": (360, 280),
    "background": (640, 480),
}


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
    a = noise(x0, y0, seed)
    b = noise(x0 + 1, y0, seed)
    c = noise(x0, y0 + 1, seed)
    d = noise(x0 + 1, y0 + 1, seed)
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


BASALT = (46, 40, 38)
BASALT_DARK = (22, 19, 19)
EMBER = (236, 112, 28)
EMBER_BRIGHT = (255, 196, 92)
ASH = (120, 112, 104)


def rounded_inside(x, y, w, h, r):
    """Distance-like test: True when the pixel lies inside a rectangle with round corners."""
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def plate(w, h, state):
    """A basalt plate: its rim glows ember when pressed, and is grey ash when disabled."""
    rim = {"normal": EMBER, "pressed": EMBER_BRIGHT, "disabled": ASH}[state]
    radius = min(6, h // 3)

    def pixel(x, y):
        if not rounded_inside(x, y, w, h, radius):
            return (0, 0, 0, 0)
        edge = not rounded_inside(x, y, w, h, radius) or not (
            rounded_inside(x - 2, y, w - 4, h, radius) and rounded_inside(x, y - 2, w, h - 4, radius))
        if edge:
            return rim + (255,)
        # The face: darker at the top, warmer towards the bottom (lit from below), grained.
        t = y / max(1, h - 1)
        if state == "pressed":
            t = 1 - t
        base = mix(BASALT_DARK, BASALT, t)
        if state == "normal" or state == "pressed":
            base = mix(base, EMBER, 0.12 * t)
        grain = smooth_noise(x, y, 3.0, 7) * 14 - 7
        return tuple(c + grain for c in base) + (255,)

    return pixel


def box(checked, pressed, round_shape):
    """A check box or a radio ring of 16 x 16: an ember mark inside when checked."""
    w, h = SIZES["box"]
    rim = EMBER_BRIGHT if pressed else EMBER

    def pixel(x, y):
        cx, cy = x - 7.5, y - 7.5
        if round_shape:
            d = math.hypot(cx, cy)
            if d > 7.5:
                return (0, 0, 0, 0)
            if d > 6.0:
                return rim + (255,)
            inner = d < 3.6
        else:
            if max(abs(cx), abs(cy)) > 7.0:
                return (0, 0, 0, 0)
            if max(abs(cx), abs(cy)) > 5.5:
                return rim + (255,)
            inner = max(abs(cx), abs(cy)) < 3.2
        face = mix(BASALT_DARK, BASALT, 0.6 if pressed else 0.3)
        if checked and inner:
            return mix(EMBER, EMBER_BRIGHT, 0.5 - cy / 8) + (255,)
        return face + (255,)

    return pixel


def slider_track(x, y):
    w, h = SIZES["slider-track"]
    mid = h / 2
    if abs(y - mid + 0.5) > 3:
        return (0, 0, 0, 0)
    t = x / (w - 1)
    glow = mix(BASALT, EMBER, 0.25 + 0.5 * t)
    if abs(y - mid + 0.5) > 2:
        return BASALT_DARK + (255,)
    return glow + (255,)


def slider_marker(x, y):
    w, h = SIZES["slider-marker"]
    if x == 0 or x == w - 1 or y == 0 or y == h - 1:
        return EMBER_BRIGHT + (255,)
    return mix(BASALT, EMBER, 0.3 + 0.4 * y / h) + (255,)


def panel(x, y):
    """A dialog's slab: translucent basalt with an ember rim, so the screen under it shows."""
    w, h = SIZES["panel"]
    if not rounded_inside(x, y, w, h, 10):
        return (0, 0, 0, 0)
    if not (rounded_inside(x - 3, y, w - 6, h, 10) and rounded_inside(x, y - 3, w, h - 6, 10)):
        return mix(EMBER, EMBER_BRIGHT, y / h) + (255,)
    grain = smooth_noise(x, y, 6.0, 3) * 10
    return tuple(c + grain for c in BASALT_DARK) + (246,)


def background(x, y):
    """Night over the lava field: a dark sky, a horizon that glows, cracks of ember below."""
    w, h = SIZES["background"]
    horizon = h * 0.42
    if y < horizon:
        t = y / horizon
        sky = mix((10, 8, 16), (70, 30, 22), t ** 2)
        star = noise(x, y, 11)
        if star > 0.9975:
            return (230, 220, 200, 255)
        return sky + (255,)
    # The field: layered ridges of basalt, with cracks where smooth noise crosses a threshold.
    t = (y - horizon) / (h - horizon)
    ridge = smooth_noise(x * 0.6, y * 2.0, 24.0, 5)
    base = mix(BASALT, BASALT_DARK, t * 0.8 + ridge * 0.3)
    crack = abs(smooth_noise(x, y * 1.6, 40.0, 9) - 0.5)
    if crack < 0.018:
        glow = 1 - crack / 0.018
        return mix(base, mix(EMBER, EMBER_BRIGHT, glow), glow * (1.1 - t * 0.5)) + (255,)
    haze = max(0.0, 1 - (y - horizon) / 40.0)
    return mix(base, (110, 48, 26), haze * 0.6) + (255,)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Data")
    out = os.path.join(data, "graphics", "ui", "menu")
    for name in ("button", "button-small"):
        w, h = SIZES[name]
        for state in ("normal", "pressed", "disabled"):
            suffix = "" if state == "normal" else "-" + state
            write_png(os.path.join(out, name + suffix + ".png"), w, h, plate(w, h, state))
    bw, bh = SIZES["box"]
    for shape, round_shape in (("checkbox", False), ("radio", True)):
        for checked in (False, True):
            for pressed in (False, True):
                name = "%s-%s%s.png" % (shape, "on" if checked else "off", "-pressed" if pressed else "")
                write_png(os.path.join(out, name), bw, bh, box(checked, pressed, round_shape))
    write_png(os.path.join(out, "slider-track.png"), *SIZES["slider-track"], slider_track)
    write_png(os.path.join(out, "slider-marker.png"), *SIZES["slider-marker"], slider_marker)
    write_png(os.path.join(out, "panel.png"), *SIZES["panel"], panel)
    write_png(os.path.join(out, "background.png"), *SIZES["background"], background)


if __name__ == "__main__":
    main()
