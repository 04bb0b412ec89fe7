#!/usr/bin/python3
"""Copies the brush presets the brush screen offers from Debian's mypaint-brushes
(CC0-1.0) into resources/brushes/, with our tuning applied: tilt and radius
inputs a finger cannot give are dropped and opacity, hardness and spacing are set
so that one pass of each brush reads as the tool it is named after. The radius
and colour are set by the app at run time. Deterministic.
Usage: gen_brushes.py [RESOURCES_DIR]
"""

import json
import os
import sys

SOURCE = "/usr/share/mypaint-data/1.0/brushes"

# name: (source preset, {setting: base value, or (base value, keep inputs)})
BRUSHES = {
    "pencil": ("classic/pencil", {
        "opaque": 1.0, "opaque_multiply": (0.0, True), "hardness": (0.65, False), "offset_by_random": (0.15, False),
        "dabs_per_actual_radius": 5.0, "radius_by_random": 0.1,
    }),
    "marker": ("classic/marker_fat", {
        "elliptical_dab_angle": (90.0, False), "elliptical_dab_ratio": (1.0, False), "radius_logarithmic": (2.0, False),
        "opaque": 0.85, "opaque_multiply": (0.0, True), "opaque_linearize": 0.0, "hardness": 0.85, "anti_aliasing": 1.0,
        "dabs_per_actual_radius": 4.0, "dabs_per_basic_radius": 0.0,
    }),
    "crayon": ("deevad/chalk", {
        "opaque": (0.55, False), "opaque_multiply": (0.0, True), "hardness": (0.75, False), "offset_by_random": (0.5, False),
        "dabs_per_actual_radius": 6.0, "dabs_per_basic_radius": 0.0, "radius_by_random": 0.15,
    }),
    "paint_brush": ("deevad/brush", {
        "radius_logarithmic": (1.5, True), "opaque": 1.0, "opaque_multiply": (0.0, True), "hardness": (0.7, False),
        "dabs_per_actual_radius": 6.0,
    }),
    "airbrush": ("deevad/airbrush", {
        "radius_logarithmic": (4.0, False), "custom_input": (0.0, False), "elliptical_dab_angle": (90.0, False),
        "opaque": 0.22, "opaque_linearize": 0.0, "opaque_multiply": (0.0, True), "hardness": 0.3,
        "dabs_per_actual_radius": 8.0, "dabs_per_second": 20.0, "color_h": 0.0, "color_s": 0.0,
    }),
    "glitter": ("experimental/particules_3", {
        "radius_logarithmic": (2.0, False), "elliptical_dab_ratio": (1.0, False), "elliptical_dab_angle": (90.0, False),
        "change_color_v": (0.0, False), "offset_by_speed": (0.0, False), "opaque": 1.0, "hardness": 0.9,
        "dabs_per_actual_radius": 0.7, "offset_by_random": (1.4, False), "radius_by_random": 0.7,
    }),
    "eraser": ("deevad/large_hard_eraser", {
        "radius_logarithmic": (3.0, False), "opaque": 1.0, "opaque_multiply": (0.0, True), "hardness": 0.9,
        "eraser": 1.0, "dabs_per_actual_radius": 4.0, "dabs_per_second": 0.0,
    }),
}


# The app smooths the pointer itself (a curve through the points): the brush's own slow tracking
# would only make the line lag behind the finger, cut corners of fast curves and stop short.
COMMON = {"slow_tracking": 0.0, "slow_tracking_per_dab": 0.0}


def tuned(source, changes):
    with open(os.path.join(SOURCE, source + ".myb")) as f:
        brush = json.load(f)
    settings = brush["settings"]
    changes = {**changes, **COMMON}
    for name, change in changes.items():
        base, keep = change if isinstance(change, tuple) else (change, True)
        setting = settings.setdefault(name, {"base_value": 0.0, "inputs": {}})
        setting["base_value"] = base
        if not keep:
            setting["inputs"] = {}
    brush["comment"] = f"Huebloom brush, tuned from mypaint-brushes {source} (CC0-1.0)"
    brush["parent_brush_name"] = source
    return brush


def main(argv):
    res = argv[0] if argv else "resources"
    out = os.path.join(res, "brushes")
    os.makedirs(out, exist_ok=True)
    for name, (source, changes) in BRUSHES.items():
        with open(os.path.join(out, name + ".myb"), "w") as f:
            json.dump(tuned(source, changes), f, indent=1, sort_keys=True)
            f.write("\n")
    print(f"brushes: {len(BRUSHES)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
