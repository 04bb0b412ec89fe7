"""The brush pages: 2048 x 1448 outlines (the whole area the brush canvas pans
over), drawn in a 1024 x 724 design space and rendered at twice that size.

Brush pages are painted freely rather than filled, so their regions matter
less, but they are closed all the same so any page could serve as a bucket
page too. The last page is the blank canvas.
"""

import math

from assetlib.canvas import DETAIL
from assetlib.geom import Path, arc, circle, ellipse, petal, poly, rounded_poly, rrect, smooth, star, wave
from assetlib.lineart import capsule, cloud, leaf, round_flower, stem, sun, tuft, union
from pages_bucket import framed

W, H = 2048, 1448
DESIGN_W, DESIGN_H = 1024, 724
LINE_SCALE = 0.8


# --- hot-air balloons ------------------------------------------------------------

def balloon(ink, cx, cy, r, gores=5, band=True):
    """Hot-air balloon: envelope centred at (cx, cy), basket below it."""
    basket_top = cy + r * 1.75
    for sign in (-1, 1):
        ink.stroke(Path().move(cx + sign * r * 0.42, cy + r * 1.28).line(cx + sign * r * 0.26, basket_top), DETAIL)
    ink.shape(rrect(cx - r * 0.3, basket_top, r * 0.6, r * 0.42, r * 0.08))
    ink.stroke(Path().move(cx - r * 0.3, basket_top + r * 0.16).line(cx + r * 0.3, basket_top + r * 0.16), DETAIL)
    env = Path().move(cx, cy - r)
    env.curve(cx + r * 0.6, cy - r, cx + r * 1.05, cy - r * 0.55, cx + r * 1.02, cy)
    env.curve(cx + r, cy + r * 0.55, cx + r * 0.55, cy + r * 1.0, cx + r * 0.36, cy + r * 1.3)
    env.line(cx - r * 0.36, cy + r * 1.3)
    env.curve(cx - r * 0.55, cy + r * 1.0, cx - r, cy + r * 0.55, cx - r * 1.02, cy)
    env.curve(cx - r * 1.05, cy - r * 0.55, cx - r * 0.6, cy - r, cx, cy - r)
    env.close()
    ink.shape(env)
    ink.clip(env)
    for k in range(1, gores):
        t = k / gores * 2 - 1
        g = Path().move(cx, cy - r * 1.05)
        g.curve(cx + t * r * 1.3, cy - r * 0.6, cx + t * r * 1.25, cy + r * 0.6, cx + t * r * 0.36, cy + r * 1.35)
        ink.stroke(g, DETAIL)
    if band:
        ink.stroke(arc(cx, cy - r * 1.6, r * 2.1, math.radians(62), math.radians(118)), DETAIL)
    ink.unclip()
    ink.stroke(env)
    ink.shape(rrect(cx - r * 0.4, cy + r * 1.22, r * 0.8, r * 0.14, r * 0.06), DETAIL)


def balloons(ink):
    def content(ink):
        sun(ink, 110, 110, 42, rays=10)
        cloud(ink, 820, 90, 150)
        cloud(ink, 520, 300, 120)
        cloud(ink, 160, 380, 130)
        hills = smooth([(-40, 600), (200, 540), (430, 600), (700, 530), (1080, 590), (1080, 800), (-40, 800)])
        ink.shape(hills)
        back = smooth([(-40, 640), (300, 610), (640, 660), (1080, 620), (1080, 800), (-40, 800)])
        ink.shape(back)
        for x, h in ((120, 30), (380, 34), (610, 28), (880, 32)):
            tuft(ink, x, 680, h)
        balloon(ink, 330, 190, 95)
        balloon(ink, 690, 250, 120, gores=6)
        balloon(ink, 900, 420, 60, gores=4, band=False)
        for bx, by in ((470, 90), (510, 120), (590, 70)):
            b = Path().move(bx - 16, by - 4).curve(bx - 9, by - 11, bx - 3, by - 8, bx, by)
            b.curve(bx + 3, by - 8, bx + 9, by - 11, bx + 16, by - 4)
            ink.stroke(b, DETAIL)
    framed(ink, content)


