"""Part art: soft-shaded 2D pieces drawn from profiles, gradients and a few shapes.

Pure Python (zlib + struct only), so the tool needs nothing beyond python3. Every piece is drawn at
PPU pixels per grid unit into an atlas; rectangles are recorded with the origin at the bottom left, as
the game's sprites expect them.
"""
import math
import struct
import zlib

PPU = 128  # pixels per grid unit: crisp at twice the build scene's normal zoom and at close flight zoom


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def mul(c, k):
    return (c[0] * k, c[1] * k, c[2] * k)


def add(c, k):
    return (c[0] + k, c[1] + k, c[2] + k)


def hash01(x, y, seed=0):
    """Deterministic value noise in [0, 1)."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65536.0


# Light from the upper left, towards the viewer.
_L = (-0.45, 0.25, 0.86)
_Ln = math.sqrt(sum(v * v for v in _L))
LIGHT = tuple(v / _Ln for v in _L)


def cylinder(u, shine=0.35, hardness=24):
    """Brightness factor and highlight of a vertical cylinder at u in [0, 1] across it."""
    u = clamp01(u)
    a = (u - 0.5) * math.pi * 0.96
    n = (math.sin(a), 0.0, math.cos(a))
    d = max(0.0, n[0] * LIGHT[0] + n[2] * LIGHT[2])
    h = (LIGHT[0], LIGHT[1], LIGHT[2] + 1.0)
    hl = math.sqrt(sum(v * v for v in h))
    s = max(0.0, (n[0] * h[0] + n[2] * h[2]) / hl) ** hardness
    return 0.42 + 0.62 * d, shine * s


def shade(base, u, shine=0.35, hardness=24):
    k, s = cylinder(u, shine, hardness)
    return add(mul(base, k), s)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, c, a):
        """Alpha-over at pixel (x, y), y counted from the top."""
        if a <= 0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        a = min(1.0, a)
        p = self.px[y * self.w + x]
        oa = p[3]
        na = a + oa * (1 - a)
        if na <= 0:
            return
        for i in range(3):
            p[i] = (c[i] * a + p[i] * oa * (1 - a)) / na
        p[3] = na

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            row = self.px[y * self.w:(y + 1) * self.w]
            for p in row:
                raw += bytes((int(round(clamp01(p[0]) * 255)), int(round(clamp01(p[1]) * 255)),
                              int(round(clamp01(p[2]) * 255)), int(round(clamp01(p[3]) * 255))))

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


class Piece:
    """A drawing of w x h pixels; draw(x, y) gives (colour, alpha) at pixel centres, y up from the bottom."""

    def __init__(self, name, w, h, draw):
        self.name, self.w, self.h, self.draw = name, w, h, draw


class Atlas:
    def __init__(self, width, height):
        self.canvas = Canvas(width, height)
        self.rects = {}
        self._x = self._y = self._row = 0
        self.pad = 2

    def add(self, piece):
        if self._x + piece.w > self.canvas.w:
            self._x = 0
            self._y += self._row + self.pad
            self._row = 0
        if self._y + piece.h > self.canvas.h:
            raise ValueError("atlas full at " + piece.name)
        ox, oy = self._x, self._y
        for py in range(piece.h):
            for px in range(piece.w):
                c, a = piece.draw(px + 0.5, piece.h - py - 0.5)
                if a > 0:
                    self.canvas.blend(ox + px, oy + py, c, a)
        # Origin bottom-left in the texture.
        self.rects[piece.name] = {"x": ox, "y": self.canvas.h - (oy + piece.h), "w": piece.w, "h": piece.h}
        self._x += piece.w + self.pad
        self._row = max(self._row, piece.h)
        return self.rects[piece.name]


def profile_piece(name, wu, hu, halfwidth, colour, outline=(0.12, 0.13, 0.15), shine=0.35, hardness=24):
    """A body of revolution: halfwidth(y) in units (y in units from the bottom), colour(u, y, x) its base."""
    w, h = int(round(wu * PPU)), int(round(hu * PPU))
    cx = w / 2

    def draw(x, y):
        yu = y / PPU
        hw = halfwidth(yu) * PPU
        if hw <= 0:
            return (0, 0, 0), 0
        d = abs(x - cx)
        a = clamp01(hw - d + 0.5)
        if a <= 0:
            return (0, 0, 0), 0
        u = (x - (cx - hw)) / (2 * hw)
        base = colour(u, yu, (x - cx) / PPU)
        c = shade(base, u, shine, hardness)
        edge = hw - d
        if edge < 1.6:
            c = mix(outline, c, clamp01(edge / 1.6) * 0.6)
        return c, a

    return Piece(name, w, h, draw)


# ---- colours ----
WHITE = (0.90, 0.91, 0.93)
STEEL = (0.58, 0.61, 0.66)
DARK_STEEL = (0.30, 0.32, 0.36)
ORANGE_FOAM = (0.86, 0.47, 0.18)
BLACK = (0.16, 0.17, 0.19)
GOLD = (0.86, 0.66, 0.22)
GLASS = (0.16, 0.30, 0.46)
RED = (0.78, 0.18, 0.15)
YELLOW = (0.93, 0.74, 0.16)

SKINS = {
    "white": {"base": WHITE, "band": STEEL, "shine": 0.30},
    "orange": {"base": ORANGE_FOAM, "band": (0.45, 0.40, 0.36), "shine": 0.12},
    "metal": {"base": (0.70, 0.72, 0.76), "band": DARK_STEEL, "shine": 0.55},
}


def tank_body(w, skin):
    s = SKINS[skin]

    def colour(u, y, x):
        c = s["base"]
        if skin == "orange":  # foam has faint vertical grain that survives vertical stretching
            c = mul(c, 0.96 + 0.06 * hash01(int(u * 400), 0, 7))
        return c

    return profile_piece("body%d" % w, w, 1, lambda y: w / 2, colour, shine=s["shine"])


def tank_cap(w, skin):
    """The welded ring at a tank's end, 0.375 units tall; its outer edge at the bottom of the piece."""
    s = SKINS[skin]
    hu = 0.375

    def colour(u, y, x):
        t = y / hu
        c = s["band"]
        if t < 0.09 or 0.82 < t < 0.9:
            c = mul(c, 0.55)
        # rivets along the band
        if 0.35 < t < 0.65:
            rx = ((x % 0.25) - 0.125) * PPU
            ry = (t - 0.5) * hu * PPU
            if rx * rx + ry * ry < (0.035 * PPU) ** 2:
                c = add(mul(c, 1.1), 0.12)
        return c

    return profile_piece("cap%d" % w, w, hu, lambda y: w / 2, colour, shine=0.4)


