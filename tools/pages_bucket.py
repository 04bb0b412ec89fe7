"""The bucket colouring pages, 1024 x 724, one drawing function each.

Each function draws in page coordinates through Ink (back to front, closed
shapes only); gen_pages.py renders it at full size for the page and small for
the gallery icon, and checks its regions. Nothing here writes files.
"""

import math

from assetlib.canvas import DETAIL, LINE
from assetlib.geom import (Path, arc, circle, ellipse, heart, petal, poly, rounded_poly,
                           round_petal, rrect, radial, scallop, smooth, star, wave)
from assetlib.lineart import (butterfly, cloud, coral, daisy, kelp, leaf, octopus, round_flower,
                              snail, stem, sun, tuft, tulip, union)

W, H = 1024, 724
DESIGN_W, DESIGN_H = W, H
LINE_SCALE = 1.0
FRAME_BOX = (16, 16, W - 32, H - 32, 40)  # x, y, width, height, corner radius
FRAME_LINE = LINE + 1
FRAME = rrect(*FRAME_BOX)


def framed(ink, content):
    """Content is clipped to a soft rounded frame whose line closes every edge region."""
    ink.clip(FRAME)
    content(ink)
    ink.unclip()
    ink.stroke(FRAME, FRAME_LINE)


# --- 1. Flower garden ----------------------------------------------------

def flower_garden(ink):
    def content(ink):
        sun(ink, 118, 116, 46, rays=9)
        cloud(ink, 420, 112, 180)
        cloud(ink, 820, 92, 140)
        # Far hill behind the flowers.
        hill = smooth([(-40, 560), (180, 505), (420, 540), (700, 482), (1080, 540), (1080, 800), (-40, 800)])
        ink.shape(hill)
        # Daisy on the left.
        stem(ink, [(200, 660), (196, 520), (208, 420), (218, 340)], 16)
        leaf(ink, 199, 545, 95, 42, math.radians(200))
        daisy(ink, 218, 300, 78, n=11, rot=0.15)
        # Tulip in the middle.
        stem(ink, [(500, 660), (505, 540), (498, 430), (505, 360)], 16)
        leaf(ink, 503, 565, 110, 44, math.radians(-25))
        leaf(ink, 500, 610, 100, 40, math.radians(200))
        tulip(ink, 505, 320, 100)
        # Round flower on the right.
        stem(ink, [(800, 660), (795, 540), (805, 430), (800, 330)], 16)
        leaf(ink, 800, 525, 100, 42, math.radians(-20))
        round_flower(ink, 800, 290, 82, n=7, rot=0.2)
        # Small buds between them.
        stem(ink, [(352, 660), (357, 570), (350, 505)], 12)
        ink.shape(circle(350, 482, 30))
        stem(ink, [(655, 660), (650, 585), (660, 525)], 12)
        ink.shape(heart(660, 505, 30))
        # Ladybug on the middle leaf.
        lx, ly = 585, 545
        ink.shape(ellipse(lx, ly, 24, 20, -0.45))
        ink.shape(circle(lx + 20, ly - 12, 11))
        ink.stroke(Path().move(lx + 14, ly - 8).line(lx - 14, ly + 9), DETAIL)
        butterfly(ink, 640, 190, 48, angle=0.3)
        # Front lawn with grass tufts and a snail.
        lawn = smooth([(-40, 652), (260, 634), (560, 656), (820, 630), (1080, 650), (1080, 800), (-40, 800)])
        ink.shape(lawn)
        for x, h in ((70, 44), (290, 38), (430, 46), (720, 40), (975, 40)):
            tuft(ink, x, 648 if x < 600 else 642, h)
        snail(ink, 880, 652, 46)
    framed(ink, content)


# --- 2. Mandala ---------------------------------------------------------

def mandala(ink):
    def content(ink):
        cx, cy = W / 2, H / 2
        d = DETAIL + 0.5
        s = 0.95  # the whole rosette, scaled to keep clear of the frame
        # Quarter flowers in the corners, sprigs at the sides.
        for (x, y, a0) in ((56, 56, 0), (W - 56, 56, math.pi / 2), (W - 56, H - 56, math.pi),
                           (56, H - 56, 1.5 * math.pi)):
            for k in range(3):
                a = a0 + math.pi / 2 * (k + 0.5) / 3
                ink.shape(petal(x, y, 100, 54, a, base=18, tip_round=0.5), d)
            ink.shape(circle(x, y, 30), d)
        for side in (-1, 1):
            x = cx + side * 425
            for k in (-1, 1):
                ink.shape(petal(x, cy, 95, 46, math.pi / 2 * k, base=12, tip_round=0.45), d)
            ink.shape(circle(x, cy, 24), d)
        # Outer lobes, each with a teardrop.
        n = 16
        ink.shape(scallop(cx, cy, 292 * s, n), d)
        for i in range(n):
            a = 2 * math.pi * (i + 0.5) / n
            ink.stroke(radial(cx, cy, 258 * s, 293 * s, 2 * math.pi * i / n), d)
            ink.shape(petal(cx, cy, 38 * s, 22 * s, a, base=272 * s, tip_round=0.6), d)
        # Pointed petals with an inner petal, and beads between them.
        ink.shape(circle(cx, cy, 262 * s), d)
        n = 12
        for i in range(n):
            a = 2 * math.pi * i / n
            ink.shape(petal(cx, cy, 84 * s, 70 * s, a, base=176 * s, tip_round=0.25), d)
            ink.shape(petal(cx, cy, 46 * s, 34 * s, a, base=198 * s, tip_round=0.25), d)
            b = a + math.pi / n
            ink.shape(circle(cx + 238 * s * math.cos(b), cy + 238 * s * math.sin(b), 13 * s), d)
        # Zigzag band.
        ink.shape(circle(cx, cy, 200 * s), d)
        n = 14
        pts = []
        for i in range(2 * n + 1):
            rr = (203 if i % 2 == 0 else 147) * s
            a = math.pi * i / n
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        ink.stroke(poly(pts, closed=False), d)
        # Round petals.
        ink.shape(circle(cx, cy, 150 * s), d)
        n = 10
        for i in range(n):
            ink.shape(round_petal(cx, cy, 90 * s, 136 * s, math.pi / n * 0.72, 2 * math.pi * (i + 0.5) / n), d)
        # Pointed inner petals, then the centre.
        ink.shape(circle(cx, cy, 96 * s), d)
        n = 8
        for i in range(n):
            ink.shape(petal(cx, cy, 50 * s, 34 * s, 2 * math.pi * i / n, base=38 * s, tip_round=0.3), d)
        ink.shape(circle(cx, cy, 48 * s), d)
        ink.shape(star(cx, cy, 38 * s, 20 * s, 8, round_r=3), d)
        ink.shape(circle(cx, cy, 11), d)
    framed(ink, content)