# --- dinosaur --------------------------------------------------------------------

def dinosaur(ink):
    def content(ink):
        # Volcano with a puff of smoke, palm tree, eggs.
        volcano = rounded_poly([(660, 560), (780, 250), (840, 250), (980, 560)], 24)
        ink.shape(volcano)
        ink.clip(volcano)
        ink.stroke(smooth([(760, 300), (790, 340), (815, 310), (850, 345), (870, 300)], closed=False), DETAIL)
        ink.unclip()
        ink.stroke(volcano)
        cloud(ink, 835, 185, 110)
        cloud(ink, 880, 100, 90)
        sun(ink, 120, 110, 40, rays=9)
        ground = smooth([(-40, 560), (300, 540), (700, 570), (1080, 545), (1080, 800), (-40, 800)])
        ink.shape(ground)
        # Palm tree.
        stem(ink, [(140, 600), (130, 470), (150, 360), (180, 290)], 30)
        for a in (-150, -110, -60, -20, 20):
            leaf(ink, 180, 290, 130, 46, math.radians(a))
        ink.shape(circle(172, 300, 14))
        ink.shape(circle(194, 306, 14))
        # The dinosaur: tail, far legs, body, near legs, neck and head.
        tail = smooth([(560, 430), (700, 460), (820, 520), (900, 560), (830, 555), (700, 520), (580, 500)])
        ink.shape(tail)
        for x in (600, 440):
            ink.shape(rrect(x, 470, 62, 140, 30))
        neck = stem(ink, [(380, 400), (330, 330), (300, 250), (290, 200)], 70, draw=False)
        head = ellipse(260, 180, 80, 55, -0.15)
        union(ink, [neck, head])
        ink.shape(ellipse(238, 165, 20, 24))
        ink.fill(circle(234, 170, 10))
        ink.erase(circle(230, 164, 4))
        ink.stroke(arc(220, 200, 40, math.radians(40), math.radians(120)), DETAIL)
        ink.shape(ellipse(200, 175, 6, 5), DETAIL)
        ink.shape(ellipse(300, 205, 16, 10), DETAIL)
        body = ellipse(500, 430, 170, 105)
        # Back plates stand behind the body.
        for k in range(6):
            a = math.radians(200 + k * 22)
            px, py = 500 + 160 * math.cos(a), 430 + 98 * math.sin(a)
            ink.shape(rounded_poly([(px - 22, py + 8), (px, py - 40), (px + 22, py + 8)], 8)
                      .rotate(a + math.pi / 2, px, py))
        ink.shape(body)
        ink.clip(body)
        for sx, sy, sr in ((450, 380, 26), (540, 370, 20), (600, 430, 24), (500, 440, 16), (400, 440, 18)):
            ink.stroke(circle(sx, sy, sr), DETAIL)
        ink.unclip()
        ink.stroke(body)
        ink.shape(ellipse(480, 480, 120, 45), DETAIL)
        for x in (380, 560):
            ink.shape(rrect(x, 490, 66, 135, 30))
            for k in range(3):
                ink.shape(circle(x + 14 + k * 19, 616, 8), DETAIL)
        # Eggs in a nest.
        ink.shape(ellipse(130, 640, 110, 30))
        for ex, ey in ((95, 610), (150, 600), (195, 618)):
            egg = ellipse(ex, ey, 28, 36)
            ink.shape(egg)
            ink.clip(egg)
            ink.stroke(poly([(ex - 40, ey), (ex - 18, ey - 10), (ex, ey + 4), (ex + 18, ey - 10), (ex + 40, ey)],
                            closed=False), DETAIL)
            ink.unclip()
            ink.stroke(egg)
        ink.shape(ellipse(130, 650, 112, 22))
    framed(ink, content)


# --- castle ---------------------------------------------------------------------

def crenellated(x, y, w, h, teeth):
    """A wall block whose top edge is cut into `teeth` merlons."""
    step = w / (2 * teeth - 1)
    pts = [(x, y + h)]
    for i in range(2 * teeth - 1):
        top = y if i % 2 == 0 else y + step * 0.8
        pts += [(x + i * step, top), (x + (i + 1) * step, top)]
    pts.append((x + w, y + h))
    return rounded_poly(pts, 4)


