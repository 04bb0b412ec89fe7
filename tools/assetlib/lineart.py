"""Composite motifs for colouring pages: clouds, leaves, stems, flowers, grass.

Every motif is drawn through Ink, back to front, and leaves only closed
outlines behind, so a page made of motifs cannot leak. Motifs know nothing of
pages or frames; the page functions place them.
"""

import math

from .canvas import DETAIL, LINE
from .geom import Path, arc, circle, ellipse, petal, rounded_poly, rrect, smooth


def union(ink, paths, lw=LINE):
    """Outline of the union of several shapes (clouds, bushes, bubbles of foam).

    Each shape is stroked twice as wide and then all interiors are cleared, so
    only the outer half of the strokes survives and inner seams vanish.
    """
    for p in paths:
        ink.erase(p)
    for p in paths:
        ink.stroke(p, lw * 2)
    for p in paths:
        ink.erase(p)


def cloud(ink, cx, cy, w, lw=LINE):
    h = w * 0.42
    blobs = [
        ellipse(cx - w * 0.28, cy + h * 0.12, w * 0.22, h * 0.36),
        ellipse(cx - w * 0.05, cy - h * 0.12, w * 0.25, h * 0.5),
        ellipse(cx + w * 0.22, cy + h * 0.02, w * 0.22, h * 0.4),
        rrect(cx - w * 0.45, cy + h * 0.02, w * 0.9, h * 0.46, h * 0.23),
    ]
    union(ink, blobs, lw)


def leaf(ink, x, y, length, width, angle, vein=True, lw=LINE):
    p = petal(x, y, length, width, angle, tip_round=0.1)
    ink.shape(p, lw)
    if vein:
        v = Path().move(x + math.cos(angle) * length * 0.12, y + math.sin(angle) * length * 0.12)
        v.line(x + math.cos(angle) * length * 0.8, y + math.sin(angle) * length * 0.8)
        ink.stroke(v, DETAIL * 0.85)


