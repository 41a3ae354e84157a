#!/usr/bin/env python3
"""Draws the planet textures that the shipped bodies name, into data/Textures/ (the loader keys
built-in textures by their path under that folder, so the files sit at its top level).

    tools/make_planet_textures.py [DATA_DIR] [--only NAME ...]

Kinds of picture, and how the terrain and atmosphere shaders read them:
- ground tiles ("Soil", "Grass", "Regolith", ...): tileable both ways, one tile covering the
  surfaceTextureSize of the body (metres along the surface x metres down);
- rock strata ("Rock Layers ..."): tileable, one tile per terrainTextureSize (600 x 300 m);
- "<Body> Surface": the whole body as a disc, seen in the terrain's second coordinate set; opaque
  (alpha 1) in the interior and transparent over the outer 6 % of the radius, so the tiled ground
  and strata show near the surface and the cut-away interior shows from afar;
- "Atmosphere <Body>", "Star Glow": a 256 x 1 strip from the surface (left) to the top of the
  air (right), colour and alpha falling to zero at the top;
- "Clouds", "Clouds Thick", "Dust": one repeat of the cloud band, tileable along x, transparent at
  its lower and upper edges.

Ground and strata tiles are drawn the way up they appear on the ground (depth runs down the
tile's y and the along-surface coordinate runs counter-clockwise), then written turned by half a
turn so that the shader's coordinates put them that way. Everything comes from hashed noise with
fixed seeds: running the tool again gives the same files. Pure python3 (PNG written with zlib).
"""
import math
import multiprocessing
import os
import struct
import sys
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


# ---------------------------------------------------------------- PNG

def write_png(path, w, h, rows):
    """rows: h lists of w (r, g, b, a) floats 0..1, top row first."""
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


# ---------------------------------------------------------------- noise (periodic)

