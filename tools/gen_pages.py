#!/usr/bin/python3
"""Renders the bucket and brush colouring pages, their gallery icons and the
page records, and refuses to write a page whose regions are wrong.

Usage: gen_pages.py [RESOURCES_DIR] [--only ID] [--preview DIR]
A page fails when its region count is outside 20..200, when the transparent
border is split, or when a region smaller than a fingertip speck appears.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from assetlib import regions  # noqa: E402
from assetlib.canvas import INK, Ink, outline_pixels, save_png  # noqa: E402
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
    if len(rep.border_components) != 1:
        problems.append(f"transparent border split into {len(rep.border_components)} regions")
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
        record = {"id": page_id, "assetName": title, "outline": rel_outline, "icon": rel_icon}
        if draw is None:
            # The blank canvas has no outline, so the gallery shows no icon sprite over its thumbnail.
            record["coloringPage"] = False
        records.append(record)
        if only and page_id not in only:
            continue
        rgba = render(draw, module.W, module.H, page_w, page_h, module.LINE_SCALE)
        good, specks = check(page_id, rgba, allow_blank=draw is None)
        if not good:
            ok = False
            if preview_dir:
                preview(rgba, os.path.join(preview_dir, page_id + ".png"), specks)
            continue
        save_png(rgba, os.path.join(res, rel_outline))
        icon = render(draw, ICON_W, ICON_H, page_w, page_h, 1.5)
        if draw is None:
            icon = module.blank_icon(ICON_W, ICON_H)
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
