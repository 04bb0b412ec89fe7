"""Pictures for measuring how photos and drawings become bucket pages.

Photos and line art come from Debian packages (installed by
install-asset-deps.sh), each scaled once to at most 640 pixels on its long side;
a few drawings are made here with assetlib, at the page's own size so that the
gaps cut into their lines have exact widths. Writes tests/resources/photos/
(never its import/ folder), the list of pictures (pictures.txt: kind, file,
and for drawings with cut lines the points either side of each gap), an
animated PNG and a 20000 x 10 strip (no page is made of either) and LICENSES.md. Deterministic: the same packages give the same files.
Usage: gen_photo_fixtures.py OUT_DIR
"""

import math
import os
import subprocess
import sys

import numpy as np
from PIL import Image

from assetlib.canvas import DETAIL, LINE, Ink
from assetlib.geom import Path, arc, circle, rrect, smooth
from assetlib.lineart import butterfly, cloud, daisy, leaf, snail, stem, sun, tulip

LONG_SIDE = 640
PAGE_W, PAGE_H = 1024, 724
MATE = "/usr/share/backgrounds/mate/nature"
SKIMAGE = "/usr/lib/python3/dist-packages/skimage/data"
CLIPART = "/usr/share/openclipart/svg"

GPL = "GPL-2+ (see /usr/share/doc/mate-backgrounds/copyright)"
# (fixture name, source file, package, licence)
PHOTOS = [(f"photo-{n.lower()}", f"{MATE}/{n}.jpg", "mate-backgrounds", GPL) for n in (
    "Aqua", "Blinds", "Dune", "FreshFlower", "Garden", "GreenMeadow", "LadyBird", "RainDrops", "Storm",
    "TwoWings", "Wood", "YellowFlower")] + [
    ("photo-elephants", "/usr/share/backgrounds/mate/abstract/Elephants.jpg", "mate-backgrounds", GPL),
    ("photo-cat", f"{SKIMAGE}/chelsea.png", "python3-skimage", "CC0 (photographer Stefan van der Walt)"),
    ("photo-coffee", f"{SKIMAGE}/coffee.png", "python3-skimage", "CC0 (photographer Rachel Michetti)"),
    ("photo-astronaut", f"{SKIMAGE}/astronaut.png", "python3-skimage", "public domain (NASA)"),
    ("photo-rocket", f"{SKIMAGE}/rocket.jpg", "python3-skimage", "CC0 (SpaceX)"),
    ("photo-camera", f"{SKIMAGE}/camera.png", "python3-skimage", "CC0 (photographer Lav Varshney)"),
    ("photo-coins", f"{SKIMAGE}/coins.png", "python3-skimage", "no known copyright restrictions (Brooklyn Museum)"),
    ("photo-retina", f"{SKIMAGE}/retina.jpg", "python3-skimage", "CC0 (Mikael Häggström)"),
    ("photo-hubble", f"{SKIMAGE}/hubble_deep_field.jpg", "python3-skimage", "public domain (NASA)"),
]
CLIPART_DRAWINGS = [
    "recreation/sports/baseball_glove_bw_ganson", "food/desserts/cone1_bw_ganson", "food/meats_and_eggs/hamburger_bw",
    "food/breads_and_carbs/muffin2_bw", "food/breads_and_carbs/pancakes_berries_bw",
    "special/patterns/pattern-puzzle-jigsaw-1", "food/desserts/pie_cherry_bw", "food/pizza_pepperoni_bw",
    "food/fruit/strawberry_simple_bw", "food/fruit/watermelon_simple_bw", "recreation/music/violin_ganson",
]
CLIPART_LICENCE = "public domain (see /usr/share/doc/openclipart-svg/copyright)"

# Gaps cut into the lines of the cut-lines drawing, in page pixels: the pipeline closes gaps up to
# 1.5 % of the page width (15.4 pixels) and leaves wider ones open.
GAPS = [3, 6, 9, 12, 14, 22, 30, 44]


def scaled(img):
    img = img.convert("RGB")
    scale = LONG_SIDE / max(img.size)
    if scale < 1:
        img = img.resize((round(img.width * scale), round(img.height * scale)), Image.LANCZOS)
    return img


