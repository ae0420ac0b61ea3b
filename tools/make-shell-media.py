#!/usr/bin/env python3
"""Draws the application pictures of the host window (an ember over a dark ridge) as PNG files.

Run it again after changing the drawing; the results are kept in src/shell/resources/.
"""
import math
import struct
import sys
import zlib


def png(path, width, height, pixel):
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            row.extend(pixel(x / (width - 1), y / (height - 1)))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def emblem(u, v):
    dx, dy = u - 0.5, v - 0.5
    r = math.hypot(dx, dy)
    if r > 0.49:
        return (0, 0, 0, 0)
    # The ridge: a dark band below a jagged line.
    ridge = 0.68 + 0.06 * math.sin(u * 19.0) * math.cos(u * 7.0)
    if v > ridge:
        return (38, 30, 44, 255)
    # The ember: a glowing core fading into the dusk sky.
    ember = math.hypot(dx, dy + 0.08)
    glow = max(0.0, 1.0 - ember / 0.3)
    red = int(60 + 195 * glow)
    green = int(40 + 150 * glow * glow)
    blue = int(70 * (1.0 - glow))
    return (red, green, blue, 255)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "src/shell/resources"
    png(folder + "/Application200.png", 200, 200, emblem)
    png(folder + "/Application32.png", 32, 32, emblem)
