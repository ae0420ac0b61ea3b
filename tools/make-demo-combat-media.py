#!/usr/bin/env python3
"""Draws the fighting pictures of the Korrindel demo game and writes them as PNG files.

    python3 tools/make-demo-combat-media.py [Data folder]

The results are kept in Data/graphics/ (the build does not run this script); run it again
after changing a drawing or a sheet layout, then tools/make-demo-icons.py for the icons.
The sheets follow the definitions in Data/scripts/ (units.lua, animations.lua,
missiles.lua):

- The Emberlancer's sheet is drawn with the unit palette and helpers of
  tools/make-demo-media.py: 48 x 48 frames, 8 headings, rows still, walk x 3, throw x 2,
  dying x 2.
- Missiles and particles are RGBA images. The ember bolt has 8 headings that the engine
  mirrors for the west: 5 columns (north to south) per animation step, 2 steps. The other
  missile and particle sheets have one heading: their frames lie side by side.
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
# The Emberlancer: a lean figure in ash-grey wraps who flings ember bolts from a lance
# ---------------------------------------------------------------------------------------


def draw_emberlancer(cell, column, pose, phase):
    """pose: still, walk (3 phases), throw (0 drawn back, 1 released), dying (2 phases)."""
    (fx, fy), (rx, ry) = media.heading(column)
    cx, cy = 24.0, 29.0
    if pose == "dying":
        if phase == 0:
            cell.blob(cx - fx * 2, cy + 3, 9, 8, "ash", -0.1)
            cell.blob(cx - fx * 4, cy - 3, 5, 4.5, "player", -0.1)
            cell.rod(cx + rx * 6, cy + 6, cx + rx * 18, cy + 2, 1.1, "basalt", -0.2)
        else:
            cell.blob(cx + rx * 2, cy + 6, 14, 5, "ash", -0.3, flat=0.4)
            cell.blob(cx + rx * 12, cy + 5, 4.5, 3.5, "player", -0.3)
            cell.rod(cx - rx * 16, cy + 10, cx - rx * 2, cy + 12, 1.1, "basalt", -0.3)
            cell.glow(cx - rx * 17, cy + 10, 2.5, 0.4)
        return
    step = 0.0
    if pose == "walk":
        step = (-3.0, 0.0, 3.0)[phase]
    for side, s in ((-1, step), (1, -step)):
        cell.blob(cx + rx * 3.5 * side + fx * s, cy + 8 + ry * 3.5 * side + fy * s, 2.6, 2.2, "basalt", -0.1)
    # The lance: held upright at rest, drawn back and then swung forward to throw.
    hx, hy = cx + rx * 7, cy + ry * 7 - 2
    if pose == "throw":
        if phase == 0:
            bx, by, tx, ty = hx - fx * 6, hy - fy * 6 + 2, hx - fx * 2, hy - fy * 2 - 16
        else:
            bx, by, tx, ty = hx - fx * 3, hy - fy * 3, hx + fx * 15, hy + fy * 15 - 8
    else:
        bx, by, tx, ty = hx, hy + 7, hx + fx * 2, hy + fy * 2 - 15
    lance_behind = fy < -0.2

    def lance():
        cell.rod(bx, by, tx, ty, 1.0, "basalt")
        glow = 1.0 if pose == "throw" and phase == 1 else 0.7
        cell.blob(tx, ty, 2.2, 2.2, "ember", 0.2)
        cell.glow(tx, ty, 3.0, glow)

    if lance_behind:
        lance()
    # Wraps, a shoulder sash in the player's colours and a hood.
    cell.blob(cx, cy, 7.5, 9.5, "ash")
    for t in range(-6, 7):
        cell.put(int(cx + t), int(cy - 2 + t * 0.5 * (1 if rx >= 0 else -1)), "player", 0.5 + 0.02 * t)
    hx2, hy2 = cx + fx * 1.5, cy - 9 + fy * 1.5
    cell.blob(hx2, hy2, 5.5, 5, "ash", 0.05)
    cell.blob(hx2 - fx * 1.5, hy2 - 1.5, 4, 3.5, "player", -0.05)
    if fy > -0.35:
        ex, ey = hx2 + fx * 3, hy2 + 1 + fy * 2
        cell.put(int(ex + rx * 1.5), int(ey + ry * 1.5), "ember", 0.9)
        cell.put(int(ex - rx * 1.5), int(ey - ry * 1.5), "ember", 0.9)
    if not lance_behind:
        lance()


def make_emberlancer(out):
    rows = [("still", 0), ("walk", 0), ("walk", 1), ("walk", 2), ("throw", 0), ("throw", 1),
            ("dying", 0), ("dying", 1)]
    sheet = media.Sheet(48 * media.DIRECTIONS, 48 * len(rows))
    for r, (pose, phase) in enumerate(rows):
        for c in range(media.DIRECTIONS):
            draw_emberlancer(media.Cell(sheet, c * 48, r * 48, 48, 48), c, pose, phase)
    path = os.path.join(out, "units", "emberlancer.png")
    media.save_sheet(path, sheet)
    return path


# ---------------------------------------------------------------------------------------
# RGBA sheets: missiles and particles
# ---------------------------------------------------------------------------------------


class Rgba:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def over(self, x, y, color, alpha):
        """Paints the colour over the pixel with the coverage alpha (0..1)."""
        if not (0 <= x < self.width and 0 <= y < self.height) or alpha <= 0:
            return
        alpha = min(1.0, alpha)
        r0, g0, b0, a0 = self.px[y][x]
        a0 /= 255.0
        a = alpha + a0 * (1 - alpha)
        if a <= 0:
            return
        mix = [(c * alpha + c0 * a0 * (1 - alpha)) / a for c, c0 in zip(color, (r0, g0, b0))]
        self.px[y][x] = (int(mix[0] + 0.5), int(mix[1] + 0.5), int(mix[2] + 0.5), int(a * 255 + 0.5))

    def disc(self, ox, oy, cx, cy, r, colors, alpha=1.0):
        """A soft disc, coloured from its centre outwards by the colour stops."""
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / max(r, 1e-6)
                if d > 1.0:
                    continue
                t = d * (len(colors) - 1)
                k = min(int(t), len(colors) - 2)
                f = t - k
                c = tuple(media._lerp(colors[k][i], colors[k + 1][i], f) for i in range(3))
                edge = min(1.0, (1.0 - d) * 3.0)
                self.over(ox + x, oy + y, c, alpha * edge)

    def save(self, path):
        rows = [bytes(v for p in row for v in p) for row in self.px]
        media.write_png(path, self.width, self.height, rows, 6)


HOT = [(255, 250, 210), (255, 200, 80), (240, 110, 20), (150, 30, 10)]
SMOKE = [(120, 112, 106), (84, 78, 74), (52, 48, 46)]


def _noise(ix, iy, seed):
    return media._hash(ix, iy, seed)


def make_ember_bolt(out):
    """16 x 16: a glowing shard with a tail, 5 headings north to south, 2 flicker steps."""
    size, cols, steps = 16, 5, 2
    img = Rgba(size * cols, size * steps)
    for s in range(steps):
        for h in range(cols):
            ox, oy = h * size, s * size
            a = h * math.pi / 4  # north, north-east, east, south-east, south
            dx, dy = math.sin(a), -math.cos(a)
            for k in range(7):
                t = k / 6.0
                img.disc(ox, oy, 8 - dx * 6 * t, 8 - dy * 6 * t, 2.6 * (1 - t) + 0.8,
                         HOT[1:], alpha=0.55 * (1 - t) + 0.1)
            img.disc(ox, oy, 8 + dx * 2, 8 + dy * 2, 3.2 + 0.5 * s, HOT)
    path = os.path.join(out, "missiles", "ember-bolt.png")
    img.save(path)
    return path


def make_ember_burst(out):
    """32 x 32, 5 frames: a flash that swells into sparks and fades."""
    size, frames = 32, 5
    img = Rgba(size * frames, size)
    for f in range(frames):
        ox = f * size
        r = 4 + f * 2.8
        fade = 1.0 - f / frames
        img.disc(ox, 0, 16, 16, r, HOT, alpha=fade)
        for k in range(10):
            a = k * 2 * math.pi / 10 + f * 0.3
            d = r + 2 + 2 * _noise(k, f, 11)
            img.disc(ox, 0, 16 + math.cos(a) * d, 16 + math.sin(a) * d * 0.8, 1.3, HOT[:2], alpha=fade)
    path = os.path.join(out, "missiles", "ember-burst.png")
    img.save(path)
    return path


def make_fire(out, name, size, tongues):
    """Flames over a burning building, 4 frames of flicker."""
    frames = 4
    img = Rgba(size * frames, size)
    for f in range(frames):
        ox = f * size
        for k in range(tongues):
            base = (k + 0.5) / tongues * size
            height = size * (0.25 + 0.55 * _noise(k, f, 5))
            sway = (_noise(k, f, 9) - 0.5) * size * 0.3
            for j in range(10):
                t = j / 9.0
                img.disc(ox, 0, base + sway * t * t, size - 4 - height * t, size * 0.13 * (1 - 0.8 * t) + 0.8,
                         HOT, alpha=0.8 - 0.6 * t)
        # A wisp of smoke above the flames.
        img.disc(ox, 0, size / 2 + (f - 1.5) * 2, size * 0.18, size * 0.14, SMOKE, alpha=0.5)
    path = os.path.join(out, "missiles", name)
    img.save(path)
    return path


def make_click_ring(out):
    """16 x 16, 4 frames: a ring of embers that shrinks onto the clicked spot."""
    size, frames = 16, 4
    img = Rgba(size * frames, size)
    for f in range(frames):
        r = 7 - f * 1.6
        for k in range(12):
            a = k * 2 * math.pi / 12
            img.disc(f * size, 0, 8 + math.cos(a) * r, 8 + math.sin(a) * r * 0.7, 1.2, HOT[1:3])
    path = os.path.join(out, "missiles", "click-ring.png")
    img.save(path)
    return path


def make_smoke_puff(out):
    """16 x 16, 6 frames: a puff of ash smoke that grows and thins out."""
    size, frames = 16, 6
    img = Rgba(size * frames, size)
    for f in range(frames):
        r = 2.5 + f * 1.0
        img.disc(f * size, 0, 8, 8, r, SMOKE, alpha=0.85 - f * 0.12)
    path = os.path.join(out, "particles", "smoke-puff.png")
    img.save(path)
    return path


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(_here, "..", "Data")
    out = os.path.join(data_dir, "graphics")
    for path in (make_emberlancer(out), make_ember_bolt(out), make_ember_burst(out),
                 make_fire(out, "fire-small.png", 32, 3), make_fire(out, "fire-big.png", 48, 5),
                 make_click_ring(out), make_smoke_puff(out)):
        print(path)


if __name__ == "__main__":
    main()
