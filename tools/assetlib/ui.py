"""The interface look: pastel colours, soft buttons and the glyphs drawn on them.

Buttons are pastel discs or tiles with a deeper rim below and a faint sheen
above; glyphs are rounded plum strokes drawn in a 100 x 100 box and scaled to
the button. Sizes are in sprite pixels, already at 2x. Nothing here writes
files; gen_sprites.py places and saves.
"""

import math

import cairo

from .canvas import hex_rgb
from .geom import Path, arc, circle, heart, petal, poly, rounded_poly, rrect, smooth, star

CREAM = "FFF8F0"
PLUM = "4A3F63"
PLUM_SOFT = "8A7FA3"
PASTELS = {
    "pink": ("FFB8CB", "F08FAA"),
    "peach": ("FFD0A6", "F2A873"),
    "butter": ("FFE79A", "EBC35E"),
    "mint": ("BDEBCF", "86CFA6"),
    "sky": ("B9DDF8", "82BBE8"),
    "lavender": ("D8CAF6", "AE98E6"),
    "rose": ("F7C6D9", "E39AB8"),
    "grey": ("E4E2EA", "BDB8C9"),
}


def set_hex(c, h, a=1.0):
    c.set_source_rgba(*hex_rgb(h, a))


def fill_path(c, path, colour, alpha=1.0):
    c.new_path()
    path.apply(c)
    set_hex(c, colour, alpha)
    c.fill()


def stroke_path(c, path, colour, width, alpha=1.0):
    c.new_path()
    path.apply(c)
    set_hex(c, colour, alpha)
    c.set_line_width(width)
    c.stroke()


def soft_shadow(c, path, offset_y, blur_steps=6, alpha=0.10):
    """A cheap soft shadow: the shape grown and faded in a few steps."""
    for i in range(blur_steps, 0, -1):
        c.save()
        c.translate(0, offset_y)
        c.new_path()
        path.apply(c)
        c.set_source_rgba(0.29, 0.25, 0.39, alpha / blur_steps)
        c.set_line_width(i * 3)
        c.stroke_preserve()
        c.fill()
        c.restore()


def disc_button(c, size, colour, rim_depth=None):
    """Round pastel button filling a size x size sprite, rim included."""
    face, rim = PASTELS[colour]
    depth = rim_depth if rim_depth is not None else size * 0.045
    r = size / 2 - depth / 2 - size * 0.04
    cx, cy = size / 2, size / 2 - depth / 2
    soft_shadow(c, circle(cx, cy + depth, r), size * 0.01, alpha=0.16)
    fill_path(c, circle(cx, cy + depth, r), rim)
    fill_path(c, circle(cx, cy, r), face)
    # Sheen on the upper half.
    c.save()
    c.new_path()
    circle(cx, cy, r).apply(c)
    c.clip()
    g = cairo.LinearGradient(0, cy - r, 0, cy + r * 0.2)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.45)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.0)
    c.set_source(g)
    c.paint()
    c.restore()
    return cx, cy, r


def tile_button(c, w, h, colour, radius, depth=None):
    face, rim = PASTELS[colour]
    depth = depth if depth is not None else h * 0.04
    x, y = w * 0.04, h * 0.03
    tw, th = w - 2 * x, h - 2 * y - depth
    soft_shadow(c, rrect(x, y + depth, tw, th, radius), h * 0.01, alpha=0.16)
    fill_path(c, rrect(x, y + depth, tw, th, radius), rim)
    fill_path(c, rrect(x, y, tw, th, radius), face)
    c.save()
    c.new_path()
    rrect(x, y, tw, th, radius).apply(c)
    c.clip()
    g = cairo.LinearGradient(0, y, 0, y + th * 0.6)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.42)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.0)
    c.set_source(g)
    c.paint()
    c.restore()
    return x, y, tw, th


class Glyph:
    """Draws a glyph in a 100-unit box centred on (cx, cy) with the given box size."""

    def __init__(self, c, cx, cy, box, colour=PLUM, weight=9.0):
        self.c = c
        self.s = box / 100.0
        self.ox, self.oy = cx - box / 2, cy - box / 2
        self.colour = colour
        self.weight = weight

    def P(self, path):
        return path.scale(self.s, self.s).translate(self.ox, self.oy)

    def line(self, path, weight=None, colour=None):
        stroke_path(self.c, self.P(path), colour or self.colour, (weight or self.weight) * self.s)

    def fill(self, path, colour=None, alpha=1.0):
        fill_path(self.c, self.P(path), colour or self.colour, alpha)