def engine_piece(name, mount, height, nozzle, bell_start, colour_body=DARK_STEEL, colour_bell=(0.36, 0.37, 0.40)):
    """Mount plate, a turbopump block with feed lines, the combustion chamber and a flared bell.
    Widths are full widths in units; bell_start is where the bell meets the throat."""
    m2, n2 = mount / 2, nozzle / 2
    throat = max(0.16, nozzle * 0.12)
    plate = 0.2 * height ** 0.5
    top = height - plate
    chamber = throat * 2.1  # chamber half width
    ch0 = bell_start + height * 0.05  # chamber bottom (above the throat)
    ch1 = bell_start + (top - bell_start) * 0.55  # chamber top, pump block above
    pump = m2 * 0.62

    def halfwidth(y):
        if y > top:
            return m2
        if y > ch1:  # pump block with a rounded shoulder under the plate
            t = (y - ch1) / (top - ch1)
            return chamber + (pump - chamber) * min(1.0, t * 3) ** 0.5
        if y > ch0:
            return chamber
        if y > bell_start:  # converging to the throat
            t = (y - bell_start) / (ch0 - bell_start)
            return throat + (chamber - throat) * math.sin(t * math.pi / 2)
        t = 1 - y / bell_start  # bell: parabolic flare
        return throat + (n2 - throat) * t ** 1.7

    def colour(u, y, x):
        if y > top:
            c = STEEL
            if abs(y - top) < 0.035:
                c = mul(c, 0.5)
            return c
        if y > ch1:
            c = colour_body
            if abs(abs(x) - pump * 0.55) < 0.045:  # feed lines
                c = mul(STEEL, 1.15)
            if abs(y - (ch1 + (top - ch1) * 0.5)) < 0.03:
                c = mul(c, 0.6)
            return c
        if y > bell_start:
            c = mix(STEEL, (0.55, 0.50, 0.46), clamp01((ch1 - y) / (ch1 - bell_start)))
            if abs(y - ch0) < 0.03:
                c = mul(c, 0.6)
            return c
        t = y / bell_start
        c = mix((0.52, 0.36, 0.28), colour_bell, clamp01(t * 1.5))  # heat tint near the exit
        if (y % 0.16) < 1.2 / PPU and y > 0.1:
            c = mul(c, 0.88)  # cooling tube bands
        if y < 0.05:
            c = mul(c, 0.45)
        return c

    return profile_piece(name, mount, height, halfwidth, colour, shine=0.45, hardness=30)