# --- 3. Butterfly -------------------------------------------------------

def butterfly_page(ink):
    def content(ink):
        cx, cy = W / 2, 330
        # Flowers peeping in from the lower corners, behind the butterfly.
        for x, y, r in ((110, 640, 90), (914, 640, 90)):
            for i in range(8):
                a = 2 * math.pi * i / 8 + 0.2
                ink.shape(petal(x, y, r, 62, a, base=20, tip_round=0.6))
            ink.shape(circle(x, y, 34))
        for sign in (-1, 1):
            lower = smooth([(cx + sign * 20, cy + 20), (cx + sign * 150, cy + 10), (cx + sign * 250, cy + 90),
                            (cx + sign * 240, cy + 210), (cx + sign * 150, cy + 290), (cx + sign * 60, cy + 250),
                            (cx + sign * 25, cy + 140)])
            upper = smooth([(cx + sign * 22, cy - 10), (cx + sign * 60, cy - 190), (cx + sign * 200, cy - 270),
                            (cx + sign * 360, cy - 250), (cx + sign * 400, cy - 150), (cx + sign * 330, cy - 20),
                            (cx + sign * 170, cy + 30)])
            for wing, veins, spots in (
                (lower, [[(cx, cy + 40), (cx + sign * 120, cy + 70), (cx + sign * 260, cy + 120)],
                         [(cx, cy + 60), (cx + sign * 110, cy + 160), (cx + sign * 190, cy + 300)]],
                 [circle(cx + sign * 180, cy + 150, 26), circle(cx + sign * 120, cy + 230, 18)]),
                (upper, [[(cx, cy - 20), (cx + sign * 150, cy - 100), (cx + sign * 300, cy - 280)],
                         [(cx, cy - 10), (cx + sign * 200, cy - 40), (cx + sign * 420, cy - 90)]],
                 [ellipse(cx + sign * 300, cy - 170, 44, 32, sign * 0.4),
                  circle(cx + sign * 130, cy - 150, 24), circle(cx + sign * 230, cy - 40, 20)]),
            ):
                ink.shape(wing)
                # Veins run past the wing edge and are cut by it, so they always close.
                ink.clip(wing)
                bx, by = (cx + sign * 130, cy + 130) if wing is lower else (cx + sign * 210, cy - 120)
                ink.stroke(wing.scale(0.8, 0.8, bx, by), DETAIL)
                for v in veins:
                    ink.stroke(smooth(v, closed=False), DETAIL)
                ink.unclip()
                ink.stroke(wing)
                for sp in spots:
                    ink.shape(sp, DETAIL + 0.5)
            # Scalloped trim along the upper wing tip.
            for k in range(4):
                a = math.radians(-60 + k * 28)
                ink.shape(circle(cx + sign * (330 + 45 * math.cos(a)), cy - 150 + 60 * math.sin(a), 12), DETAIL)
        body = smooth([(cx, cy - 120), (cx + 22, cy - 60), (cx + 20, cy + 120), (cx, cy + 210),
                       (cx - 20, cy + 120), (cx - 22, cy - 60)])
        ink.shape(body)
        for k in range(4):
            y = cy - 20 + k * 50
            ink.stroke(Path().move(cx - 24, y).curve(cx - 8, y + 10, cx + 8, y + 10, cx + 24, y), DETAIL)
        ink.shape(circle(cx, cy - 140, 36))
        ink.fill(circle(cx - 13, cy - 146, 5.5))
        ink.fill(circle(cx + 13, cy - 146, 5.5))
        ink.stroke(arc(cx, cy - 140, 14, math.radians(30), math.radians(150)), DETAIL)
        for sign in (-1, 1):
            a = Path().move(cx + sign * 10, cy - 172)
            a.curve(cx + sign * 20, cy - 230, cx + sign * 60, cy - 260, cx + sign * 90, cy - 250)
            ink.stroke(a, DETAIL)
            ink.shape(circle(cx + sign * 92, cy - 250, 10), DETAIL)
    framed(ink, content)


# --- 4. Fish and sea ------------------------------------------------------

def fish(ink, x, y, s, facing=1, pattern="scales"):
    """Round friendly fish about 2.6 s long; facing 1 swims right."""
    def m(px, py):
        return (x + facing * px * s, y + py * s)
    tail = smooth([m(-0.8, 0), m(-1.35, -0.55), m(-1.45, -0.2), m(-1.3, 0), m(-1.45, 0.2), m(-1.35, 0.55)])
    ink.shape(tail)
    ink.shape(smooth([m(-0.4, -0.6), m(-0.1, -1.05), m(0.3, -0.95), m(0.35, -0.6)]))
    ink.shape(smooth([m(-0.3, 0.6), m(-0.15, 0.95), m(0.15, 0.9), m(0.2, 0.6)]))
    body = smooth([m(1.05, 0.0), m(0.7, -0.62), m(0.0, -0.78), m(-0.7, -0.5), m(-0.95, 0.0),
                   m(-0.7, 0.5), m(0.0, 0.78), m(0.7, 0.62)])
    ink.shape(body)
    ink.clip(body)
    if pattern == "scales":
        a0, a1 = (math.pi / 2, 1.5 * math.pi) if facing > 0 else (-math.pi / 2, math.pi / 2)
        for col in range(4):
            for row in range(-3, 4):
                cx, cy = m(0.22 - col * 0.28, row * 0.36 + (col % 2) * 0.18)
                ink.stroke(arc(cx, cy, s * 0.2, a0, a1), DETAIL)
    elif pattern == "stripes":
        for k in range(2):
            px = -0.45 + k * 0.42
            stem(ink, [m(px, -1.0), m(px + 0.06, 0), m(px, 1.0)], s * 0.3, DETAIL)
    ink.unclip()
    ink.stroke(body)
    ink.stroke(smooth([m(0.42, -0.55), m(0.3, 0), m(0.42, 0.55)], closed=False), DETAIL)
    ink.shape(circle(*m(0.64, -0.17), s * 0.17), DETAIL)
    ink.fill(circle(*m(0.67, -0.15), s * 0.085))
    ink.shape(petal(*m(0.0, 0.25), s * 0.42, s * 0.24, math.radians(160 if facing > 0 else 20)), DETAIL)
    mouth = Path().move(*m(0.74, 0.22))
    mouth.curve(*m(0.8, 0.3), *m(0.92, 0.28), *m(0.96, 0.18))
    ink.stroke(mouth, DETAIL)


