#!/usr/bin/env python3
"""Draws the pictures of the Korrindel demo's caster, skiff and spells as PNG files.

    python3 tools/make-demo-production-media.py [Data folder]

The results are kept in Data/graphics/ (the build does not run this script); run it again
after changing a drawing or a sheet layout, then tools/make-demo-icons.py for the icons.
The sheets follow the definitions in Data/scripts/ (units.lua, animations.lua,
missiles.lua, spells.lua):

- The Shardseer and the Brine Skiff are drawn with the unit palette and helpers of
  tools/make-demo-media.py, 48 x 48 frames in 8 headings. The Shardseer's rows are still,
  walk x 3, call x 2 (arms raised, then the shard held high), dying x 2; the skiff's are
  still, row x 2 (the oars back and forward), sinking.
- The spells' missiles are RGBA images with one heading: a falling sky shard (2 flicker
  steps) and the mending glow that rises round a healed unit (5 frames).
"""
import importlib.util
import math
import os
import sys

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("demo_media", os.path.join(_here, "make-demo-media.py"))
media = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(media)

# ---------------------------------------------------------------------------------------
# The Shardseer: a robed seer with a staff of sky glass, who calls shards down and mends
# the living with their light
# ---------------------------------------------------------------------------------------


def draw_shardseer(cell, column, pose, phase):
    """pose: still, walk (3 phases), call (0 arms raised, 1 the shard held high), dying (2)."""
    (fx, fy), (rx, ry) = media.heading(column)
    cx, cy = 24.0, 29.0
    if pose == "dying":
        if phase == 0:
            cell.blob(cx - fx * 2, cy + 3, 10, 8, "cloth", -0.15)
            cell.blob(cx - fx * 4, cy - 3, 5, 4.5, "player", -0.1)
            cell.rod(cx + rx * 6, cy + 6, cx + rx * 17, cy + 3, 1.1, "basalt", -0.2)
            cell.blob(cx + rx * 18, cy + 2, 2.2, 2.2, "shard", -0.1)
        else:
            cell.blob(cx + rx * 2, cy + 6, 14, 5, "cloth", -0.3, flat=0.4)
            cell.blob(cx + rx * 12, cy + 5, 4.5, 3.5, "player", -0.3)
            cell.rod(cx - rx * 16, cy + 10, cx - rx * 2, cy + 12, 1.1, "basalt", -0.3)
            cell.blob(cx - rx * 17, cy + 10, 2, 2, "shard", -0.3)
        return
    step = 0.0
    if pose == "walk":
        step = (-3.0, 0.0, 3.0)[phase]
    for side, s in ((-1, step), (1, -step)):
        cell.blob(cx + rx * 3.5 * side + fx * s, cy + 9 + ry * 3.5 * side + fy * s, 2.6, 2.0, "slag", -0.1)
    # The staff, crowned with a shard of sky glass that brightens while the seer calls.
    hx, hy = cx + rx * 7, cy + ry * 7 - 1
    if pose == "call":
        top = (hx + fx * 3, hy + fy * 3 - 19) if phase == 0 else (hx + fx * 1, hy + fy * 1 - 23)
    else:
        top = (hx + fx * 2, hy + fy * 2 - 16)
    staff_behind = fy < -0.2

    def staff():
        cell.rod(hx, hy + 8, top[0], top[1], 1.0, "basalt")
        bright = 0.35 if pose == "call" else 0.1
        cell.blob(top[0], top[1] - 1, 2.6, 3.4, "shard", bright)
        if pose == "call" and phase == 1:
            for k in range(6):
                a = k * math.pi / 3
                cell.put(int(top[0] + math.cos(a) * 5), int(top[1] - 1 + math.sin(a) * 5), "shard", 0.95)

    if staff_behind:
        staff()
    # A long robe, a mantle in the player's colours and a deep hood.
    cell.blob(cx, cy + 1, 8, 10.5, "cloth", -0.05)
    cell.blob(cx, cy - 4, 8.5, 5, "player", 0.0)
    if pose == "call":
        # The free arm raised towards the sky.
        ax, ay = cx - rx * 6, cy - ry * 6 - 4
        cell.rod(ax, ay, ax - rx * 2 + fx * 2, ay - 9, 1.6, "cloth", 0.05)
        cell.blob(ax - rx * 2 + fx * 2, ay - 10, 1.8, 1.8, "skin", 0.0)
    hx2, hy2 = cx + fx * 1.5, cy - 10 + fy * 1.5
    cell.blob(hx2, hy2, 5.5, 5, "cloth", 0.1)
    if fy > -0.35:
        ex, ey = hx2 + fx * 3, hy2 + 1 + fy * 2
        cell.put(int(ex + rx * 1.5), int(ey + ry * 1.5), "shard", 0.9)
        cell.put(int(ex - rx * 1.5), int(ey - ry * 1.5), "shard", 0.9)
    if not staff_behind:
        staff()


