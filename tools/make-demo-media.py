#!/usr/bin/env python3
"""Draws the pictures of the Korrindel demo game and writes them as PNG files.

Korrindel is a waste of ash and cooled lava: energy comes from shards of the sky, magma
from vents in the ground. Everything here is drawn from simple shaded shapes and noise.

    python3 tools/make-demo-media.py [Data folder]

The results are kept in Data/graphics/ (the build does not run this script); run it again
after changing a drawing or a sheet layout. The sheets follow the definitions in
Data/scripts/ (units.lua, animations.lua, constructions.lua, variables.lua, patches.lua):

- Unit and building sheets are 8-bit palette images whose index 0 is the transparent colour
  (a colour key once loaded). The indexes PLAYER_START .. PLAYER_START + PLAYER_COUNT - 1
  are the player-colour ramp that the engine replaces by each player's colours; the start
  script must declare the same range with DefinePlayerColorIndex.
- Units have 8 headings. Their sheets hold every heading (the types are not flipped): one
  row per animation step, one column per heading, north first and then clockwise.
- Buildings have one heading: their frames lie side by side.
- Shadows are palette images too; the engine paints them black and translucent.
- Decoration bars and map patches are RGBA images.
"""
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------
# PNG files
# ---------------------------------------------------------------------------------------


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, rows, color_type, palette=None):
    """rows: one bytes object per row (1 byte per pixel for palettes, 4 for RGBA)."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
    if palette is not None:
        data += _chunk(b"PLTE", b"".join(bytes(c) for c in palette))
        # Index 0 fully transparent, every other index opaque: loaded as a colour key.
        data += _chunk(b"tRNS", b"\x00")
    data += _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


# ---------------------------------------------------------------------------------------
# The palette of the sprites
# ---------------------------------------------------------------------------------------

PLAYER_START = 224
PLAYER_COUNT = 4
TRANSPARENT = 0
OUTLINE = 1

RAMPS = {}
PALETTE = [(0, 0, 0)] * 256
PALETTE[TRANSPARENT] = (255, 0, 255)
PALETTE[OUTLINE] = (18, 12, 10)
PALETTE[2] = (0, 0, 0)  # shadow


def _lerp(a, b, t):
    return a + (b - a) * t


def _ramp(name, start, count, stops):
    """A ramp of count entries from dark to light through the colour stops."""
    RAMPS[name] = (start, count)
    for i in range(count):
        t = i / (count - 1) * (len(stops) - 1)
        k = min(int(t), len(stops) - 2)
        f = t - k
        PALETTE[start + i] = tuple(int(round(_lerp(stops[k][c], stops[k + 1][c], f))) for c in range(3))


_ramp("ash", 16, 16, [(40, 34, 32), (104, 92, 84), (176, 164, 150), (222, 214, 200)])
_ramp("basalt", 32, 16, [(16, 16, 22), (44, 46, 58), (86, 90, 104), (136, 140, 150)])
_ramp("ember", 48, 16, [(70, 8, 4), (186, 40, 8), (246, 128, 24), (255, 236, 150)])
_ramp("slag", 64, 16, [(34, 20, 16), (92, 52, 34), (150, 96, 60), (206, 160, 112)])
_ramp("cloth", 80, 16, [(46, 34, 22), (116, 90, 54), (182, 150, 96), (232, 214, 164)])
_ramp("skin", 96, 8, [(60, 36, 30), (140, 94, 70), (206, 160, 124)])
_ramp("steel", 112, 16, [(30, 32, 36), (84, 90, 98), (150, 158, 166), (226, 232, 236)])
_ramp("shard", 128, 16, [(28, 20, 70), (60, 80, 170), (110, 190, 230), (236, 250, 255)])
# The player colours: a muted crimson where no player's colours replace it.
_ramp("player", PLAYER_START, PLAYER_COUNT, [(70, 14, 20), (120, 26, 34), (170, 44, 48), (214, 80, 76)])

LIGHT = (-0.45, -0.6, 0.66)
_n = math.sqrt(sum(c * c for c in LIGHT))
LIGHT = tuple(c / _n for c in LIGHT)


def lambert(nx, ny, nz):
    return max(0.0, nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2])


class Sheet:
    """A palette image being drawn: per pixel a ramp name and a shade 0..1, or None."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.px = [[None] * width for _ in range(height)]

    def put(self, x, y, ramp, shade):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = (ramp, min(1.0, max(0.0, shade)))

    def clear(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = None

    def index_rows(self, outline=True):
        out = [bytearray(self.width) for _ in range(self.height)]
        for y in range(self.height):
            for x in range(self.width):
                p = self.px[y][x]
                if p is None:
                    continue
                if p[0] == "shadow":
                    out[y][x] = 2
                    continue
                start, count = RAMPS[p[0]]
                out[y][x] = start + min(count - 1, int(p[1] * (count - 1) + 0.5))
        if outline:
            for y in range(self.height):
                for x in range(self.width):
                    if self.px[y][x] is not None:
                        continue
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        nx, ny = x + dx, y + dy
                        if 0 <= nx < self.width and 0 <= ny < self.height and self.px[ny][nx] is not None \
                                and self.px[ny][nx][0] != "shadow":
                            out[y][x] = OUTLINE
                            break
        return out


class Cell:
    """Drawing into one frame of a sheet, in the frame's own coordinates."""

    def __init__(self, sheet, ox, oy, w, h):
        self.sheet, self.ox, self.oy, self.w, self.h = sheet, ox, oy, w, h

    def put(self, x, y, ramp, shade):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.sheet.put(self.ox + x, self.oy + y, ramp, shade)

    def clear(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.sheet.clear(self.ox + x, self.oy + y)

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.sheet.px[self.oy + y][self.ox + x]
        return None

    # A lit ellipsoid (a dome seen from above).
    def blob(self, cx, cy, rx, ry, ramp, bright=0.0, flat=0.0):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                nx = (x + 0.5 - cx) / rx
                ny = (y + 0.5 - cy) / ry
                d = nx * nx + ny * ny
                if d > 1.0:
                    continue
                nz = math.sqrt(1.0 - d) * (1.0 - flat) + flat
                self.put(x, y, ramp, 0.15 + 0.9 * lambert(nx, ny, nz) + bright)

    # A lit round rod from (x0, y0) to (x1, y1).
    def rod(self, x0, y0, x1, y1, r, ramp, bright=0.0):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        for y in range(int(min(y0, y1) - r) - 1, int(max(y0, y1) + r) + 2):
            for x in range(int(min(x0, x1) - r) - 1, int(max(x0, x1) + r) + 2):
                px, py = x + 0.5 - x0, y + 0.5 - y0
                t = max(0.0, min(1.0, (px * dx + py * dy) / length2))
                ex, ey = px - t * dx, py - t * dy
                d = math.hypot(ex, ey)
                if d > r:
                    continue
                nx, ny = ex / r, ey / r
                nz = math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))
                self.put(x, y, ramp, 0.15 + 0.9 * lambert(nx, ny, nz) + bright)

    # A flat-shaded polygon.
    def poly(self, points, ramp, shade):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            sy = y + 0.5
            xs = []
            for i in range(len(points)):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % len(points)]
                if (ay <= sy < by) or (by <= sy < ay):
                    xs.append(ax + (sy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                for x in range(int(math.ceil(xs[k] - 0.5)), int(math.ceil(xs[k + 1] - 0.5))):
                    s = shade(x, y) if callable(shade) else shade
                    self.put(x, y, ramp, s)

    def glow(self, cx, cy, r, strength=1.0):
        """Ember light over what is drawn: brightens to the ember ramp near the centre."""
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
                if d <= 1.0:
                    self.put(x, y, "ember", 0.35 + 0.65 * (1.0 - d) * strength)


def save_sheet(path, sheet, outline=True):
    write_png(path, sheet.width, sheet.height, sheet.index_rows(outline), 3, PALETTE)


# ---------------------------------------------------------------------------------------
# Units: 8 headings, north first, clockwise
# ---------------------------------------------------------------------------------------

DIRECTIONS = 8
SQUASH = 0.7  # the ground is seen from above and to the south


def heading(column):
    """Screen vectors of the heading: forward and to the right, on the squashed ground."""
    a = column * 2.0 * math.pi / DIRECTIONS
    fx, fy = math.sin(a), -math.cos(a)
    return (fx, fy * SQUASH), (-fy, fx * SQUASH)


def draw_cinderhand(cell, column, pose, phase, shadow):
    """pose: still, walk, work (phase 0 raised, 1 struck), dying (phase 0, 1 lying)."""
    (fx, fy), (rx, ry) = heading(column)
    cx, cy = 24.0, 28.0
    if shadow:
        if pose == "dying" and phase == 1:
            cell.blob(cx, cy + 6, 14, 6, "shadow")
        else:
            cell.blob(cx, cy + 8, 10, 5, "shadow")
        return
    if pose == "dying":
        if phase == 0:
            cell.blob(cx + fx * 3, cy + 2, 10, 8, "cloth", -0.1)
            cell.blob(cx + fx * 6, cy - 4 + fy * 4, 6, 5, "player", -0.1)
            cell.rod(cx + rx * 9, cy + ry * 9 + 4, cx + rx * 17, cy + ry * 17 + 6, 1.5, "steel", -0.2)
        else:
            cell.blob(cx + rx * 2, cy + 5, 15, 6, "cloth", -0.25, flat=0.4)
            cell.blob(cx + rx * 12, cy + 4 + ry * 4, 5, 4, "player", -0.25)
            cell.rod(cx - rx * 14, cy + 9, cx - rx * 4, cy + 11, 1.5, "steel", -0.3)
            cell.glow(cx - rx * 15, cy + 9, 3, 0.5)
        return
    step = 0.0
    if pose == "walk":
        step = (-3.0, 0.0, 3.0)[phase]
    # Feet, one ahead of the other while walking.
    for side, s in ((-1, step), (1, -step)):
        cell.blob(cx + rx * 4 * side + fx * s, cy + 8 + ry * 4 * side + fy * s, 3, 2.5, "slag", -0.1)
    # The ladle pole in the right hand.
    hx, hy = cx + rx * 8 + fx * 2, cy + ry * 8 + fy * 2 - 1
    if pose == "work":
        lift = 9 if phase == 0 else -2
        reach = 6 if phase == 0 else 13
    else:
        lift, reach = 3, 8
    tx, ty = hx + fx * reach, hy + fy * reach - lift
    tool_behind = fy < -0.2
    def tool():
        cell.rod(hx, hy, tx, ty, 1.3, "steel")
        cell.blob(tx, ty, 2.6, 2.2, "slag")
        cell.glow(tx, ty - 0.5, 2.0, 1.0 if pose == "work" and phase == 1 else 0.6)
    if tool_behind:
        tool()
    # Cloak and the sash in the player's colours.
    cell.blob(cx, cy, 9, 10, "cloth")
    for t in range(-8, 9):
        x = cx + t
        y = cy + 1 + t * 0.35 * (1 if rx >= 0 else -1)
        cell.put(int(x), int(y), "player", 0.55 + 0.02 * t)
        cell.put(int(x), int(y) + 1, "player", 0.4 + 0.02 * t)
    # The hood, in the player's colours, and the face below its rim on the heading's side.
    hx2, hy2 = cx + fx * 2, cy - 9 + fy * 2
    cell.blob(hx2, hy2, 6.5, 6, "player")
    if fy > -0.35:
        cell.blob(hx2 + fx * 3.2, hy2 + 1.5 + fy * 2.5, 3, 2.4, "skin", -0.15)
    if not tool_behind:
        tool()


def draw_ashguard(cell, column, pose, phase):
    """pose: still, walk (4 phases), attack (wind-up, strike, recover), dying (3 phases)."""
    (fx, fy), (rx, ry) = heading(column)
    cx, cy = 28.0, 32.0
    if pose == "dying":
        sink = (2, 6, 9)[phase]
        spread = (1.0, 1.25, 1.5)[phase]
        cell.blob(cx - fx * sink, cy + sink * 0.5, 13 * spread, 12 / spread, "slag", -0.1 * phase)
        cell.blob(cx + rx * 11 * spread, cy + ry * 11 + sink * 0.3, 5, 4, "player", -0.1 * phase)
        cell.blob(cx - rx * 11 * spread, cy - ry * 11 + sink * 0.3, 5, 4, "player", -0.1 * phase)
        cell.blob(cx - fx * (sink + 6), cy - 8 + sink * 1.6, 7, 6, "steel", -0.1 * phase)
        mx, my = cx + rx * (16 + 3 * phase), cy + 6 + phase * 2
        cell.rod(mx - fx * 8, my - fy * 8, mx + fx * 6, my + fy * 6, 1.6, "slag", -0.2)
        cell.blob(mx + fx * 8, my + fy * 8, 5, 4, "basalt")
        cell.glow(mx + fx * 8, my + fy * 8, 2.5, 0.6 - 0.2 * phase)
        return
    step = 0.0
    if pose == "walk":
        step = (-4.0, 0.0, 4.0, 0.0)[phase]
    for side, s in ((-1, step), (1, -step)):
        cell.blob(cx + rx * 6 * side + fx * s, cy + 10 + ry * 6 * side + fy * s, 4, 3, "steel", -0.15)
    # The maul: a basalt head with an ember core on a slag haft.
    hx, hy = cx + rx * 12, cy + ry * 12 - 1
    if pose == "attack":
        reach, lift = ((2, 14), (16, 0), (9, 5))[phase]
    else:
        reach, lift = 6, 9
    tx, ty = hx + fx * reach, hy + fy * reach - lift
    maul_behind = fy < -0.2 or (pose == "attack" and phase == 0)
    def maul():
        cell.rod(hx, hy, tx, ty, 1.7, "slag")
        cell.blob(tx, ty, 5, 4.2, "basalt")
        cell.glow(tx, ty, 2.4, 1.0 if pose == "attack" and phase == 1 else 0.55)
    if maul_behind:
        maul()
    cell.blob(cx, cy, 13, 13, "slag")
    # Armour plates: a brighter band across the chest.
    for t in range(-10, 11):
        cell.put(int(cx + t), int(cy + 3), "steel", 0.55 + 0.02 * t)
    # Pauldrons in the player's colours.
    cell.blob(cx + rx * 11, cy - 4 + ry * 11, 5.5, 4.5, "player")
    cell.blob(cx - rx * 11, cy - 4 - ry * 11, 5.5, 4.5, "player")
    # The helmet with its glowing visor slit on the heading's side.
    hx2, hy2 = cx + fx * 2, cy - 11 + fy * 2
    cell.blob(hx2, hy2, 7, 6.5, "steel")
    if fy > -0.35:
        vx, vy = hx2 + fx * 4, hy2 + 1 + fy * 3
        for t in range(-3, 4):
            cell.put(int(vx + rx * t), int(vy + ry * t), "ember", 0.8)
    cell.blob(hx2 - fx * 1.5, hy2 - 5, 2, 2, "player", 0.2)  # crest
    if not maul_behind:
        maul()


def make_unit_sheets(out):
    # Cinderhand: 48 x 48, rows still, walk x 3, work x 2, dying x 2 (frames 0 .. 35).
    rows = [("still", 0), ("walk", 0), ("walk", 1), ("walk", 2), ("work", 0), ("work", 1),
            ("dying", 0), ("dying", 1)]
    for shadow, name in ((False, "cinderhand.png"), (True, "cinderhand-shadow.png")):
        sheet = Sheet(48 * DIRECTIONS, 48 * len(rows))
        for r, (pose, phase) in enumerate(rows):
            for c in range(DIRECTIONS):
                draw_cinderhand(Cell(sheet, c * 48, r * 48, 48, 48), c, pose, phase, shadow)
        save_sheet(os.path.join(out, "units", name), sheet, outline=not shadow)
    # Ashguard: 56 x 56, rows still, walk x 4, attack x 3, dying x 3 (frames 0 .. 50).
    rows = [("still", 0), ("walk", 0), ("walk", 1), ("walk", 2), ("walk", 3), ("attack", 0),
            ("attack", 1), ("attack", 2), ("dying", 0), ("dying", 1), ("dying", 2)]
    sheet = Sheet(56 * DIRECTIONS, 56 * len(rows))
    for r, (pose, phase) in enumerate(rows):
        for c in range(DIRECTIONS):
            draw_ashguard(Cell(sheet, c * 56, r * 56, 56, 56), c, pose, phase)
    save_sheet(os.path.join(out, "units", "ashguard.png"), sheet)


# ---------------------------------------------------------------------------------------
# Buildings, the vent and the scaffold: frames side by side
# ---------------------------------------------------------------------------------------


def octagon(cx, cy, rx, ry):
    return [(cx + rx * math.cos(math.pi / 8 + k * math.pi / 4), cy + ry * math.sin(math.pi / 8 + k * math.pi / 4))
            for k in range(8)]


def draw_kiln_hall(cell, working):
    # A basalt platform, a round ash-brick kiln under a slag dome, a chimney that glows.
    cell.poly(octagon(48, 58, 46, 34), "basalt", lambda x, y: 0.35 + 0.25 * (1 - y / 96))
    cell.poly(octagon(48, 56, 42, 30), "basalt", lambda x, y: 0.5 + 0.3 * (1 - x / 96))
    cell.blob(48, 52, 34, 28, "ash", -0.05, flat=0.3)
    cell.blob(48, 44, 28, 22, "slag", 0.0)
    # Banners in the player's colours over the dome's ribs.
    for k in range(6):
        a = k * math.pi / 3 + math.pi / 6
        for t in range(8, 26):
            x = 48 + math.cos(a) * t
            y = 44 + math.sin(a) * t * 0.8
            cell.put(int(x), int(y), "player", 0.75 - t * 0.015)
    # Door, south side.
    cell.poly([(38, 80), (38, 70), (43, 66), (53, 66), (58, 70), (58, 80)], "basalt", 0.12)
    cell.glow(48, 76, 8, 0.9 if working else 0.45)
    # Chimney with its ember mouth.
    cell.rod(62, 30, 62, 16, 5, "slag", -0.05)
    cell.blob(62, 15, 5, 3, "basalt", -0.3)
    cell.glow(62, 15, 3.5, 1.0 if working else 0.6)
    if working:
        for k, (sx, sy) in enumerate(((58, 8), (66, 5), (61, 2), (69, 10))):
            cell.put(sx, sy, "ember", 0.9 - 0.1 * k)
    # Vents of the kiln around the dome.
    for x in (26, 70):
        cell.blob(x, 62, 4, 3, "basalt", -0.3)
        cell.glow(x, 62, 2.5, 0.9 if working else 0.4)


def draw_sun_vane(cell, turn):
    cell.poly(octagon(32, 44, 26, 17), "basalt", lambda x, y: 0.4 + 0.3 * (1 - x / 64))
    cell.blob(32, 42, 14, 10, "slag", flat=0.2)
    for k in range(8):
        a = k * math.pi / 4
        cell.put(int(32 + math.cos(a) * 12), int(42 + math.sin(a) * 8), "player", 0.7)
        cell.put(int(32 + math.cos(a) * 11), int(42 + math.sin(a) * 7.5), "player", 0.55)
    cell.rod(32, 40, 32, 16, 2.2, "steel")
    # Three shard blades catching the sky's glow, turning frame by frame.
    for k in range(3):
        a = turn * math.pi * 2 / 9 + k * math.pi * 2 / 3
        tip_x, tip_y = 32 + math.cos(a) * 24, 16 + math.sin(a) * 11
        side_x, side_y = -math.sin(a) * 4, math.cos(a) * 2
        cell.poly([(32, 16), (32 + (tip_x - 32) * 0.5 + side_x, 16 + (tip_y - 16) * 0.5 + side_y), (tip_x, tip_y),
                   (32 + (tip_x - 32) * 0.5 - side_x, 16 + (tip_y - 16) * 0.5 - side_y)], "shard",
                  lambda x, y, a=a: 0.45 + 0.35 * math.cos(a + 2.2) + 0.1 * ((x + y) % 3 == 0))
    cell.blob(32, 16, 3.5, 3, "player", 0.1)


def draw_magma_tap(cell, working):
    # A ring of slag over the vent, a pump frame, a spout into a glowing basin.
    cell.poly(octagon(32, 40, 28, 20), "basalt", lambda x, y: 0.3 + 0.3 * (1 - y / 64))
    cell.blob(32, 38, 22, 15, "slag", flat=0.25)
    cell.blob(32, 38, 14, 9, "basalt", -0.35, flat=0.5)
    cell.glow(32, 38, 11, 1.0 if working else 0.7)
    # Pump posts and a beam with the player's colours.
    cell.rod(14, 40, 14, 18, 2.2, "steel")
    cell.rod(50, 40, 50, 18, 2.2, "steel")
    cell.rod(13, 18, 51, 18, 2.5, "player")
    piston = 26 if working else 22
    cell.rod(32, 18, 32, piston, 2.6, "steel", 0.1)
    # The spout and its basin to the south east.
    cell.rod(44, 46, 52, 54, 2.2, "slag")
    cell.blob(54, 56, 6, 4, "basalt", -0.2)
    cell.glow(54, 56, 4, 0.95 if working else 0.5)


def draw_magma_vent(cell, flare):
    # A fissure in dark rock, glowing at a flickering strength; the rim crumbles off to
    # nothing so the patch below shows around it.
    for y in range(64):
        for x in range(64):
            dx, dy = (x + 0.5 - 32) / 30, (y + 0.5 - 34) / 22
            r = math.hypot(dx, dy)
            edge = 0.8 + 0.12 * math.sin(x * 1.7 + y * 0.6) * math.cos(y * 1.3)
            if r < edge:
                cell.put(x, y, "basalt", 0.2 + 0.35 * (1 - r) + 0.08 * math.sin(x * 2.1 + y * 3.3))
    strength = (0.55, 0.8, 1.0)[flare]
    # The crack: a wandering line from west to east, widest in the middle.
    for x in range(10, 55):
        t = (x - 32) / 22
        mid = 34 + 5 * math.sin(x * 0.35) + 2 * math.sin(x * 0.9 + 1)
        width = 1 + 4.5 * (1 - t * t)
        for y in range(int(mid - width), int(mid + width) + 1):
            d = abs(y - mid) / width
            cell.put(x, y, "ember", (0.3 + 0.7 * (1 - d)) * strength + 0.1)
    for k, (bx, by) in enumerate(((26, 30), (38, 37), (31, 35))):
        cell.blob(bx, by, 2 + flare * 0.6, 1.5 + flare * 0.5, "ember", 0.2 * strength + 0.1 * k)


def draw_scaffold(cell, stage, shadow):
    ramp = "shadow" if shadow else None
    ox = 4 if shadow else 0
    oy = 3 if shadow else 0
    if stage == 0:
        # Foundation stones of the plot and the first posts.
        for k in range(8):
            a = math.pi / 8 + k * math.pi / 4
            x, y = 48 + 38 * math.cos(a) + ox, 58 + 28 * math.sin(a) + oy
            cell.blob(x, y, 4, 3, ramp or "slag", -0.1)
        for x, y in ((20, 40), (76, 40), (20, 74), (76, 74)):
            cell.rod(x + ox, y + oy, x + ox, y - 10 + oy, 2, ramp or "slag")
        if not shadow:
            cell.poly(octagon(48, 58, 30, 20), "basalt", 0.25)
            cell.rod(20, 30, 30, 26, 1.2, "player")
    else:
        # A lattice of slag beams over the plot, with a pennant in the player's colours.
        posts = ((16, 78), (48, 84), (80, 78), (16, 36), (80, 36), (48, 30))
        for x, y in posts:
            cell.rod(x + ox, y + oy, x + ox, y - 24 + oy, 2.2, ramp or "slag")
        for (x0, y0), (x1, y1) in ((posts[0], posts[1]), (posts[1], posts[2]), (posts[3], posts[5]),
                                   (posts[5], posts[4]), (posts[0], posts[3]), (posts[2], posts[4])):
            cell.rod(x0 + ox, y0 - 24 + oy, x1 + ox, y1 - 24 + oy, 1.6, ramp or "slag", 0.1)
            cell.rod(x0 + ox, y0 - 4 + oy, x1 + ox, y1 - 20 + oy, 1.1, ramp or "slag", -0.1)
        if not shadow:
            cell.poly([(48, 6), (60, 9), (48, 12)], "player", 0.6)


def make_building_sheets(out):
    def strip(path, size, frames, draw, outline=True):
        sheet = Sheet(size * frames, size)
        for f in range(frames):
            draw(Cell(sheet, f * size, 0, size, size), f)
        save_sheet(path, sheet, outline)

    b = os.path.join(out, "buildings")
    strip(os.path.join(b, "kiln-hall.png"), 96, 2, lambda c, f: draw_kiln_hall(c, f == 1))
    strip(os.path.join(b, "sun-vane.png"), 64, 3, draw_sun_vane)
    strip(os.path.join(b, "magma-tap.png"), 64, 2, lambda c, f: draw_magma_tap(c, f == 1))
    strip(os.path.join(b, "slag-scaffold.png"), 96, 2, lambda c, f: draw_scaffold(c, f, False))
    strip(os.path.join(b, "slag-scaffold-shadow.png"), 96, 2, lambda c, f: draw_scaffold(c, f, True), False)
    strip(os.path.join(out, "neutral", "magma-vent.png"), 64, 3, draw_magma_vent)


# ---------------------------------------------------------------------------------------
# Decoration bars: RGBA, frames stacked from full (top) to empty (bottom)
# ---------------------------------------------------------------------------------------

BAR_FRAMES = 9


def make_bar(path, width, height, full, empty):
    rows = []
    for f in range(BAR_FRAMES):
        filled = round((width - 2) * (BAR_FRAMES - 1 - f) / (BAR_FRAMES - 1))
        for y in range(height):
            row = bytearray()
            for x in range(width):
                if x == 0 or x == width - 1 or y == 0 or y == height - 1:
                    row += bytes((20, 14, 12, 255))
                elif x - 1 < filled:
                    lift = 1.15 if y == 1 else 0.9
                    row += bytes(min(255, int(c * lift)) for c in full) + b"\xff"
                else:
                    row += bytes(empty) + b"\xff"
            rows.append(row)
    write_png(path, width, height * BAR_FRAMES, rows, 6)


def make_bars(out):
    ui = os.path.join(out, "ui")
    make_bar(os.path.join(ui, "bar-health.png"), 32, 4, (96, 200, 72), (52, 28, 24))
    make_bar(os.path.join(ui, "bar-heat.png"), 32, 3, (250, 150, 30), (40, 30, 34))
    make_bar(os.path.join(ui, "bar-magma.png"), 32, 4, (230, 70, 20), (40, 24, 20))


# ---------------------------------------------------------------------------------------
# Map patches: RGBA, 32 x 32 pixels per tile; a transparent tile is fully transparent
# ---------------------------------------------------------------------------------------

TILE = 32


def _hash(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, cell, seed, period_x, period_y):
    """Smooth noise that repeats every period pixels, so that a patch tiles with itself."""
    nx, ny = max(1, period_x // cell), max(1, period_y // cell)
    gx, gy = x / cell, y / cell
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    v00 = _hash(x0 % nx, y0 % ny, seed)
    v10 = _hash((x0 + 1) % nx, y0 % ny, seed)
    v01 = _hash(x0 % nx, (y0 + 1) % ny, seed)
    v11 = _hash((x0 + 1) % nx, (y0 + 1) % ny, seed)
    return _lerp(_lerp(v00, v10, fx), _lerp(v01, v11, fx), fy)


def fbm(x, y, seed, w, h):
    return (0.5 * value_noise(x, y, 16, seed, w, h) + 0.3 * value_noise(x, y, 8, seed + 1, w, h)
            + 0.2 * value_noise(x, y, 4, seed + 2, w, h))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(_lerp(a[i], b[i], t))) for i in range(3))


def cells_distance(x, y, w, h, spacing, seed):
    """Distances to the nearest and second nearest of jittered points (repeating)."""
    nx, ny = w // spacing, h // spacing
    cx, cy = int(x // spacing), int(y // spacing)
    best = [1e9, 1e9]
    for j in range(cy - 1, cy + 2):
        for i in range(cx - 1, cx + 2):
            px = i * spacing + spacing * (0.2 + 0.6 * _hash(i % nx, j % ny, seed))
            py = j * spacing + spacing * (0.2 + 0.6 * _hash(i % nx, j % ny, seed + 7))
            d = math.hypot(x - px, y - py)
            if d < best[0]:
                best = [d, best[0]]
            elif d < best[1]:
                best[1] = d
    return best


def ash_flats(x, y, w, h):
    n = fbm(x, y, 11, w, h)
    c = mix((78, 70, 66), (150, 138, 126), n)
    if _hash(x, y, 5) > 0.992:
        c = (236, 120, 40)  # a smouldering speck
    elif _hash(x // 2, y // 2, 6) > 0.97:
        c = mix(c, (200, 190, 176), 0.5)
    return c


def basalt_ridge(x, y, w, h):
    d0, d1 = cells_distance(x, y, w, h, 16, 21)
    top = mix((44, 46, 58), (104, 108, 122), 1 - d0 / 14 + 0.2 * fbm(x, y, 22, w, h))
    if d1 - d0 < 1.6:
        return (20, 20, 28)  # the joints between the columns
    return top


def lava_field(x, y, w, h):
    d0, d1 = cells_distance(x, y, w, h, 16, 31)
    crust = mix((30, 24, 26), (74, 60, 58), fbm(x, y, 32, w, h))
    gap = d1 - d0
    if gap < 3.0:
        heat = 1 - gap / 3.0
        # Hottest towards the middle of the field.
        cx, cy = (x - w / 2) / (w / 2), (y - h / 2) / (h / 2)
        core = max(0.0, 1 - math.hypot(cx, cy))
        return mix(mix((150, 30, 6), (255, 150, 30), heat), (255, 230, 140), heat * core)
    return crust


def shallow_brine(x, y, w, h):
    cx, cy = (x + 0.5 - w / 2) / (w / 2), (y + 0.5 - h / 2) / (h / 2)
    r = math.hypot(cx, cy) + 0.12 * (fbm(x, y, 41, w, h) - 0.5)
    ripple = 0.5 + 0.5 * math.sin((x + 2 * y) * 0.4 + 4 * fbm(x, y, 42, w, h))
    # The open water of the middle field, the shallows of the rim, the salt crust.
    if r < 0.4:
        return mix((18, 74, 84), (40, 110, 118), ripple * 0.6)
    if r < 0.86:
        return mix((52, 128, 128), (96, 170, 160), ripple * 0.5 + (r - 0.4))
    return mix((196, 196, 184), (236, 236, 226), fbm(x, y, 43, w, h))


def brine_channel(x, y, w, h):
    """A strip of open brine between two salt-crusted shores: the first and last rows of
    fields are the shallows a boat can still reach, the two between them open water."""
    edge = min(y, h - 1 - y) / TILE  # 0 at the outer edge of a shore, 1 where the water starts
    ripple = 0.5 + 0.5 * math.sin((x + 2 * y) * 0.4 + 4 * fbm(x, y, 44, w, h))
    if edge >= 1.0:
        return mix((18, 74, 84), (40, 110, 118), ripple * 0.6)
    crust = 0.35 + 0.15 * (fbm(x, y, 45, w, h) - 0.5)
    if edge < crust:
        return mix((196, 196, 184), (236, 236, 226), fbm(x, y, 43, w, h))
    return mix((52, 128, 128), (96, 170, 160), ripple * 0.5 + (edge - crust))


def vent_site(x, y, w, h):
    cx, cy = (x + 0.5 - w / 2) / (w / 2), (y + 0.5 - h / 2) / (h / 2)
    r = math.hypot(cx, cy)
    a = math.atan2(cy, cx)
    scorch = max(0.0, 1 - r) * 0.8
    base = mix((120, 106, 96), (40, 30, 28), scorch + 0.2 * fbm(x, y, 51, w, h))
    crack = abs(math.sin(a * 5 + 2 * fbm(x, y, 52, w, h)))
    if crack < 0.08 and 0.2 < r < 0.95:
        return mix((160, 40, 10), (60, 30, 26), r)
    return base


# name, tiles wide, tiles high, texture, transparent tiles (x, y). The flag words of the
# tiles are in Data/scripts/patches.lua; the transparent tiles here must match those marked
# transparent there (the test compares them).
PATCHES = [
    ("ash-flats", 4, 4, ash_flats, set()),
    ("basalt-ridge", 4, 2, basalt_ridge, {(0, 0), (3, 0)}),
    ("lava-field", 3, 3, lava_field, set()),
    ("shallow-brine", 3, 3, shallow_brine, set()),
    ("brine-channel", 5, 4, brine_channel, set()),
    ("vent-site", 2, 2, vent_site, set()),
]


def make_patches(out):
    for name, tw, th, texture, transparent in PATCHES:
        w, h = tw * TILE, th * TILE
        rows = []
        for y in range(h):
            row = bytearray()
            for x in range(w):
                if (x // TILE, y // TILE) in transparent:
                    row += b"\x00\x00\x00\x00"
                else:
                    row += bytes(texture(x, y, w, h)) + b"\xff"
            rows.append(row)
        write_png(os.path.join(out, "patches", name + ".png"), w, h, rows, 6)


if __name__ == "__main__":
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data")
    graphics = os.path.join(data, "graphics")
    make_unit_sheets(graphics)
    make_building_sheets(graphics)
    make_bars(graphics)
    make_patches(graphics)