def pl(*pts):
    return poly(list(pts), closed=False)


# --- glyphs, each in a 100 x 100 box -------------------------------------

def g_back(g):
    g.line(pl((58, 24), (32, 50), (58, 76)), 11)
    g.line(pl((34, 50), (74, 50)), 11)


def g_next(g):
    g.line(pl((40, 22), (68, 50), (40, 78)), 12)


def g_previous(g):
    g.line(pl((60, 22), (32, 50), (60, 78)), 12)


def g_close(g):
    g.line(pl((28, 28), (72, 72)), 12)
    g.line(pl((72, 28), (28, 72)), 12)


def g_settings(g):
    pts = []
    n = 8
    for i in range(n):
        a = 2 * math.pi * i / n
        for da, rr in ((-0.2, 31), (-0.13, 43), (0.13, 43), (0.2, 31)):
            pts.append((50 + rr * math.cos(a + da), 50 + rr * math.sin(a + da)))
    g.fill(rounded_poly(pts, 3))
    g.fill(circle(50, 50, 13), colour="FFFFFF")


def g_help(g):
    p = Path().move(34, 36)
    p.curve(34, 18, 66, 16, 67, 36)
    p.curve(68, 50, 50, 52, 50, 64)
    g.line(p, 11)
    g.fill(circle(50, 81, 7))


def speaker(g):
    g.fill(rounded_poly([(16, 38), (32, 38), (52, 20), (52, 80), (32, 62), (16, 62)], 5))


def g_sound_on(g):
    speaker(g)
    g.line(arc(52, 50, 18, -math.pi / 3.2, math.pi / 3.2), 8)
    g.line(arc(52, 50, 32, -math.pi / 3.2, math.pi / 3.2), 8)


def g_sound_off(g):
    speaker(g)
    g.line(pl((64, 38), (86, 62)), 9)
    g.line(pl((86, 38), (64, 62)), 9)


def g_rate_us(g):
    g.fill(star(50, 53, 42, 19, 5, round_r=6))


def g_share(g):
    for x, y in ((28, 50), (70, 26), (70, 74)):
        g.fill(circle(x, y, 12))
    g.line(pl((28, 50), (70, 26)), 7)
    g.line(pl((28, 50), (70, 74)), 7)


def g_share_app(g):
    g.fill(heart(50, 52, 36), colour="FFFFFF")
    g.line(heart(50, 52, 36), 8)
    g.line(pl((50, 62), (50, 34)), 7)
    g.line(pl((40, 44), (50, 33), (60, 44)), 7)


def g_clear(g):
    g.line(rounded_poly([(24, 30), (76, 30), (70, 84), (30, 84)], 6), 8)
    g.line(pl((18, 24), (82, 24)), 9)
    g.line(pl((40, 16), (60, 16)), 8)
    for x in (40, 50, 60):
        g.line(pl((x, 42), (x, 72)), 6)


def g_reset_view(g):
    for (x, y, dx, dy) in ((20, 20, 1, 1), (80, 20, -1, 1), (20, 80, 1, -1), (80, 80, -1, -1)):
        g.line(pl((x, y + dy * 20), (x, y), (x + dx * 20, y)), 8)
    g.line(rrect(36, 36, 28, 28, 6), 7)


def g_palette(g):
    p = smooth([(50, 14), (82, 26), (90, 54), (74, 80), (56, 76), (50, 86), (26, 82), (12, 56), (20, 26)])
    g.fill(p, colour="FFFFFF")
    g.line(p, 7)
    for (x, y, col) in ((34, 34, "F08FAA"), (56, 26, "EBC35E"), (74, 44, "86CFA6"), (28, 58, "82BBE8")):
        g.fill(circle(x, y, 8), colour=col)


