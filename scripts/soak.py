#!/usr/bin/env python3
"""One simulated hour of the real app at a fixed time step, driven by a generated script of random
taps, drags and pinches across the main menu, the bucket gallery and its pages, leaving and
reopening pages all the while. The script drops a marker screenshot every ten simulated minutes;
peak memory (RSS) is sampled between markers and reported per ten minutes. Fails on a crash, a
non-zero exit, any error line in the log, or a peak more than 10 % above the first ten minutes'.

Usage: soak.py APP [--seed N] [--minutes M]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

STEP = 1.0 / 30.0           # seconds per frame, fixed
SIZE = (640, 360)           # a small screen keeps the software renderer quick
MARK_EVERY = 600.0          # simulated seconds between markers
GROWTH_LIMIT = 1.10

# Screen points at 640 x 360, top-left origin (half of the 1280 x 720 positions in the e2e scripts).
MENU_BUCKET = (254, 230)
GALLERY_PAGE = (320, 193)
GALLERY_NEXT = (575, 190)
GALLERY_PREVIOUS = (62, 190)
BACK = (36, 36)
EXIT_YES = (246, 245)
EXIT_NO = (393, 245)
TUTORIAL_CLOSE = (516, 39)
PALETTE = (36, 275)
CANVAS = (155, 62, 485, 288)  # left, top, right, bottom of the page


class Script:
    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.now = 0.0
        self.next_mark = MARK_EVERY
        self.marks = 0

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

    def canvas_point(self):
        l, t, r, b = CANVAS
        return (self.rng.randint(l, r), self.rng.randint(t, b))

    def paint_a_while(self, seconds):
        end = self.now + seconds
        while self.now < end:
            kind = self.rng.random()
            if kind < 0.55:
                self.tap(self.canvas_point())
            elif kind < 0.7:
                self.tap(PALETTE)
                self.wait(0.6)
                self.tap((self.rng.randint(120, 520), 276))
            elif kind < 0.85:
                a, b = self.canvas_point(), self.canvas_point()
                d = self.rng.uniform(0.1, 0.6)
                self.add(f"drag {a[0]} {a[1]} {b[0]} {b[1]} {d:.2f}", d + 2 * STEP)
            else:
                c = self.canvas_point()
                d1, d2 = self.rng.randint(40, 160), self.rng.randint(40, 200)
                d = self.rng.uniform(0.2, 0.6)
                self.add(f"pinch {c[0]} {c[1]} {d1} {d2} {d:.2f}", d + 2 * STEP)
            self.wait(self.rng.uniform(0.1, 0.8))


def make_script(rng, minutes):
    s = Script(rng)
    s.wait(3.5)
    s.add("expect-scene 2.MainMenu", 0)
    first_visit = True
    while s.now < minutes * 60:
        s.tap(MENU_BUCKET)
        s.wait(3.5)
        s.add("expect-scene 3.DrawingMenu", 0)
        for _ in range(rng.randint(1, 3)):
            for _ in range(rng.randint(0, 3)):  # another page of the gallery, by arrow or by swipe
                if rng.random() < 0.5:
                    s.tap(GALLERY_NEXT if rng.random() < 0.7 else GALLERY_PREVIOUS)
                else:
                    x = rng.randint(380, 560)
                    s.add(f"drag {x} 193 {x - 200} 190 0.25", 0.25 + 2 * STEP)
                s.wait(1.5)
            s.wait(2.2)  # the icons take taps 2.1 s after the gallery starts
            s.tap(GALLERY_PAGE)
            s.wait(3.5)
            s.add("expect-scene 5.Bucket", 0)
            if first_visit:
                s.tap(TUTORIAL_CLOSE)
                s.wait(1.0)
                first_visit = False
            s.paint_a_while(rng.uniform(20, 90))
            s.tap(BACK)
            s.wait(0.8)
            if rng.random() < 0.2:  # think again, then leave
                s.tap(EXIT_NO)
                s.wait(1.0)
                s.paint_a_while(rng.uniform(5, 15))
                s.tap(BACK)
                s.wait(0.8)
            s.tap(EXIT_YES)
            s.wait(3.5)
            s.add("expect-scene 3.DrawingMenu", 0)
        s.add("key back", 0)  # to the main menu
        s.wait(3.5)
        s.add("expect-scene 2.MainMenu", 0)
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
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    script = make_script(rng, args.minutes)

    work = tempfile.mkdtemp(prefix="huebloom-soak-")
    with open(os.path.join(work, "soak.script"), "w") as f:
        f.write("\n".join(script.lines) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               HUEBLOOM_CONFIG_URL="https://127.0.0.1:1/config")
    # As after a rating: the rate-us prompt on returning to a gallery would take the next tap, and a
    # script cannot see it coming.
    os.makedirs(os.path.join(work, "data"))
    with open(os.path.join(work, "data", "settings.json"), "w") as f:
        f.write('{"RatedApp":"rated"}')
    log_path = os.path.join(work, "app.log")
    print(f"soak: seed {seed}, {script.now / 60:.1f} simulated minutes, {len(script.lines)} commands, in {work}")
    started = time.monotonic()
    with open(log_path, "w") as log:
        app = subprocess.Popen([os.path.abspath(args.app), "--headless", "--size", f"{SIZE[0]}x{SIZE[1]}",
                                "--fixed-dt", f"{STEP:.6f}", "--data-dir", os.path.join(work, "data"),
                                "--script", "soak.script"], cwd=work, stdout=log, stderr=subprocess.STDOUT, env=env)
        peaks = []
        peak = 0
        seen = 0
        while app.poll() is None:
            r = rss_kib(app.pid)
            if r:
                peak = max(peak, r)
            marks = sum(1 for n in os.listdir(work) if n.startswith("mark-"))
            while seen < marks:
                seen += 1
                peaks.append(peak)
                print(f"  minutes {(seen - 1) * 10:3d}-{seen * 10:3d}: peak RSS {peak / 1024:.1f} MiB"
                      f"  ({time.monotonic() - started:.0f} s real)", flush=True)
                peak = 0
            time.sleep(0.05)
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
        base = peaks[0]
        worst = max(peaks[1:])
        print(f"soak: first ten minutes {base / 1024:.1f} MiB, later peak {worst / 1024:.1f} MiB "
              f"({(worst / base - 1) * 100:+.1f} %)")
        if worst > base * GROWTH_LIMIT:
            failures.append(f"memory grew {(worst / base - 1) * 100:.1f} % after the first ten minutes")
    print(f"soak: {time.monotonic() - started:.0f} s real")
    if failures:
        print("soak FAILED: " + "; ".join(failures) + f" (log: {log_path})")
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("soak passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