def make_shardseer(out):
    rows = [("still", 0), ("walk", 0), ("walk", 1), ("walk", 2), ("call", 0), ("call", 1),
            ("dying", 0), ("dying", 1)]
    sheet = media.Sheet(48 * media.DIRECTIONS, 48 * len(rows))
    for r, (pose, phase) in enumerate(rows):
        for c in range(media.DIRECTIONS):
            draw_shardseer(media.Cell(sheet, c * 48, r * 48, 48, 48), c, pose, phase)
    path = os.path.join(out, "units", "shardseer.png")
    media.save_sheet(path, sheet)
    return path


# ---------------------------------------------------------------------------------------
# The Brine Skiff: a flat boat of slag planks with a striped awning, rowed across the
# brine
# ---------------------------------------------------------------------------------------


def draw_skiff(cell, column, pose, phase):
    """pose: still, row (0 oars back, 1 oars forward), sinking."""
    (fx, fy), (rx, ry) = media.heading(column)
    cx, cy = 24.0, 27.0
    sink = 5.0 if pose == "sinking" else 0.0
    # The hull: a long lit shape along the heading, pointed at the bow.
    for k in range(-7, 8):
        t = k / 7.0
        width = 8.5 * math.sqrt(max(0.0, 1 - (t * 0.9) ** 2)) + 0.5
        if t > 0.6:
            width *= (1 - t) / 0.4 + 0.2
        x, y = cx + fx * k * 2.2, cy + fy * k * 2.2 + sink
        cell.blob(x, y, width * 0.72 + 1.0, width * 0.58 + 1.0, "slag", -0.15 - 0.1 * (sink > 0))
    # The deck, a lighter inset.
    for k in range(-5, 6):
        x, y = cx + fx * k * 2.0, cy + fy * k * 2.0 - 1 + sink
        cell.blob(x, y, 4.5, 3.5, "cloth", 0.05 - 0.15 * (sink > 0))
    if pose == "sinking":
        # The bow tips up out of the water and ripples close over the stern.
        bx, by = cx + fx * 13, cy + fy * 13 - 4 + sink
        cell.blob(bx, by, 4, 3.5, "slag", -0.2)
        for k in range(8):
            a = k * math.pi / 4
            cell.put(int(cx + math.cos(a) * 12), int(cy + sink + 4 + math.sin(a) * 6), "shard", 0.55)
        return
    # The oars, one a side, swept back or forward.
    sweep = -4.0 if phase == 0 or pose == "still" else 4.0
    for side in (-1, 1):
        ox, oy = cx + rx * 6 * side, cy + ry * 6 * side
        cell.rod(ox, oy, ox + rx * 9 * side + fx * sweep, oy + ry * 9 * side + fy * sweep + 2, 0.9, "basalt")
        cell.blob(ox + rx * 10 * side + fx * sweep, oy + ry * 10 * side + fy * sweep + 2, 1.6, 1.2, "basalt")
    # The awning in the player's colours, striped.
    ax, ay = cx - fx * 3, cy - fy * 3 - 6
    cell.blob(ax, ay, 6.5, 4.5, "player", 0.05)
    for t in range(-5, 6, 3):
        cell.put(int(ax + rx * t), int(ay + ry * t), "cloth", 0.7)
    cell.rod(ax, ay + 2, ax, ay + 8, 0.8, "basalt")