def g_privacy(g):
    # A shield with a keyhole: what stays on the device.
    shield = smooth([(50, 14), (78, 24), (76, 54), (50, 86), (24, 54), (22, 24)])
    g.fill(shield, colour="FFFFFF")
    g.line(shield, 8)
    g.fill(circle(50, 44, 9))
    g.line(pl((50, 48), (50, 64)), 8)


def g_yes(g):
    g.line(pl((24, 52), (42, 70), (76, 32)), 12)


def g_no(g):
    g_close(g)


def g_brush(g):
    # Paint brush, tip to the lower left, with a drop of paint.
    handle = rounded_poly([(60, 18), (84, 14), (88, 20), (66, 46)], 6)
    g.fill(handle, colour="FFFFFF")
    g.line(handle, 6)
    ferrule = rounded_poly([(54, 42), (62, 34), (72, 46), (64, 54)], 3)
    g.fill(ferrule, colour=PLUM_SOFT)
    g.line(ferrule, 6)
    tip = smooth([(52, 46), (66, 58), (56, 76), (24, 90), (34, 62)])
    g.fill(tip, colour="F08FAA")
    g.line(tip, 6)


def g_bucket(g):
    body = rounded_poly([(18, 38), (70, 38), (64, 86), (24, 86)], 8)
    g.fill(body, colour="FFFFFF")
    g.line(body, 6)
    g.line(arc(44, 38, 26, math.pi, 2 * math.pi), 6)
    paint = smooth([(16, 40), (44, 30), (74, 40), (84, 52), (88, 72), (80, 74), (78, 58), (60, 48)])
    g.fill(paint, colour="82BBE8")
    g.line(paint, 6)


def g_pixel(g):
    cells = [".XX.XX.", "XXXXXXX", "XXXXXXX", ".XXXXX.", "..XXX..", "...X..."]
    for j, row in enumerate(cells):
        for i, ch in enumerate(row):
            if ch == "X":
                g.fill(rrect(13 + i * 10.8, 20 + j * 10.8, 9.6, 9.6, 2.2),
                       colour="F08FAA" if (i + j) % 3 else "FFB8CB")


def g_splash(g):
    blob = []
    for i in range(18):
        a = 2 * math.pi * i / 18
        rr = 36 if i % 2 == 0 else 28
        blob.append((50 + rr * math.cos(a), 52 + rr * math.sin(a)))
    g.fill(smooth(blob), colour="AE98E6")
    g.line(smooth(blob), 5)
    for x, y, r in ((84, 20, 6), (14, 84, 5), (86, 82, 4)):
        g.fill(circle(x, y, r), colour="AE98E6")
    g.fill(circle(40, 42, 7), colour="FFFFFF", alpha=0.8)


GLYPHS = {
    "back": g_back, "next": g_next, "previous": g_previous, "close": g_close, "settings": g_settings,
    "help": g_help, "sound_on": g_sound_on, "sound_off": g_sound_off, "rate_us": g_rate_us, "share": g_share,
    "share_app": g_share_app, "clear": g_clear, "reset_view": g_reset_view, "palette": g_palette,
    "privacy": g_privacy, "yes": g_yes, "no": g_no, "brush": g_brush, "bucket": g_bucket, "pixel": g_pixel, "splash": g_splash,
}


def text(c, s, x, y, size, colour=PLUM, font="Comfortaa", weight=cairo.FONT_WEIGHT_BOLD, align="center"):
    c.select_font_face(font, cairo.FONT_SLANT_NORMAL, weight)
    c.set_font_size(size)
    ext = c.text_extents(s)
    if align == "center":
        x = x - ext.width / 2 - ext.x_bearing
    c.move_to(x, y)
    set_hex(c, colour)
    c.show_text(s)


def flower_mark(c, cx, cy, r, colours, with_stem=False):
    """The Huebloom flower: five soft petals round a butter centre."""
    for i, col in enumerate(colours):
        a = -math.pi / 2 + 2 * math.pi * i / len(colours)
        p = petal(cx, cy, r, r * 0.78, a, base=r * 0.12, tip_round=0.85)
        fill_path(c, p, col)
    fill_path(c, circle(cx, cy, r * 0.3), "FFE79A")
    fill_path(c, circle(cx - r * 0.08, cy - r * 0.08, r * 0.1), "FFFFFF", 0.7)