def booster_piece():
    height, w = 8.0, 2.0

    def halfwidth(y):
        if y < 0.9:
            return 0.25 + 0.55 * (1 - y / 0.9) ** 1.4
        if y > height - 1.1:
            t = (y - (height - 1.1)) / 1.1
            return 1.0 * math.sqrt(max(0.0, 1 - t * t)) * 0.98 + 0.02
        return 1.0

    def colour(u, y, x):
        if y < 0.9:
            return mix((0.45, 0.33, 0.28), (0.33, 0.34, 0.37), y / 0.9)
        if y < 1.15:
            return DARK_STEEL
        band = int((y - 1.15) / 0.5)
        if y > height - 2.4 and y < height - 1.1:
            return BLACK if (band + (1 if u > 0.5 else 0)) % 2 else WHITE
        if abs(y - 4.6) < 0.06 or abs(y - 2.6) < 0.06:
            return mul(WHITE, 0.7)
        return WHITE

    return profile_piece("booster", w, height, halfwidth, colour)


def capsule_piece():
    wu, hu = 4.0, 3.0

    def halfwidth(y):
        if y < 0.18:
            return 2.0
        if y < 2.45:
            return 2.0 - (y - 0.18) / 2.27 * 1.05
        return 0.95

    def colour(u, y, x):
        if y < 0.18:
            return (0.35, 0.25, 0.20)  # heat shield
        if y > 2.45:
            c = STEEL
            if y > 2.9:
                c = mul(c, 0.7)
            return c
        c = (0.86, 0.87, 0.88)
        if ((y - 0.18) % 0.34) < 1.4 / PPU:
            c = mul(c, 0.8)  # panel seams
        # window
        wx, wy = x + 0.25, y - 1.45
        r = (wx / 0.42) ** 2 + (wy / 0.36) ** 2
        if r < 1.35:
            c = mul(c, 0.55)
        if r < 1.0:
            g = mix(GLASS, (0.55, 0.75, 0.92), clamp01(0.6 - wy * 1.2 - wx * 0.6))
            if 0.1 < wx + wy * 0.5 < 0.18:
                g = add(g, 0.25)
            return g
        return c

    return profile_piece("capsule", wu, hu, halfwidth, colour, shine=0.3)


def probe_piece():
    def halfwidth(y):
        if y < 0.15 or y > 0.85:
            return 0.85
        return 1.0

    def colour(u, y, x):
        if y < 0.15 or y > 0.85:
            return DARK_STEEL
        n = hash01(int((x + 2) * 26), int(y * 26), 3) * 0.6 + hash01(int((x + 2) * 7), int(y * 7), 5) * 0.4
        c = mul(GOLD, 0.82 + 0.32 * n)
        if abs(x) < 0.22 and abs(y - 0.5) < 0.14:
            c = (0.12, 0.14, 0.2)  # sensor
            if abs(x + 0.08) < 0.05 and abs(y - 0.55) < 0.04:
                c = (0.3, 0.85, 0.45)
        return c

    return profile_piece("probe", 2, 1, halfwidth, colour, shine=0.5, hardness=12)


def separator_piece(w):
    def colour(u, y, x):
        if y < 0.08 or y > 0.42:
            return STEEL
        stripe = int((x * 2 + y * 2) * 2) % 2
        c = YELLOW if stripe else BLACK
        return c

    return profile_piece("separator%d" % w, w, 0.5, lambda y: w / 2, colour, shine=0.25)


