#!/usr/bin/python3
"""Writes the pixel-art pictures of the Pixel gallery.

Text-grid pictures come from pixel_pictures.py; a few larger ones are
rasterised here from simple geometry. Every file gets "width", "height" and
one "colors" array listed column by column, each column from the bottom up.
Usage: gen_pixelart.py [RESOURCES_DIR] [--preview DIR]
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pixel_pictures  # noqa: E402
from pixel_pictures import INK, WHITE  # noqa: E402


def outlined(w, h, fill):
    """Grid from fill(x, y) -> colour or None, with an ink outline round every filled area."""
    cells = [[fill(x, y) for x in range(w)] for y in range(h)]
    out = [[WHITE] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            c = cells[y][x]
            if c is None:
                # Background cells next to a filled cell become the outline.
                near = any(0 <= x + dx < w and 0 <= y + dy < h and cells[y + dy][x + dx] not in (None, INK)
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                out[y][x] = INK if near else WHITE
            else:
                out[y][x] = c
    return out


def rainbow():
    w, h = 24, 14
    bands = ["E8505B", "FFA552", "FFD84D", "5BB85D", "6DB5EE", "A486E3"]
    cx, cy = 11.5, 13.0

    def fill(x, y):
        d = math.hypot(x - cx, (y - cy) * 1.0)
        # Clouds at both feet.
        for ccx in (3.5, 19.5):
            if math.hypot(x - ccx, (y - 11.2) * 1.3) < 3.2 or math.hypot(x - ccx - 2.2 * (1 if ccx < 10 else -1), (y - 11.8) * 1.3) < 2.4:
                return "DCDCE2" if y > 11.5 else "FFFFFE"
        k = int((11.6 - d) // 1.3)
        if 0 <= k < len(bands) and y < 12.5:
            return bands[k]
        return None
    return outlined(w, h, fill)


def balloon():
    w, h = 32, 32
    stripes = ["E8505B", "FFD84D", "6DB5EE", "5BB85D", "F58CC0", "FFA552"]
    cx, cy, r = 15.5, 11.0, 10.0

    def fill(x, y):
        dx, dy = x - cx, y - cy
        envelope = math.hypot(dx, dy) <= r or (0 <= dy <= 11 and abs(dx) <= r * (1 - dy / 11.0) * 0.92 + 2.6 * dy / 11.0)
        if envelope:
            if dx < -4 and dy < -2 and math.hypot(dx + 5, dy + 4.5) < 1.6:
                return "FFFFFE"
            k = int((dx + r) / (2 * r) * len(stripes))
            return stripes[max(0, min(len(stripes) - 1, k))]
        if 26 <= y <= 30 and 12 <= x <= 19:
            return "C68B50" if (x + y) % 3 else "8C5A3A"
        if 23 <= y <= 25 and x in (13, 18):
            return "8C5A3A"
        if math.hypot(x - 5, (y - 24) * 1.4) < 3 or math.hypot(x - 8, (y - 25) * 1.4) < 2.5:
            return "DCDCE2"
        if math.hypot(x - 26, (y - 5) * 1.4) < 2.6 or math.hypot(x - 28.5, (y - 6) * 1.4) < 2.0:
            return "DCDCE2"
        return None
    return outlined(w, h, fill)


def rocket():
    w, h = 14, 22

    def fill(x, y):
        cx = 6.5
        if 3 <= y <= 15 and abs(x - cx) <= 3.5 - max(0, (7 - y)) * 0.55:
            if math.hypot(x - cx, y - 8) <= 1.6:
                return "6DB5EE"
            if y <= 4:
                return "E8505B"
            if y == 12:
                return "E8505B"
            return "DCDCE2"
        if 12 <= y <= 17 and (1 <= x <= 2 or 11 <= x <= 12) and y - 12 >= abs(x - cx) - 5.5:
            return "E8505B"
        if 16 <= y <= 20 and abs(x - cx) <= 2.5 - (y - 16) * 0.5:
            return "FFA552" if y < 18 else "FFD84D"
        if (x, y) in ((1, 3), (12, 6), (2, 9), (11, 1)):
            return "FFD84D"
        return None
    return outlined(w, h, fill)


def planet():
    w, h = 24, 16

    def fill(x, y):
        cx, cy = 11.5, 7.5
        dx, dy = x - cx, y - cy
        # Ring: a flat ellipse band, in front of the planet on its lower half.
        ring = 1.0 <= math.hypot(dx / 8.0, dy / 2.0) <= 1.32
        body = math.hypot(dx, dy) <= 5.6
        if ring and (not body or dy > 0):
            return "FFD84D"
        if body:
            band = int((dy + 6) // 2.2) % 3
            return ["A486E3", "DCCDF7", "6C45A8"][band]
        if (x, y) in ((1, 1), (21, 2), (2, 14), (20, 13), (15, 0)):
            return "FFD84D"
        return None
    return outlined(w, h, fill)


def butterfly():
    w, h = 18, 14

    def fill(x, y):
        cx = 8.5
        dx = abs(x - cx)
        if dx <= 0.6 and 3 <= y <= 11:
            return INK
        if math.hypot(dx - 4.2, (y - 4.2) * 1.15) <= 3.9:
            return "FFD84D" if math.hypot(dx - 4.8, y - 4) < 1.4 else "F58CC0"
        if math.hypot(dx - 3.4, (y - 9.6) * 1.2) <= 2.9:
            return "6DB5EE" if math.hypot(dx - 3.6, y - 9.8) < 1.1 else "A486E3"
        if (dx, y) in ((1.5, 1), (2.5, 0)):
            return INK
        return None
    return outlined(w, h, fill)


def whale():
    w, h = 26, 14

    def fill(x, y):
        if math.hypot((x - 10) / 9.0, (y - 8.5) / 4.4) <= 1:
            if y >= 10 and math.hypot((x - 10) / 8.0, (y - 8.5) / 3.6) <= 1:
                return "C2E1FA"
            if (x, y) == (5, 7):
                return INK
            if (x, y) in ((3, 9), (4, 10)):
                return "F58CC0"
            return "6DB5EE"
        # Tail rising behind.
        if 18 <= x <= 24 and abs(y - (8 - (x - 18) * 0.8)) <= 1.0 + (x - 18) * 0.2:
            return "6DB5EE"
        # Spout.
        if (x, y) in ((8, 2), (6, 1), (10, 1), (7, 2), (9, 2), (8, 3)):
            return "4FC9BC"
        return None
    return outlined(w, h, fill)


PROCEDURAL = [("rainbow", rainbow), ("balloon", balloon), ("rocket", rocket), ("planet", planet),
              ("butterfly", butterfly), ("whale", whale)]

ORDER = ["heart", "smile", "star", "mushroom", "apple", "strawberry", "icecream", "flower", "tree", "sun",
         "rainbow", "cat", "fish", "duck", "whale", "butterfly", "ghost", "house", "robot", "rocket",
         "planet", "balloon"]


def grids():
    out = {}
    for name, key, rows in pixel_pictures.PICTURES:
        width = max(len(r) for r in rows)
        for r in rows:
            if len(r) != width:
                raise SystemExit(f"{name}: row '{r}' has {len(r)} cells, want {width}")
        out[name] = [[key[ch] for ch in r] for r in rows]
    for name, fn in PROCEDURAL:
        out[name] = fn()
    return out


def to_file(grid):
    h, w = len(grid), len(grid[0])
    colours = []
    for x in range(w):
        for y in range(h - 1, -1, -1):  # bottom row first
            colours.append(grid[y][x])
    return {"width": w, "height": h, "colors": colours}


def main(argv):
    res = "resources"
    preview = None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--preview":
            preview = args.pop(0)
        else:
            res = a
    out_dir = os.path.join(res, "Json", "PixelArt")
    os.makedirs(out_dir, exist_ok=True)
    all_grids = grids()
    missing = set(all_grids) - set(ORDER)
    if missing:
        raise SystemExit(f"pictures without a gallery place: {sorted(missing)}")
    ok = True
    for i, name in enumerate(ORDER):
        g = all_grids[name]
        data = to_file(g)
        distinct = len(set(data["colors"]))
        w, h = data["width"], data["height"]
        good = 3 <= distinct <= 20 and 8 <= w <= 32 and 8 <= h <= 32
        ok = ok and good
        print(f"{i:02d}_{name:12s} {w:2d}x{h:2d} colours={distinct}" + ("" if good else "  PROBLEM"))
        with open(os.path.join(out_dir, f"{i:02d}_{name}.json"), "w") as f:
            json.dump(data, f, separators=(",", ":"))
            f.write("\n")
        if preview:
            from PIL import Image
            os.makedirs(preview, exist_ok=True)
            img = Image.new("RGB", (w, h))
            for y in range(h):
                for x in range(w):
                    img.putpixel((x, y), tuple(int(g[y][x][k:k + 2], 16) for k in (0, 2, 4)))
            img.resize((w * 12, h * 12), Image.NEAREST).save(os.path.join(preview, f"px_{i:02d}_{name}.png"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
