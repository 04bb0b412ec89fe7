"""Line-art and sprite surfaces on top of cairo, and deterministic PNG output.

Ink draws colouring-page line art back to front: a shape first clears what
lies under it, then strokes its outline, so nearer shapes hide farther ones and
every outline stays closed. Sprite drawing uses the plain cairo context. PNGs
are written through Pillow with straight (not premultiplied) alpha and no
timestamps, so the same input always gives the same bytes.
"""

import math

import cairo
import numpy as np
from PIL import Image

INK = (58, 50, 72)          # dark plum grey: every channel stays below the 0.3 cut
LINE = 5.0                  # main outline width at page scale
DETAIL = 3.5                # inner detail width at page scale


def hex_rgb(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


class Ink:
    """Draws line art at a page's own coordinates onto a surface of any size.

    `width_scale` thickens lines when the page is rendered small (gallery
    icons), so the icon reads like the page instead of like a hairline copy.
    """

    def __init__(self, width, height, page_w=None, page_h=None, width_scale=1.0):
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
        self.ctx = cairo.Context(self.surface)
        page_w = page_w or width
        page_h = page_h or height
        self.sx = width / page_w
        self.sy = height / page_h
        self.ctx.scale(self.sx, self.sy)
        self.width_scale = width_scale
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        self.page_w, self.page_h = page_w, page_h

    def _lw(self, lw):
        return lw * self.width_scale

    def erase(self, path):
        c = self.ctx
        c.save()
        c.set_operator(cairo.OPERATOR_CLEAR)
        c.new_path()
        path.apply(c)
        c.set_fill_rule(cairo.FILL_RULE_WINDING)
        c.fill()
        c.restore()

    def stroke(self, path, lw=LINE):
        c = self.ctx
        c.new_path()
        path.apply(c)
        c.set_source_rgba(INK[0] / 255, INK[1] / 255, INK[2] / 255, 1)
        c.set_line_width(self._lw(lw))
        c.stroke()

    def shape(self, path, lw=LINE):
        """An opaque shape in front of everything drawn so far."""
        self.erase(path)
        self.stroke(path, lw)

    def fill(self, path):
        """A solid ink shape (pupils, noses): part of the line work."""
        c = self.ctx
        c.new_path()
        path.apply(c)
        c.set_source_rgba(INK[0] / 255, INK[1] / 255, INK[2] / 255, 1)
        c.fill()

    def clip(self, path):
        self.ctx.save()
        self.ctx.new_path()
        path.apply(self.ctx)
        self.ctx.clip()

    def unclip(self):
        self.ctx.restore()

    def rgba(self):
        return surface_rgba(self.surface)

    def save_outline(self, filename):
        save_png(outline_pixels(self.rgba()), filename)


def surface_rgba(surface):
    """Straight-alpha HxWx4 uint8 array from a cairo ARGB32 surface."""
    surface.flush()
    h, w = surface.get_height(), surface.get_width()
    stride = surface.get_stride()
    buf = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4]
    bgra = buf.reshape(h, w, 4).astype(np.float64)
    a = bgra[..., 3]
    out = np.zeros((h, w, 4), dtype=np.uint8)
    safe = np.where(a > 0, a, 1)
    for src, dst in ((2, 0), (1, 1), (0, 2)):
        out[..., dst] = np.clip(np.round(bgra[..., src] * 255 / safe), 0, 255).astype(np.uint8)
    out[..., 3] = a.astype(np.uint8)
    out[a == 0, :3] = 0
    return out


def outline_pixels(rgba):
    """Line art keeps only its coverage: ink colour wherever alpha is above 0."""
    out = np.zeros_like(rgba)
    mask = rgba[..., 3] > 0
    out[mask, 0], out[mask, 1], out[mask, 2] = INK
    out[..., 3] = rgba[..., 3]
    return out


def save_png(rgba, filename):
    img = Image.fromarray(rgba, "RGBA")
    img.save(filename, format="PNG", optimize=True)


def sprite_surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(s)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    return s, c


def save_surface(surface, filename):
    save_png(surface_rgba(surface), filename)


def deg(a):
    return a * math.pi / 180
