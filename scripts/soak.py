#!/usr/bin/env python3
"""One simulated hour of the real app at a fixed time step, driven by a generated script of random
taps, drags and pinches through all four modes in turn (bucket, pixel, brush and splash): the main
menu, each mode's gallery and pages, their palettes, leaving and reopening pages all the while.
Buttons, gallery pages and swatches are tapped by object (`tap-object`), so the walk follows the
layouts wherever they put them; only strokes on the page are screen points. The script drops a
marker screenshot every ten simulated minutes and one as each mode's visit starts; peak memory
(RSS) is sampled between markers and reported per ten minutes and per mode (with each mode's lowest
level at the start of its first and last visit, which shows memory a mode keeps after it is left).
Fails on a crash, a non-zero exit, any error line in the log, or a ten minutes' low point more
than 10 % above the first ten minutes' (peaks follow the paint on the pages and are reported).

Usage: soak.py APP [--seed N] [--minutes M] [--modes bucket,pixel,brush,splash]
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

STEP = 1.0 / 30.0           # seconds per frame, fixed
SIZE = (640, 360)           # a small screen keeps the software renderer quick
MARK_EVERY = 600.0          # simulated seconds between markers
GROWTH_LIMIT = 1.10

BACK = "Canvas/SafeArea/Button_Back"
EXIT_YES = "Canvas/ExitPopUp/Panel/Button_Yes"
EXIT_NO = "Canvas/ExitPopUp/Panel/Button_No"

# Per mode: the main menu's button, the gallery (none: the button opens the page), the page's scene,
# the area strokes land in (screen points at 640 x 360, top-left origin: left, top, right, bottom),
# the palette's button (none: the swatches are always shown), the swatch path and how many of the
# swatches are in view, and whether the palette button closes the strip again.
MODES = {
    "bucket": dict(button="Button_Bucket", gallery="Canvas/ColoringBook_Bucket", scene="5.Bucket",
                   area=(170, 75, 465, 268), palette="Canvas/BucketTools/PaletteButton",
                   swatch="Canvas/BucketTools/PaletteButton/Palette/Viewport/Content/Color_{:02d}", swatches=10),
    "pixel": dict(button="Button_Pixel", gallery="Canvas/ColoringBook_Pixel", scene="6.Pixel",
                  area=(162, 22, 478, 336), palette=None,
                  swatch="Canvas/SafeArea/Palette/PaletteContent/Color_{:02d}", swatches=3),
    "brush": dict(button="Button_Brush", gallery="Canvas/ColoringBook_Brush", scene="4.Brush",
                  area=(162, 74, 478, 292), palette="Canvas/BrushTools/PaletteButton",
                  swatch="Canvas/BrushTools/PaletteButton/Palette/Content/Color_{:02d}", swatches=11),
    "splash": dict(button="Button_Splash", gallery=None, scene="7.Splash",
                   area=(140, 80, 620, 280), palette=None,
                   swatch="Canvas/SplashTools/Palette/Content/Color_{:02d}", swatches=10),
}
ORDER = ["bucket", "pixel", "brush", "splash"]


class Script:
    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.now = 0.0
        self.next_mark = MARK_EVERY
        self.marks = 0
        self.visits = 0

    def add(self, line, seconds):
        self.lines.append(line)
        self.now += seconds
        while self.now >= self.next_mark:
            self.marks += 1
            self.lines.append(f"screenshot mark-{self.marks:02d}.png")
            self.next_mark += MARK_EVERY

    def wait(self, seconds):
        self.add(f"wait {seconds:.2f}", seconds)

    def tap(self, point):
        self.add(f"tap {point[0]} {point[1]}", 3 * STEP)

    def tap_object(self, path):
        self.add(f"tap-object {path}", 3 * STEP)

    def visit(self, mode):
        self.visits += 1
        self.lines.append(f"screenshot visit-{self.visits:04d}-{mode}.png")

    def area_point(self, mode):
        l, t, r, b = MODES[mode]["area"]
        return (self.rng.randint(l, r), self.rng.randint(t, b))

    def pick_colour(self, mode):
        m = MODES[mode]
        if m["palette"]:
            self.tap_object(m["palette"])
            self.wait(0.6)
        self.tap_object(m["swatch"].format(self.rng.randrange(m["swatches"])))
        self.wait(0.3)
        if m["palette"]:  # the strip stays open over the page until its button closes it
            self.tap_object(m["palette"])
            self.wait(0.6)

    def paint_a_while(self, mode, seconds):
        end = self.now + seconds
        while self.now < end:
            kind = self.rng.random()
            if kind < 0.5:
                self.tap(self.area_point(mode))
            elif kind < 0.65:
                self.pick_colour(mode)
            elif kind < 0.85:
                a, b = self.area_point(mode), self.area_point(mode)
                d = self.rng.uniform(0.1, 0.6)
                self.add(f"drag {a[0]} {a[1]} {b[0]} {b[1]} {d:.2f}", d + 2 * STEP)
            else:
                c = self.area_point(mode)
                d1, d2 = self.rng.randint(40, 160), self.rng.randint(40, 200)
                d = self.rng.uniform(0.2, 0.6)
                self.add(f"pinch {c[0]} {c[1]} {d1} {d2} {d:.2f}", d + 2 * STEP)
            self.wait(self.rng.uniform(0.1, 0.8))

    def leave_page(self, mode, back_to):
        self.tap_object(BACK)
        self.wait(0.8)
        if self.rng.random() < 0.2:  # think again, then leave
            self.tap_object(EXIT_NO)
            self.wait(1.0)
            self.paint_a_while(mode, self.rng.uniform(5, 15))
            self.tap_object(BACK)
            self.wait(0.8)
        self.tap_object(EXIT_YES)
        self.wait(3.5)
        self.add(f"expect-scene {back_to}", 0)


def make_script(rng, minutes, order):
    s = Script(rng)
    s.wait(3.5)
    s.add("expect-scene 2.MainMenu", 0)
    turn = 0
    while s.now < minutes * 60:
        mode = order[turn % len(order)]
        turn += 1
        m = MODES[mode]
        s.visit(mode)
        s.wait(2.2)  # the menu's buttons take taps 2.1 s after it starts
        s.tap_object(m["button"])
        s.wait(3.5)
        if not m["gallery"]:
            s.add(f"expect-scene {m['scene']}", 0)
            s.paint_a_while(mode, rng.uniform(20, 90))
            s.leave_page(mode, "2.MainMenu")
            continue
        s.add("expect-scene 3.DrawingMenu", 0)
        for _ in range(rng.randint(1, 3)):
            for _ in range(rng.randint(0, 3)):  # another page of the gallery, by swipe (the arrows hide at the ends)
                x = rng.randint(380, 560)
                if rng.random() < 0.7:
                    s.add(f"drag {x} 193 {x - 200} 190 0.25", 0.25 + 2 * STEP)
                else:
                    s.add(f"drag {x - 200} 193 {x} 190 0.25", 0.25 + 2 * STEP)
                s.wait(1.5)
            s.wait(2.2)  # the icons take taps 2.1 s after the gallery starts
            s.tap_object(m["gallery"] + "/Viewport")  # the page in view
            s.wait(3.5)
            s.add(f"expect-scene {m['scene']}", 0)
            s.paint_a_while(mode, rng.uniform(20, 90))
            s.leave_page(mode, "3.DrawingMenu")
        s.add("key back", 0)  # to the main menu
        s.wait(3.5)
        s.add("expect-scene 2.MainMenu", 0)
    s.visit("end")
    s.wait(1.0)
    s.add("quit", 0)
    return s


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("app")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--minutes", type=float, default=60.0)
    parser.add_argument("--modes", default=",".join(ORDER), help="the modes walked, in turn")
    args = parser.parse_args()
    order = [m for m in args.modes.split(",") if m]
    unknown = [m for m in order if m not in MODES]
    if unknown or not order:
        parser.error(f"unknown mode(s) {', '.join(unknown)}; choose from {', '.join(ORDER)}")
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    script = make_script(rng, args.minutes, order)

    work = tempfile.mkdtemp(prefix="huebloom-soak-")
    with open(os.path.join(work, "soak.script"), "w") as f:
        f.write("\n".join(script.lines) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               HUEBLOOM_CONFIG_URL="https://127.0.0.1:1/config")
    # As after a rating: the rate-us prompt on returning to a gallery would take the next tap, and a
    # script cannot see it coming.
    os.makedirs(os.path.join(work, "data"))
    # The first page ever opened shows how to play, on whichever mode comes first: seen already.
    with open(os.path.join(work, "data", "settings.json"), "w") as f:
        f.write('{"RatedApp":"rated","TutorialShown":""}')
    log_path = os.path.join(work, "app.log")
    print(f"soak: seed {seed}, {script.now / 60:.1f} simulated minutes, {len(script.lines)} commands, in {work}")
    started = time.monotonic()
    with open(log_path, "w") as log:
        app = subprocess.Popen([os.path.abspath(args.app), "--headless", "--size", f"{SIZE[0]}x{SIZE[1]}",
                                "--fixed-dt", f"{STEP:.6f}", "--data-dir", os.path.join(work, "data"),
                                "--script", "soak.script"], cwd=work, stdout=log, stderr=subprocess.STDOUT, env=env)
        peaks = []
        lows = []
        peak = 0
        low = None
        seen = 0
        visits = []  # [number, mode, lowest, highest] per visit, in order
        seen_visits = set()
        visit_name = re.compile(r"visit-(\d+)-(\w+)\.png$")
        while app.poll() is None:
            r = rss_kib(app.pid)
            names = os.listdir(work)
            for n in names:
                v = visit_name.match(n)
                if v and n not in seen_visits:
                    seen_visits.add(n)
                    visits.append([int(v.group(1)), v.group(2), None, 0])
                    visits.sort()
            if r:
                peak = max(peak, r)
                if visits:  # the start-up before the first visit is no low point
                    low = r if low is None else min(low, r)
                    current = visits[-1]
                    current[2] = r if current[2] is None else min(current[2], r)
                    current[3] = max(current[3], r)
            marks = sum(1 for n in names if n.startswith("mark-"))
            while seen < marks:
                seen += 1
                peaks.append(peak)
                lows.append(low or 0)
                print(f"  minutes {(seen - 1) * 10:3d}-{seen * 10:3d}: peak RSS {peak / 1024:.1f} MiB, low {(low or 0) / 1024:.1f} MiB"
                      f"  ({time.monotonic() - started:.0f} s real)", flush=True)
                peak = 0
                low = None
            time.sleep(0.05)
        for mode in ORDER:
            mine = [v for v in visits if v[1] == mode and v[2] is not None]
            if not mine:
                continue
            print(f"  {mode:7s}: {len(mine):3d} visits, peak RSS {max(v[3] for v in mine) / 1024:.1f} MiB; "
                  f"low point of the first visit {mine[0][2] / 1024:.1f} MiB, of the last {mine[-1][2] / 1024:.1f} MiB")
            print("           low/peak MiB per visit: " + " ".join(f"{v[2] / 1024:.0f}/{v[3] / 1024:.0f}" for v in mine))
    code = app.returncode
    errors = [l.rstrip() for l in open(log_path, errors="replace") if l.startswith("[error]")]
    failures = []
    if code != 0:
        failures.append(f"the app ended with {code}")
    if errors:
        failures.append(f"{len(errors)} error line(s), the first: {errors[0]}")
    if len(peaks) < script.marks:
        failures.append(f"only {len(peaks)} of {script.marks} ten-minute marks were reached")
    if len(peaks) >= 2:
        # Peaks follow what is painted (a page's paint tiles grow with its painted area); what the
        # app holds between pages, its low point, is what must not grow.
        base, worst = lows[0], max(lows[1:])
        print(f"soak: peak RSS {peaks[0] / 1024:.1f} MiB in the first ten minutes, {max(peaks[1:]) / 1024:.1f} MiB later; "
              f"low point {base / 1024:.1f} MiB in the first ten minutes, up to {worst / 1024:.1f} MiB later "
              f"({(worst / base - 1) * 100:+.1f} %)")
        if worst > base * GROWTH_LIMIT:
            failures.append(f"the low point grew {(worst / base - 1) * 100:.1f} % after the first ten minutes")
    print(f"soak: {time.monotonic() - started:.0f} s real")
    if failures:
        print("soak FAILED: " + "; ".join(failures) + f" (log: {log_path})")
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("soak passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