def make_skiff(out):
    rows = [("still", 0), ("row", 0), ("row", 1), ("sinking", 0)]
    sheet = media.Sheet(48 * media.DIRECTIONS, 48 * len(rows))
    for r, (pose, phase) in enumerate(rows):
        for c in range(media.DIRECTIONS):
            draw_skiff(media.Cell(sheet, c * 48, r * 48, 48, 48), c, pose, phase)
    path = os.path.join(out, "units", "brine-skiff.png")
    media.save_sheet(path, sheet)
    return path


# ---------------------------------------------------------------------------------------
# The spells' missiles: RGBA, frames side by side
# ---------------------------------------------------------------------------------------


class Rgba:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def over(self, x, y, color, alpha):
        if not (0 <= x < self.width and 0 <= y < self.height) or alpha <= 0:
            return
        alpha = min(1.0, alpha)
        r0, g0, b0, a0 = self.px[y][x]
        a0 /= 255.0
        a = alpha + a0 * (1 - alpha)
        mix = [(c * alpha + c0 * a0 * (1 - alpha)) / a for c, c0 in zip(color, (r0, g0, b0))]
        self.px[y][x] = (int(mix[0] + 0.5), int(mix[1] + 0.5), int(mix[2] + 0.5), int(a * 255 + 0.5))

    def disc(self, ox, oy, cx, cy, r, colors, alpha=1.0):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / max(r, 1e-6)
                if d > 1.0:
                    continue
                t = d * (len(colors) - 1)
                k = min(int(t), len(colors) - 2)
                f = t - k
                c = tuple(media._lerp(colors[k][i], colors[k + 1][i], f) for i in range(3))
                self.over(ox + x, oy + y, c, alpha * min(1.0, (1.0 - d) * 3.0))

    def save(self, path):
        rows = [bytes(v for p in row for v in p) for row in self.px]
        media.write_png(path, self.width, self.height, rows, 6)


SKY = [(250, 254, 255), (170, 220, 250), (90, 140, 230), (40, 50, 140)]


def make_sky_shard(out):
    """16 x 16, 2 steps: a splinter of sky glass falling from the upper left, with a trail."""
    size, steps = 16, 2
    img = Rgba(size * steps, size)
    for s in range(steps):
        ox = s * size
        for k in range(6):
            t = k / 5.0
            img.disc(ox, 0, 10 - 6 * t, 10 - 7 * t, 2.2 * (1 - t) + 0.6, SKY[1:], alpha=0.6 * (1 - t) + 0.1)
        img.disc(ox, 0, 10.5, 10.5, 3.0 + 0.4 * s, SKY)
    path = os.path.join(out, "missiles", "sky-shard.png")
    img.save(path)
    return path


def make_mending_glow(out):
    """32 x 32, 5 frames: motes of soft light rising round a unit and fading."""
    size, frames = 32, 5
    warm = [(255, 250, 220), (170, 240, 200), (80, 190, 150)]
    img = Rgba(size * frames, size)
    for f in range(frames):
        ox = f * size
        fade = 1.0 - f / (frames + 1)
        img.disc(ox, 0, 16, 20, 9 + f, warm, alpha=0.35 * fade)
        for k in range(7):
            a = k * 2 * math.pi / 7 + f * 0.5
            rise = f * 3.0 + 4 * media._hash(k, f, 3)
            img.disc(ox, 0, 16 + math.cos(a) * 9, 24 - rise + math.sin(a) * 3, 1.6, warm[:2], alpha=fade)
    path = os.path.join(out, "missiles", "mending-glow.png")
    img.save(path)
    return path


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(_here, "..", "Data")
    out = os.path.join(data_dir, "graphics")
    for path in (make_shardseer(out), make_skiff(out), make_sky_shard(out), make_mending_glow(out)):
        print(path)


if __name__ == "__main__":
    main()