def castle(ink):
    def content(ink):
        cloud(ink, 170, 110, 160)
        cloud(ink, 860, 150, 140)
        hill = smooth([(-40, 560), (300, 520), (700, 540), (1080, 520), (1080, 800), (-40, 800)])
        ink.shape(hill)
        cx = 512
        # Towers at the sides with cone roofs and flags.
        for sign in (-1, 1):
            tx = cx + sign * 230
            ink.stroke(Path().move(tx, 140).line(tx, 80), DETAIL)
            ink.shape(rounded_poly([(tx, 80), (tx + sign * 60, 95), (tx, 112)], 6))
            ink.shape(rrect(tx - 70, 250, 140, 340, 10))
            ink.shape(rounded_poly([(tx - 90, 262), (tx, 130), (tx + 90, 262)], 14))
            ink.clip(rounded_poly([(tx - 90, 262), (tx, 130), (tx + 90, 262)], 14))
            for k in range(1, 3):
                ink.stroke(Path().move(tx - 100, 262 - k * 44).line(tx + 100, 262 - k * 44), DETAIL)
            ink.unclip()
            ink.stroke(rounded_poly([(tx - 90, 262), (tx, 130), (tx + 90, 262)], 14))
            win = Path().move(tx - 22, 380).line(tx - 22, 340)
            arc(tx, 340, 22, math.pi, 2 * math.pi, win)
            win.line(tx + 22, 380).close()
            ink.shape(win)
            ink.stroke(Path().move(tx, 318).line(tx, 380), DETAIL)
        # Keep in the middle.
        ink.shape(crenellated(cx - 160, 300, 320, 290, 6))
        ink.shape(crenellated(cx - 70, 170, 140, 150, 3))
        ink.shape(circle(cx, 240, 28))
        ink.shape(star(cx, 240, 18, 8, 5, round_r=2), DETAIL)
        gate = Path().move(cx - 70, 590).line(cx - 70, 470)
        arc(cx, 470, 70, math.pi, 2 * math.pi, gate)
        gate.line(cx + 70, 590).close()
        ink.shape(gate)
        ink.clip(gate)
        for k in range(-2, 3):
            ink.stroke(Path().move(cx + k * 28, 380).line(cx + k * 28, 600), DETAIL)
        ink.unclip()
        ink.stroke(gate)
        for wx in (cx - 115, cx + 85):
            ink.shape(rrect(wx, 380, 30, 50, 14))
        # Path to the gate and flowers on the hill.
        road = Path().move(cx - 70, 590).line(cx + 70, 590)
        road.curve(cx + 110, 640, cx + 170, 680, cx + 200, 720).line(cx - 200, 720)
        road.curve(cx - 170, 680, cx - 110, 640, cx - 70, 590).close()
        ink.shape(road)
        for x, y in ((120, 620), (210, 660), (820, 630), (910, 670)):
            round_flower(ink, x, y, 26, n=5)
    framed(ink, content)


# --- sweets ------------------------------------------------------------------------

