#!/usr/bin/env python3
"""Draws the reward layer's icons: one per prop into data/Textures/Celvane/Props/<prop>.png, and one
per ready-made blueprint into data/Textures/Celvane/Blueprints/Icons/<iconName>.png. A blueprint's
icon is its design's side view, drawn from the parts' hit-box profiles (data/Parts) at their places
in the design (data/Blueprints, as named by data/Celvane/Blueprints/blueprint_config.json), so a
changed design gets a matching icon by running this again. Deterministic, standard library only.

    tools/make_reward_icons.py [--data DIR]
"""
import argparse
import json
import math
import os

from make_menu_art import write_png

SS = 3  # samples per pixel side


def coverage(size, inside):
    """Rows (top first) of the fraction of each pixel's samples for which inside(x, y) holds, with
    x, y in 0..1 from the bottom left."""
    rows = []
    for py in range(size - 1, -1, -1):
        row = []
        for px in range(size):
            n = 0
            for sy in range(SS):
                for sx in range(SS):
                    if inside((px + (sx + 0.5) / SS) / size, (py + (sy + 0.5) / SS) / size):
                        n += 1
            row.append(n / (SS * SS))
        rows.append(row)
    return rows


def blank(size):
    return [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]


def paint(img, cover, colour):
    """Lays colour over img where cover says, straight alpha."""
    for y, row in enumerate(cover):
        for x, c in enumerate(row):
            if c <= 0:
                continue
            a = colour[3] * c
            r0, g0, b0, a0 = img[y][x]
            out = a + a0 * (1 - a)
            if out <= 0:
                continue
            img[y][x] = tuple((colour[i] * a + (r0, g0, b0)[i] * a0 * (1 - a)) / out for i in range(3)) + (out,)