def hash01(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(0x1000000)


def value_noise(x, y, px, py, seed):
    """Smooth noise in 0..1 with period px cells along x and py along y."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    x0, x1, y0, y1 = ix % px, (ix + 1) % px, iy % py, (iy + 1) % py
    a = hash01(x0, y0, seed) + (hash01(x1, y0, seed) - hash01(x0, y0, seed)) * fx
    b = hash01(x0, y1, seed) + (hash01(x1, y1, seed) - hash01(x0, y1, seed)) * fx
    return a + (b - a) * fy


def fbm(u, v, px, py, seed, octaves=4, gain=0.5):
    """Octaves of value noise at (u, v) in tile units (0..1), px x py cells at the base octave;
    result about -1..1."""
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        k = 1 << o
        total += amp * (value_noise(u * px * k, v * py * k, px * k, py * k, seed + 31 * o) * 2 - 1)
        norm += amp
        amp *= gain
    return total / norm


def cells(u, v, px, py, seed):
    """Periodic Worley noise: distances (in cells) to the nearest and second feature point, and
    the nearest point's hash."""
    x, y = u * px, v * py
    ix, iy = math.floor(x), math.floor(y)
    d1 = d2 = 9.0
    id1 = 0.0
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            cx, cy = ix + dx, iy + dy
            wx, wy = cx % px, cy % py
            fx = cx + hash01(wx, wy, seed)
            fy = cy + hash01(wx, wy, seed + 7)
            d = math.hypot(x - fx, y - fy)
            if d < d1:
                d1, d2, id1 = d, d1, hash01(wx, wy, seed + 13)
            elif d < d2:
                d2 = d
    return d1, d2, id1


# ---------------------------------------------------------------- colour helpers

def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def scale(c, k):
    return tuple(x * k for x in c)


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def ramp(stops, t):
    """Piecewise-linear colour ramp over (position, colour) stops."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0))
    return stops[-1][1]


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) / 255 for i in (0, 2, 4))


# ---------------------------------------------------------------- ground tiles

GROUND_W, GROUND_H = 256, 128


def ground(metres, base, dark, seed, patch=4.0, grain=0.35, contrast=0.10,
           stones=None, cracks=None, streaks=None, ripples=None, layers=None):
    """A tileable ground picture covering `metres` (along, down), in ground orientation (y down).

    patch/grain: sizes (m) of the large colour patches and the fine grain; stones: (size m, share,
    colour) of pebbles lit from above; cracks: (cell size m, darkness); streaks: (width m, height m,
    strength) for blades or fibres; ripples: (wavelength m, strength); layers: (thickness m,
    strength) for faint horizontal deposits."""
    mw, mh = metres

    def cellcount(size, span):
        return max(1, round(span / size))

    pw, ph = cellcount(patch, mw), cellcount(patch, mh)
    gw, gh = cellcount(grain, mw), cellcount(grain, mh)

    def pixel(u, v):
        n = fbm(u, v, pw, ph, seed, 4)
        c = mix(base, dark, smooth(-0.6, 0.6, n))
        k = 1 + contrast * fbm(u, v, gw, gh, seed + 100, 2)
        if layers:
            k += layers[1] * fbm(u * 0.25, v, 2, cellcount(layers[0], mh), seed + 200, 2)
        if ripples:
            wl, s = ripples
            phase = v * cellcount(wl, mh) + 0.35 * fbm(u, v, pw, 2, seed + 300, 2)
            k += s * math.sin(phase * 2 * math.pi) * (0.6 + 0.4 * fbm(u, v, pw, ph, seed + 310, 2))
        if streaks:
            sw, sh, s = streaks
            k += s * fbm(u, v, cellcount(sw, mw), cellcount(sh, mh), seed + 400, 2)
        if cracks:
            size, darkness = cracks
            d1, d2, _ = cells(u, v, cellcount(size, mw), cellcount(size, mh), seed + 500)
            k *= 1 - darkness * (1 - smooth(0.02, 0.1, d2 - d1))
        c = scale(c, k)
        if stones:
            size, share, colour = stones
            nx, ny = cellcount(size, mw), cellcount(size, mh)
            d1, _, id1 = cells(u, v, nx, ny, seed + 600)
            if id1 < share:
                radius = 0.22 + 0.18 * hash01(int(id1 * 1e6), 1, seed)
                if d1 < radius:
                    # Soft dome lit from above: brighter top, darker rim.
                    edge = smooth(radius, radius * 0.55, d1)
                    stone = scale(mix(colour, c, 0.25 * id1 / share), 0.9 + 0.2 * (1 - d1 / radius))
                    c = mix(scale(c, 0.82), stone, edge)
        return c + (1.0,)

    return pixel


def ground_image(pixel, w=GROUND_W, h=GROUND_H):
    return [[pixel((x + 0.5) / w, (y + 0.5) / h) for x in range(w)] for y in range(h)]


SURFACE_A = (30, 15)   # every shipped body uses these tile sizes
SURFACE_B = (45, 20)


def tiles():
    """name -> (metres, kwargs of ground())"""
    return {
        "Soil": (SURFACE_A, dict(base=rgb("6f4f33"), dark=rgb("553a25"), seed=11,
                                 stones=(0.9, 0.35, rgb("8a7a66")), layers=(1.5, 0.04))),
        "Grass": (SURFACE_B, dict(base=rgb("4f7a2e"), dark=rgb("3a5f24"), seed=12, contrast=0.06,
                                  streaks=(0.25, 1.6, 0.12), stones=(2.5, 0.08, rgb("7a6a52")))),
        "Regolith": (SURFACE_A, dict(base=rgb("85837f"), dark=rgb("6d6b68"), seed=13,
                                     stones=(0.8, 0.3, rgb("a09d98")))),
        "Regolith Dark": (SURFACE_A, dict(base=rgb("4e4b49"), dark=rgb("3c3a38"), seed=14,
                                          stones=(0.9, 0.3, rgb("6a6663")))),
        "Regolith Light": (SURFACE_B, dict(base=rgb("aeaca8"), dark=rgb("96938f"), seed=15,
                                           stones=(1.0, 0.25, rgb("c4c1bc")))),
        "Basalt": (SURFACE_A, dict(base=rgb("3a3735"), dark=rgb("2a2827"), seed=16, contrast=0.08,
                                   cracks=(2.2, 0.35))),
        "Ash": (SURFACE_B, dict(base=rgb("6e6660"), dark=rgb("5a534e"), seed=17, contrast=0.06,
                                layers=(0.8, 0.06))),
        "Sand Red": (SURFACE_A, dict(base=rgb("b86a3a"), dark=rgb("a0562e"), seed=18, contrast=0.05,
                                     ripples=(0.7, 0.05))),
        "Rock": (SURFACE_B, dict(base=rgb("6f6a62"), dark=rgb("58544e"), seed=19,
                                 cracks=(4.0, 0.14), stones=(1.6, 0.3, rgb("8a857c")))),
        "Rock Red": (SURFACE_B, dict(base=rgb("8c4a2c"), dark=rgb("723a22"), seed=20,
                                     cracks=(4.0, 0.14), stones=(1.6, 0.3, rgb("a5603c")))),
        "Snow": (SURFACE_A, dict(base=rgb("eef3f8"), dark=rgb("d8e3ee"), seed=21, contrast=0.03,
                                 layers=(1.2, 0.03))),
        "Ice": (SURFACE_B, dict(base=rgb("b4d6ec"), dark=rgb("8fbcdc"), seed=22, contrast=0.04,
                                cracks=(3.5, -0.18))),
    }


# ---------------------------------------------------------------- rock strata

STRATA_W, STRATA_H = 512, 256
STRATA_M = (600.0, 300.0)

STRATA_PALETTES = {
    "Rock Layers": [rgb(c) for c in ("7a6450", "8e7860", "6a5444", "a08a6c", "5e4c3e", "86705a")],
    "Rock Layers Grey": [rgb(c) for c in ("6e6c69", "83807c", "5c5a58", "969390", "4f4d4b", "77746f")],
    "Rock Layers Dark": [rgb(c) for c in ("3e3a37", "4c4642", "332f2d", "5a524b", "2c2927", "463f3a")],
    "Rock Layers Red": [rgb(c) for c in ("8e4c2e", "a55f3a", "7a3e26", "b87548", "6a3422", "96563a")],
    "Rock Layers Ice": [rgb(c) for c in ("9fc3dc", "bcd7ea", "86aecb", "d2e4f0", "7d9fb8", "aacbe0")],
}


def strata(palette, seed):
    """Horizontal layers of varied thickness with wavy tops, lit a little at each top edge."""
    mw, mh = STRATA_M
    bounds, y, i = [], 0.0, 0
    while True:
        t = 6 + 34 * hash01(i, 0, seed)
        if y + t > mh - 6:
            break
        bounds.append((y, hash01(i, 1, seed)))
        y += t
        i += 1
    scale_y = mh / y  # stretch so the layers fill the tile exactly and tile vertically
    bounds = [(b * scale_y, h) for b, h in bounds]
    n = len(bounds)

    def bed(u, v):
        depth = v * mh + 7 * fbm(u, 0.0, 6, 1, seed + 1, 3) + 2.5 * fbm(u, v, 24, 12, seed + 2, 2)
        depth %= mh
        k = 0
        while k + 1 < n and bounds[k + 1][0] <= depth:
            k += 1
        top = bounds[k][0]
        bottom = bounds[k + 1][0] if k + 1 < n else mh
        colour = palette[int(bounds[k][1] * len(palette)) % len(palette)]
        within = (depth - top) / (bottom - top)
        return scale(colour, 1.08 - 0.14 * within)  # each bed catches light at its top

    def pixel(u, v):
        # Four samples down the pixel smooth the bed boundaries (they run across the tile).
        texel = 1.0 / STRATA_H
        samples = [bed(u, v + (i - 1.5) / 4 * texel) for i in range(4)]
        c = tuple(sum(s[i] for s in samples) / 4 for i in range(3))
        return scale(c, 1 + 0.06 * fbm(u, v, 60, 30, seed + 3, 3)) + (1.0,)

    return pixel


# ---------------------------------------------------------------- whole-body discs

DISC = 512
CUT = 0.94  # fraction of the radius where the interior picture gives way to the tiled ground

BODIES = {
    # stops over the fraction of the radius, centre (0) to the cut (CUT)
    "Verda": [(0.0, rgb("f2c35a")), (0.18, rgb("e39a3c")), (0.3, rgb("b4552c")), (0.62, rgb("8a4a30")),
              (0.7, rgb("6e5040")), (CUT, rgb("806a56"))],
    "Cinder": [(0.0, rgb("d9823a")), (0.14, rgb("a44a26")), (0.3, rgb("5a2e22")), (0.6, rgb("3c302c")),
               (CUT, rgb("4a4744"))],
    "Vesper": [(0.0, rgb("ffe08a")), (0.2, rgb("f0a040")), (0.36, rgb("b25a2a")), (0.62, rgb("5a3a2c")),
               (CUT, rgb("463f3a"))],
    "Luma": [(0.0, rgb("a09a90")), (0.2, rgb("7e7872")), (0.55, rgb("5f5c59")), (CUT, rgb("807d79"))],
    "Ochre": [(0.0, rgb("e0903e")), (0.2, rgb("b8582c")), (0.4, rgb("7a3a24")), (0.7, rgb("7c4330")),
              (CUT, rgb("985a3c"))],
    "Glacia": [(0.0, rgb("8a96a6")), (0.3, rgb("6e7e94")), (0.45, rgb("4f78a0")), (0.75, rgb("8ab4d4")),
               (CUT, rgb("a8cae2"))],
    "Rime": [(0.0, rgb("7c8796")), (0.35, rgb("6d8aa8")), (0.6, rgb("9cbcd6")), (CUT, rgb("b8d4e8"))],
    "Shard": [(0.0, rgb("4a4643")), (0.5, rgb("5e5a56")), (CUT, rgb("736f6a"))],
}


def disc(stops, seed):
    crust = stops[-1][1]

    def pixel(x, y):
        r = math.hypot(x, y)
        if r > CUT + 0.01:
            return crust + (0.0,)  # keeps the crust colour so filtering at the cut never darkens it
        wobble = 0.012 * fbm(x * 0.5 + 0.5, y * 0.5 + 0.5, 12, 12, seed, 3)
        c = ramp(stops, r + wobble)
        # Faint concentric strata in the outer shell, soft grain everywhere.
        k = 1 + 0.035 * math.sin((r + wobble) * 140) * smooth(0.55, 0.8, r)
        k *= 1 + 0.05 * fbm(x * 0.5 + 0.5, y * 0.5 + 0.5, 48, 48, seed + 1, 3)
        k *= 1 - 0.12 * smooth(CUT - 0.08, CUT, r)  # a soft darker rim where the ground begins
        k *= 1.2  # the terrain shader darkens everything deeper than the shadow band
        alpha = 1 - smooth(CUT - 1.5 / DISC * 2, CUT + 0.5 / DISC * 2, r)
        return scale(c, k) + (alpha,)

    return pixel


# ---------------------------------------------------------------- gradients and clouds

STRIP = 256

AIR = {
    # (position 0 surface .. 1 top, colour, alpha)
    "Atmosphere Verda": [(0.0, rgb("8cc0f2"), 1.0), (0.12, rgb("6aa4ea"), 1.0), (0.4, rgb("2e5cb8"), 0.95),
                         (0.7, rgb("0e1e58"), 0.7), (0.9, rgb("040820"), 0.3), (1.0, rgb("000000"), 0.0)],
    "Atmosphere Vesper": [(0.0, rgb("f0d488"), 1.0), (0.25, rgb("e2b25a"), 1.0), (0.55, rgb("a8702e"), 0.9),
                          (0.8, rgb("4a2c10"), 0.55), (1.0, rgb("000000"), 0.0)],
    "Atmosphere Ochre": [(0.0, rgb("d8a07c"), 0.85), (0.3, rgb("b07458"), 0.75), (0.65, rgb("5a3426"), 0.45),
                         (1.0, rgb("000000"), 0.0)],
    "Atmosphere Glacia": [(0.0, rgb("c2e0f6"), 0.8), (0.3, rgb("8ab8e2"), 0.7), (0.65, rgb("2e4e80"), 0.4),
                          (1.0, rgb("000000"), 0.0)],
    "Star Glow": [(0.0, rgb("fff6dc"), 1.0), (0.012, rgb("ffe4a0"), 0.95), (0.08, rgb("ffbe5a"), 0.6),
                  (0.3, rgb("e07a28"), 0.25), (0.65, rgb("802e10"), 0.08), (1.0, rgb("000000"), 0.0)],
}


def gradient(stops):
    row = []
    for i in range(STRIP):
        t = i / (STRIP - 1)
        for (p0, c0, a0), (p1, c1, a1) in zip(stops, stops[1:]):
            if t <= p1:
                f = (t - p0) / (p1 - p0)
                row.append(mix(c0, c1, f) + (a0 + (a1 - a0) * f,))
                break
    return [row]


CLOUD_W, CLOUD_H = 512, 64

CLOUDS = {
    # colour, shadow colour, cover (0..1), puff cells along x, y, alpha scale
    "Clouds": (rgb("ffffff"), rgb("b8c4d4"), 0.55, 14, 2, 1.0),
    "Clouds Thick": (rgb("f6e6b4"), rgb("c8a868"), 0.8, 6, 2, 1.0),
    "Dust": (rgb("d8a070"), rgb("a86a44"), 0.6, 4, 1, 0.7),
}


def clouds(colour, shadow, cover, cx, cy, alpha_scale, seed):
    def pixel(u, v):
        # v: 0 at the bottom of the band, 1 at the top. Flat bases, rounded tops.
        n = fbm(u, v * 0.999, cx, cy, seed, 5) * 0.5 + 0.5
        envelope = smooth(0.0, 0.18, v) * smooth(1.0, 0.45, v)
        density = smooth(1 - cover, 1 - cover + 0.25, n * envelope + 0.15 * envelope)
        shade = smooth(0.1, 0.85, v) * 0.7 + 0.3 * n
        return mix(shadow, colour, shade) + (density * alpha_scale,)

    return pixel


# ---------------------------------------------------------------- jobs

def jobs():
    out = {}
    for name, (metres, kw) in tiles().items():
        out[name] = ("ground", metres, kw)
    for i, (name, palette) in enumerate(STRATA_PALETTES.items()):
        out[name] = ("strata", palette, 40 + i)
    for i, (body, stops) in enumerate(BODIES.items()):
        out[body + " Surface"] = ("disc", stops, 60 + i)
    for name, stops in AIR.items():
        out[name] = ("gradient", stops)
    for i, (name, args) in enumerate(CLOUDS.items()):
        out[name] = ("clouds", args, 80 + i)
    return out


def turned(rows):
    """Half a turn: ground orientation to the shader's (depth and the along coordinate reversed)."""
    return [list(reversed(r)) for r in reversed(rows)]


def render(name, job):
    kind = job[0]
    if kind == "ground":
        _, metres, kw = job
        rows = turned(ground_image(ground(metres, **kw)))
        return GROUND_W, GROUND_H, rows
    if kind == "strata":
        pixel = strata(job[1], job[2])
        rows = [[pixel((x + 0.5) / STRATA_W, (y + 0.5) / STRATA_H) for x in range(STRATA_W)]
                for y in range(STRATA_H)]
        return STRATA_W, STRATA_H, turned(rows)
    if kind == "disc":
        pixel = disc(job[1], job[2])
        rows = [[pixel((x + 0.5) / DISC * 2 - 1, 1 - (y + 0.5) / DISC * 2) for x in range(DISC)]
                for y in range(DISC)]
        return DISC, DISC, rows
    if kind == "gradient":
        return STRIP, 1, gradient(job[1])
    if kind == "clouds":
        pixel = clouds(*job[1], job[2])
        rows = [[pixel((x + 0.5) / CLOUD_W, 1 - (y + 0.5) / CLOUD_H) for x in range(CLOUD_W)]
                for y in range(CLOUD_H)]
        return CLOUD_W, CLOUD_H, rows
    raise ValueError(kind)


def work(item):
    name, job, folder = item
    w, h, rows = render(name, job)
    path = os.path.join(folder, name + ".png")
    write_png(path, w, h, rows)
    return path


def main(argv):
    args = argv[1:]
    only = []
    if "--only" in args:
        i = args.index("--only")
        only, args = args[i + 1:], args[:i]
    data = os.path.abspath(args[0]) if args else os.path.join(ROOT, "data")
    folder = os.path.join(data, "Textures")
    os.makedirs(folder, exist_ok=True)
    todo = [(name, job, folder) for name, job in jobs().items() if not only or name in only]
    with multiprocessing.Pool() as pool:
        for path in pool.imap_unordered(work, todo):
            print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main(sys.argv)