def sweets(ink):
    def content(ink):
        table = Path().move(-10, 600).line(W + 10, 600).line(W + 10, 800).line(-10, 800).close()
        ink.shape(table)
        # Ice cream cone on the left.
        cone = rounded_poly([(120, 360), (260, 360), (190, 620)], 14)
        ink.shape(cone)
        ink.clip(cone)
        for k in range(-4, 6):
            ink.stroke(Path().move(60 + k * 40, 330).line(260 + k * 40, 650), DETAIL)
            ink.stroke(Path().move(320 + k * 40 - 200, 330).line(120 + k * 40 - 200, 650), DETAIL)
        ink.unclip()
        ink.stroke(cone)
        union(ink, [circle(150, 330, 56), circle(230, 330, 56), circle(190, 280, 60)])
        union(ink, [circle(190, 200, 50), ellipse(190, 170, 30, 38)])
        ink.shape(circle(215, 135, 20))
        # Cupcake in the middle.
        cx = 512
        wrapper = rounded_poly([(cx - 150, 420), (cx + 150, 420), (cx + 115, 600), (cx - 115, 600)], 16)
        ink.shape(wrapper)
        ink.clip(wrapper)
        for k in range(-5, 6):
            ink.stroke(Path().move(cx + k * 28, 400).line(cx + k * 22, 620), DETAIL)
        ink.unclip()
        ink.stroke(wrapper)
        frost = [ellipse(cx, 400, 175, 50), ellipse(cx, 340, 140, 50), ellipse(cx, 285, 100, 45),
                 ellipse(cx, 240, 55, 40)]
        for f in frost:
            ink.shape(f)
        for sx, sy, a in ((cx - 90, 395, 0.4), (cx + 60, 400, -0.5), (cx - 30, 340, 1.0), (cx + 80, 335, 0.2),
                          (cx - 40, 280, -0.3), (cx + 40, 290, 0.8)):
            ink.shape(capsule(sx - 12 * math.cos(a), sy - 12 * math.sin(a), sx + 12 * math.cos(a),
                              sy + 12 * math.sin(a), 6), DETAIL)
        ink.stroke(smooth([(cx, 200), (cx + 10, 150), (cx + 40, 120)], closed=False), DETAIL)
        ink.shape(circle(cx, 190, 30))
        ink.stroke(arc(cx - 8, 182, 12, math.radians(200), math.radians(260)), DETAIL)
        # Lollipop and donut on the right.
        ink.shape(rrect(800, 300, 20, 300, 10))
        lolly = circle(810, 230, 100)
        ink.shape(lolly)
        pts = []
        for i in range(80):
            t = i / 79
            a = t * 5 * math.pi
            rr = 92 * t
            pts.append((810 + rr * math.cos(a), 230 + rr * math.sin(a)))
        ink.clip(lolly)
        ink.stroke(smooth(pts, closed=False), DETAIL + 1)
        ink.unclip()
        ink.stroke(lolly)
        ink.shape(rounded_poly([(775, 330), (845, 330), (830, 360), (790, 360)], 10))
        donut = ellipse(880, 560, 110, 55)
        ink.shape(donut)
        icing = smooth([(780, 550), (830, 520), (880, 515), (940, 520), (985, 550), (950, 575), (900, 568),
                        (860, 585), (810, 575)])
        ink.shape(icing)
        ink.shape(ellipse(880, 548, 34, 14))
        for sx, sy, a in ((830, 545, 0.3), (920, 535, -0.4), (955, 555, 0.9), (860, 565, -0.8)):
            ink.shape(capsule(sx - 9 * math.cos(a), sy - 9 * math.sin(a), sx + 9 * math.cos(a),
                              sy + 9 * math.sin(a), 4.5), DETAIL)
        # Wrapped candies on the table.
        for x, y in ((350, 660), (650, 670)):
            for sign in (-1, 1):
                ink.shape(rounded_poly([(x + sign * 28, y), (x + sign * 70, y - 24), (x + sign * 70, y + 24)], 8))
            ink.shape(ellipse(x, y, 40, 26))
            ink.clip(ellipse(x, y, 40, 26))
            for k in (-1, 1):
                ink.stroke(Path().move(x + k * 14 - 20, y - 30).line(x + k * 14 + 20, y + 30), DETAIL)
            ink.unclip()
            ink.stroke(ellipse(x, y, 40, 26))
    framed(ink, content)


# --- whale and boat ----------------------------------------------------------------