def nose_piece(name, w, h, tip=BLACK, base=WHITE):
    def halfwidth(y):
        t = y / h
        return (w / 2) * math.sqrt(max(0.0, 1 - t ** 1.7)) + (0.03 if t < 1 else 0)

    def colour(u, y, x):
        if y > h * 0.9:
            return tip
        if y < 0.08:
            return STEEL
        return base

    return profile_piece(name, w, h, halfwidth, colour)


def parachute_piece():
    def halfwidth(y):
        if y > 0.7:
            t = (y - 0.7) / 0.3
            return 0.9 * math.sqrt(max(0.0, 1 - t * t)) + 0.05
        return 1.0 if y < 0.12 else 0.9

    def colour(u, y, x):
        if y < 0.12:
            return STEEL
        if 0.35 < y < 0.55:
            return RED
        return (0.93, 0.93, 0.9)

    return profile_piece("parachute", 2, 1, halfwidth, colour)


def docking_piece():
    def colour(u, y, x):
        if y > 0.3:
            return mix(STEEL, WHITE, 0.3) if abs(x) > 0.5 else DARK_STEEL
        if abs(abs(x) - 0.7) < 0.08:
            return YELLOW
        return STEEL

    return profile_piece("docking", 2, 0.5, lambda y: 1.0 if y < 0.3 else 0.85, colour, shine=0.5)


def reaction_wheel_piece():
    def colour(u, y, x):
        c = DARK_STEEL
        r = math.hypot(x, (y - 0.5) * 1.6)
        if r < 0.38:
            c = mix(STEEL, DARK_STEEL, r / 0.38)
            if abs(r - 0.25) < 0.025:
                c = YELLOW
        if y < 0.08 or y > 0.92:
            c = STEEL
        return c

    return profile_piece("reactionwheel", 2, 1, lambda y: 1.0, colour, shine=0.3)


def fairing_wall_piece(w, skin):
    base = WHITE if skin == "white" else (0.22, 0.23, 0.26)

    def colour(u, y, x):
        if abs(x) < 0.025:  # the split seam
            return mul(base, 0.5)
        return base

    return profile_piece("fwall%d" % w, w, 1, lambda y: w / 2, colour)


def fairing_nose_piece(w, skin):
    base = WHITE if skin == "white" else (0.22, 0.23, 0.26)
    h = 1.0 + w * 0.5

    def halfwidth(y):
        t = y / h
        return (w / 2) * math.sqrt(max(0.0, 1 - t ** 2.2)) + (0.04 if t < 1 else 0)

    def colour(u, y, x):
        if abs(x) < 0.025:
            return mul(base, 0.5)
        return base

    return profile_piece("fnose%d" % w, w, h, halfwidth, colour)


def _segment_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy
    t = 0 if l2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / l2))
    qx, qy = ax + dx * t, ay + dy * t
    return math.hypot(px - qx, py - qy)


def strokes_piece(name, wu, hu, strokes, circles=()):
    """Round-capped segments (x0, y0, x1, y1, width, colour) and discs (x, y, r, colour), in units."""
    w, h = int(round(wu * PPU)), int(round(hu * PPU))

    def draw(x, y):
        xu, yu = x / PPU, y / PPU
        out_c, out_a = (0, 0, 0), 0.0
        for (x0, y0, x1, y1, sw, col) in strokes:
            d = _segment_dist(xu, yu, x0, y0, x1, y1)
            a = clamp01((sw / 2 - d) * PPU + 0.5)
            if a > 0:
                # shade across the stroke like a tube
                dx, dy = x1 - x0, y1 - y0
                l = math.hypot(dx, dy) or 1
                side = ((xu - x0) * dy - (yu - y0) * dx) / l
                u = clamp01(0.5 - side / sw)
                c = shade(col, u, 0.35)
                if sw / 2 - d < 1.5 / PPU:
                    c = mix((0.1, 0.1, 0.12), c, 0.5)
                out_c = mix(out_c, c, a) if out_a > 0 else c
                out_a = max(out_a, a)
        for (cx, cy, r, col) in circles:
            d = math.hypot(xu - cx, yu - cy)
            a = clamp01((r - d) * PPU + 0.5)
            if a > 0:
                u = clamp01(0.5 + (xu - cx) / (2 * r))
                v = clamp01(0.5 + (yu - cy) / (2 * r))
                k, s = cylinder(u)
                k2, s2 = cylinder(1 - v)
                c = add(mul(col, (k + k2) * 0.5), (s + s2) * 0.5)
                if r - d < 1.5 / PPU:
                    c = mix((0.1, 0.1, 0.12), c, 0.5)
                out_c = mix(out_c, c, a) if out_a > 0 else c
                out_a = max(out_a, a)
        return out_c, out_a

    return Piece(name, w, h, draw)


