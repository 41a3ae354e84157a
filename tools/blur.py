#!/usr/bin/env python3
"""Texture authoring aid for engine flames and part shading (run by hand, never in flight).

    tools/blur.py shade SHADE.png BLUR.png STRENGTH [--data DIR]
        Writes DIR/Textures/Combined.png: an alpha texture the size of SHADE. Where BLUR has alpha
        a > 0, the value is 1 - SHADE.r blended by STRENGTH towards its mean over the row's
        2c + 1 neighbours, c = whole part of a x 12 (white); elsewhere it is 1 - SHADE.r (black).
    tools/blur.py flame FLAME_IN.png NAME [--data DIR]
        Writes DIR/Textures/NAME.png: every visible pixel's colour divided by its brightest
        channel m, with m as its alpha, so additive flames keep their hue at any strength.

Reads 8-bit, non-interlaced PNG (grey, grey+alpha, RGB, RGBA). Standard library only.
"""
import argparse
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_menu_art import write_png  # noqa: E402

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def read_png(path):
    """Returns (width, height, rows) with rows top first of (r, g, b, a) floats 0..1."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, bytearray(), None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ValueError(f"{path}: no IHDR chunk")
    w, h, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace:
        raise ValueError(f"{path}: only 8-bit non-interlaced grey/RGB(A) images are read")
    n = CHANNELS[colour]
    raw = zlib.decompress(bytes(idat))
    stride = w * n
    if len(raw) < h * (stride + 1):
        raise ValueError(f"{path}: image data is short")
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - n] if i >= n else 0
            up = prev[i]
            corner = prev[i - n] if i >= n else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
            elif kind != 0:
                raise ValueError(f"{path}: unknown row filter {kind}")
        prev = line
        row = []
        for x in range(w):
            px = [c / 255 for c in line[x * n:(x + 1) * n]]
            if n == 1:
                px = [px[0]] * 3 + [1.0]
            elif n == 2:
                px = [px[0]] * 3 + [px[1]]
            elif n == 3:
                px.append(1.0)
            row.append(tuple(px))
        rows.append(row)
    return w, h, rows


def generate(shade, blur, strength):
    w, h, s = shade
    bw, bh, b = blur
    if (bw, bh) != (w, h):
        raise ValueError(f"the blur mask is {bw}x{bh}, the shade {w}x{h}: they must match")
    out = []
    for j in range(h):
        inverse = [1 - p[0] for p in s[j]]
        row = []
        for i in range(w):
            a = b[j][i][3]
            if a > 0:
                c = int(a * 12)
                window = [inverse[min(max(k, 0), w - 1)] for k in range(i - c, i + c + 1)]
                mean = sum(window) / len(window)
                row.append((1, 1, 1, inverse[i] + (mean - inverse[i]) * strength))
            else:
                row.append((0, 0, 0, inverse[i]))
        out.append(row)
    return out


def generate_flame(flame):
    w, h, rows = flame
    out = []
    for row in rows:
        line = []
        for r, g, b, a in row:
            m = max(r, g, b)
            # A visible black pixel would divide by zero: it adds no light, so it stays clear.
            line.append((r / m, g / m, b / m, m) if a != 0 and m > 0 else (0, 0, 0, 0))
        out.append(line)
    return out


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
    sub = parser.add_subparsers(dest="mode", required=True)
    shade = sub.add_parser("shade")
    shade.add_argument("shade")
    shade.add_argument("blur")
    shade.add_argument("strength", type=float)
    flame = sub.add_parser("flame")
    flame.add_argument("flame_in")
    flame.add_argument("name")
    args = parser.parse_args(argv)
    try:
        if args.mode == "shade":
            w, h, _ = image = read_png(args.shade)
            pixels = generate(image, read_png(args.blur), args.strength)
            path = os.path.join(args.data, "Textures", "Combined.png")
        else:
            if os.path.basename(args.name) != args.name or args.name in ("", ".", ".."):
                raise ValueError(f"{args.name!r}: a texture name, not a path")
            w, h, _ = image = read_png(args.flame_in)
            pixels = generate_flame(image)
            path = os.path.join(args.data, "Textures", args.name + ".png")
    except (OSError, ValueError, zlib.error) as e:
        print(f"blur: {e}", file=sys.stderr)
        return 1
    write_png(path, w, h, pixels)
    print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
