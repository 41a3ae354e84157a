#!/usr/bin/env python3
"""Draws the main menu's art into data/Textures/UI/: the sky gradient, a tileable star field, the
home planet's limb with its atmosphere, the title emblem (an elliptical orbit with its two apsides
marked) and the rounded button and focus frames. Deterministic, standard library only.

    tools/make_menu_art.py [--data DIR]
"""
import argparse
import math
import os
import random
import struct
import zlib


def write_png(path, w, h, pixels):
    """pixels: list of rows (top row first) of (r, g, b, a) floats 0..1."""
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


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def sky():
    top, bottom = (0.015, 0.02, 0.055), (0.05, 0.09, 0.19)
    h = 256
    return 4, h, [[mix(top, bottom, smooth(0, 1, y / (h - 1)) ** 1.5) + (1,)] * 4 for y in range(h)]


def stars():
    n = 512
    rnd = random.Random(7)
    img = [[0.0] * n for _ in range(n)]
    tint = [[(1, 1, 1)] * n for _ in range(n)]
    for _ in range(420):
        x, y = rnd.random() * n, rnd.random() * n
        bright = rnd.random() ** 3 * 0.9 + 0.1
        size = 0.6 + bright * 1.4
        colour = rnd.choice(((1, 1, 1), (0.8, 0.88, 1), (1, 0.93, 0.8)))
        r = int(size * 3) + 1
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                px, py = (int(x) + dx) % n, (int(y) + dy) % n
                d = math.hypot(int(x) + dx + 0.5 - x, int(y) + dy + 0.5 - y)
                v = bright * math.exp(-(d / size) ** 2)
                if v > img[py][px]:
                    img[py][px] = v
                    tint[py][px] = colour
    return n, n, [[tint[y][x] + (img[y][x],) for x in range(n)] for y in range(n)]


def planet():
    w, h = 1024, 512
    cx, cy, radius = w / 2, 1900.0, 1750.0  # centre far below the picture: only the limb shows
    deep, shelf, land = (0.05, 0.2, 0.42), (0.1, 0.36, 0.55), (0.27, 0.45, 0.3)
    glow = (0.35, 0.65, 1.0)
    rnd = random.Random(3)
    bands = [(rnd.uniform(0, 2 * math.pi), rnd.uniform(3, 9), rnd.uniform(0.2, 0.6)) for _ in range(5)]
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            inside = radius - d
            if inside > 0:
                ang = math.atan2(x - cx, cy - y)
                n = sum(a * math.sin(ang * f * 10 + p + inside * 0.004 * f) for p, f, a in bands)
                c = mix(deep, shelf, smooth(-0.3, 0.6, n))
                c = mix(c, land, 0.7 * smooth(0.7, 1.1, n))
                # Soft shading: lit from the upper left, darker towards the rim and the depth.
                light = 0.3 + 0.35 * smooth(-500, 500, cx - x + 200)
                c = tuple(v * light * (0.75 + 0.25 * smooth(0, 60, inside)) for v in c)
                c = mix(c, glow, 0.35 * (1 - smooth(0, 40, inside)))
                # Colour and alpha run on into the glow without a step, so the limb stays smooth
                # however far the picture is magnified.
                c = mix(c, glow, 1 - smooth(0, 2.5, inside))
                row.append(c + (0.8 + 0.2 * smooth(0, 3, inside),))
            else:
                a = math.exp(inside / 34) * 0.8
                row.append(glow + (a,))
        rows.append(row)
    return w, h, rows


def emblem():
    n = 512
    cx, cy = n / 2, n / 2
    a, b, tilt = 210.0, 150.0, math.radians(-18)
    focus = math.sqrt(a * a - b * b)
    ct, st = math.cos(tilt), math.sin(tilt)
    # The body sits in one focus of the ellipse.
    bx, by = cx - focus * ct, cy - focus * st
    peri = (cx - a * ct, cy - a * st)
    apo = (cx + a * ct, cy + a * st)
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            px, py = x + 0.5, y + 0.5
            # Orbit line: distance to the ellipse, approximated through the normalised radius.
            lx, ly = (px - cx) * ct + (py - cy) * st, -(px - cx) * st + (py - cy) * ct
            q = math.hypot(lx / a, ly / b)
            grad = math.hypot(lx / (a * a), ly / (b * b)) / max(q, 1e-6)
            dist = abs(q - 1) / max(grad, 1e-6)
            line = 1 - smooth(1.6, 3.2, dist)
            colour, alpha = (0.75, 0.86, 1.0), line * 0.9
            # The body: a small shaded planet with a rim of atmosphere.
            dr = math.hypot(px - bx, py - by)
            if dr < 38:
                shade = 0.55 + 0.45 * smooth(38, -38, (px - bx) + (py - by))
                body = mix((0.12, 0.36, 0.62), (0.3, 0.55, 0.36), smooth(-20, 30, math.sin((py - by) * 0.13) * 30))
                colour = tuple(v * shade for v in body)
                colour = mix(colour, (0.5, 0.75, 1.0), 0.5 * (1 - smooth(0, 5, 38 - dr)))
                alpha = smooth(38, 36.5, dr)
            elif dr < 52:
                g = math.exp(-(dr - 38) / 5) * 0.5
                colour, alpha = mix(colour, (0.4, 0.7, 1.0), g / max(alpha + g, 1e-6)), max(alpha, g)
            # The two apsides: a warm periapsis and a cool apoapsis marker.
            for (mx, my), mc in ((peri, (1.0, 0.72, 0.3)), (apo, (0.55, 0.85, 1.0))):
                dm = math.hypot(px - mx, py - my)
                if dm < 18:
                    ring = smooth(14, 12, dm) + (1 - smooth(1.5, 3, abs(dm - 15.5))) * 0.8
                    if ring > 0.01:
                        colour, alpha = mix(colour, mc, min(1, ring)), max(alpha, min(1, ring))
            row.append(colour + (alpha,))
        rows.append(row)
    return n, n, rows


def rounded(n, radius, outline):
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            px, py = x + 0.5, y + 0.5
            qx = max(radius - px, px - (n - radius), 0)
            qy = max(radius - py, py - (n - radius), 0)
            d = math.hypot(qx, qy) - radius  # negative inside
            if outline:
                a = 1 - smooth(2, 3.5, abs(d + 4))
                row.append((1, 1, 1, a))
            else:
                a = smooth(0.8, -0.8, d)
                shade = 1.0 - 0.16 * (py / n)  # lighter at the top, as if lit from above
                rim = 1 - smooth(-3, -1, d)
                v = shade * (0.92 + 0.08 * rim)
                row.append((v, v, v, a))
        rows.append(row)
    return n, n, rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", default=os.path.join(here, "..", "data"))
    args = ap.parse_args()
    out = os.path.join(args.data, "Textures", "UI")
    for name, make in (("MenuSky", sky), ("MenuStars", stars), ("MenuPlanet", planet), ("MenuEmblem", emblem),
                       ("MenuButton", lambda: rounded(64, 22, False)), ("MenuFocus", lambda: rounded(64, 24, True))):
        w, h, px = make()
        write_png(os.path.join(out, name + ".png"), w, h, px)
        print(name)


if __name__ == "__main__":
    main()