def leg_piece():
    # 1 x 3: a bracket on the left edge (where it attaches), a strut down and out, a foot pad.
    return strokes_piece("leg", 1, 3, [
        (0.15, 2.75, 0.15, 1.4, 0.22, STEEL),
        (0.18, 2.4, 0.6, 0.35, 0.16, (0.75, 0.77, 0.8)),
        (0.18, 1.5, 0.6, 0.35, 0.12, DARK_STEEL),
        (0.3, 0.14, 0.9, 0.14, 0.16, DARK_STEEL),
    ])


def wheel_piece():
    """The fork and hub mount; the tyre is a piece of its own that turns (tyre_piece)."""
    return strokes_piece("wheel", 2, 2, [(1.0, 1.9, 1.0, 0.85, 0.3, STEEL), (0.7, 1.9, 1.3, 1.9, 0.14, DARK_STEEL)])


def tyre_piece():
    """A rover tyre with spokes, so that its spin shows (1.7 x 1.7 units around the hub)."""
    r = 0.85
    spokes = []
    for k in range(5):
        a = k * 2 * math.pi / 5
        spokes.append((r, r, r + 0.36 * math.cos(a), r + 0.36 * math.sin(a), 0.09, DARK_STEEL))
    tyre = strokes_piece("tyre", 2 * r, 2 * r, [], [(r, r, 0.82, (0.15, 0.15, 0.16)), (r, r, 0.42, (0.7, 0.72, 0.76))])
    hub = strokes_piece("tyre_hub", 2 * r, 2 * r, spokes, [(r, r, 0.12, DARK_STEEL)])

    def draw(x, y):
        c, a = tyre.draw(x, y)
        xu, yu = x / PPU - r, y / PPU - r
        d = math.hypot(xu, yu)
        if 0.6 < d < 0.8 and a > 0:  # tread blocks
            ang = math.atan2(yu, xu)
            if math.cos(ang * 12) > 0.4:
                c = mul(c, 1.6)
        c2, a2 = hub.draw(x, y)
        if a2 > 0:
            c = mix(c, c2, a2)
        return c, a

    return Piece("tyre", tyre.w, tyre.h, draw)


def flame_piece():
    """An engine flame, 1 x 4 units, the nozzle end at the top: a white core fading to orange and out."""
    w, h = PPU // 2, 2 * PPU

    def draw(x, y):
        t = 1 - y / h  # 0 at the nozzle, 1 at the tip
        half = (0.5 - 0.22 * t) * (1 - t ** 3) * w
        d = abs(x - w / 2)
        if half <= 0 or d > half:
            return (0, 0, 0), 0
        k = d / half
        core = clamp01(1 - t * 2.2) * (1 - k * k)
        c = mix((1.0, 0.55, 0.18), (1.0, 0.95, 0.78), core)
        a = clamp01((1 - k ** 2) * (1 - t) ** 0.8 * 1.2) * clamp01((half - d) * 0.8)
        return c, a

    return Piece("flame", w, h, draw)


def puff_piece():
    """An RCS puff, 1 x 0.5 units, from the nozzle at the left outwards."""
    w, h = PPU, PPU // 2

    def draw(x, y):
        t = x / w
        half = (0.12 + 0.38 * t) * h
        d = abs(y - h / 2)
        if d > half:
            return (0, 0, 0), 0
        a = clamp01((1 - d / half) * 1.5) * (1 - t) ** 1.2 * 0.85
        return (0.95, 0.96, 1.0), a

    return Piece("puff", w, h, draw)