def whale(ink):
    def content(ink):
        sun(ink, 880, 110, 44, rays=10)
        cloud(ink, 200, 100, 160)
        cloud(ink, 560, 80, 120)
        for bx, by in ((420, 180), (460, 205), (700, 160)):
            b = Path().move(bx - 18, by - 5).curve(bx - 10, by - 13, bx - 3, by - 9, bx, by)
            b.curve(bx + 3, by - 9, bx + 10, by - 13, bx + 18, by - 5)
            ink.stroke(b, DETAIL)
        # Island with a palm, far left.
        island = smooth([(40, 360), (110, 330), (200, 335), (260, 362)])
        ink.shape(island)
        stem(ink, [(150, 345), (145, 290), (160, 240)], 18)
        for a in (-160, -120, -60, -20):
            leaf(ink, 160, 240, 80, 30, math.radians(a))
        sea = smooth([(-40, 360), (200, 350), (500, 365), (800, 350), (1080, 360), (1080, 800), (-40, 800)])
        ink.shape(sea)
        # Sailing boat on the right.
        bx, by = 800, 360
        ink.shape(rrect(bx - 4, by - 170, 10, 170, 4))
        ink.shape(rounded_poly([(bx + 14, by - 165), (bx + 14, by - 30), (bx + 120, by - 30)], 10))
        ink.shape(rounded_poly([(bx - 12, by - 140), (bx - 12, by - 30), (bx - 90, by - 30)], 10))
        hull = rounded_poly([(bx - 130, by - 20), (bx + 150, by - 20), (bx + 110, by + 30), (bx - 100, by + 30)], 14)
        ink.shape(hull)
        for k in range(3):
            ink.shape(circle(bx - 60 + k * 60, by + 4, 11), DETAIL)
        for y in (430, 520, 640):
            ink.stroke(wave(20, 1004, y, 9, 120, y * 0.01), DETAIL)
        # The whale, with its spout.
        wx, wy = 420, 520
        # Spout: a fan of water drops with loose droplets beyond.
        for a in (-0.9, -0.3, 0.3, 0.9):
            ang = -math.pi / 2 + a
            ink.shape(petal(wx + 10, wy - 168, 72, 38, ang, base=0, tip_round=0.95))
            ink.shape(circle(wx + 10 + math.cos(ang) * 96, wy - 168 + math.sin(ang) * 96, 9), DETAIL)
        ink.shape(capsule(wx + 10, wy - 140, wx + 10, wy - 175, 10))
        tail = smooth([(wx + 250, wy + 30), (wx + 330, wy - 40), (wx + 400, wy - 80), (wx + 380, wy - 20),
                       (wx + 430, wy + 10), (wx + 350, wy + 20), (wx + 290, wy + 80)])
        ink.shape(tail)
        body = smooth([(wx - 220, wy + 20), (wx - 180, wy - 100), (wx, wy - 150), (wx + 200, wy - 90),
                       (wx + 300, wy + 40), (wx + 200, wy + 120), (wx, wy + 140), (wx - 170, wy + 110)])
        ink.shape(body)
        ink.clip(body)
        belly = smooth([(wx - 230, wy + 40), (wx - 60, wy + 60), (wx + 150, wy + 50), (wx + 320, wy + 20),
                        (wx + 320, wy + 200), (wx - 230, wy + 200)])
        ink.shape(belly)
        for k in range(6):
            ink.stroke(Path().move(wx - 160 + k * 55, wy + 60).line(wx - 150 + k * 55, wy + 140), DETAIL)
        ink.unclip()
        ink.stroke(body)
        ink.shape(petal(wx + 40, wy + 60, 100, 50, math.radians(130)))
        ink.shape(ellipse(wx - 110, wy - 30, 22, 26))
        ink.fill(circle(wx - 106, wy - 26, 11))
        ink.erase(circle(wx - 111, wy - 32, 4.5))
        ink.shape(ellipse(wx - 150, wy + 20, 20, 12), DETAIL)
        ink.stroke(arc(wx - 170, wy - 10, 60, math.radians(50), math.radians(110)), DETAIL)
    framed(ink, content)


# --- hedgehog in the woods ---------------------------------------------------------------

def mushroom(ink, x, base, s, spots=3):
    ink.shape(rrect(x - s * 0.28, base - s * 0.8, s * 0.56, s * 0.8, s * 0.2))
    cap = Path().move(x - s, base - s * 0.7)
    cap.curve(x - s, base - s * 1.6, x + s, base - s * 1.6, x + s, base - s * 0.7)
    cap.curve(x + s * 0.5, base - s * 0.55, x - s * 0.5, base - s * 0.55, x - s, base - s * 0.7)
    cap.close()
    ink.shape(cap)
    for k in range(spots):
        a = math.pi * (0.25 + 0.5 * k / max(1, spots - 1))
        ink.shape(circle(x - math.cos(a) * s * 0.55, base - s * 0.95 - math.sin(a) * s * 0.25, s * 0.13), DETAIL)