def rounded_box(x0, y0, x1, y1, r):
    def inside(x, y):
        cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def segment(ax, ay, bx, by, w):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= w * w
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def any_of(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def badge(colour):
    """A round badge with a lighter rim, the ground of every prop icon."""
    n = 128
    img = blank(n)
    paint(img, coverage(n, disc(0.5, 0.5, 0.48)), tuple(min(1, c * 1.25) for c in colour[:3]) + (1,))
    paint(img, coverage(n, disc(0.5, 0.5, 0.43)), colour)
    return img


WHITE = (1, 1, 1, 1)
SHADE = (0, 0, 0, 0.22)


def infinite_fuel():
    img = badge((0.85, 0.45, 0.12, 1))
    drop = any_of(disc(0.5, 0.42, 0.2), polygon([(0.33, 0.5), (0.5, 0.82), (0.67, 0.5)]))
    paint(img, coverage(128, lambda x, y: drop(x - 0.02, y + 0.02)), SHADE)
    paint(img, coverage(128, drop), WHITE)
    # The lemniscate of Bernoulli, stroked, inside the drop.
    pts = []
    for k in range(65):
        t = 2 * math.pi * k / 64
        d = 1 + math.sin(t) ** 2
        pts.append((0.5 + 0.13 * math.cos(t) / d, 0.41 + 0.13 * math.sin(t) * math.cos(t) / d))
    strokes = [segment(*pts[k], *pts[k + 1], 0.022) for k in range(64)]
    paint(img, coverage(128, any_of(*strokes)), (0.85, 0.45, 0.12, 1))
    return img


def no_drag():
    img = badge((0.12, 0.6, 0.75, 1))
    # A nose cone cutting through air lines that part cleanly around it.
    nose = polygon([(0.3, 0.36), (0.3, 0.64), (0.56, 0.64), (0.76, 0.5), (0.56, 0.36)])
    paint(img, coverage(128, lambda x, y: nose(x - 0.02, y + 0.02)), SHADE)
    paint(img, coverage(128, nose), WHITE)
    lines = [segment(0.14, 0.5 + dy, 0.26, 0.5 + dy, 0.018) for dy in (-0.2, 0.2)]
    lines += [segment(0.52, 0.5 + dy * 1.1, 0.8, 0.5 + dy * 1.1, 0.018) for dy in (-0.2, 0.2)]
    paint(img, coverage(128, any_of(*lines)), (1, 1, 1, 0.8))
    return img


def no_gravity():
    img = badge((0.45, 0.3, 0.8, 1))
    # A small body below, a rocket floating free above it with an arrow pointing away.
    planet, face = disc(0.5, -0.05, 0.32), disc(0.5, 0.5, 0.43)
    paint(img, coverage(128, lambda x, y: planet(x, y) and face(x, y)), (1, 1, 1, 0.35))
    body = any_of(rounded_box(0.44, 0.42, 0.56, 0.66, 0.03), polygon([(0.44, 0.66), (0.5, 0.78), (0.56, 0.66)]),
                  polygon([(0.44, 0.42), (0.38, 0.38), (0.44, 0.5)]), polygon([(0.56, 0.42), (0.62, 0.38), (0.56, 0.5)]))
    paint(img, coverage(128, body), WHITE)
    arrow = any_of(segment(0.74, 0.42, 0.74, 0.66, 0.02), polygon([(0.69, 0.64), (0.74, 0.74), (0.79, 0.64)]))
    paint(img, coverage(128, arrow), (1, 1, 1, 0.9))
    return img


def unbreakable():
    img = badge((0.2, 0.62, 0.35, 1))
    shield = polygon([(0.3, 0.7), (0.5, 0.78), (0.7, 0.7), (0.68, 0.44), (0.5, 0.22), (0.32, 0.44)])
    paint(img, coverage(128, lambda x, y: shield(x - 0.02, y + 0.02)), SHADE)
    paint(img, coverage(128, shield), WHITE)
    tick = any_of(segment(0.4, 0.5, 0.48, 0.41, 0.03), segment(0.48, 0.41, 0.62, 0.6, 0.03))
    paint(img, coverage(128, tick), (0.2, 0.62, 0.35, 1))
    return img


PROPS = {"InfiniteFuelProp": infinite_fuel, "NoDragProp": no_drag, "NoGravityProp": no_gravity,
         "UnbreakableProp": unbreakable}

# Colours by the kind of part, matched on its name.
KINDS = [("Engine", (0.34, 0.36, 0.4)), ("Booster", (0.85, 0.85, 0.82)), ("Tank", (0.93, 0.93, 0.9)),
         ("Capsule", (0.62, 0.68, 0.76)), ("Probe", (0.62, 0.68, 0.76)), ("Parachute", (0.95, 0.55, 0.15)),
         ("Separator", (0.95, 0.8, 0.2)), ("Leg", (0.5, 0.52, 0.56)), ("Wheel", (0.16, 0.16, 0.18)),
         ("Nose", (0.93, 0.93, 0.9)), ("Fairing", (0.93, 0.93, 0.9))]


def part_colour(name):
    for word, colour in KINDS:
        if word in name:
            return colour + (1,)
    return (0.7, 0.72, 0.76, 1)


def profile_outline(hitbox):
    """The closed outline of one hit-box profile: (x, y, half width) points along the part's axis."""
    pts = [(p["x"], p["y"], p["z"]) for p in hitbox["hitboxPoints"]]
    return [(x + w, y) for x, y, w in pts] + [(x - w, y) for x, y, w in reversed(pts)]


def place(point, part):
    """A part's local point in the design: mirrored by the orientation's signs, turned by its
    angle (degrees, counter-clockwise, quarter turns), moved to the part's position."""
    o = part.get("orientation", {})
    x, y = point[0] * o.get("x", 1), point[1] * o.get("y", 1)
    for _ in range(round(o.get("z", 0) / 90) % 4):
        x, y = -y, x
    return x + part["position"]["x"], y + part["position"]["y"]


def blueprint_icon(design, parts_dir):
    n = 256
    img = blank(n)
    paint(img, coverage(n, rounded_box(0.02, 0.02, 0.98, 0.98, 0.1)), (0.12, 0.17, 0.28, 1))
    paint(img, coverage(n, rounded_box(0.02, 0.02, 0.98, 0.2, 0.1)), (0.09, 0.13, 0.22, 1))
    shapes = []
    for part in design["parts"]:
        with open(os.path.join(parts_dir, part["partName"] + ".json"), encoding="utf-8") as f:
            data = json.load(f)
        for hitbox in data.get("hitbox", []):
            shapes.append(([place(p, part) for p in profile_outline(hitbox)], part_colour(part["partName"])))
    xs = [x for s, _ in shapes for x, _ in s]
    ys = [y for s, _ in shapes for _, y in s]
    # Fit the design in the card with a margin, standing on the lower band.
    span = max(max(xs) - min(xs), max(ys) - min(ys), 1e-6)
    scale = 0.76 / span
    cx = (max(xs) + min(xs)) / 2
    x0, y0 = 0.5 - cx * scale, 0.14 - min(ys) * scale
    for outline, colour in shapes:
        pts = [(x0 + x * scale, y0 + y * scale) for x, y in outline]
        inside = polygon(pts)
        lo_x, hi_x = min(p[0] for p in pts), max(p[0] for p in pts)
        lo_y, hi_y = min(p[1] for p in pts), max(p[1] for p in pts)
        edge = 1.2 / n
        # Only the part's box is sampled; a dark band along the outline sets the parts apart.
        cover_edge = coverage_box(n, lambda x, y: inside(x, y) or near(pts, x, y, edge), lo_x - edge, hi_x + edge,
                                  lo_y - edge, hi_y + edge)
        paint(img, cover_edge, (0.05, 0.06, 0.08, 1))
        paint(img, coverage_box(n, inside, lo_x, hi_x, lo_y, hi_y), colour)
    return img


def near(pts, x, y, d):
    j = len(pts) - 1
    for i in range(len(pts)):
        if segment(*pts[j], *pts[i], d)(x, y):
            return True
        j = i
    return False


def coverage_box(size, inside, x0, x1, y0, y1):
    """Like coverage, sampling only the pixels of the box (0..1 units); zero elsewhere."""
    rows = [[0.0] * size for _ in range(size)]
    for py in range(max(0, int(y0 * size)), min(size, int(y1 * size) + 1)):
        for px in range(max(0, int(x0 * size)), min(size, int(x1 * size) + 1)):
            k = 0
            for sy in range(SS):
                for sx in range(SS):
                    if inside((px + (sx + 0.5) / SS) / size, (py + (sy + 0.5) / SS) / size):
                        k += 1
            rows[size - 1 - py][px] = k / (SS * SS)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "data"))
    args = parser.parse_args()
    textures = os.path.join(args.data, "Textures", "Celvane")
    for name, draw in PROPS.items():
        img = draw()
        write_png(os.path.join(textures, "Props", name + ".png"), len(img), len(img), img)
    with open(os.path.join(args.data, "Celvane", "Blueprints", "blueprint_config.json"), encoding="utf-8") as f:
        templates = json.load(f)
    for t in templates:
        with open(os.path.join(args.data, "Blueprints", t["fileName"]), encoding="utf-8") as f:
            design = json.load(f)
        img = blueprint_icon(design, os.path.join(args.data, "Parts"))
        write_png(os.path.join(textures, "Blueprints", "Icons", t["iconName"] + ".png"), len(img), len(img), img)
    print("wrote %d prop and %d blueprint icons" % (len(PROPS), len(templates)))


if __name__ == "__main__":
    main()