def seaweed(ink, x, base, h, sway=1):
    pts = [(x + sway * 18 * math.sin(k * 1.2), base - h * k / 6) for k in range(7)]
    stem(ink, pts, 26)


def starfish(ink, x, y, r, rot=0.0):
    ink.shape(star(x, y, r, r * 0.48, 5, rot=rot - math.pi / 2, round_r=r * 0.22))
    ink.shape(circle(x, y, r * 0.18), DETAIL)


def shell(ink, x, y, s):
    p = Path().move(x - s, y)
    p.curve(x - s, y - s * 1.2, x + s, y - s * 1.2, x + s, y)
    p.curve(x + s * 0.4, y + s * 0.3, x - s * 0.4, y + s * 0.3, x - s, y)
    p.close()
    ink.shape(p)
    ink.clip(p)
    for k in (-2, -1, 0, 1, 2):
        ink.stroke(Path().move(x, y + s * 0.1).line(x + k * s * 0.45, y - s * 1.1), DETAIL)
    ink.unclip()
    ink.stroke(p)
    ink.shape(rrect(x - s * 0.3, y + s * 0.05, s * 0.6, s * 0.3, s * 0.12), DETAIL)


def fish_sea(ink):
    def content(ink):
        ink.stroke(wave(-20, W + 20, 70, 10, 130))
        sand = smooth([(-40, 620), (200, 600), (450, 625), (700, 596), (1080, 615), (1080, 800), (-40, 800)])
        kelp(ink, 95, 640, 330, 64, 1)
        kelp(ink, 165, 640, 230, 56, -1)
        coral(ink, 250, 640, 110)
        kelp(ink, 940, 640, 340, 64, -1)
        coral(ink, 845, 640, 90)
        ink.shape(sand)
        starfish(ink, 120, 668, 36, 0.2)
        shell(ink, 430, 662, 34)
        ink.shape(ellipse(330, 668, 40, 18), DETAIL + 0.5)
        ink.shape(ellipse(560, 676, 26, 13), DETAIL + 0.5)
        octopus(ink, 700, 560, 78)
        fish(ink, 500, 330, 100, 1, "scales")
        fish(ink, 245, 180, 58, -1, "stripes")
        fish(ink, 790, 170, 55, -1, "plain")
        fish(ink, 810, 370, 46, 1, "stripes")
        for bx, by, br in ((650, 270, 16), (672, 225, 11), (660, 188, 8), (330, 400, 12), (315, 360, 8),
                           (480, 140, 14), (455, 105, 9)):
            ink.shape(circle(bx, by, br), DETAIL)
    framed(ink, content)


# --- 5. Cat --------------------------------------------------------------

def cat_page(ink):
    def content(ink):
        # Window with curtains behind, rug in front.
        win = rrect(660, 80, 270, 240, 30)
        ink.shape(win)
        ink.stroke(Path().move(795, 80).line(795, 320), DETAIL + 1)
        ink.stroke(Path().move(660, 200).line(930, 200), DETAIL + 1)
        ink.shape(circle(730, 140, 30))
        cloud(ink, 870, 260, 80, DETAIL)
        ink.shape(petal(640, 60, 290, 90, math.radians(84), tip_round=0.1))
        ink.shape(petal(950, 60, 290, 90, math.radians(96), tip_round=0.1))
        ink.shape(rrect(610, 48, 370, 26, 13))
        floor = Path().move(-10, 560).line(W + 10, 560).line(W + 10, H + 10).line(-10, H + 10).close()
        ink.shape(floor)
        rug = ellipse(430, 625, 360, 62)
        ink.shape(rug)
        ink.shape(ellipse(430, 625, 300, 42), DETAIL)
        # Tail curling round the front.
        tail = stem
        tail_band = tail(ink, [(500, 600), (590, 590), (640, 530), (645, 460), (625, 410)], 38, draw=False)
        union(ink, [tail_band, circle(625, 410, 19)])
        cx = 400
        body = smooth([(cx, 300), (cx + 120, 360), (cx + 150, 500), (cx + 120, 610), (cx, 630),
                       (cx - 120, 610), (cx - 150, 500), (cx - 120, 360)])
        ink.shape(body)
        ink.shape(smooth([(cx, 390), (cx + 60, 440), (cx + 70, 540), (cx, 600), (cx - 70, 540), (cx - 60, 440)]),
                  DETAIL)
        for sign in (-1, 1):
            ink.shape(ellipse(cx + sign * 62, 615, 48, 26))
            for k in (-1, 1):
                ink.stroke(Path().move(cx + sign * 62 + k * 14, 598).line(cx + sign * 62 + k * 14, 612), DETAIL)
        # Head with ears.
        hx, hy = cx, 230
        for sign in (-1, 1):
            ear = rounded_poly([(hx + sign * 40, hy - 80), (hx + sign * 118, hy - 148), (hx + sign * 125, hy - 40)], 18)
            ink.shape(ear)
            ink.shape(rounded_poly([(hx + sign * 62, hy - 80), (hx + sign * 108, hy - 120), (hx + sign * 110, hy - 60)], 10), DETAIL)
        head = smooth([(hx, hy - 108), (hx + 100, hy - 92), (hx + 150, hy - 10), (hx + 120, hy + 80), (hx, hy + 112),
                       (hx - 120, hy + 80), (hx - 150, hy - 10), (hx - 100, hy - 92)])
        ink.shape(head)
        ink.clip(head)
        for k in (-1, 0, 1):
            ink.stroke(Path().move(hx + k * 26, hy - 120).line(hx + k * 18, hy - 70), DETAIL + 1.5)
        ink.unclip()
        ink.stroke(head)
        for sign in (-1, 1):
            ink.shape(ellipse(hx + sign * 55, hy - 5, 24, 30))
            ink.fill(ellipse(hx + sign * 55, hy - 2, 12, 20))
            ink.shape(circle(hx + sign * 50, hy - 14, 6), 2.5)
            ink.shape(ellipse(hx + sign * 92, hy + 45, 20, 12), DETAIL)
            for k in (-1, 0, 1):
                w = Path().move(hx + sign * 120, hy + 30 + k * 14).line(hx + sign * 190, hy + 20 + k * 26)
                ink.stroke(w, DETAIL)
        ink.shape(rounded_poly([(hx - 16, hy + 30), (hx + 16, hy + 30), (hx, hy + 48)], 6), DETAIL)
        mouth = Path().move(hx - 30, hy + 62)
        mouth.curve(hx - 18, hy + 75, hx - 2, hy + 70, hx, hy + 50)
        mouth.curve(hx + 2, hy + 70, hx + 18, hy + 75, hx + 30, hy + 62)
        ink.stroke(mouth, DETAIL)
        # Collar with a bell.
        ink.shape(smooth([(hx - 100, hy + 100), (hx, hy + 132), (hx + 100, hy + 100), (hx + 104, hy + 122),
                          (hx, hy + 156), (hx - 104, hy + 122)]), DETAIL + 0.5)
        ink.shape(circle(hx, hy + 165, 20), DETAIL + 0.5)
        ink.stroke(Path().move(hx - 18, hy + 162).line(hx + 18, hy + 162), DETAIL)
        # Ball of yarn with its loose thread.
        bx, by, br = 170, 545, 70
        ink.stroke(smooth([(bx + 40, by + 60), (bx + 110, by + 95), (bx + 150, by + 70), (bx + 190, by + 85)],
                          closed=False), DETAIL)
        ball = circle(bx, by, br)
        ink.shape(ball)
        ink.clip(ball)
        for k in range(3):
            ink.stroke(circle(bx - 150 + k * 10, by + 20, 140 + k * 40), DETAIL)
        for k in range(2):
            ink.stroke(circle(bx + 60, by - 150, 130 + k * 45), DETAIL)
        ink.unclip()
        ink.stroke(ball)
        # Potted plant on the right.
        px, py = 830, 560
        for a in (-70, -100, -45, -130, -20, -160):
            leaf(ink, px, py - 90, 110, 44, math.radians(a))
        pot = rounded_poly([(px - 70, py - 95), (px + 70, py - 95), (px + 50, py + 60), (px - 50, py + 60)], 12)
        ink.shape(pot)
        ink.shape(rrect(px - 82, py - 110, 164, 34, 12))
    framed(ink, content)


