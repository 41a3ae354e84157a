#!/usr/bin/env python3
"""Draws the launch pad's picture into data/Textures/Launch Pad.png: a steel deck with a painted
hazard edge on a concrete plinth that runs down into the ground, softly lit from the upper left.
The picture maps onto 40 x 25 m in the flight scene, the deck's top edge at the pad's height.
Deterministic, standard library only.

    tools/make_launch_pad.py [--data DIR]
"""
import argparse
import math
import os
import random
import struct
import zlib

W, H = 512, 320  # 12.8 px per metre
DECK = 38         # deck depth in pixels (about 3 m)
STRIPE = 10       # hazard band at the deck's top


def write_png(path, w, h, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(int(max(0, min(1, c)) * 255 + 0.5) for c in (r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def pixel(x, y, rng):
    """y from the top."""
    u = x / (W - 1)
    light = 0.92 + 0.08 * (1 - u)  # from the upper left
    grain = (rng.random() - 0.5) * 0.03
    if y < STRIPE:
        band = ((x + y) // 14) % 2 == 0
        c = (0.93, 0.72, 0.12) if band else (0.12, 0.12, 0.13)
        edge = 1.08 if y < 2 else 1.0
        return tuple(min(1, v * light * edge + grain) for v in c) + (1,)
    if y < DECK:
        # Steel deck with plate seams every 64 px and a shadow line under the lip.
        seam = 0.82 if x % 64 in (0, 1) else 1.0
        lip = 0.75 if y >= DECK - 3 else 1.0
        g = 0.55 + 0.06 * math.cos((y - STRIPE) / (DECK - STRIPE) * math.pi)
        return tuple(min(1, v * light * seam * lip + grain) for v in (g, g * 1.01, g * 1.05)) + (1,)
    # Concrete plinth, a little narrower than the deck, darker with depth, fading into the ground.
    inset = 14
    if x < inset or x >= W - inset:
        return (0, 0, 0, 0)
    depth = (y - DECK) / (H - DECK)
    g = 0.50 - 0.22 * depth
    block = 0.9 if (y - DECK) % 48 in (0, 1) else 1.0
    side = 0.8 if x < inset + 6 or x >= W - inset - 6 else 1.0
    alpha = 1.0 if depth < 0.8 else max(0.0, 1 - (depth - 0.8) / 0.2)
    return (min(1, g * light * block * side + grain), min(1, g * 0.98 * light * block * side + grain),
            min(1, g * 0.93 * light * block * side + grain), alpha)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "data"))
    args = ap.parse_args()
    rng = random.Random(365)
    rows = [[pixel(x, y, rng) for x in range(W)] for y in range(H)]
    write_png(os.path.join(args.data, "Textures", "Launch Pad.png"), W, H, rows)


if __name__ == "__main__":
    main()