def canopy_piece():
    """A parachute canopy with its lines, 6 x 5 units, the lines meeting at the bottom centre."""
    w, h = 6 * PPU, 5 * PPU
    cx = w / 2

    def draw(x, y):
        xu, yu = (x - cx) / PPU, y / PPU
        # dome: an ellipse cap from y 3.2 to 5, 3 units half wide
        e = (xu / 3.0) ** 2 + ((yu - 3.2) / 1.8) ** 2
        if yu >= 3.2 and e <= 1:
            edge = clamp01((1 - e) * 40)
            stripe = int((math.atan2(yu - 3.2, xu) / math.pi) * 8) % 2
            base = RED if stripe else (0.95, 0.95, 0.92)
            u = clamp01(0.5 + xu / 6)
            return shade(base, u, 0.2, 8), edge
        if yu < 3.25:
            for k in range(-3, 4):  # lines from the rim to the bottom centre
                ax, ay = k, 3.2
                d = _segment_dist(xu, yu, 0, 0, ax, ay)
                if d < 0.025:
                    return (0.3, 0.3, 0.3), clamp01((0.025 - d) * PPU)
        return (0, 0, 0), 0

    return Piece("canopy", w, h, draw)


def burst_piece():
    """An explosion's fireball, 2 x 2 units: a hot core, a ragged orange edge, soft smoke at the rim."""
    w = h = 2 * PPU

    def draw(x, y):
        xu, yu = x / PPU - 1, y / PPU - 1
        d = math.hypot(xu, yu)
        a = math.atan2(yu, xu)
        rag = 0.74 + 0.07 * math.sin(a * 3 + 0.4) + 0.06 * math.sin(a * 8 + 1.3) + 0.04 * math.sin(a * 13 + 2.1) \
            + 0.08 * hash01(int(x // 14), int(y // 14), 5)
        if d > rag:
            return (0, 0, 0), 0
        t = d / rag
        c = mix((1.0, 0.96, 0.75), (0.95, 0.45, 0.12), clamp01(t * 1.6))
        c = mix(c, (0.35, 0.30, 0.28), clamp01((t - 0.75) * 4))
        return c, clamp01((1 - t) * 5) * 0.95

    return Piece("burst", w, h, draw)


def light_piece():
    """A small round signal light, white (tinted by the part)."""
    return strokes_piece("light", 0.3, 0.3, [], [(0.15, 0.15, 0.12, (0.95, 0.95, 0.95))])


def rcs_piece():
    return strokes_piece("rcs", 1, 1, [
        (0.08, 0.2, 0.08, 0.8, 0.16, STEEL),
        (0.25, 0.5, 0.55, 0.5, 0.34, (0.86, 0.87, 0.88)),
        (0.55, 0.5, 0.9, 0.5, 0.14, DARK_STEEL),
        (0.5, 0.5, 0.5, 0.9, 0.14, DARK_STEEL),
        (0.5, 0.5, 0.5, 0.1, 0.14, DARK_STEEL),
    ], [(0.45, 0.5, 0.22, (0.86, 0.87, 0.88))])


def beam_piece():
    # 1 x 4 lattice: two rails and alternating braces.
    strokes = [(0.14, 0.06, 0.14, 3.94, 0.14, (0.82, 0.62, 0.2)), (0.86, 0.06, 0.86, 3.94, 0.14, (0.82, 0.62, 0.2))]
    for i in range(4):
        y0, y1 = i + 0.08, i + 0.92
        strokes.append((0.16, y0, 0.84, y1, 0.09, (0.7, 0.52, 0.18)) if i % 2 == 0 else
                       (0.84, y0, 0.16, y1, 0.09, (0.7, 0.52, 0.18)))
        strokes.append((0.14, i + 0.04, 0.86, i + 0.04, 0.08, (0.6, 0.45, 0.16)))
    strokes.append((0.14, 3.96, 0.86, 3.96, 0.08, (0.6, 0.45, 0.16)))
    return strokes_piece("beam", 1, 4, strokes)


def swatch_piece(name, colour):
    return profile_piece(name, 0.5, 0.5, lambda y: 0.25, lambda u, y, x: colour)