# --- 6. House and tree -----------------------------------------------------

def house_tree(ink):
    def content(ink):
        sun(ink, 110, 110, 42, rays=10)
        cloud(ink, 330, 95, 150)
        cloud(ink, 640, 80, 130)
        hill = smooth([(-40, 540), (300, 500), (650, 530), (1080, 490), (1080, 800), (-40, 800)])
        ink.shape(hill)
        # Tree on the right.
        ink.shape(smooth([(750, 585), (778, 540), (784, 420), (770, 360), (800, 372), (834, 340), (822, 420),
                          (826, 540), (860, 585)]))
        crown = [circle(740, 300, 80), circle(820, 240, 95), circle(900, 310, 75), circle(820, 340, 80)]
        union(ink, crown)
        for ax, ay in ((760, 280), (850, 210), (890, 320), (800, 340), (840, 280)):
            ink.shape(circle(ax, ay, 13), DETAIL)
        # House.
        hx, hy, hw, hh = 230, 330, 330, 240
        ink.shape(rrect(hx + 230, hy - 150, 50, 110, 8))
        ink.shape(rrect(hx + 222, hy - 165, 66, 24, 10))
        ink.shape(rrect(hx, hy, hw, hh, 10))
        ink.clip(rrect(hx, hy, hw, hh, 10))
        for k in range(1, 6):
            ink.stroke(Path().move(hx, hy + k * 40).line(hx + 40, hy + k * 40), DETAIL)
            ink.stroke(Path().move(hx + hw - 40, hy + k * 40 + 20).line(hx + hw, hy + k * 40 + 20), DETAIL)
        ink.unclip()
        roof = rounded_poly([(hx - 40, hy + 10), (hx + hw / 2, hy - 170), (hx + hw + 40, hy + 10)], 22)
        ink.shape(roof)
        ink.clip(roof)
        for k in range(1, 4):
            y = hy + 10 - k * 45
            ink.stroke(Path().move(hx - 60, y).line(hx + hw + 60, y), DETAIL)
        ink.unclip()
        ink.stroke(roof)
        ink.shape(circle(hx + hw / 2, hy - 60, 30))
        ink.stroke(Path().move(hx + hw / 2 - 30, hy - 60).line(hx + hw / 2 + 30, hy - 60), DETAIL)
        ink.stroke(Path().move(hx + hw / 2, hy - 90).line(hx + hw / 2, hy - 30), DETAIL)
        door = Path().move(hx + 140, hy + hh).line(hx + 140, hy + 130)
        arc(hx + 180, hy + 130, 40, math.pi, 2 * math.pi, door)
        door.line(hx + 220, hy + hh).close()
        ink.shape(door)
        ink.shape(circle(hx + 206, hy + 190, 7), DETAIL)
        for wx in (hx + 55, hx + 250):
            ink.shape(rrect(wx, hy + 50, 70, 70, 10))
            ink.stroke(Path().move(wx + 35, hy + 50).line(wx + 35, hy + 120), DETAIL)
            ink.stroke(Path().move(wx, hy + 85).line(wx + 70, hy + 85), DETAIL)
            ink.shape(rrect(wx - 8, hy + 120, 86, 22, 8), DETAIL)
            for k in range(3):
                ink.shape(circle(wx + 10 + k * 25, hy + 116, 11), DETAIL)
        # Garden path and fence.
        path = Path().move(hx + 145, hy + hh).line(hx + 215, hy + hh)
        path.curve(hx + 240, 640, hx + 300, 680, hx + 330, 720).line(hx + 10, 720)
        path.curve(hx + 60, 670, hx + 130, 630, hx + 145, hy + hh).close()
        ink.shape(path)
        for fx in list(range(40, 200, 40)) + list(range(640, 1000, 40)):
            ink.shape(rounded_poly([(fx, 640), (fx, 575), (fx + 12, 560), (fx + 24, 575), (fx + 24, 640)], 5), DETAIL + 0.5)
        ink.shape(rrect(20, 592, 190, 14, 6), DETAIL)
        ink.shape(rrect(628, 592, 380, 14, 6), DETAIL)
        for x in (90, 700, 880):
            round_flower(ink, x, 672, 30, n=5)
    framed(ink, content)


# --- 7. Rocket and planets --------------------------------------------------