def paper(rng, shade):
    """Photographed paper: warm white, a fine grain and light falling off across the sheet."""
    y, x = np.mgrid[0:PAGE_H, 0:PAGE_W]
    light = 1.0 - shade * (0.6 * x / PAGE_W + 0.4 * y / PAGE_H)
    base = np.stack([242 * light, 238 * light, 228 * light], axis=-1)
    grain = rng.normal(0, 4.0, (PAGE_H, PAGE_W, 1))
    return base + grain


def lay_ink(sheet, ink, darkness=205):
    """Ink's coverage laid on the sheet like pencil or pen: it darkens, never lightens."""
    cover = ink.rgba()[..., 3:4].astype(np.float64) / 255.0
    return sheet * (1 - cover * darkness / 255.0)


def pencil_tone(rng, sheet, path_mask, strength):
    """Soft shading in an area (a grey tone much lighter than the lines, with grain)."""
    tone = 1 - strength * (0.8 + 0.2 * rng.random((PAGE_H, PAGE_W, 1)))
    return np.where(path_mask[..., None], sheet * tone, sheet)


def area_mask(path):
    ink = Ink(PAGE_W, PAGE_H)
    ink.fill(path)
    return ink.rgba()[..., 3] > 127


def cut_lines(rng):
    """Circles and rounded squares, each drawn with one gap of a known width, on shaded paper.

    Returns the picture and, per gap, a point inside and a point outside its shape."""
    ink = Ink(PAGE_W, PAGE_H)
    probes = []
    for i, gap in enumerate(GAPS):
        cx, cy = 128 + (i % 4) * 256, 190 + (i // 4) * 340
        r = 92
        if i % 2 == 0:
            # Round caps reach lw / 2 past each end: the arc leaves out gap + lw of its length.
            half = (gap + LINE) / (2 * r)
            top = -math.pi / 2
            ink.stroke(arc(cx, cy, r, top + half, top + 2 * math.pi - half), LINE)
        else:
            x0, y0, side = cx - r, cy - r, 2 * r
            a = cx - gap / 2 - LINE / 2
            b = cx + gap / 2 + LINE / 2
            p = Path().move(b, y0).line(x0 + side, y0).line(x0 + side, y0 + side).line(x0, y0 + side).line(x0, y0).line(a, y0)
            ink.stroke(p, LINE)
        probes.append((gap, cx, cy, cx, cy - r - 60))
    sheet = paper(rng, 0.25)
    # Shading inside two of the shapes and across the sheet's corner: none of it is a line.
    sheet = pencil_tone(rng, sheet, area_mask(circle(128, 190, 70)), 0.22)
    sheet = pencil_tone(rng, sheet, area_mask(circle(640, 530, 80)), 0.18)
    return lay_ink(sheet, ink), probes


def garden(rng):
    """A child's page in the house style, photographed: shading on petals, grain, falling light."""
    ink = Ink(PAGE_W, PAGE_H)
    sun(ink, 130, 120, 50, rays=9, face=True)
    cloud(ink, 470, 110, 200)
    stem(ink, [(230, 700), (226, 560), (236, 420), (246, 350)], 16)
    leaf(ink, 228, 580, 95, 42, math.radians(200))
    daisy(ink, 246, 310, 80, n=11, rot=0.15)
    stem(ink, [(560, 700), (565, 560), (560, 420)], 16)
    leaf(ink, 563, 600, 110, 44, math.radians(-25))
    tulip(ink, 560, 380, 110)
    butterfly(ink, 840, 300, 80, angle=0.2)
    snail(ink, 800, 620, 60)
    ink.stroke(smooth([(0, 690), (300, 660), (640, 680), (1024, 650)], closed=False), LINE)
    sheet = paper(rng, 0.35)
    sheet = pencil_tone(rng, sheet, area_mask(circle(130, 120, 50)), 0.25)
    sheet = pencil_tone(rng, sheet, area_mask(rrect(700, 200, 280, 200, 40)), 0.12)
    return lay_ink(sheet, ink)


def hatched(rng):
    """Pen lines with pencil hatching in one half of a circle (thin strokes, greyer than the
    lines) and a soft tone in a rounded box: neither is a line, so neither makes regions."""
    ink = Ink(PAGE_W, PAGE_H)
    ink.stroke(circle(300, 360, 220), LINE)
    ink.stroke(rrect(600, 140, 330, 440, 50), LINE)
    ink.stroke(Path().move(80, 360).line(520, 360), LINE)
    pencil = Ink(PAGE_W, PAGE_H)
    pencil.clip(circle(300, 360, 220))
    for k in range(-40, 40):
        x = 300 + k * 9
        pencil.stroke(Path().move(x, 360).line(x + 220, 580), 1.6)
    pencil.unclip()
    sheet = paper(rng, 0.3)
    sheet = pencil_tone(rng, sheet, area_mask(rrect(620, 160, 290, 400, 40)), 0.2)
    return lay_ink(lay_ink(sheet, pencil, 110), ink)


def save_jpeg(img, path):
    img.save(path, format="JPEG", quality=85, optimize=True)


def main(out):
    os.makedirs(out, exist_ok=True)
    rows, licences = [], []
    for name, src, package, licence in PHOTOS:
        save_jpeg(scaled(Image.open(src)), f"{out}/{name}.jpg")
        rows.append(f"photo {name}.jpg")
        licences.append((f"{name}.jpg", package, src, licence))
    for src in CLIPART_DRAWINGS:
        name = "drawing-" + os.path.basename(src).replace("_", "-")
        png = subprocess.run(["rsvg-convert", "-w", str(LONG_SIDE), "-b", "white", f"{CLIPART}/{src}.svg"],
                             check=True, capture_output=True).stdout
        tmp = f"{out}/.{name}.png"
        with open(tmp, "wb") as f:
            f.write(png)
        img = Image.open(tmp).convert("L")
        os.remove(tmp)
        if max(img.size) > LONG_SIDE:
            img = scaled(img).convert("L")
        img.save(f"{out}/{name}.png", optimize=True)
        rows.append(f"drawing {name}.png")
        licences.append((f"{name}.png", "openclipart-svg", f"{CLIPART}/{src}.svg", CLIPART_LICENCE))
    rng = np.random.default_rng(2027)
    made = "made with tools/assetlib by tools/gen_photo_fixtures.py, same licence as this repository"
    sheet, probes = cut_lines(rng)
    save_jpeg(Image.fromarray(np.clip(sheet, 0, 255).astype(np.uint8)), f"{out}/drawing-cut-lines.jpg")
    rows.append("drawing drawing-cut-lines.jpg " + " ".join(f"{g}:{a},{b},{c},{d}" for g, a, b, c, d in probes))
    for name, draw in (("drawing-garden-shaded", garden), ("drawing-hatched", hatched)):
        save_jpeg(Image.fromarray(np.clip(draw(rng), 0, 255).astype(np.uint8)), f"{out}/{name}.jpg")
        rows.append(f"drawing {name}.jpg")
    # An animated picture, which no page is made of: two frames of a sun.
    frames = []
    for r in (20, 26):
        ink = Ink(64, 64)
        ink.stroke(circle(32, 32, r), LINE)
        frames.append(Image.fromarray(np.clip(lay_ink(np.full((64, 64, 3), 240.0), ink), 0, 255).astype(np.uint8)))
    frames[0].save(f"{out}/animated.png", save_all=True, append_images=frames[1:], duration=300, loop=0)
    # A strip far too long and thin for a page.
    Image.new("L", (20000, 10), 200).save(f"{out}/strip-20000x10.png", optimize=True)
    for name in ("drawing-cut-lines.jpg", "drawing-garden-shaded.jpg", "drawing-hatched.jpg", "animated.png",
                 "strip-20000x10.png"):
        licences.append((name, "-", "-", made))
    with open(f"{out}/pictures.txt", "w") as f:
        f.write("# kind file [gap:inside_x,inside_y,outside_x,outside_y ...] (page pixels)\n")
        f.write("\n".join(rows) + "\n")
    with open(f"{out}/LICENSES.md", "w") as f:
        f.write("# Where these pictures come from\n\n")
        f.write("Made by tools/gen_photo_fixtures.py from the Debian packages named here (each scaled to at most "
                f"{LONG_SIDE} pixels on its long side); the packages' copyright files are quoted in copyright/.\n\n")
        f.write("| file | Debian package | source file | licence |\n| --- | --- | --- | --- |\n")
        for row in licences:
            f.write("| " + " | ".join(row) + " |\n")
    os.makedirs(f"{out}/copyright", exist_ok=True)
    for package in ("mate-backgrounds", "python3-skimage", "openclipart-svg"):
        with open(f"/usr/share/doc/{package}/copyright", "rb") as src, open(f"{out}/copyright/{package}", "wb") as dst:
            dst.write(src.read())


if __name__ == "__main__":
    main(sys.argv[1])
