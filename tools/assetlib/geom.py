"""Vector paths for the generators: built once in page coordinates, then moved,
turned and mirrored freely before cairo sees them.

A Path is a list of move/line/curve/close operations on plain points, so any
affine transform applies exactly (ellipses and arcs are stored as Bezier
curves). It draws nothing itself; Ink in canvas.py decides how a path is used.
"""

import math

KAPPA = 0.5522847498307936


class Path:
    def __init__(self, ops=None):
        self.ops = ops or []

    # --- building -------------------------------------------------------
    def move(self, x, y):
        self.ops.append(("M", (x, y)))
        return self

    def line(self, x, y):
        self.ops.append(("L", (x, y)))
        return self

    def curve(self, x1, y1, x2, y2, x3, y3):
        self.ops.append(("C", (x1, y1), (x2, y2), (x3, y3)))
        return self

    def close(self):
        self.ops.append(("Z",))
        return self

    def __add__(self, other):
        return Path(self.ops + other.ops)

    # --- transforming ---------------------------------------------------
    def map(self, fn):
        out = []
        for op in self.ops:
            out.append((op[0],) + tuple(fn(*p) for p in op[1:]))
        return Path(out)

    def affine(self, a, b, c, d, e, f):
        return self.map(lambda x, y: (a * x + c * y + e, b * x + d * y + f))

    def translate(self, dx, dy):
        return self.affine(1, 0, 0, 1, dx, dy)

    def rotate(self, angle, cx=0.0, cy=0.0):
        co, si = math.cos(angle), math.sin(angle)
        return self.map(lambda x, y: (cx + (x - cx) * co - (y - cy) * si,
                                      cy + (x - cx) * si + (y - cy) * co))

    def scale(self, sx, sy=None, cx=0.0, cy=0.0):
        sy = sx if sy is None else sy
        return self.map(lambda x, y: (cx + (x - cx) * sx, cy + (y - cy) * sy))

    def mirror_x(self, cx):
        return self.map(lambda x, y: (2 * cx - x, y))

    def apply(self, ctx):
        for op in self.ops:
            kind = op[0]
            if kind == "M":
                ctx.move_to(*op[1])
            elif kind == "L":
                ctx.line_to(*op[1])
            elif kind == "C":
                ctx.curve_to(*op[1], *op[2], *op[3])
            else:
                ctx.close_path()


def compound(*paths):
    out = Path()
    for p in paths:
        out.ops.extend(p.ops)
    return out


def ellipse(cx, cy, rx, ry=None, rot=0.0):
    ry = rx if ry is None else ry
    kx, ky = rx * KAPPA, ry * KAPPA
    p = Path().move(cx + rx, cy)
    p.curve(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry)
    p.curve(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy)
    p.curve(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry)
    p.curve(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy)
    p.close()
    return p.rotate(rot, cx, cy) if rot else p


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def arc(cx, cy, r, a0, a1, path=None, ry=None):
    """Appends an arc from angle a0 to a1 (radians, either direction) as Beziers."""
    ry = r if ry is None else ry
    p = path if path is not None else Path()
    n = max(1, int(math.ceil(abs(a1 - a0) / (math.pi / 2) - 1e-9)))
    step = (a1 - a0) / n
    k = 4.0 / 3.0 * math.tan(step / 4)
    x0, y0 = cx + r * math.cos(a0), cy + ry * math.sin(a0)
    if path is None:
        p.move(x0, y0)
    else:
        p.line(x0, y0)
    for i in range(n):
        t0 = a0 + i * step
        t1 = t0 + step
        c0, s0, c1, s1 = math.cos(t0), math.sin(t0), math.cos(t1), math.sin(t1)
        p.curve(cx + r * (c0 - k * s0), cy + ry * (s0 + k * c0),
                cx + r * (c1 + k * s1), cy + ry * (s1 - k * c1),
                cx + r * c1, cy + ry * s1)
    return p