def ringed_planet(ink, cx, cy, r, tilt=-0.35):
    """Planet with a ring that passes behind it and in front of it."""
    def band(front):
        a0, a1 = (0, math.pi) if front else (math.pi, 2 * math.pi)
        p = arc(cx, cy, r * 1.75, a0, a1, ry=r * 0.45)
        arc(cx, cy, r * 1.35, a1, a0, p, ry=r * 0.28)
        return p.close().rotate(tilt, cx, cy)
    ink.shape(band(False))
    body = circle(cx, cy, r)
    ink.shape(body)
    ink.clip(body)
    for k in (-1, 1):
        ink.stroke(ellipse(cx, cy + k * r * 0.55, r * 1.2, r * 0.22).rotate(tilt, cx, cy), DETAIL)
    ink.unclip()
    ink.stroke(body)
    ink.shape(band(True))


def rocket_planets(ink):
    def content(ink):
        for sx, sy, sr in ((90, 80, 26), (300, 70, 20), (410, 190, 24), (640, 90, 22), (940, 270, 26),
                           (70, 340, 18), (610, 640, 22), (960, 630, 26), (370, 640, 18), (700, 230, 16)):
            ink.shape(star(sx, sy, sr, sr * 0.5, 5, round_r=sr * 0.18), DETAIL)
        # Moon with craters.
        ink.shape(circle(860, 120, 70))
        for mx, my, mr in ((835, 95, 16), (885, 145, 12), (840, 160, 8), (890, 90, 9)):
            ink.shape(circle(mx, my, mr), DETAIL)
        ringed_planet(ink, 200, 500, 95)
        ink.shape(circle(820, 470, 58))
        ink.clip(circle(820, 470, 58))
        ink.stroke(wave(740, 900, 450, 8, 60), DETAIL)
        ink.stroke(wave(740, 900, 490, 8, 60, 1.5), DETAIL)
        ink.unclip()
        ink.stroke(circle(820, 470, 58))
        ink.shape(circle(120, 200, 28))
        # The rocket, tilted, with its flame.
        cx, cy, tilt = 520, 360, 0.38
        def R(p):
            return p.rotate(tilt, cx, cy).scale(1.12, 1.12, cx, cy)
        flame = smooth([(cx - 40, cy + 150), (cx - 48, cy + 220), (cx - 20, cy + 205), (cx, cy + 280),
                        (cx + 20, cy + 205), (cx + 48, cy + 220), (cx + 40, cy + 150)])
        ink.shape(R(flame))
        inner = smooth([(cx - 22, cy + 150), (cx - 20, cy + 195), (cx, cy + 230), (cx + 20, cy + 195),
                        (cx + 22, cy + 150)])
        ink.shape(R(inner), DETAIL)
        for sign in (-1, 1):
            fin = rounded_poly([(cx + sign * 55, cy + 20), (cx + sign * 120, cy + 110), (cx + sign * 115, cy + 175),
                                (cx + sign * 50, cy + 140)], 16)
            ink.shape(R(fin))
        ink.shape(R(rrect(cx - 48, cy + 120, 96, 42, 14)))
        body = Path().move(cx, cy - 230)
        body.curve(cx + 70, cy - 170, cx + 80, cy - 60, cx + 62, cy + 140)
        body.line(cx - 62, cy + 140)
        body.curve(cx - 80, cy - 60, cx - 70, cy - 170, cx, cy - 230)
        body.close()
        ink.shape(R(body))
        ink.clip(R(body))
        ink.stroke(R(Path().move(cx - 100, cy - 140).curve(cx - 40, cy - 120, cx + 40, cy - 120, cx + 100, cy - 140)))
        ink.stroke(R(Path().move(cx - 100, cy + 70).curve(cx - 40, cy + 85, cx + 40, cy + 85, cx + 100, cy + 70)))
        ink.unclip()
        ink.stroke(R(body))
        ink.shape(R(circle(cx, cy - 40, 40)))
        ink.shape(R(circle(cx, cy - 40, 26)), DETAIL)
        ink.shape(R(circle(cx, cy + 35, 12)), DETAIL)
    framed(ink, content)


def crescent(cx, cy, r, thickness):
    """Crescent moon opening to the upper right; thickness is the share of r left lit."""
    p = Path()
    inner_cx, inner_cy = cx + r * thickness * 0.75, cy - r * thickness * 0.55
    # Points where the two circles cross, found numerically along the outer circle.
    ri = r * 0.92
    pts = []
    for i in range(3600):
        a = 2 * math.pi * i / 3600
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        pts.append((abs(math.hypot(x - inner_cx, y - inner_cy) - ri), a))
    pts.sort()
    a1 = pts[0][1]
    a2 = next(a for d, a in pts[1:] if abs(math.atan2(math.sin(a - a1), math.cos(a - a1))) > 0.3)
    # Outer arc away from the inner disc, inner arc back.
    mid = math.atan2(cy - inner_cy, cx - inner_cx)
    def norm(a):
        while a < mid - math.pi:
            a += 2 * math.pi
        while a > mid + math.pi:
            a -= 2 * math.pi
        return a
    o1, o2 = sorted((norm(a1), norm(a2)))
    p = arc(cx, cy, r, o1, o2)
    x2, y2 = cx + r * math.cos(o2), cy + r * math.sin(o2)
    x1, y1 = cx + r * math.cos(o1), cy + r * math.sin(o1)
    b2 = math.atan2(y2 - inner_cy, x2 - inner_cx)
    b1 = math.atan2(y1 - inner_cy, x1 - inner_cx)
    while b1 > b2:
        b1 -= 2 * math.pi
    # The inner arc runs the short way, through the side facing the outer arc.
    d = b1 - b2
    while d > math.pi:
        d -= 2 * math.pi
    while d < -math.pi:
        d += 2 * math.pi
    arc(inner_cx, inner_cy, ri, b2, b2 + d, p)
    return p.close()


# --- 8. Owl ---------------------------------------------------------------

