#!/usr/bin/env python3
"""Draws the star sprite of the sky's star field into data/Textures/Star.png: a white point with a
soft halo and four faint rays, transparent at the edges, tinted per star by the field's gradient.

    tools/make_star_sprite.py [DATA_DIR]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_planet_textures import ROOT, write_png  # noqa: E402

SIZE = 32


def pixel(x, y):
    # Centre of the sprite at (SIZE - 1) / 2; distances in sprite radii.
    c = (SIZE - 1) / 2
    dx, dy = (x - c) / c, (y - c) / c
    r = math.hypot(dx, dy)
    core = math.exp(-(r / 0.16) ** 2)
    halo = 0.45 * math.exp(-(r / 0.42) ** 2)
    rays = 0.35 * (math.exp(-(dx / 0.05) ** 2) + math.exp(-(dy / 0.05) ** 2)) * max(0.0, 1 - r) ** 2
    a = min(1.0, core + halo + rays) * max(0.0, 1 - r ** 6)
    # Whiter in the middle, so tints show in the halo.
    white = min(1.0, 0.75 + 0.25 * core)
    return (white, white, white, a)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data")
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    write_png(os.path.join(data, "Textures", "Star.png"), SIZE, SIZE, rows)


if __name__ == "__main__":
    main()
