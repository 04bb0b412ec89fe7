#!/usr/bin/python3
"""Draws every interface sprite, the start-screen logo strokes, the help pages,
the scene fader and the app icon, and writes the sprite manifest.

All sprites are drawn at 2x the size they are laid out at. The manifest maps
each logical name to its path under resources/ and its pixel size; the help
pages' texts go to sprites/help/help.json beside their pictures.
Usage: gen_sprites.py [RESOURCES_DIR]
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cairo  # noqa: E402

from assetlib import ui  # noqa: E402
from assetlib.canvas import save_surface, sprite_surface  # noqa: E402
from assetlib.geom import circle, heart, petal, poly, rrect, star  # noqa: E402
from assetlib.ui import (CREAM, GLYPHS, PASTELS, PLUM, Glyph, disc_button, fill_path, flower_mark,  # noqa: E402
                         set_hex, stroke_path, text, tile_button)

LOGO_COLOURS = ["F08FAA", "FFB27A", "EBC35E", "86CFA6", "82BBE8"]


class Sheet:
    """Collects sprites: draws each onto a fresh surface, saves it and records it."""

    def __init__(self, res):
        self.res = res
        self.manifest = {}

    def make(self, name, w, h, draw, border=None):
        """border: texels [left, bottom, right, top] kept unscaled when the sprite is 9-sliced."""
        s, c = sprite_surface(w, h)
        draw(c, w, h)
        rel = f"sprites/{name}.png"
        path = os.path.join(self.res, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        save_surface(s, path)
        self.manifest[name] = {"path": rel, "width": w, "height": h}
        if border:
            # The sprite loader reads slicing from a file beside the picture.
            with open(path + ".json", "w") as f:
                json.dump({"border": border}, f)
                f.write("\n")
            self.manifest[name]["border"] = border

    def write_manifest(self):
        with open(os.path.join(self.res, "sprites", "manifest.json"), "w") as f:
            json.dump(dict(sorted(self.manifest.items())), f, indent=2)
            f.write("\n")


# --- buttons -------------------------------------------------------------

ROUND_BUTTONS = {
    "back": "sky", "settings": "lavender", "help": "butter", "sound_on": "mint", "sound_off": "grey",
    "rate_us": "butter", "share": "sky", "share_app": "pink", "clear": "peach", "reset_view": "mint",
    "palette": "pink", "next": "mint", "previous": "mint", "close": "pink", "privacy": "sky",
}


def round_button(glyph, colour):
    def draw(c, w, h):
        cx, cy, r = disc_button(c, w, colour)
        GLYPHS[glyph](Glyph(c, cx, cy, r * 1.1))
    return draw


MODES = {"brush": ("pink", "Brush"), "bucket": ("sky", "Bucket"), "pixel": ("butter", "Pixel"),
         "splash": ("lavender", "Splash")}


def mode_button(glyph, colour, label):
    def draw(c, w, h):
        x, y, tw, th = tile_button(c, w, h, colour, w * 0.2)
        # A white medallion holds the glyph, the label sits below.
        fill_path(c, circle(w / 2, y + th * 0.42, tw * 0.3), "FFFFFF", 0.85)
        GLYPHS[glyph](Glyph(c, w / 2, y + th * 0.42, tw * 0.46))
        text(c, label, w / 2, y + th * 0.9, th * 0.14)
    return draw


def pill_button(glyph, colour, label):
    def draw(c, w, h):
        x, y, tw, th = tile_button(c, w, h, colour, h * 0.42)
        if glyph:
            GLYPHS[glyph](Glyph(c, x + th * 0.62, y + th / 2, th * 0.62))
            text(c, label, x + tw * 0.6, y + th * 0.64, th * 0.36)
        elif label:
            text(c, label, w / 2, y + th * 0.64, th * 0.36)
    return draw


def star_sprite(lit):
    def draw(c, w, h):
        p = star(w / 2, h * 0.54, w * 0.46, w * 0.22, 5, round_r=w * 0.06)
        if lit:
            fill_path(c, p.translate(0, h * 0.035), "EBC35E")
            fill_path(c, p, "FFE08A")
            fill_path(c, circle(w * 0.4, h * 0.42, w * 0.06), "FFFFFF", 0.8)
        else:
            fill_path(c, p, "EDEBF1")
            stroke_path(c, p, "C9C4D4", w * 0.05)
    return draw


# --- popups and small parts -------------------------------------------------

def popup_panel(c, w, h):
    p = rrect(24, 20, w - 48, h - 52, 56)
    ui.soft_shadow(c, p, 10, alpha=0.25)
    fill_path(c, p, CREAM)
    stroke_path(c, rrect(36, 32, w - 72, h - 76, 46), "E6DDF6", 6)


def popup_header(c, w, h):
    p = rrect(8, 8, w - 16, h - 20, (h - 20) / 2)
    fill_path(c, p.translate(0, 8), "AE98E6")
    fill_path(c, p, "D8CAF6")


def backdrop(c, w, h):
    set_hex(c, "2E2740", 0.45)
    c.paint()


def spinner(c, w, h):
    n = 8
    for i in range(n):
        a = -math.pi / 2 + 2 * math.pi * i / n
        col = LOGO_COLOURS[i % len(LOGO_COLOURS)]
        r = w * (0.06 + 0.05 * i / n)
        fill_path(c, circle(w / 2 + w * 0.36 * math.cos(a), h / 2 + h * 0.36 * math.sin(a), r), col,
                  0.35 + 0.65 * i / (n - 1))


def swatch(c, w, h):
    fill_path(c, circle(w / 2, h / 2, w * 0.4), "FFFFFF")


def swatch_frame(c, w, h):
    stroke_path(c, circle(w / 2, h / 2, w * 0.4), "FFFFFF", w * 0.06)
    stroke_path(c, circle(w / 2, h / 2, w * 0.44), "DDD6EA", w * 0.03)


def swatch_selected(c, w, h):
    stroke_path(c, circle(w / 2, h / 2, w * 0.41), "FFFFFF", w * 0.07)
    stroke_path(c, circle(w / 2, h / 2, w * 0.465), PLUM, w * 0.05)


def slider_track(c, w, h):
    fill_path(c, rrect(4, h * 0.3, w - 8, h * 0.4, h * 0.2), "E4E2EA")


def slider_fill(c, w, h):
    fill_path(c, rrect(4, h * 0.3, w - 8, h * 0.4, h * 0.2), "F08FAA")


def slider_handle(c, w, h):
    ui.soft_shadow(c, circle(w / 2, h / 2, w * 0.36), 3, alpha=0.25)
    fill_path(c, circle(w / 2, h / 2, w * 0.36), "FFFFFF")
    stroke_path(c, circle(w / 2, h / 2, w * 0.36), "F08FAA", w * 0.07)


def gallery_card(c, w, h):
    p = rrect(16, 12, w - 32, h - 36, 36)
    ui.soft_shadow(c, p, 8, alpha=0.22)
    fill_path(c, p, "FFFFFF")
    stroke_path(c, rrect(22, 18, w - 44, h - 48, 31), "EFE8FA", 6)


def palette_strip(c, w, h):
    p = rrect(6, 6, w - 12, h - 16, (h - 16) / 2)
    ui.soft_shadow(c, p, 5, alpha=0.2)
    fill_path(c, p, "FFFFFF", 0.95)


# --- fader, backgrounds, logo -----------------------------------------------

def confetti(c, w, h, count, seed, alpha=1.0):
    import random
    rnd = random.Random(seed)
    cols = [PASTELS[k][0] for k in ("pink", "peach", "butter", "mint", "sky", "lavender")]
    for i in range(count):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.uniform(0.012, 0.04) * min(w, h)
        col = cols[i % len(cols)]
        kind = rnd.random()
        if kind < 0.5:
            fill_path(c, circle(x, y, r), col, alpha)
        elif kind < 0.8:
            for k in range(5):
                a = 2 * math.pi * k / 5 + rnd.uniform(0, 1)
                fill_path(c, petal(x, y, r * 1.6, r * 1.3, a + 0.0, base=r * 0.1, tip_round=0.9), col, alpha)
            fill_path(c, circle(x, y, r * 0.45), "FFFFFF", alpha)
        else:
            fill_path(c, star(x, y, r * 1.3, r * 0.62, 5, rot=rnd.uniform(0, 6), round_r=r * 0.2), col, alpha)


def fader(c, w, h):
    set_hex(c, CREAM)
    c.paint()
    confetti(c, w, h, 70, 5, alpha=0.9)


def menu_background(c, w, h):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 1.0, 0.975, 0.95)
    g.add_color_stop_rgb(1, 0.96, 0.94, 1.0)
    c.set_source(g)
    c.paint()
    # Soft large blobs in the corners, then a sprinkle of confetti.
    for (x, y, r, col) in ((0, 0, 0.28, "pink"), (w, 0, 0.22, "sky"), (0, h, 0.25, "mint"),
                           (w, h, 0.3, "lavender"), (w * 0.55, -h * 0.05, 0.12, "butter")):
        fill_path(c, circle(x, y, r * w), PASTELS[col][0], 0.55)
    confetti(c, w, h, 36, 9, alpha=0.35)


def logo_parts():
    """The logo as (draw function) parts in fill order; every part uses the same canvas."""
    cx, cy, r = 205, 256, 138
    parts = []
    for i, col in enumerate(LOGO_COLOURS):
        def petal_part(c, w, h, i=i, col=col):
            a = -math.pi / 2 + 2 * math.pi * i / len(LOGO_COLOURS)
            fill_path(c, petal(cx, cy, r, r * 0.78, a, base=r * 0.12, tip_round=0.85), col)
        parts.append(("petal_%d" % i, petal_part))

    def centre(c, w, h):
        fill_path(c, circle(cx, cy, r * 0.3), "FFE79A")
        stroke_path(c, circle(cx, cy, r * 0.3), "EBC35E", 6)
        fill_path(c, circle(cx - r * 0.08, cy - r * 0.08, r * 0.1), "FFFFFF", 0.8)
    parts.append(("centre", centre))

    def word(c, w, h):
        text(c, "Huebloom", 690, 290, 118, colour=PLUM, align="center")
        text(c, "colour & relax", 690, 372, 48, colour="8A7FA3", align="center",
             weight=cairo.FONT_WEIGHT_NORMAL)
    parts.append(("word", word))
    return parts


def app_icon(c, w, h):
    g = cairo.LinearGradient(0, 0, w, h)
    g.add_color_stop_rgb(0, 1.0, 0.86, 0.9)
    g.add_color_stop_rgb(1, 0.85, 0.80, 0.98)
    c.set_source(g)
    c.paint()
    confetti(c, w, h, 14, 3, alpha=0.5)
    fill_path(c, circle(w / 2, h / 2, w * 0.36), "FFFFFF", 0.55)
    flower_mark(c, w / 2, h / 2, w * 0.3, LOGO_COLOURS)


# --- help pages ---------------------------------------------------------------

def hand(c, x, y, s):
    """A pointing fingertip with a tap ripple at (x, y)."""
    for k, a in ((1, 0.5), (2, 0.25)):
        stroke_path(c, circle(x, y, s * 0.25 * k), "F08FAA", s * 0.05, a)
    finger = rrect(x - s * 0.14, y - s * 0.05, s * 0.28, s * 0.75, s * 0.14)
    palm = rrect(x - s * 0.14, y + s * 0.38, s * 0.62, s * 0.6, s * 0.22)
    for p in (palm, finger):
        fill_path(c, p, "FFE3D1")
        stroke_path(c, p, PLUM, s * 0.05)


def help_card(c, w, h):
    fill_path(c, rrect(8, 8, w - 16, h - 16, 40), "FFFFFF")
    stroke_path(c, rrect(8, 8, w - 16, h - 16, 40), "EFE8FA", 6)


def help_pick_mode(c, w, h):
    help_card(c, w, h)
    for i, (glyph, (colour, label)) in enumerate(MODES.items()):
        x = 56 + i * 136
        s, cc = sprite_surface(120, 120)
        mode_button(glyph, colour, label)(cc, 120, 120)
        c.set_source_surface(s, x, 150)
        c.paint()
    hand(c, 56 + 136 + 100, 250, 130)


def mini_page(c, x, y, w, h, coloured):
    fill_path(c, rrect(x, y, w, h, 18), "FFFFFF")
    stroke_path(c, rrect(x, y, w, h, 18), "DDD6EA", 4)
    cx, cy, r = x + w / 2, y + h * 0.48, min(w, h) * 0.3
    for i in range(6):
        a = 2 * math.pi * i / 6
        p = petal(cx, cy, r, r * 0.8, a, base=r * 0.2, tip_round=0.8)
        if coloured and i in coloured:
            fill_path(c, p, LOGO_COLOURS[i % 5])
        stroke_path(c, p, PLUM, 4)
    fill_path(c, circle(cx, cy, r * 0.3), "FFE79A" if coloured else "FFFFFF")
    stroke_path(c, circle(cx, cy, r * 0.3), PLUM, 4)


def help_colour_page(c, w, h):
    help_card(c, w, h)
    mini_page(c, 70, 60, 380, 300, {0, 1, 3})
    for i, col in enumerate(("F08FAA", "FFB27A", "EBC35E", "86CFA6", "82BBE8", "AE98E6")):
        fill_path(c, circle(110 + i * 62, 410, 24), col)
        if i == 4:
            stroke_path(c, circle(110 + i * 62, 410, 30), PLUM, 5)
    disc = sprite_surface(120, 120)
    s, cc = disc
    cx, cy, r = disc_button(cc, 120, "sky")
    GLYPHS["bucket"](Glyph(cc, cx, cy, r * 1.1))
    c.set_source_surface(s, 480, 90)
    c.paint()
    hand(c, 340, 150, 130)


def help_zoom(c, w, h):
    help_card(c, w, h)
    mini_page(c, 90, 70, 460, 340, {2, 4})
    for sx, sy, dx, dy in ((250, 300, -1, 1), (390, 180, 1, -1)):
        hand(c, sx, sy, 110)
        stroke_path(c, poly([(sx + dx * 40, sy + dy * 40), (sx + dx * 100, sy + dy * 100)], closed=False), PLUM, 8)
        stroke_path(c, poly([(sx + dx * 100 - dx * 30, sy + dy * 100), (sx + dx * 100, sy + dy * 100),
                             (sx + dx * 100, sy + dy * 100 - dy * 30)], closed=False), PLUM, 8)


def help_share(c, w, h):
    help_card(c, w, h)
    mini_page(c, 70, 80, 330, 260, {0, 1, 2, 3, 4, 5})
    s, cc = sprite_surface(150, 150)
    cx, cy, r = disc_button(cc, 150, "sky")
    GLYPHS["share"](Glyph(cc, cx, cy, r * 1.1))
    c.set_source_surface(s, 440, 150)
    c.paint()
    for k, (x, y) in enumerate(((450, 80), (560, 110), (590, 330))):
        fill_path(c, heart(x, y, 22), LOGO_COLOURS[k])
    hand(c, 515, 240, 120)


HELP = [
    ("help/pick_mode", help_pick_mode, "Pick a way to paint: Brush, Bucket, Pixel or Splash."),
    ("help/colour_page", help_colour_page, "Choose a colour, then tap any shape to fill it."),
    ("help/zoom", help_zoom, "Pinch with two fingers to zoom in, and drag to look around."),
    ("help/share", help_share, "Happy with your picture? Tap share to send it to someone."),
]


def main(argv):
    res = argv[0] if argv else "resources"
    sheet = Sheet(res)
    for name, colour in ROUND_BUTTONS.items():
        sheet.make(f"ui/{name}", 160, 160, round_button(name, colour))
    for glyph, (colour, label) in MODES.items():
        sheet.make(f"ui/mode_{glyph}", 360, 360, mode_button(glyph, colour, label))
    sheet.make("ui/star_lit", 128, 128, star_sprite(True))
    sheet.make("ui/star_unlit", 128, 128, star_sprite(False))
    sheet.make("ui/button_yes", 360, 140, pill_button("yes", "mint", "Yes"))
    sheet.make("ui/button_no", 360, 140, pill_button("no", "pink", "No"))
    pill = [76, 0, 76, 0]
    sheet.make("ui/button_pill_mint", 360, 140, pill_button(None, "mint", None), pill)
    sheet.make("ui/button_pill_pink", 360, 140, pill_button(None, "pink", None), pill)
    sheet.make("ui/button_pill_lavender", 360, 140, pill_button(None, "lavender", None), pill)
    sheet.make("popup/panel", 720, 560, popup_panel, [96, 100, 96, 96])
    sheet.make("popup/header", 520, 120, popup_header, [64, 0, 64, 0])
    sheet.make("popup/backdrop", 32, 32, backdrop)
    sheet.make("ui/spinner", 256, 256, spinner)
    sheet.make("ui/swatch", 120, 120, swatch)
    sheet.make("ui/swatch_frame", 120, 120, swatch_frame)
    sheet.make("ui/swatch_selected", 120, 120, swatch_selected)
    sheet.make("ui/slider_track", 400, 48, slider_track, [28, 0, 28, 0])
    sheet.make("ui/slider_fill", 400, 48, slider_fill, [28, 0, 28, 0])
    sheet.make("ui/slider_handle", 88, 88, slider_handle)
    sheet.make("ui/gallery_card", 520, 420, gallery_card, [64, 72, 64, 64])
    sheet.make("ui/palette_strip", 1200, 150, palette_strip, [80, 0, 80, 0])
    # Wide enough that the aspect-keeping overlay covers screens from about 4:3 to 21:9.
    sheet.make("transition/fader", 1920, 1080, fader)
    sheet.make("backgrounds/menu", 1920, 1080, menu_background)
    parts = logo_parts()
    for i, (label, draw) in enumerate(parts):
        sheet.make(f"logo/stroke_{i:02d}", 1024, 512, draw)

    def full_logo(c, w, h):
        for _, draw in parts:
            draw(c, w, h)
    sheet.make("logo/full", 1024, 512, full_logo)
    help_records = []
    for name, draw, words in HELP:
        sheet.make(name, 640, 480, draw)
        help_records.append({"image": f"sprites/{name}.png", "text": words})
    with open(os.path.join(res, "sprites", "help", "help.json"), "w") as f:
        json.dump(help_records, f, indent=2)
        f.write("\n")
    blank_page_sprites(sheet)
    brush_screen_sprites(sheet)
    own_colour_sprites(sheet)
    replay_sprites(sheet)
    sheet.write_manifest()
    # The app icon lives beside the resources, not among the sprites.
    s, c = sprite_surface(512, 512)
    app_icon(c, 512, 512)
    save_surface(s, os.path.join(res, "icon.png"))
    print(f"sprites: {len(sheet.manifest)}")
    return 0



# --- the blank page of the brush gallery ---------------------------------------
# The gallery's last brush card has no outline to show: a sheet of paper with a brush and a few
# sparkles tells it apart as the page to paint freely on.

def blank_page_badge(c, w, h):
    cx, cy = w / 2, h / 2
    fill_path(c, circle(cx, cy, w * 0.46), PASTELS["lavender"][0], 0.55)
    # The sheet, a little turned, with its top-right corner folded over.
    c.save()
    c.translate(cx, cy)
    c.rotate(-0.12)
    sw, sh, fold = w * 0.42, h * 0.52, w * 0.12
    x0, y0 = -sw / 2, -sh / 2
    sheet_path = poly([(x0, y0), (x0 + sw - fold, y0), (x0 + sw, y0 + fold), (x0 + sw, y0 + sh), (x0, y0 + sh)])
    ui.soft_shadow(c, sheet_path, 4, alpha=0.18)
    fill_path(c, sheet_path, "FFFFFF")
    stroke_path(c, sheet_path, PLUM, w * 0.03)
    corner = poly([(x0 + sw - fold, y0), (x0 + sw - fold, y0 + fold), (x0 + sw, y0 + fold)])
    fill_path(c, corner, PASTELS["lavender"][0])
    stroke_path(c, corner, PLUM, w * 0.025)
    c.restore()
    # A brush laid across the sheet's lower corner, pink like the Brush mode.
    GLYPHS["brush"](Glyph(c, cx + w * 0.16, cy + h * 0.14, w * 0.36))
    for (sx, sy, r, colour) in [(0.22, 0.24, 0.06, "butter"), (0.8, 0.3, 0.045, "mint"), (0.24, 0.78, 0.04, "sky")]:
        fill_path(c, star(w * sx, h * sy, w * r, w * r * 0.45, 4), PASTELS[colour][1])


def blank_page_sprites(sheet):
    sheet.make("ui/blank_page", 240, 240, blank_page_badge)
# --- brush screen: the brush buttons, undo and redo -------------------------
# Undo and redo are plain round buttons any screen can use ("ui/undo", "ui/redo").

from assetlib.geom import arc, rounded_poly  # noqa: E402
from assetlib.ui import PLUM_SOFT, g_brush, pl  # noqa: E402

def g_undo(g):
    g.line(arc(52, 56, 26, math.radians(200), math.radians(400)), 10)
    g.line(pl((16, 36), (26, 58), (46, 46)), 10)


def g_redo(g):
    g.line(arc(48, 56, 26, math.radians(140), math.radians(340)), 10)
    g.line(pl((84, 36), (74, 58), (54, 46)), 10)


def g_pencil(g):
    body = poly([(30, 62), (70, 22), (80, 32), (40, 72)])
    g.fill(body, colour="FFE08A")
    g.line(body, 6)
    tip = poly([(30, 62), (40, 72), (18, 84)])
    g.fill(tip, colour="F5DDB9")
    g.line(tip, 6)
    g.fill(poly([(18, 84), (22, 76), (26, 80)]), colour=PLUM)
    g.line(pl((66, 26), (76, 36)), 5)


def g_marker(g):
    body = rounded_poly([(28, 58), (62, 24), (78, 40), (44, 74)], 6)
    g.fill(body, colour="FFFFFF")
    g.line(body, 6)
    cap = rounded_poly([(62, 24), (70, 16), (86, 32), (78, 40)], 5)
    g.fill(cap, colour="82BBE8")
    g.line(cap, 6)
    tip = poly([(28, 58), (44, 74), (30, 80), (22, 72)])
    g.fill(tip, colour="82BBE8")
    g.line(tip, 6)


def g_crayon(g):
    body = rounded_poly([(30, 56), (64, 22), (80, 38), (46, 72)], 4)
    g.fill(body, colour="F08FAA")
    g.line(body, 6)
    g.line(pl((42, 44), (58, 60)), 5)
    g.line(pl((56, 30), (72, 46)), 5)
    tip = poly([(30, 56), (46, 72), (20, 82)])
    g.fill(tip, colour="F08FAA")
    g.line(tip, 6)


def g_airbrush(g):
    can = rrect(40, 36, 30, 50, 8)
    g.fill(can, colour="FFFFFF")
    g.line(can, 6)
    g.fill(rrect(48, 24, 14, 12, 3), colour=PLUM_SOFT)
    g.line(rrect(48, 24, 14, 12, 3), 5)
    for (x, y, r) in ((30, 24, 4), (22, 34, 4), (30, 42, 3.5), (18, 48, 3), (14, 26, 3), (22, 18, 3)):
        g.fill(circle(x, y, r), colour="AE98E6")


def g_glitter(g):
    g.fill(star(46, 54, 26, 11, 4, round_r=2), colour="FFE08A")
    g.line(star(46, 54, 26, 11, 4, round_r=2), 6)
    g.fill(star(76, 26, 12, 5, 4, round_r=1), colour="F08FAA")
    g.fill(star(78, 70, 8, 3.5, 4, round_r=1), colour="82BBE8")
    g.fill(circle(22, 22, 4), colour="86CFA6")


def g_eraser(g):
    top = rounded_poly([(44, 28), (66, 16), (86, 50), (64, 62)], 5)
    g.fill(top, colour="F7C6D9")
    g.line(top, 6)
    bottom = rounded_poly([(22, 40), (44, 28), (64, 62), (42, 74)], 5)
    g.fill(bottom, colour="FFFFFF")
    g.line(bottom, 6)
    g.line(pl((18, 84), (46, 84)), 5)


BRUSH_BUTTONS = {
    "brush_pencil": (g_pencil, "butter"), "brush_marker": (g_marker, "sky"), "brush_crayon": (g_crayon, "pink"),
    "brush_paint_brush": (g_brush, "peach"), "brush_airbrush": (g_airbrush, "lavender"),
    "brush_glitter": (g_glitter, "mint"), "brush_eraser": (g_eraser, "grey"),
}


def glyph_button(glyph, colour):
    def draw(c, w, h):
        cx, cy, r = disc_button(c, w, colour)
        glyph(Glyph(c, cx, cy, r * 1.1))
    return draw


def brush_chosen(c, w, h):
    stroke_path(c, circle(w / 2, h / 2, w / 2 - 10), "FFFFFF", 12)
    stroke_path(c, circle(w / 2, h / 2, w / 2 - 10), PLUM, 5, 0.8)


def size_dot(fraction):
    def draw(c, w, h):
        fill_path(c, circle(w / 2, h / 2, w / 2 * fraction), PLUM, 0.85)
    return draw


def brush_screen_sprites(sheet):
    sheet.make("ui/undo", 160, 160, glyph_button(g_undo, "butter"))
    sheet.make("ui/redo", 160, 160, glyph_button(g_redo, "butter"))
    for name, (glyph, colour) in BRUSH_BUTTONS.items():
        sheet.make(f"ui/{name}", 160, 160, glyph_button(glyph, colour))
    # The mirror toggle's plain disc: the app draws the icon of the mirror in use on it.
    sheet.make("ui/mirror", 160, 160, glyph_button(lambda g: None, "sky"))
    sheet.make("ui/brush_chosen", 180, 180, brush_chosen)
    sheet.make("ui/size_small", 48, 48, size_dot(0.35))
    sheet.make("ui/size_large", 72, 72, size_dot(0.9))


# --- colours of one's own: the picker's opener, the eyedropper, adding and removing ------------

def g_colour_wheel(g):
    # Six pie slices of the hue circle: the button that opens the picker reads as "any colour".
    for i, hexcode in enumerate(("F26D6D", "F5B556", "F2E25C", "7ACB7A", "6FA8E8", "B88AE0")):
        a0, a1 = math.radians(i * 60 - 90), math.radians(i * 60 - 30)
        pts = [(50, 50)] + [(50 + 34 * math.cos(a0 + (a1 - a0) * k / 8), 50 + 34 * math.sin(a0 + (a1 - a0) * k / 8))
                            for k in range(9)]
        g.fill(poly(pts), colour=hexcode)
    g.line(circle(50, 50, 34), 6)
    g.fill(circle(50, 50, 11), colour="FFFFFF")
    g.line(circle(50, 50, 11), 5)


def g_eyedropper(g):
    tube = rounded_poly([(26, 66), (56, 36), (64, 44), (34, 74)], 4)
    g.fill(tube, colour="FFFFFF")
    g.line(tube, 6)
    bulb = rounded_poly([(54, 30), (66, 18), (82, 34), (70, 46)], 8)
    g.fill(bulb, colour="F08FAA")
    g.line(bulb, 6)
    g.line(pl((26, 66), (16, 84)), 6)
    g.fill(circle(16, 86, 5), colour="82BBE8")


def g_add(g):
    g.line(pl((50, 26), (50, 74)), 10)
    g.line(pl((26, 50), (74, 50)), 10)


def remove_badge(c, w, h):
    fill_path(c, circle(w / 2, h / 2, w * 0.44), PLUM)
    stroke_path(c, circle(w / 2, h / 2, w * 0.44), "FFFFFF", w * 0.08)
    d = w * 0.16
    stroke_path(c, pl((w / 2 - d, h / 2 - d), (w / 2 + d, h / 2 + d)), "FFFFFF", w * 0.1)
    stroke_path(c, pl((w / 2 - d, h / 2 + d), (w / 2 + d, h / 2 - d)), "FFFFFF", w * 0.1)


def picker_handle(c, w, h):
    # A ring that shows the colour under it through its middle: white with a dark edge, so it is
    # seen on light and dark colours alike.
    stroke_path(c, circle(w / 2, h / 2, w * 0.36), "FFFFFF", w * 0.12)
    stroke_path(c, circle(w / 2, h / 2, w * 0.44), PLUM, w * 0.04)
    stroke_path(c, circle(w / 2, h / 2, w * 0.28), PLUM, w * 0.03)


def own_colour_sprites(sheet):
    sheet.make("ui/colour_wheel", 160, 160, glyph_button(g_colour_wheel, "lavender"))
    sheet.make("ui/eyedropper", 160, 160, glyph_button(g_eyedropper, "sky"))
    sheet.make("ui/add_colour", 160, 160, glyph_button(g_add, "mint"))
    sheet.make("ui/remove_colour", 64, 64, remove_badge)
    sheet.make("ui/picker_handle", 128, 128, picker_handle)
# --- watching a picture again: play (also the replay button of cards and screens) and pause ---------

def g_play(g):
    tri = rounded_poly([(36, 24), (78, 50), (36, 76)], 6)
    g.fill(tri, colour="FFFFFF")
    g.line(tri, 8)


def g_pause(g):
    for x in (32, 58):
        bar = rrect(x, 26, 14, 48, 5)
        g.fill(bar, colour="FFFFFF")
        g.line(bar, 7)


def replay_sprites(sheet):
    sheet.make("ui/play", 160, 160, glyph_button(g_play, "mint"))
    sheet.make("ui/pause", 160, 160, glyph_button(g_pause, "sky"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