def owl_page(ink):
    def content(ink):
        moon = crescent(150, 130, 72, 0.62)
        ink.shape(moon)
        for sx, sy, sr in ((330, 80, 16), (480, 150, 12), (880, 90, 18), (760, 200, 12), (940, 330, 14),
                           (90, 330, 12)):
            ink.shape(star(sx, sy, sr, sr * 0.5, 5, round_r=sr * 0.2), DETAIL)
        # Branch across the page with leaves.
        branch = stem(ink, [(-20, 590), (250, 580), (520, 600), (800, 570), (1050, 585)], 40, draw=False)
        twig = stem(ink, [(780, 575), (860, 520), (930, 500)], 20, draw=False)
        union(ink, [branch, twig])
        for lx, ly, a in ((120, 585, -120), (300, 582, 110), (870, 515, -60), (930, 498, 20), (700, 575, 100),
                          (950, 585, 70)):
            leaf(ink, lx, ly, 90, 40, math.radians(a))
        cx, cy = 512, 360
        # Ear tufts, wings, body.
        for sign in (-1, 1):
            ink.shape(rounded_poly([(cx + sign * 60, cy - 160), (cx + sign * 150, cy - 250),
                                    (cx + sign * 160, cy - 120)], 18))
            wing = smooth([(cx + sign * 120, cy - 20), (cx + sign * 195, cy + 60), (cx + sign * 190, cy + 170),
                           (cx + sign * 140, cy + 230), (cx + sign * 110, cy + 120)])
            ink.shape(wing)
            ink.clip(wing)
            for k in range(3):
                ink.stroke(arc(cx + sign * 230, cy + 40 + k * 60, 80, math.radians(150 if sign > 0 else -30),
                               math.radians(210 if sign > 0 else 30)), DETAIL)
            ink.unclip()
            ink.stroke(wing)
        body = smooth([(cx, cy - 190), (cx + 150, cy - 150), (cx + 175, cy + 40), (cx + 130, cy + 200),
                       (cx, cy + 235), (cx - 130, cy + 200), (cx - 175, cy + 40), (cx - 150, cy - 150)])
        ink.shape(body)
        belly = smooth([(cx, cy - 20), (cx + 95, cy + 40), (cx + 95, cy + 150), (cx, cy + 215),
                        (cx - 95, cy + 150), (cx - 95, cy + 40)])
        ink.shape(belly)
        ink.clip(belly)
        for row in range(4):
            y = cy + 40 + row * 45
            for k in range(-3, 4):
                x = cx + k * 46 + (row % 2) * 23
                ink.stroke(arc(x, y, 23, 0, math.pi), DETAIL)
        ink.unclip()
        ink.stroke(belly)
        # Eyes and beak.
        for sign in (-1, 1):
            ex, ey = cx + sign * 68, cy - 95
            ink.shape(circle(ex, ey, 66))
            ink.shape(circle(ex, ey, 44), DETAIL)
            ink.fill(circle(ex + sign * 4, ey + 4, 22))
            ink.erase(circle(ex + sign * 4 - 8, ey - 4, 7))
        ink.shape(rounded_poly([(cx - 26, cy - 45), (cx + 26, cy - 45), (cx, cy + 5)], 10))
        # Feet gripping the branch.
        for sign in (-1, 1):
            for k in (-1, 0, 1):
                ink.shape(ellipse(cx + sign * 60 + k * 20, cy + 240, 11, 20), DETAIL)
    framed(ink, content)


# --- 9. Geometric pattern --------------------------------------------------

def geometric(ink):
    def content(ink):
        cols, rows = 6, 4
        x0, y0, x1, y1 = 16, 16, W - 16, H - 16
        tw, th = (x1 - x0) / cols, (y1 - y0) / rows
        for i in range(1, cols):
            ink.stroke(Path().move(x0 + i * tw, y0 - 10).line(x0 + i * tw, y1 + 10))
        for j in range(1, rows):
            ink.stroke(Path().move(x0 - 10, y0 + j * th).line(x1 + 10, y0 + j * th))
        for i in range(cols):
            for j in range(rows):
                cx, cy = x0 + (i + 0.5) * tw, y0 + (j + 0.5) * th
                r = min(tw, th) * 0.38
                if (i + j) % 2 == 0:
                    ink.shape(circle(cx, cy, r))
                    for k in range(4):
                        ink.shape(petal(cx, cy, r * 0.78, r * 0.55, math.pi / 4 + k * math.pi / 2, base=r * 0.1,
                                        tip_round=0.5), DETAIL + 0.5)
                    ink.shape(circle(cx, cy, r * 0.2), DETAIL + 0.5)
                else:
                    ink.shape(rounded_poly([(cx, cy - r * 1.1), (cx + r * 1.1, cy), (cx, cy + r * 1.1),
                                            (cx - r * 1.1, cy)], 12))
                    ink.shape(heart(cx, cy + r * 0.05, r * 0.42), DETAIL + 0.5)
        # Round studs where the grid lines cross.
        for i in range(1, cols):
            for j in range(1, rows):
                ink.shape(circle(x0 + i * tw, y0 + j * th, 18), DETAIL + 0.5)
    framed(ink, content)


# --- 10. Landscape ----------------------------------------------------------

def pine(ink, x, base, h):
    ink.shape(rrect(x - 9, base - h * 0.2, 18, h * 0.22, 4))
    for k in range(3):
        w = h * (0.42 - k * 0.1)
        top = base - h * (0.45 + k * 0.22)
        bot = base - h * (0.12 + k * 0.24)
        ink.shape(rounded_poly([(x - w, bot), (x, top - h * 0.12), (x + w, bot)], 10))


def landscape(ink):
    def content(ink):
        sun(ink, 760, 150, 52, rays=12)
        cloud(ink, 220, 110, 170)
        cloud(ink, 560, 70, 120)
        for bx, by in ((420, 170), (470, 200), (900, 260)):
            b = Path().move(bx - 24, by - 6).curve(bx - 14, by - 16, bx - 5, by - 12, bx, by)
            b.curve(bx + 5, by - 12, bx + 14, by - 16, bx + 24, by - 6)
            ink.stroke(b, DETAIL)
        # Mountains with snow caps.
        for (mx, top, half, cap) in ((300, 190, 300, 0.3), (640, 240, 260, 0.28), (130, 280, 200, 0.0)):
            mount = rounded_poly([(mx - half, 520), (mx, top), (mx + half, 520)], 26)
            ink.shape(mount)
            if cap:
                ink.clip(mount)
                snow = Path().move(mx - half, top + (520 - top) * cap)
                for k in range(6):
                    x = mx - half * cap + k * half * cap * 2 / 5
                    y = top + (520 - top) * cap + (14 if k % 2 else -4)
                    snow.line(x, y)
                snow.line(mx + half, top + (520 - top) * cap).line(mx + half, top - 40).line(mx - half, top - 40).close()
                ink.stroke(snow, DETAIL + 0.5)
                ink.unclip()
                ink.stroke(mount)
        hill = smooth([(-40, 500), (260, 470), (560, 520), (820, 460), (1080, 500), (1080, 800), (-40, 800)])
        ink.shape(hill)
        lake = smooth([(300, 590), (480, 555), (700, 565), (760, 610), (600, 660), (360, 650)])
        ink.shape(lake)
        for k, (lx, ly, lw_) in enumerate(((420, 590, 80), (560, 620, 110), (650, 585, 60))):
            ink.stroke(Path().move(lx - lw_ / 2, ly).line(lx + lw_ / 2, ly), DETAIL)
        for x, h in ((840, 190), (920, 150), (760, 130), (110, 170), (190, 130)):
            pine(ink, x, 560 + (x % 3) * 8, h)
        for x in (60, 300, 470, 690, 980):
            tuft(ink, x, 690, 34)
    framed(ink, content)