def hedgehog(ink):
    def content(ink):
        # Trees behind.
        for x, r in ((150, 120), (870, 130)):
            ink.shape(rounded_poly([(x - 30, 600), (x - 20, 330), (x + 20, 330), (x + 30, 600)], 10))
            union(ink, [circle(x, 250, r), circle(x - r * 0.7, 320, r * 0.65), circle(x + r * 0.7, 320, r * 0.65)])
            for k in range(4):
                ink.shape(circle(x - r * 0.5 + k * r * 0.33, 230 + (k % 2) * 60, 14))
        cloud(ink, 520, 100, 160)
        ground = smooth([(-40, 590), (300, 570), (700, 595), (1080, 575), (1080, 800), (-40, 800)])
        ink.shape(ground)
        mushroom(ink, 300, 620, 70)
        mushroom(ink, 370, 630, 42, spots=2)
        mushroom(ink, 800, 640, 60)
        # The hedgehog: spiky coat, then face and belly.
        hx, hy = 560, 520
        pts = []
        n = 22
        for i in range(n + 1):
            a = math.pi + math.pi * i / n
            rr = 175 if i % 2 == 0 else 140
            pts.append((hx + 10 + rr * math.cos(a) * 1.05, hy + 30 + rr * math.sin(a) * 0.95))
        ink.shape(rounded_poly(pts + [(hx + 180, hy + 70), (hx - 170, hy + 70)], 10))
        face = smooth([(hx - 220, hy + 40), (hx - 150, hy - 40), (hx - 60, hy - 30), (hx - 20, hy + 40),
                       (hx - 60, hy + 90), (hx - 150, hy + 90)])
        ink.shape(face)
        ink.shape(circle(hx - 228, hy + 42, 14))
        ink.fill(circle(hx - 140, hy + 5, 10))
        ink.erase(circle(hx - 144, hy, 3.5))
        ink.shape(ellipse(hx - 110, hy + 45, 16, 10), DETAIL)
        ink.stroke(arc(hx - 180, hy + 40, 30, math.radians(30), math.radians(110)), DETAIL)
        ink.shape(ellipse(hx - 80, hy - 25, 20, 24), DETAIL)
        for x in (hx - 90, hx + 100):
            ink.shape(ellipse(x, hy + 92, 30, 18))
        # An apple carried on its back.
        ink.shape(circle(hx + 40, hy - 180, 40))
        ink.stroke(Path().move(hx + 40, hy - 218).line(hx + 46, hy - 240), DETAIL)
        leaf(ink, hx + 46, hy - 232, 40, 20, math.radians(-30))
        for x, h in ((80, 34), (460, 30), (680, 36), (960, 32)):
            tuft(ink, x, 690, h)
        for lx, ly, a in ((230, 660, -20), (650, 670, 200), (900, 690, -40)):
            leaf(ink, lx, ly, 50, 24, math.radians(a))
    framed(ink, content)


def blank_icon(w, h):
    """Icon for the blank canvas: a dashed rounded frame with a small plus."""
    from assetlib.canvas import Ink, outline_pixels
    ink = Ink(w, h)
    c = ink.ctx
    c.set_dash([18, 14])
    ink.stroke(rrect(14, 14, w - 28, h - 28, 26), 5)
    c.set_dash([])
    ink.stroke(Path().move(w / 2 - 30, h / 2).line(w / 2 + 30, h / 2), 8)
    ink.stroke(Path().move(w / 2, h / 2 - 30).line(w / 2, h / 2 + 30), 8)
    return outline_pixels(ink.rgba())


PAGES = [
    ("brush_balloons", "Hot-air balloons", balloons),
    ("brush_dinosaur", "Dinosaur", dinosaur),
    ("brush_castle", "Castle", castle),
    ("brush_sweets", "Sweets", sweets),
    ("brush_whale", "Whale and boat", whale),
    ("brush_hedgehog", "Hedgehog", hedgehog),
    ("brush_blank", "Blank canvas", None),
]
