#!/usr/bin/python3
"""Renders the bucket and brush colouring pages, their gallery icons and the
page records, and refuses to write a page whose regions are wrong.

Usage: gen_pages.py [RESOURCES_DIR] [--only ID] [--preview DIR]
A page fails when its region count is outside 20..200, when a transparent
region touches the edge (the margin outside the frame must be sealed), or when
a region smaller than a fingertip speck appears.

The margin outside a page's frame line is opaque white in every file: it is
not part of the picture, so the canvas never fills it and it hides whatever
lies under it. Pages drawn at 1024 x 724 also get a sharp copy at twice the
size ("outlineSharp"), drawn anti-aliased for the screen; the fills keep using
the small one. The sharp copy covers every outline pixel of the small one, so
a fill always meets the drawn line.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cairo  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from assetlib import regions  # noqa: E402
from assetlib.canvas import INK, Ink, outline_pixels, save_png, surface_rgba  # noqa: E402
from assetlib.geom import rrect  # noqa: E402
import pages_brush  # noqa: E402
import pages_bucket  # noqa: E402

ICON_W, ICON_H = 440, 330
MIN_REGIONS, MAX_REGIONS = 20, 200
SPECK = 40  # pixels; anything smaller is an accident of two lines nearly touching


def check(page_id, rgba, allow_blank=False):
    """Prints the region figures of a page; returns (ok, positions of specks)."""
    rep = regions.analyse(rgba)
    problems = []
    if not allow_blank and not (MIN_REGIONS <= rep.count <= MAX_REGIONS):
        problems.append(f"{rep.count} regions, want {MIN_REGIONS}..{MAX_REGIONS}")
    if not allow_blank and rep.border_components:
        problems.append(f"{len(rep.border_components)} transparent regions reach the edge")
    specks = [s for s, c in zip(rep.sizes, rep.codes) if c == 0 and s < SPECK]
    speck_at = [xy for s, c, xy in zip(rep.sizes, rep.codes, rep.where) if c == 0 and s < SPECK]
    if specks:
        problems.append(f"{len(specks)} tiny regions {specks[:8]}")
    smallest = min((s for s, c in zip(rep.sizes, rep.codes) if c == 0), default=0)
    print(f"{page_id:24s} regions={rep.count:4d} smallest={smallest}"
          + ("" if not problems else "  PROBLEM: " + "; ".join(problems)))
    return not problems, speck_at


def render(draw, w, h, page_w, page_h, width_scale=1.0):
    ink = Ink(w, h, page_w, page_h, width_scale)
    if draw is not None:
        draw(ink)
    return regions.heal(outline_pixels(ink.rgba()), INK, SPECK)


SHARP_SCALE = 2        # the sharp copy's size, times the page's
SHARP_WIDTH = 1.25     # its lines, times the page's: the 0.3 cut makes the small lines a little wider
MARGIN_OVERLAP = 1.0   # page units the white margin reaches under the frame line


def seal_margin(rgba, page_w, page_h, width_scale, blend=True):
    """Lays opaque white behind everything outside the middle of the frame line.

    Without `blend` the margin's edge is plain white over the line: ink blended
    with white crosses the 0.3 cut channel by channel and would leave a ring of
    one-pixel regions in a mask."""
    h, w = rgba.shape[:2]
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(surface)
    c.scale(w / page_w, h / page_h)
    x, y, fw, fh, r = pages_bucket.FRAME_BOX
    out = pages_bucket.FRAME_LINE * width_scale / 2 - MARGIN_OVERLAP
    c.rectangle(0, 0, page_w, page_h)
    rrect(x - out, y - out, fw + 2 * out, fh + 2 * out, r + out).apply(c)
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    c.set_source_rgba(1, 1, 1, 1)
    c.fill()
    m = surface_rgba(surface)[..., 3].astype(np.float64) / 255
    a = rgba[..., 3].astype(np.float64) / 255
    total = a + m * (1 - a)
    safe = np.where(total > 0, total, 1)
    sealed = rgba.copy()
    for ch in range(3):
        blended = (rgba[..., ch] * a + 255 * m * (1 - a)) / safe
        sealed[..., ch] = np.where(total > 0, np.clip(np.round(blended), 0, 255), rgba[..., ch]).astype(np.uint8)
    sealed[..., 3] = np.clip(np.round(total * 255), 0, 255).astype(np.uint8)
    if not blend:
        sealed[m > 0, :3] = 255
    return sealed


def save_png_palette(rgba, filename):
    """Line art over a white margin as a palette PNG, a third of the size of RGBA.

    The palette is fixed: clear, the ink at 127 levels of coverage, and 128 steps
    from opaque ink to opaque white (where the line meets the margin). Opaque ink
    stays exactly opaque, which the fills rely on."""
    levels = 127
    steps = 128
    ink = np.array(INK, dtype=np.float64)
    a = rgba[..., 3].astype(np.float64) / 255
    g = rgba[..., 1].astype(np.float64)
    toward_white = np.clip((g - ink[1]) / (255 - ink[1]), 0, 1)
    ink_index = 1 + np.round(a * (levels - 1)).astype(np.int64)
    white_index = 1 + levels + np.round(toward_white * (steps - 1)).astype(np.int64)
    # Opaque pixels, and partly covered ones that are lighter than the ink, sit on the white steps.
    on_white = (rgba[..., 3] == 255) | ((rgba[..., 3] > 0) & (toward_white > 0.5))
    index = np.where(rgba[..., 3] == 0, 0, np.where(on_white, white_index, ink_index)).astype(np.uint8)
    palette, alpha = [0, 0, 0], [0]
    for k in range(levels):
        palette += list(INK)
        alpha.append(round(k * 255 / (levels - 1)))
    for k in range(steps):
        t = k / (steps - 1)
        palette += [round(ink[c] + (255 - ink[c]) * t) for c in range(3)]
        alpha.append(255)
    img = Image.fromarray(index, "P")
    img.putpalette(palette)
    img.save(filename, format="PNG", optimize=True, transparency=bytes(alpha))


def sharp_outline(draw, module, small):
    """The page larger and anti-aliased, opaque over every outline pixel of `small` (unsealed)."""
    w, h = round(module.W * SHARP_SCALE), round(module.H * SHARP_SCALE)
    ink = Ink(w, h, module.DESIGN_W, module.DESIGN_H, module.LINE_SCALE * SHARP_WIDTH)
    draw(ink)
    rgba = outline_pixels(ink.rgba())
    line = small[..., 3] >= regions.THRESHOLD
    # A texel of the copy is ink wherever any small pixel it overlaps is.
    def spans(n, small_n):
        first = np.floor(np.arange(n) * small_n / n).astype(int)
        last = np.minimum(np.ceil((np.arange(n) + 1) * small_n / n).astype(int) - 1, small_n - 1)
        return first, last
    x0, x1 = spans(w, small.shape[1])
    y0, y1 = spans(h, small.shape[0])
    covered = line[y0][:, x0] | line[y0][:, x1] | line[y1][:, x0] | line[y1][:, x1]
    rgba[covered, 0], rgba[covered, 1], rgba[covered, 2] = INK
    rgba[covered, 3] = 255
    return seal_margin(rgba, module.DESIGN_W, module.DESIGN_H, module.LINE_SCALE * SHARP_WIDTH)


def preview(rgba, filename, marks=()):
    from PIL import ImageDraw
    img = Image.new("RGBA", (rgba.shape[1], rgba.shape[0]), (255, 255, 255, 255))
    img.alpha_composite(Image.fromarray(rgba, "RGBA"))
    d = ImageDraw.Draw(img)
    for x, y in marks:
        d.ellipse((x - 9, y - 9, x + 9, y + 9), outline=(255, 0, 0, 255), width=3)
    img.convert("RGB").save(filename)


def build(kind, module, res, only, preview_dir):
    """Renders one page set; the module gives pixel size (W, H), design size and line scale."""
    page_w, page_h = module.DESIGN_W, module.DESIGN_H
    out_dir = os.path.join(res, "pages", kind)
    os.makedirs(out_dir, exist_ok=True)
    records = []
    ok = True
    for page_id, title, draw in module.PAGES:
        rel_outline = f"pages/{kind}/{page_id}.png"
        rel_icon = f"pages/{kind}/{page_id}_icon.png"
        rel_sharp = f"pages/{kind}/{page_id}_sharp.png"
        sharp = draw is not None and module.W < 2048
        record = {"id": page_id, "assetName": title, "outline": rel_outline, "icon": rel_icon}
        if sharp:
            record["outlineSharp"] = rel_sharp
        if draw is None:
            # The blank canvas has no outline, so the gallery shows no icon sprite over its thumbnail.
            record["coloringPage"] = False
        records.append(record)
        if only and page_id not in only:
            continue
        unsealed = render(draw, module.W, module.H, page_w, page_h, module.LINE_SCALE)
        rgba = unsealed if draw is None else seal_margin(unsealed, page_w, page_h, module.LINE_SCALE, blend=False)
        good, specks = check(page_id, rgba, allow_blank=draw is None)
        if not good:
            ok = False
            if preview_dir:
                preview(rgba, os.path.join(preview_dir, page_id + ".png"), specks)
            continue
        save_png(rgba, os.path.join(res, rel_outline))
        if sharp:
            save_png_palette(sharp_outline(draw, module, unsealed), os.path.join(res, rel_sharp))
        icon = render(draw, ICON_W, ICON_H, page_w, page_h, 1.5)
        if draw is None:
            icon = module.blank_icon(ICON_W, ICON_H)
        else:
            icon = seal_margin(icon, page_w, page_h, 1.5)
        save_png(icon, os.path.join(res, rel_icon))
        if preview_dir:
            preview(rgba, os.path.join(preview_dir, page_id + ".png"))
            preview(icon, os.path.join(preview_dir, page_id + "_icon.png"))
    with open(os.path.join(out_dir, "pages.json"), "w") as f:
        json.dump(records, f, indent=2)
        f.write("\n")
    return ok


def main(argv):
    res = "resources"
    only = set()
    preview_dir = None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--only":
            only.add(args.pop(0))
        elif a == "--preview":
            preview_dir = args.pop(0)
            os.makedirs(preview_dir, exist_ok=True)
        else:
            res = a
    ok = build("bucket", pages_bucket, res, only, preview_dir)
    ok = build("brush", pages_brush, res, only, preview_dir) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    np.seterr(all="ignore")
    sys.exit(main(sys.argv[1:]))