# --- 11. Teddy bear ---------------------------------------------------------

def teddy(ink):
    def content(ink):
        # Balloons tied behind the bear.
        for bx, by, r in ((190, 170, 68), (830, 150, 72), (900, 300, 56)):
            ink.stroke(smooth([(bx, by + r + 10), (bx + 20, by + r + 120), (bx - 10, by + r + 240)], closed=False), DETAIL)
            ink.shape(ellipse(bx, by, r * 0.85, r))
            ink.shape(rounded_poly([(bx - 10, by + r + 14), (bx, by + r - 2), (bx + 10, by + r + 14)], 4), DETAIL)
            ink.stroke(arc(bx - r * 0.35, by - r * 0.3, r * 0.35, math.radians(190), math.radians(250)), DETAIL)
        floor = Path().move(-10, 610).line(W + 10, 610).line(W + 10, H + 10).line(-10, H + 10).close()
        ink.shape(floor)
        cx = 512
        # Legs and feet.
        for sign in (-1, 1):
            ink.shape(ellipse(cx + sign * 110, 560, 90, 70, sign * 0.3))
            ink.shape(ellipse(cx + sign * 170, 585, 50, 62, sign * 0.2))
            ink.shape(ellipse(cx + sign * 170, 595, 28, 34, sign * 0.2), DETAIL)
            for k in (-1, 0, 1):
                ink.shape(circle(cx + sign * 170 + k * 18, 545 + abs(k) * 6, 9), DETAIL)
        body = smooth([(cx, 300), (cx + 130, 340), (cx + 160, 460), (cx + 110, 590), (cx, 610),
                       (cx - 110, 590), (cx - 160, 460), (cx - 130, 340)])
        ink.shape(body)
        ink.shape(ellipse(cx, 480, 80, 95), DETAIL + 0.5)
        ink.shape(heart(cx, 470, 30), DETAIL + 0.5)
        # Arms.
        for sign in (-1, 1):
            arm = ellipse(cx + sign * 150, 420, 50, 90, sign * -0.5)
            ink.shape(arm)
            ink.shape(ellipse(cx + sign * 175, 465, 24, 30, sign * -0.5), DETAIL)
        # Head with ears.
        hx, hy = cx, 215
        for sign in (-1, 1):
            ink.shape(circle(hx + sign * 115, hy - 95, 52))
            ink.shape(circle(hx + sign * 115, hy - 95, 30), DETAIL + 0.5)
        ink.shape(ellipse(hx, hy, 150, 125))
        ink.shape(ellipse(hx, hy + 45, 68, 52))
        ink.shape(ellipse(hx, hy + 22, 26, 18))
        ink.stroke(Path().move(hx, hy + 40).line(hx, hy + 62), DETAIL)
        ink.stroke(arc(hx - 18, hy + 62, 18, 0, math.pi * 0.9), DETAIL)
        ink.stroke(arc(hx + 18, hy + 62, 18, math.pi * 0.1, math.pi), DETAIL)
        for sign in (-1, 1):
            ink.fill(ellipse(hx + sign * 60, hy - 20, 14, 18))
            ink.erase(circle(hx + sign * 60 - 4, hy - 26, 4.5))
            ink.shape(ellipse(hx + sign * 105, hy + 40, 22, 13), DETAIL)
        # Bow tie.
        for sign in (-1, 1):
            ink.shape(rounded_poly([(hx, hy + 130), (hx + sign * 70, hy + 100), (hx + sign * 70, hy + 165)], 14))
        ink.shape(circle(hx, hy + 132, 20))
        # Toy blocks on the floor.
        for bx, by, s, motif in ((120, 560, 110, "star"), (820, 580, 90, "heart")):
            ink.shape(rrect(bx - s / 2, by - s / 2, s, s, 14))
            ink.shape(rrect(bx - s / 2 + 12, by - s / 2 + 12, s - 24, s - 24, 10), DETAIL)
            if motif == "star":
                ink.shape(star(bx, by, s * 0.26, s * 0.12, 5, round_r=3), DETAIL)
            else:
                ink.shape(heart(bx, by, s * 0.2), DETAIL)
        ink.shape(rrect(140, 430, 90, 90, 14))
        ink.shape(circle(185, 475, 24), DETAIL)
    framed(ink, content)


# --- 12. Train ----------------------------------------------------------------

def wheel(ink, x, y, r):
    ink.shape(circle(x, y, r))
    ink.shape(circle(x, y, r * 0.62), DETAIL)
    ink.clip(circle(x, y, r * 0.62))
    for k in range(3):
        a = k * math.pi / 3
        ink.stroke(Path().move(x - r * math.cos(a), y - r * math.sin(a)).line(x + r * math.cos(a), y + r * math.sin(a)), DETAIL)
    ink.unclip()
    ink.stroke(circle(x, y, r * 0.62), DETAIL)
    ink.shape(circle(x, y, r * 0.2), DETAIL)