def stem(ink, points, width, lw=LINE, draw=True):
    """A closed stem band of the given width along a smooth centre line; returns its path."""
    left, right = [], []
    n = len(points)
    for i, (x, y) in enumerate(points):
        a = points[max(0, i - 1)]
        b = points[min(n - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        d = math.hypot(dx, dy) or 1
        nx, ny = -dy / d * width / 2, dx / d * width / 2
        left.append((x + nx, y + ny))
        right.append((x - nx, y - ny))
    p = smooth(left, closed=False)
    tail = smooth(list(reversed(right)), closed=False)
    p.line(*tail.ops[0][1])
    p.ops.extend(tail.ops[1:])
    p.close()
    if draw:
        ink.shape(p, lw)
    return p


def daisy(ink, cx, cy, r, n=10, rot=0.0, centre=0.32, lw=LINE):
    for i in range(n):
        a = rot + 2 * math.pi * i / n
        ink.shape(petal(cx, cy, r, r * 2 * math.pi / n * 0.95, a, base=r * centre * 0.4, tip_round=0.6), lw)
    ink.shape(circle(cx, cy, r * centre), lw)


def round_flower(ink, cx, cy, r, n=6, rot=0.0, lw=LINE):
    pr = r * 0.42
    for i in range(n):
        a = rot + 2 * math.pi * i / n
        ink.shape(circle(cx + math.cos(a) * (r - pr), cy + math.sin(a) * (r - pr), pr), lw)
    ink.shape(circle(cx, cy, r * 0.36), lw)


def tulip(ink, cx, cy, s, lw=LINE):
    """Tulip head centred at (cx, cy), about 1.4 s wide."""
    back = Path().move(cx - s * 0.62, cy - s * 0.55)
    back.curve(cx - s * 0.75, cy + s * 0.2, cx - s * 0.45, cy + s * 0.62, cx, cy + s * 0.62)
    back.curve(cx + s * 0.45, cy + s * 0.62, cx + s * 0.75, cy + s * 0.2, cx + s * 0.62, cy - s * 0.55)
    back.line(cx + s * 0.3, cy - s * 0.15)
    back.line(cx, cy - s * 0.62)
    back.line(cx - s * 0.3, cy - s * 0.15)
    back.close()
    ink.shape(back, lw)
    front = Path().move(cx - s * 0.3, cy - s * 0.15)
    front.curve(cx - s * 0.25, cy + s * 0.3, cx - s * 0.1, cy + s * 0.6, cx, cy + s * 0.62)
    front.curve(cx + s * 0.1, cy + s * 0.6, cx + s * 0.25, cy + s * 0.3, cx + s * 0.3, cy - s * 0.15)
    front.curve(cx + s * 0.15, cy - s * 0.05, cx - s * 0.15, cy - s * 0.05, cx - s * 0.3, cy - s * 0.15)
    front.close()
    ink.shape(front, lw)


def sun(ink, cx, cy, r, rays=10, lw=LINE, face=False):
    half = math.pi / rays * 0.62
    for i in range(rays):
        a = 2 * math.pi * i / rays
        pts = [(cx + r * 1.2 * math.cos(a - half), cy + r * 1.2 * math.sin(a - half)),
               (cx + r * 1.78 * math.cos(a), cy + r * 1.78 * math.sin(a)),
               (cx + r * 1.2 * math.cos(a + half), cy + r * 1.2 * math.sin(a + half))]
        ink.shape(rounded_poly(pts, r * 0.16), lw)
    ink.shape(circle(cx, cy, r), lw)
    if face:
        ink.fill(circle(cx - r * 0.33, cy - r * 0.1, r * 0.09))
        ink.fill(circle(cx + r * 0.33, cy - r * 0.1, r * 0.09))
        ink.stroke(arc(cx, cy + r * 0.05, r * 0.38, math.radians(25), math.radians(155)), DETAIL)


def tuft(ink, x, base_y, h, lw=DETAIL):
    """Three rounded grass blades as one closed shape, standing on base_y."""
    p = Path().move(x - h * 0.42, base_y + 3)
    p.curve(x - h * 0.42, base_y - h * 0.3, x - h * 0.55, base_y - h * 0.6, x - h * 0.62, base_y - h * 0.75)
    p.curve(x - h * 0.35, base_y - h * 0.6, x - h * 0.22, base_y - h * 0.4, x - h * 0.15, base_y - h * 0.25)
    p.curve(x - h * 0.15, base_y - h * 0.6, x - h * 0.05, base_y - h * 0.85, x + h * 0.02, base_y - h)
    p.curve(x + h * 0.12, base_y - h * 0.7, x + h * 0.15, base_y - h * 0.45, x + h * 0.14, base_y - h * 0.25)
    p.curve(x + h * 0.25, base_y - h * 0.45, x + h * 0.42, base_y - h * 0.6, x + h * 0.62, base_y - h * 0.68)
    p.curve(x + h * 0.5, base_y - h * 0.5, x + h * 0.42, base_y - h * 0.25, x + h * 0.42, base_y + 3)
    p.close()
    ink.shape(p, lw)


def butterfly(ink, cx, cy, s, angle=0.0, lw=LINE, detail=1):
    """Butterfly seen from above, wings about 2.2 s wide. detail 0..2 adds wing spots."""
    def wing_paths(sign):
        upper = Path().move(cx + sign * s * 0.08, cy - s * 0.05)
        upper.curve(cx + sign * s * 0.3, cy - s * 0.9, cx + sign * s * 1.15, cy - s * 0.95, cx + sign * s * 1.05, cy - s * 0.35)
        upper.curve(cx + sign * s * 1.0, cy - s * 0.05, cx + sign * s * 0.5, cy + s * 0.05, cx + sign * s * 0.08, cy + s * 0.05)
        upper.close()
        lower = Path().move(cx + sign * s * 0.08, cy + s * 0.0)
        lower.curve(cx + sign * s * 0.55, cy + s * 0.0, cx + sign * s * 0.9, cy + s * 0.35, cx + sign * s * 0.7, cy + s * 0.7)
        lower.curve(cx + sign * s * 0.5, cy + s * 0.95, cx + sign * s * 0.15, cy + s * 0.7, cx + sign * s * 0.08, cy + s * 0.3)
        lower.close()
        return upper, lower

    def place(p):
        return p.rotate(angle, cx, cy) if angle else p

    for sign in (-1, 1):
        upper, lower = wing_paths(sign)
        ink.shape(place(lower), lw)
        ink.shape(place(upper), lw)
        if detail >= 1:
            ink.shape(place(ellipse(cx + sign * s * 0.62, cy - s * 0.45, s * 0.2, s * 0.15, sign * 0.5)), DETAIL)
            ink.shape(place(circle(cx + sign * s * 0.45, cy + s * 0.45, s * 0.12)), DETAIL)
        if detail >= 2:
            ink.shape(place(circle(cx + sign * s * 0.9, cy - s * 0.62, s * 0.07)), DETAIL)
            ink.shape(place(circle(cx + sign * s * 0.3, cy - s * 0.3, s * 0.08)), DETAIL)
    body = ellipse(cx, cy + s * 0.1, s * 0.11, s * 0.5)
    ink.shape(place(body), lw)
    ink.shape(place(circle(cx, cy - s * 0.5, s * 0.14)), lw)
    for sign in (-1, 1):
        a = Path().move(cx + sign * s * 0.05, cy - s * 0.62)
        a.curve(cx + sign * s * 0.1, cy - s * 0.85, cx + sign * s * 0.25, cy - s * 0.95, cx + sign * s * 0.32, cy - s * 0.92)
        ink.stroke(place(a), DETAIL)
        ink.fill(place(circle(cx + sign * s * 0.33, cy - s * 0.92, s * 0.045)))


def snail(ink, x, y, s, lw=LINE):
    """Snail crawling right, its foot resting on y, about 2 s long."""
    foot = Path().move(x - s * 1.0, y)
    foot.curve(x - s * 0.9, y - s * 0.2, x + s * 0.4, y - s * 0.18, x + s * 0.7, y - s * 0.35)
    foot.curve(x + s * 0.75, y - s * 0.65, x + s * 0.85, y - s * 0.8, x + s * 1.0, y - s * 0.78)
    foot.curve(x + s * 1.15, y - s * 0.76, x + s * 1.15, y - s * 0.4, x + s * 1.05, y - s * 0.15)
    foot.curve(x + s * 1.0, y, x + s * 0.6, y + s * 0.02, x - s * 1.0, y)
    foot.close()
    for sign in (0, 1):
        t = Path().move(x + s * (0.9 + 0.1 * sign), y - s * 0.76)
        t.line(x + s * (0.85 + 0.25 * sign), y - s * 1.15)
        ink.stroke(t, DETAIL)
        ink.fill(circle(x + s * (0.85 + 0.25 * sign), y - s * 1.15, s * 0.07))
    ink.shape(foot, lw)
    ink.fill(circle(x + s * 0.98, y - s * 0.55, s * 0.05))
    shell = circle(x - s * 0.15, y - s * 0.6, s * 0.58)
    ink.shape(shell, lw)
    spiral = []
    for i in range(40):
        t = i / 39
        a = -math.pi / 2 + t * 2.6 * math.pi
        r = s * 0.5 * (1 - t * 0.85)
        spiral.append((x - s * 0.15 + r * math.cos(a) * (1 - 0.1 * t), y - s * 0.6 + r * math.sin(a)))
    ink.stroke(smooth(spiral, closed=False), DETAIL)


def kelp(ink, x, base, h, w, sway=1.0, lw=LINE):
    """Wavy ribbon of seaweed rising from base, narrowing to a rounded tip."""
    left, right = [], []
    n = 8
    for k in range(n + 1):
        t = k / n
        cx = x + sway * w * 0.45 * math.sin(t * 2 * math.pi)
        half = w / 2 * (1 - t * 0.45)
        left.append((cx - half, base - h * t))
        right.append((cx + half, base - h * t))
    top = left[-1][1]
    p = smooth(left, closed=False)
    p.curve(left[-1][0], top - w * 0.4, right[-1][0], top - w * 0.4, right[-1][0], top)
    back = smooth(list(reversed(right)), closed=False)
    p.ops.extend(back.ops[1:])
    p.close()
    ink.shape(p, lw)


def capsule(x0, y0, x1, y1, r):
    """Rounded bar from (x0, y0) to (x1, y1) of radius r."""
    a = math.atan2(y1 - y0, x1 - x0)
    p = arc(x1, y1, r, a - math.pi / 2, a + math.pi / 2)
    arc(x0, y0, r, a + math.pi / 2, a + 1.5 * math.pi, p)
    return p.close()


def coral(ink, x, base, s, lw=LINE):
    bars = [capsule(x, base + 10, x, base - s, s * 0.16),
            capsule(x, base - s * 0.35, x - s * 0.45, base - s * 0.8, s * 0.14),
            capsule(x - s * 0.45, base - s * 0.8, x - s * 0.5, base - s * 1.1, s * 0.13),
            capsule(x, base - s * 0.5, x + s * 0.45, base - s * 0.95, s * 0.14),
            capsule(x + s * 0.45, base - s * 0.95, x + s * 0.42, base - s * 1.25, s * 0.12),
            capsule(x, base - s, x + s * 0.1, base - s * 1.35, s * 0.13)]
    union(ink, bars, lw)


def octopus(ink, x, y, s, lw=LINE):
    """Friendly octopus, head centred at (x, y), about 2.4 s wide."""
    for k, sign in ((0, -1), (1, -1), (1, 1), (0, 1)):
        x0 = x + sign * s * (0.25 + 0.3 * k)
        pts = [(x0, y + s * 0.3), (x0 + sign * s * (0.25 + 0.15 * k), y + s * 0.75),
               (x0 + sign * s * (0.55 + 0.2 * k), y + s * 0.95), (x0 + sign * s * (0.75 + 0.2 * k), y + s * 0.8)]
        stem(ink, pts, s * 0.26, lw)
        ink.shape(circle(x0 + sign * s * (0.75 + 0.2 * k), y + s * 0.8, s * 0.13), lw)
    head = smooth([(x, y - s * 0.95), (x + s * 0.75, y - s * 0.55), (x + s * 0.85, y + s * 0.2),
                   (x + s * 0.4, y + s * 0.6), (x, y + s * 0.55), (x - s * 0.4, y + s * 0.6),
                   (x - s * 0.85, y + s * 0.2), (x - s * 0.75, y - s * 0.55)])
    ink.shape(head, lw)
    for sign in (-1, 1):
        ink.shape(ellipse(x + sign * s * 0.3, y - s * 0.05, s * 0.16, s * 0.2), lw)
        ink.fill(circle(x + sign * s * 0.3, y - s * 0.02, s * 0.09))
        ink.shape(ellipse(x + sign * s * 0.55, y + s * 0.25, s * 0.12, s * 0.07), DETAIL)
    ink.stroke(arc(x, y + s * 0.12, s * 0.16, math.radians(25), math.radians(155)), DETAIL)
    for bx, by, br in ((-0.3, -0.6, 0.1), (0.1, -0.7, 0.07), (0.35, -0.5, 0.08)):
        ink.shape(circle(x + bx * s, y + by * s, br * s), DETAIL)
