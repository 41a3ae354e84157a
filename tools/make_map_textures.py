#!/usr/bin/env python3
"""Writes the map's textures into data/Textures: "Map Dash", one dash and its gap, tiled along
the map's dotted markers (white, soft at the ends so the dashes stay smooth when minified)."""
import os
import struct
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


def write_png(path, w, h, rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for p in row:
            raw += bytes(max(0, min(255, int(round(c * 255)))) for c in p)

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def dash(w=32, h=4, duty=0.55, soft=2.0):
    def alpha(x):
        u = x + 0.5
        end = duty * w
        if u > end:
            return 0.0
        return max(0.0, min(1.0, u / soft, (end - u) / soft + 0.5))
    return [[(1, 1, 1, alpha(x)) for x in range(w)] for _ in range(h)]


if __name__ == "__main__":
    out = os.path.join(ROOT, "data", "Textures", "Map Dash.png")
    write_png(out, 32, 4, dash())
    print(out)