def train(ink):
    def content(ink):
        sun(ink, 110, 110, 40, rays=10)
        hill = smooth([(-40, 470), (240, 400), (520, 450), (800, 390), (1080, 440), (1080, 800), (-40, 800)])
        ink.shape(hill)
        for x, h in ((80, 120), (160, 90), (950, 110)):
            ink.shape(rrect(x - 8, 470 - h * 0.3 - 10, 16, h * 0.3 + 20, 4))
            ink.shape(ellipse(x, 470 - h * 0.6, h * 0.32, h * 0.45))
        # Track.
        ink.shape(rrect(-20, 600, W + 40, 22, 8))
        for x in range(30, W, 70):
            ink.shape(rrect(x - 18, 622, 36, 26, 6), DETAIL)
        # Smoke puffs rising from the chimney.
        for k, (sx, sy, sr) in enumerate(((855, 225, 30), (800, 160, 40), (700, 100, 48))):
            union(ink, [circle(sx, sy, sr), circle(sx + sr * 0.8, sy + sr * 0.2, sr * 0.7),
                        circle(sx - sr * 0.7, sy + sr * 0.25, sr * 0.65)])
        # Engine.
        ex = 700
        ink.shape(rounded_poly([(ex + 115, 370), (ex + 105, 268), (ex + 175, 268), (ex + 165, 370)], 8))
        ink.shape(rrect(ex + 98, 252, 84, 28, 12))
        ink.shape(rrect(ex - 60, 350, 250, 180, 24))
        ink.shape(rrect(ex - 100, 250, 150, 280, 20))
        ink.shape(rrect(ex - 120, 232, 190, 36, 14))
        ink.shape(rrect(ex - 70, 300, 90, 80, 14), DETAIL + 0.5)
        for bx in (ex + 70, ex + 140):
            ink.shape(rrect(bx, 342, 20, 196, 9), DETAIL + 0.5)
        ink.shape(circle(ex + 196, 410, 24))
        ink.shape(circle(ex + 196, 410, 12), DETAIL)
        ink.shape(rounded_poly([(ex + 168, 528), (ex + 200, 528), (ex + 238, 598), (ex + 168, 598)], 8))
        wheel(ink, ex - 30, 560, 52)
        wheel(ink, ex + 120, 570, 40)
        # Wagons.
        for wx, cargo in ((380, "balls"), (90, "blocks")):
            ink.shape(rrect(wx + 230, 500, 40, 20, 8))
            if cargo == "balls":
                ink.shape(circle(wx + 70, 380, 50))
                ink.clip(circle(wx + 70, 380, 50))
                ink.stroke(ellipse(wx + 70, 380, 60, 22, 0.4), DETAIL)
                ink.unclip()
                ink.stroke(circle(wx + 70, 380, 50))
                ink.shape(star(wx + 170, 385, 50, 24, 5, round_r=8))
            else:
                ink.shape(rrect(wx + 30, 340, 90, 90, 12))
                ink.shape(heart(wx + 75, 385, 24), DETAIL)
                ink.shape(rrect(wx + 130, 370, 80, 60, 12))
                ink.shape(circle(wx + 170, 400, 16), DETAIL)
            ink.shape(rrect(wx, 420, 240, 110, 18))
            ink.shape(rrect(wx + 20, 440, 200, 60, 12), DETAIL + 0.5)
            wheel(ink, wx + 60, 565, 38)
            wheel(ink, wx + 180, 565, 38)
    framed(ink, content)


# --- 13. Snowman -----------------------------------------------------------------

def snowflake(ink, x, y, r):
    for k in range(6):
        a = k * math.pi / 3
        ex, ey = x + r * math.cos(a), y + r * math.sin(a)
        ink.stroke(Path().move(x, y).line(ex, ey), DETAIL)
        mx, my = x + r * 0.55 * math.cos(a), y + r * 0.55 * math.sin(a)
        for s in (-1, 1):
            b = a + s * 0.7
            ink.stroke(Path().move(mx, my).line(mx + r * 0.3 * math.cos(b), my + r * 0.3 * math.sin(b)), DETAIL)


def snowman(ink):
    def content(ink):
        for x, y, r in ((110, 110, 34), (330, 70, 24), (900, 90, 30), (700, 200, 22), (940, 330, 26),
                        (80, 330, 22), (650, 80, 20)):
            snowflake(ink, x, y, r)
        hill = smooth([(-40, 560), (280, 520), (620, 560), (1080, 515), (1080, 800), (-40, 800)])
        ink.shape(hill)
        pine(ink, 130, 600, 220)
        pine(ink, 860, 585, 240)
        pine(ink, 940, 610, 150)
        cx = 480
        # Snowman: three balls, hat, scarf, arms, buttons and a carrot nose.
        for sign in (-1, 1):
            arm = Path().move(cx + sign * 80, 370).line(cx + sign * 190, 300)
            ink.stroke(arm, LINE + 1)
            ink.stroke(Path().move(cx + sign * 165, 315).line(cx + sign * 190, 340), LINE)
            ink.stroke(Path().move(cx + sign * 160, 318).line(cx + sign * 170, 282), LINE)
        ink.shape(ellipse(cx, 555, 150, 115))
        ink.shape(ellipse(cx, 380, 110, 90))
        for k in range(3):
            ink.shape(circle(cx, 340 + k * 45, 11))
        ink.shape(circle(cx, 220, 85))
        ink.shape(rrect(cx - 95, 280, 190, 36, 18))
        ink.shape(rounded_poly([(cx + 30, 300), (cx + 70, 300), (cx + 85, 400), (cx + 35, 395)], 10))
        ink.shape(rrect(cx - 110, 140, 220, 24, 10))
        ink.shape(rrect(cx - 70, 40, 140, 110, 14))
        ink.shape(rrect(cx - 70, 110, 140, 22, 6), DETAIL)
        for sign in (-1, 1):
            ink.fill(circle(cx + sign * 30, 200, 9))
            ink.shape(ellipse(cx + sign * 52, 235, 15, 9), DETAIL)
        ink.shape(rounded_poly([(cx - 4, 212), (cx + 60, 228), (cx - 4, 240)], 5))
        ink.stroke(arc(cx, 236, 30, math.radians(40), math.radians(140)), DETAIL)
        # Presents in the snow.
        for bx, by, s in ((180, 640, 90), (760, 640, 80)):
            ink.shape(rrect(bx - s / 2, by - s * 0.6, s, s * 0.7, 10))
            ink.shape(rrect(bx - s / 2 - 8, by - s * 0.78, s + 16, s * 0.22, 8))
            ink.shape(rrect(bx - 9, by - s * 0.78, 18, s * 0.92, 4), DETAIL)
            for sign in (-1, 1):
                ink.shape(ellipse(bx + sign * 20, by - s * 0.86, 20, 12, sign * 0.4), DETAIL)
    framed(ink, content)


PAGES = [
    ("bucket_garden", "Flower garden", flower_garden),
    ("bucket_butterfly", "Butterfly", butterfly_page),
    ("bucket_sea", "Fish and sea", fish_sea),
    ("bucket_cat", "Cat", cat_page),
    ("bucket_house", "House and tree", house_tree),
    ("bucket_rocket", "Rocket and planets", rocket_planets),
    ("bucket_owl", "Owl", owl_page),
    ("bucket_geometric", "Geometric pattern", geometric),
    ("bucket_landscape", "Landscape", landscape),
    ("bucket_teddy", "Teddy bear", teddy),
    ("bucket_train", "Train", train),
    ("bucket_snowman", "Snowman", snowman),
    ("bucket_mandala", "Mandala", mandala),
]
