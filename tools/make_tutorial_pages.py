#!/usr/bin/env python3
"""Writes the build tutorial: its page pictures into data/Textures/UI/Tutorial/, drawn from the
game's own part art (tools/parts/art.py) — building on the grid, the launch from the pad, steering
with the arrows and the throttle, staging at a separator, an orbit around the home planet — and the
panel's layout data/UI/HalvikTools/UI/BuildTutorialPanel.json in the reward panels' style (each page
a picture, a title and three lines, every text through its key in data/My/lang.txt).
Deterministic, standard library only. Each picture is 560 x 300 pixels, shown at one pixel per
reference unit.

    tools/make_tutorial_pages.py [--data DIR]
"""
import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "parts"))
sys.path.insert(0, HERE)
import art  # noqa: E402
import make_reward_panels as ui  # noqa: E402

W, H = 560, 300
SUB = 2  # samples per pixel along each axis for the parts


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


class Picture(art.Canvas):
    """A canvas with y up from the bottom, drawn in layers."""

    def put(self, x, y, c, a):
        self.blend(x, H - 1 - y, c, a)

    def fill(self, colour_at):
        for y in range(H):
            for x in range(W):
                self.put(x, y, colour_at(x + 0.5, y + 0.5), 1)

    def shape(self, box, coverage):
        """coverage(x, y) -> (colour, alpha) at pixel centres inside box (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = (int(max(0, math.floor(box[0]))), int(max(0, math.floor(box[1]))),
                          int(min(W, math.ceil(box[2]))), int(min(H, math.ceil(box[3]))))
        for y in range(y0, y1):
            for x in range(x0, x1):
                c, a = coverage(x + 0.5, y + 0.5)
                if a > 0:
                    self.put(x, y, c, a)


# ---------------------------------------------------------------- parts as stacks

PIECES = {}


def piece(key):
    if key not in PIECES:
        kind, *args = key
        PIECES[key] = {
            "capsule": lambda: art.capsule_piece(),
            "body": lambda: art.tank_body(args[0], args[1]),
            "cap": lambda: art.tank_cap(args[0], args[1]),
            "kestrel": lambda: art.engine_piece("kestrel", 4, 3, 3, 1.75),
            "spark": lambda: art.engine_piece("spark", 2, 2, 1.6, 1.15, colour_body=(0.42, 0.40, 0.36)),
            "separator": lambda: art.separator_piece(args[0]),
            "parachute": lambda: art.parachute_piece(),
            "flame": lambda: art.flame_piece(),
        }[kind]()
    return PIECES[key]


def tank(w, h, skin="white"):
    """A tank h units tall: its body stretched between the two welded rings, as the game draws it."""
    cap = 0.375
    return [(("cap", w, skin), w, cap, False), (("body", w, skin), w, h - 2 * cap, False),
            (("cap", w, skin), w, cap, True)]


def rocket_parts(stages=2, skin="white"):
    """Bottom to top: (piece key, width, height, flipped) in grid units."""
    parts = [(("kestrel",), 4, 3, False)] + tank(4, 5, skin)
    if stages == 2:
        parts += [(("separator", 4), 4, 0.5, False), (("spark",), 2, 2, False)] + tank(4, 3, skin)
    parts += [(("capsule",), 4, 3, False), (("parachute",), 2, 1, False)]
    return parts


def draw_stack(pic, parts, base, scale, angle=0.0, flame=0.0):
    """Draws parts upwards from base (the bottom centre, pixels), scale pixels per unit, turned by angle
    degrees counter-clockwise; flame > 0 adds an engine flame that many units long below the bottom."""
    spans, y = [], 0.0
    for key, w, h, flip in parts:
        spans.append((y, y + h, key, w, flip))
        y += h
    if flame > 0:
        spans.insert(0, (-flame, 0.0, ("flame",), 1.6, True))
    top = y
    width = max(s[3] for s in spans)
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    # The bounding box of the turned stack.
    corners = [(-width / 2, spans[0][0]), (width / 2, spans[0][0]), (-width / 2, top), (width / 2, top)]
    xs = [base[0] + (cx * ca - cy * sa) * scale for cx, cy in corners]
    ys = [base[1] + (cx * sa + cy * ca) * scale for cx, cy in corners]

    def sample(lx, ly):
        # Later parts lie over earlier ones; a part's sprite is sampled at its own resolution.
        colour, alpha = (0, 0, 0), 0.0
        for y0, y1, key, w, flip in spans:
            if not (y0 <= ly < y1) or abs(lx) > w / 2:
                continue
            p = piece(key)
            px = (lx + w / 2) / w * p.w
            t = (ly - y0) / (y1 - y0)
            py = (1 - t if flip else t) * p.h
            c, a = p.draw(px, py)
            if a > 0:
                colour = c if alpha == 0 else tuple(colour[i] + (c[i] - colour[i]) * a for i in range(3))
                alpha = max(alpha, a)
        return colour, alpha

    def coverage(x, y):
        acc, total = [0.0, 0.0, 0.0], 0.0
        for sy in range(SUB):
            for sx in range(SUB):
                dx = (x - 0.5 + (sx + 0.5) / SUB - base[0]) / scale
                dy = (y - 0.5 + (sy + 0.5) / SUB - base[1]) / scale
                c, a = sample(dx * ca + dy * sa, -dx * sa + dy * ca)
                for i in range(3):
                    acc[i] += c[i] * a
                total += a
        if total <= 0:
            return (0, 0, 0), 0
        return tuple(v / total for v in acc), total / (SUB * SUB)

    pic.shape((min(xs) - 2, min(ys) - 2, max(xs) + 2, max(ys) + 2), coverage)
    return top


# ---------------------------------------------------------------- strokes, arrows, backgrounds

def seg_dist(px, py, a, b):
    return art._segment_dist(px, py, a[0], a[1], b[0], b[1])


def polyline(pic, points, width, colour, alpha=1.0):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    box = (min(xs) - width, min(ys) - width, max(xs) + width, max(ys) + width)

    def cov(x, y):
        d = min(seg_dist(x, y, points[i], points[i + 1]) for i in range(len(points) - 1))
        return colour, clamp01(width / 2 - d + 0.5) * alpha

    pic.shape(box, cov)


def arrow(pic, points, width, colour, head=14):
    """A line through points with an arrowhead at the last one."""
    polyline(pic, points, width, colour)
    (ax, ay), (bx, by) = points[-2], points[-1]
    l = math.hypot(bx - ax, by - ay) or 1
    ux, uy = (bx - ax) / l, (by - ay) / l
    left = (bx - ux * head - uy * head * 0.6, by - uy * head + ux * head * 0.6)
    right = (bx - ux * head + uy * head * 0.6, by - uy * head - ux * head * 0.6)
    triangle(pic, (bx + ux * 2, by + uy * 2), left, right, colour)


def triangle(pic, a, b, c, colour):
    xs, ys = (a[0], b[0], c[0]), (a[1], b[1], c[1])

    def edge(p, q, x, y):
        return ((q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])) / (math.hypot(q[0] - p[0], q[1] - p[1]) or 1)

    sign = 1 if edge(a, b, c[0], c[1]) > 0 else -1

    def cov(x, y):
        d = min(sign * edge(a, b, x, y), sign * edge(b, c, x, y), sign * edge(c, a, x, y))
        return colour, clamp01(d + 0.5)

    pic.shape((min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1), cov)


def arc(cx, cy, r, a0, a1, n=24):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def rounded_box(pic, box, radius, colour, alpha=1.0):
    x0, y0, x1, y1 = box

    def cov(x, y):
        qx = max(x0 + radius - x, 0, x - (x1 - radius))
        qy = max(y0 + radius - y, 0, y - (y1 - radius))
        d = math.hypot(qx, qy) - radius
        return colour, clamp01(0.5 - d) * alpha

    pic.shape(box, cov)


def disc(pic, cx, cy, r, colour, alpha=1.0):
    pic.shape((cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1),
              lambda x, y: (colour, clamp01(r - math.hypot(x - cx, y - cy) + 0.5) * alpha))


def smooth_noise(x, y, seed):
    """Value noise, interpolated between whole coordinates, with a finer octave."""
    def octave(x, y):
        ix, iy = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - ix, y - iy
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v = [art.hash01(ix + dx, iy + dy, seed) for dy in (0, 1) for dx in (0, 1)]
        return (v[0] * (1 - fx) + v[1] * fx) * (1 - fy) + (v[2] * (1 - fx) + v[3] * fx) * fy
    return 0.7 * octave(x, y) + 0.3 * octave(x * 2.7 + 13, y * 2.7 + 7)


def sky(top, bottom):
    return lambda x, y: art.mix(bottom, top, y / H)


def stars(pic, count, seed, below=H):
    for i in range(count):
        x = art.hash01(i, 1, seed) * W
        y = art.hash01(i, 2, seed) * below
        r = 0.6 + art.hash01(i, 3, seed) * 1.1
        disc(pic, x, y, r, (1, 1, 1), 0.35 + 0.5 * art.hash01(i, 4, seed))


def ground(pic, height, colour=(0.25, 0.42, 0.24)):
    def cov(x, y):
        h = height + 3 * math.sin(x * 0.02) + 2 * math.sin(x * 0.051 + 1)
        if y > h + 0.5:
            return colour, 0
        shade = 0.8 + 0.2 * clamp01((y - (h - 40)) / 40)
        return art.mul(colour, shade), clamp01(h - y + 0.5)

    pic.shape((0, 0, W, height + 6), cov)


# ---------------------------------------------------------------- the pages

GRID_BG = (0.10, 0.14, 0.22)
GOOD = (0.35, 0.85, 0.5)
HINT = (1.0, 0.82, 0.35)
ROCKET_SCALE = 13  # pixels per unit


def page_build():
    pic = Picture(W, H)

    def grid(x, y):
        c = GRID_BG
        if min(x % 26, 26 - x % 26) < 0.7 or min(y % 26, 26 - y % 26) < 0.7:
            c = art.add(c, 0.07)
        return c

    pic.fill(grid)
    # The rocket so far, and a tank carried over to its snapping point.
    base = (330, 34)
    parts = [(("kestrel",), 4, 3, False)] + tank(4, 5)
    top = draw_stack(pic, parts, base, ROCKET_SCALE)
    draw_stack(pic, [(("capsule",), 4, 3, False)], (180, 176), ROCKET_SCALE)
    snap_y = base[1] + top * ROCKET_SCALE
    for dx in (-26, 26):
        disc(pic, base[0] + dx, snap_y, 5, GOOD)
    arrow(pic, [(206, 168), (260, 150), (318, snap_y + 12)], 4, HINT)
    # The picker at the left, as in the build scene.
    rounded_box(pic, (12, 20, 90, 280), 10, (0.05, 0.07, 0.12), 0.85)
    for i, key in enumerate((("kestrel",), ("capsule",), ("separator", 4))):
        h = 0.5 if key[0] == "separator" else 3
        draw_stack(pic, [(key, 4, h, False)], (51, 204 - i * 80), 12)
    return pic


def page_launch():
    pic = Picture(W, H)
    pic.fill(sky((0.18, 0.36, 0.66), (0.62, 0.78, 0.92)))
    ground(pic, 40)
    # The pad, and the rocket just above it on its flame.
    rounded_box(pic, (150, 34, 330, 46), 3, (0.42, 0.44, 0.48))
    draw_stack(pic, rocket_parts(), (240, 72), 11, flame=2.2)
    for i in range(7):  # smoke at the pad
        disc(pic, 200 + i * 13, 46 + (i % 3) * 4, 10 + (i % 2) * 4, (0.92, 0.92, 0.9), 0.6)
    # The launch button, bottom right, with a tap on it.
    rounded_box(pic, (410, 30, 540, 86), 14, (0.2, 0.62, 0.35))
    triangle(pic, (462, 44), (462, 72), (490, 58), (1, 1, 1))
    for r, a in ((22, 0.9), (30, 0.5)):
        pic.shape((475 - r - 3, 58 - r - 3, 475 + r + 3, 58 + r + 3),
                  lambda x, y, r=r, a=a: ((1, 1, 1), clamp01(1.5 - abs(math.hypot(x - 475, y - 58) - r)) * a))
    arrow(pic, [(440, 140), (455, 100)], 4, HINT)
    return pic


def page_steer():
    pic = Picture(W, H)
    pic.fill(sky((0.07, 0.12, 0.28), (0.35, 0.55, 0.82)))
    stars(pic, 30, 3, H)
    draw_stack(pic, rocket_parts(), (250, 40), ROCKET_SCALE, angle=-28, flame=2.8)
    # Turn arrows left and right, as on the flight screen.
    for cx, a0, a1 in ((60, 200, 120), (160, -20, 60)):
        rounded_box(pic, (cx - 40, 20, cx + 40, 100), 14, (0.08, 0.1, 0.16), 0.8)
        pts = arc(cx, 48, 26, a0, a1)
        arrow(pic, pts, 6, (0.9, 0.93, 1.0), 12)
    # The throttle slider at the right, pushed most of the way up.
    rounded_box(pic, (480, 30, 520, 270), 12, (0.08, 0.1, 0.16), 0.85)
    rounded_box(pic, (490, 40, 510, 210), 6, (1.0, 0.58, 0.2))
    rounded_box(pic, (474, 200, 526, 222), 8, (0.9, 0.93, 1.0))
    arrow(pic, [(440, 150), (440, 215)], 4, HINT)
    return pic


def page_stage():
    pic = Picture(W, H)
    pic.fill(sky((0.03, 0.05, 0.14), (0.18, 0.3, 0.56)))
    stars(pic, 60, 5, H)
    # The upper stage flies on; the spent lower stage tumbles away below it.
    upper = [(("spark",), 2, 2, False)] + tank(4, 3) + [(("capsule",), 4, 3, False)]
    draw_stack(pic, upper, (300, 150), ROCKET_SCALE, angle=-8, flame=2.2)
    lower = [(("kestrel",), 4, 3, False)] + tank(4, 5) + [(("separator", 4), 4, 0.5, False)]
    draw_stack(pic, lower, (190, 20), ROCKET_SCALE, angle=24)
    # The separator's burst between them.
    for i in range(8):
        a = math.radians(i * 45 + 10)
        polyline(pic, [(258 + 14 * math.cos(a), 128 + 14 * math.sin(a)),
                       (258 + 26 * math.cos(a), 128 + 26 * math.sin(a))], 3, HINT)
    arrow(pic, [(150, 215), (228, 146)], 4, HINT)
    return pic


def page_orbit():
    pic = Picture(W, H)
    pic.fill(lambda x, y: (0.02, 0.03, 0.07))
    stars(pic, 90, 7, H)
    cx, cy, r = 280, 150, 78
    # The atmosphere's glow, then the planet's disc with its lit side up and left.
    pic.shape((cx - r - 30, cy - r - 30, cx + r + 30, cy + r + 30),
              lambda x, y: ((0.45, 0.7, 1.0), clamp01(1 - (math.hypot(x - cx, y - cy) - r) / 22) * 0.45))

    def planet(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r + 0.5:
            return (0, 0, 0), 0
        lit = clamp01(0.35 + 0.75 * (-(x - cx) * 0.55 + (y - cy) * 0.6) / r)
        land = smooth_noise((x - cx) / 22 + 50, (y - cy) / 18 + 50, 11) > 0.52
        c = (0.3, 0.55, 0.3) if land else (0.16, 0.36, 0.66)
        return art.mul(c, 0.25 + 0.85 * lit), clamp01(r - d + 0.5)

    pic.shape((cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1), planet)
    # The orbit: an ellipse around the planet, dashed behind the vessel's heading.
    a, b, tilt = 220, 118, math.radians(8)
    pts = []
    for i in range(121):
        t = 2 * math.pi * i / 120
        ex, ey = a * math.cos(t) - 20, b * math.sin(t)
        pts.append((cx + ex * math.cos(tilt) - ey * math.sin(tilt), cy + ex * math.sin(tilt) + ey * math.cos(tilt)))
    for i in range(0, 120, 2):
        polyline(pic, pts[i:i + 2], 2.5, (0.5, 0.85, 1.0), 0.9)
    # Apoapsis and periapsis marks, and the vessel on its way.
    disc(pic, pts[0][0], pts[0][1], 6, (0.35, 0.6, 1.0))
    disc(pic, pts[60][0], pts[60][1], 6, (1.0, 0.55, 0.3))
    vx, vy = pts[20]
    draw_stack(pic, rocket_parts(1), (vx, vy - 10), 6, angle=-62, flame=1.5)
    return pic


PAGES = (("Build", page_build), ("Launch", page_launch), ("Steer", page_steer), ("Stage", page_stage),
         ("Orbit", page_orbit))
LINES = 3  # text lines under each picture: keys Tutorial.<page>Title, Tutorial.<page>1 ... 3


# ---------------------------------------------------------------- the panel's layout

def page_node(index, name):
    lines = [ui.label(f"Line{i}", "", 26, f"Tutorial.{name}{i}", pos=(0, -120 - 44 * (i - 1)), box=(600, 40))
             for i in range(1, LINES + 1)]
    picture = {"name": "Picture", "components": [
        {"type": "UIRect", "fields": ui.rect((0, 80), (560, 300))},
        {"type": "UIImage", "fields": {"texture": "UI/Tutorial/" + name, "color": ui.WHITE}}]}
    node = {"name": f"Page{index + 1}", "id": f"page{index + 1}",
            "components": [{"type": "UIRect", "fields": ui.rect((0, 0), ui.BOX)}],
            "children": [ui.label("Title", "", 38, f"Tutorial.{name}Title", pos=(0, 290), box=(480, 60)), picture] + lines}
    if index:
        node["active"] = False
    return node


def tutorial_layout():
    panel = "BuildTutorialPanel"
    pages = [page_node(i, name) for i, (name, _) in enumerate(PAGES)]
    content = [{"name": "Pages", "components": [{"type": "UIRect", "fields": ui.rect((0, 0), ui.BOX)}],
                "children": pages},
               ui.label("PageNumber", "1 / %d" % len(PAGES), 24, None, {"r": 0.65, "g": 0.72, "b": 0.85, "a": 1},
                        pos=(0, -290), box=(120, 40)),
               ui.button("PrevBtn", panel, "Prev", (-200, -290), (200, 80), ui.GREY, "上一页", "Tutorial.Prev", 30),
               ui.button("NextBtn", panel, "Next", (200, -290), (200, 80), ui.BLUE, "下一页", "Tutorial.Next", 30),
               ui.button("StartBtn", panel, "StartBuilding", (190, -290), (220, 80), ui.GREEN, "开始建造",
                         "Tutorial.Start", 30),
               ui.close(panel)]
    layout = ui.root(panel, [ui.panel_layout("Panel", content)])
    layout["components"][0]["fields"] = {"_pages": [{"$ref": f"page{i + 1}"} for i in range(len(PAGES))]}
    # Only the first page's buttons at the start: next, no previous, no start.
    for node in layout["children"][1]["children"]:
        if node["name"] in ("PrevBtn", "StartBtn"):
            node["active"] = False
    return layout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "data"))
    args = parser.parse_args()
    folder = os.path.join(args.data, "Textures", "UI", "Tutorial")
    os.makedirs(folder, exist_ok=True)
    for name, draw in PAGES:
        path = os.path.join(folder, name + ".png")
        with open(path, "wb") as f:
            f.write(draw().png())
        print(path)
    path = os.path.join(args.data, "UI", "HalvikTools", "UI", "BuildTutorialPanel.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tutorial_layout(), f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(path)


if __name__ == "__main__":
    main()
