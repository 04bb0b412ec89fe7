#!/usr/bin/python3
"""Writes the colouring palette shared by the bucket, brush and splash screens.

The colours run by hue, each hue from light to deep, then the earth tones and
the neutrals from white to black, so the strip reads as a calm rainbow.
Usage: gen_palette.py [RESOURCES_DIR]
"""

import json
import os
import sys

PALETTE = [
    # reds and corals
    "FFC4BE", "FF8A80", "E8505B",
    # oranges
    "FFD3A8", "FFA552",
    # yellows
    "FFF2A8", "FFD84D",
    # greens
    "D4EDB8", "A2D66E", "5BB85D", "2F8A57",
    # teals
    "B3E8E0", "4FC9BC",
    # blues
    "C2E1FA", "6DB5EE", "3D6FD8", "2B3D8C",
    # violets
    "DCCDF7", "A486E3", "6C45A8",
    # pinks
    "FFD0E4", "F58CC0", "D2457F",
    # earth tones
    "F5DDB9", "D09A66", "8C5A3A",
    # neutrals
    "FFFFFF", "DCDCE2", "A3A3AE", "62626E", "26242C",
]


def main(argv):
    res = argv[0] if argv else "resources"
    out = os.path.join(res, "Json", "ColorsCode.json")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    assert 24 <= len(PALETTE) <= 36 and len(set(PALETTE)) == len(PALETTE)
    with open(out, "w") as f:
        json.dump(PALETTE, f, indent=1)
        f.write("\n")
    print(f"palette: {len(PALETTE)} colours")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
