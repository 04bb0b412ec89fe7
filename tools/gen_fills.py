#!/usr/bin/python3
"""Draws the bucket screen's fill patterns and the buttons of its fill-style row.

Patterns are square tiles that repeat without a seam: white with the motif in
the alpha channel, which the fill reads as coverage (its colour over a lighter
tint). Every motif that crosses an edge is drawn again one tile over, so the
opposite edge carries the rest of it. The buttons are pastel discs with a
small picture of the look they choose.
Usage: gen_fills.py [RESOURCES_DIR]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cairo  # noqa: E402

from assetlib.canvas import save_surface, sprite_surface  # noqa: E402
from assetlib.geom import circle, heart, rrect, star  # noqa: E402
from assetlib.ui import PLUM, disc_button, fill_path, stroke_path  # noqa: E402

TILE = 64
BUTTON = 240  # sprite pixels, for a button laid out at about 120


def wrapped(c, draw):
    """Draws a motif at its place and at the eight places one tile away."""
    for dx in (-TILE, 0, TILE):
        for dy in (-TILE, 0, TILE):
            c.save()
            c.translate(dx, dy)
            draw(c)
            c.restore()


def dots(c):
    # A half-drop of round dots: one on the corners, one in the middle.
    for x, y in ((0, 0), (TILE / 2, TILE / 2)):
        fill_path(c, circle(x, y, TILE * 0.16), "FFFFFF")


def stripes(c):
    # Diagonal bands; at 45 degrees a band leaving one edge comes in on the opposite one.
    c.set_source_rgba(1, 1, 1, 1)
    c.set_line_width(TILE * 0.2)
    for k in range(-2, 3):
        c.move_to(k * TILE / 2 - TILE, -TILE)
        c.line_to(k * TILE / 2 + TILE, TILE)
        c.stroke()


def hearts(c):
    for x, y in ((TILE * 0.25, TILE * 0.27), (TILE * 0.75, TILE * 0.77)):
        fill_path(c, heart(x, y, TILE * 0.15), "FFFFFF")


def stars(c):
    for x, y, r in ((TILE * 0.27, TILE * 0.3, 0.2), (TILE * 0.77, TILE * 0.78, 0.13)):
        fill_path(c, star(x, y, TILE * r, TILE * r * 0.45, 5, round_r=TILE * 0.015), "FFFFFF")


PATTERNS = {"dots": dots, "stripes": stripes, "hearts": hearts, "stars": stars}


def tile(draw):
    s, c = sprite_surface(TILE, TILE)
    wrapped(c, draw)
    return s


# --- the buttons -----------------------------------------------------------------

SAMPLE = "F08FAA"         # the pink every button shows its look in
SAMPLE_TINT = (0.98, 0.85, 0.89)


def sample_disc(cx, cy, r):
    return circle(cx, cy, r * 0.62)


def button(colour, paint):
    def draw(c, w, h):
        cx, cy, r = disc_button(c, w, colour)
        c.save()
        c.new_path()
        sample_disc(cx, cy, r).apply(c)
        c.clip()
        paint(c, cx, cy, r * 0.62)
        c.restore()
        stroke_path(c, sample_disc(cx, cy, r), PLUM, w * 0.03)
    return draw


def rgb(h):
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


def paint_solid(c, cx, cy, r):
    c.set_source_rgb(*rgb(SAMPLE))
    c.paint()


def paint_linear(c, cx, cy, r):
    g = cairo.LinearGradient(cx - r, cy + r, cx + r, cy - r)
    g.add_color_stop_rgb(0, *rgb(SAMPLE))
    g.add_color_stop_rgb(1, *SAMPLE_TINT)
    c.set_source(g)
    c.paint()


def paint_radial(c, cx, cy, r):
    g = cairo.RadialGradient(cx - r * 0.35, cy + r * 0.35, 0, cx - r * 0.35, cy + r * 0.35, r * 1.6)
    g.add_color_stop_rgb(0, *rgb(SAMPLE))
    g.add_color_stop_rgb(1, *SAMPLE_TINT)
    c.set_source(g)
    c.paint()


def paint_shaped(c, cx, cy, r):
    # The colour at the outline, the tint deepest inside.
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    g.add_color_stop_rgb(0, *SAMPLE_TINT)
    g.add_color_stop_rgb(1, *rgb(SAMPLE))
    c.set_source(g)
    c.paint()
    stroke_path(c, rrect(cx - r * 0.45, cy - r * 0.45, r * 0.9, r * 0.9, r * 0.3), "FFFFFF", r * 0.06, 0.6)


def paint_pattern(name):
    def paint(c, cx, cy, r):
        c.set_source_rgb(*SAMPLE_TINT)
        c.paint()
        s = tile(PATTERNS[name])
        c.save()
        scale = (r * 2) / TILE
        c.translate(cx - r, cy - r)
        c.scale(scale, scale)
        pattern = cairo.SurfacePattern(s)
        pattern.set_extend(cairo.EXTEND_REPEAT)
        c.set_source_rgb(*rgb(SAMPLE))
        c.mask(pattern)
        c.restore()
    return paint


def paint_glitter(c, cx, cy, r):
    c.set_source_rgb(*rgb(SAMPLE))
    c.paint()
    for x, y, s in ((-0.35, -0.3, 0.34), (0.3, 0.25, 0.26), (0.35, -0.4, 0.16), (-0.3, 0.42, 0.14)):
        fill_path(c, star(cx + x * r, cy + y * r, r * s, r * s * 0.28, 4), "FFFFFF")


def sparkle(c, w, h):
    """The twinkle drawn over glitter: a soft glow under a four-pointed white star."""
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.8)
    g.add_color_stop_rgba(0.35, 1, 1, 1, 0.25)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.0)
    c.set_source(g)
    c.paint()
    fill_path(c, star(w / 2, h / 2, w * 0.5, w * 0.09, 4), "FFFFFF")


BUTTONS = {
    "solid": ("pink", paint_solid),
    "linear": ("peach", paint_linear),
    "radial": ("butter", paint_radial),
    "shaped": ("mint", paint_shaped),
    "glitter": ("lavender", paint_glitter),
}


def main(argv):
    res = argv[0] if argv else "resources"
    os.makedirs(os.path.join(res, "fills"), exist_ok=True)
    os.makedirs(os.path.join(res, "sprites", "fills"), exist_ok=True)
    for name, draw in PATTERNS.items():
        save_surface(tile(draw), os.path.join(res, "fills", f"{name}.png"))
    made = dict(BUTTONS)
    for name in PATTERNS:
        made[f"texture_{name}"] = ("sky", paint_pattern(name))
    for name, (colour, paint) in made.items():
        s, c = sprite_surface(BUTTON, BUTTON)
        button(colour, paint)(c, BUTTON, BUTTON)
        save_surface(s, os.path.join(res, "sprites", "fills", f"{name}.png"))
    s, c = sprite_surface(64, 64)
    sparkle(c, 64, 64)
    save_surface(s, os.path.join(res, "sprites", "fills", "sparkle.png"))
    print(f"fills: {len(PATTERNS)} patterns, {len(made)} buttons")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