def rrect(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    p = Path().move(x + r, y)
    p.line(x + w - r, y)
    arc(x + w - r, y + r, r, -math.pi / 2, 0, p)
    p.line(x + w, y + h - r)
    arc(x + w - r, y + h - r, r, 0, math.pi / 2, p)
    p.line(x + r, y + h)
    arc(x + r, y + h - r, r, math.pi / 2, math.pi, p)
    p.line(x, y + r)
    arc(x + r, y + r, r, math.pi, 1.5 * math.pi, p)
    return p.close()


def poly(points, closed=True):
    p = Path().move(*points[0])
    for pt in points[1:]:
        p.line(*pt)
    return p.close() if closed else p


def smooth(points, closed=True, tension=1.0):
    """Catmull-Rom curve through the points, as cubic Beziers."""
    pts = list(points)
    n = len(pts)
    p = Path().move(*pts[0])
    segs = n if closed else n - 1
    for i in range(segs):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else pts[-1]
        t = tension / 6.0
        c1 = (p1[0] + (p2[0] - p0[0]) * t, p1[1] + (p2[1] - p0[1]) * t)
        c2 = (p2[0] - (p3[0] - p1[0]) * t, p2[1] - (p3[1] - p1[1]) * t)
        p.curve(*c1, *c2, *p2)
    return p.close() if closed else p


def rounded_poly(points, r):
    """Polygon with every corner rounded by radius r (clamped to half an edge)."""
    n = len(points)
    p = Path()
    for i in range(n):
        a, b, c = points[i - 1], points[i], points[(i + 1) % n]
        v1 = (a[0] - b[0], a[1] - b[1])
        v2 = (c[0] - b[0], c[1] - b[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        rr = min(r, l1 / 2, l2 / 2)
        p1 = (b[0] + v1[0] / l1 * rr, b[1] + v1[1] / l1 * rr)
        p2 = (b[0] + v2[0] / l2 * rr, b[1] + v2[1] / l2 * rr)
        if i == 0:
            p.move(*p1)
        else:
            p.line(*p1)
        # Quadratic corner through b, raised to cubic.
        p.curve(p1[0] + 2 / 3 * (b[0] - p1[0]), p1[1] + 2 / 3 * (b[1] - p1[1]),
                p2[0] + 2 / 3 * (b[0] - p2[0]), p2[1] + 2 / 3 * (b[1] - p2[1]),
                p2[0], p2[1])
    return p.close()


def regular(cx, cy, r, n, rot=-math.pi / 2):
    return [(cx + r * math.cos(rot + 2 * math.pi * i / n),
             cy + r * math.sin(rot + 2 * math.pi * i / n)) for i in range(n)]


def star(cx, cy, ro, ri, n=5, rot=-math.pi / 2, round_r=0.0):
    pts = []
    for i in range(2 * n):
        rr = ro if i % 2 == 0 else ri
        a = rot + math.pi * i / n
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return rounded_poly(pts, round_r) if round_r > 0 else poly(pts)


def heart(cx, cy, s):
    """Heart of width about 2s, point at the bottom."""
    p = Path().move(cx, cy + s * 0.95)
    p.curve(cx - s * 0.35, cy + s * 0.6, cx - s * 1.05, cy + s * 0.2, cx - s * 1.0, cy - s * 0.3)
    p.curve(cx - s * 0.95, cy - s * 0.85, cx - s * 0.25, cy - s * 1.0, cx, cy - s * 0.45)
    p.curve(cx + s * 0.25, cy - s * 1.0, cx + s * 0.95, cy - s * 0.85, cx + s * 1.0, cy - s * 0.3)
    p.curve(cx + s * 1.05, cy + s * 0.2, cx + s * 0.35, cy + s * 0.6, cx, cy + s * 0.95)
    return p.close()


def petal(cx, cy, length, width, angle, base=0.0, tip_round=0.35):
    """Petal pointing away from (cx, cy) at angle, starting `base` from the centre."""
    w = width / 2
    p = Path().move(base, 0)
    p.curve(base + length * 0.25, -w * 1.05, base + length * (1 - tip_round * 0.4), -w * 0.95,
            base + length, 0)
    p.curve(base + length * (1 - tip_round * 0.4), w * 0.95, base + length * 0.25, w * 1.05, base, 0)
    p.close()
    return p.rotate(angle).translate(cx, cy)


def round_petal(cx, cy, r0, r1, half_angle, angle):
    """Petal bounded by two radii: a rounded wedge from r0 to r1 within +-half_angle."""
    a0, a1 = angle - half_angle, angle + half_angle
    p = Path().move(cx + r0 * math.cos(a0), cy + r0 * math.sin(a0))
    mid = (r0 + r1) / 2
    p.curve(cx + mid * math.cos(a0 - half_angle * 0.3), cy + mid * math.sin(a0 - half_angle * 0.3),
            cx + r1 * math.cos(a0), cy + r1 * math.sin(a0),
            cx + r1 * math.cos(angle), cy + r1 * math.sin(angle))
    p.curve(cx + r1 * math.cos(a1), cy + r1 * math.sin(a1),
            cx + mid * math.cos(a1 + half_angle * 0.3), cy + mid * math.sin(a1 + half_angle * 0.3),
            cx + r0 * math.cos(a1), cy + r0 * math.sin(a1))
    arc(cx, cy, r0, a1, a0, p)
    return p.close()


def wave(x0, x1, y, amp, period, phase=0.0):
    """Open sine-like wave from x0 to x1, drawn as a smooth curve."""
    pts = []
    steps = max(4, int((x1 - x0) / (period / 8)))
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        pts.append((x, y + amp * math.sin(2 * math.pi * (x - x0) / period + phase)))
    return smooth(pts, closed=False)


def scallop(cx, cy, r, n, rot=0.0):
    """Closed outline of n semicircular lobes whose junctions lie on radius r."""
    p = Path()
    half = math.pi / n
    lobe_r = r * math.sin(half)
    p.move(cx + r * math.cos(rot), cy + r * math.sin(rot))
    for i in range(n):
        am = rot + 2 * half * i + half
        mx, my = cx + r * math.cos(half) * math.cos(am), cy + r * math.cos(half) * math.sin(am)
        seg = arc(mx, my, lobe_r, am - math.pi / 2, am + math.pi / 2)
        p.ops.extend(seg.ops[1:])
    return p.close()


def radial(cx, cy, r0, r1, a):
    return Path().move(cx + r0 * math.cos(a), cy + r0 * math.sin(a)).line(cx + r1 * math.cos(a), cy + r1 * math.sin(a))
