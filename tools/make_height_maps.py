#!/usr/bin/env python3
"""Writes the shipped height maps into data/Height Maps/ as {"points": [...]} files.

Terrain maps are periodic (their last point equals the first) so that a body's surface closes
without a seam at any whole frequency. Curve maps are transfer functions over [0, 1] for
ApplyCurve and for the curve argument of AddHeightMap. Everything is generated from fixed seeds:
running the tool again gives the same files.

    tools/make_height_maps.py [DATA_DIR]
"""
import json
import math
import os
import random
import sys


def periodic_value_noise(rng, count, octaves, base_cells, persistence):
    """Smooth noise over one period: octaves of cosine-interpolated random lattices."""
    values = [0.0] * count
    amplitude, cells = 1.0, base_cells
    for _ in range(octaves):
        lattice = [rng.uniform(-1, 1) for _ in range(cells)]
        for i in range(count):
            x = i / count * cells
            k = int(x)
            f = x - k
            f = (1 - math.cos(f * math.pi)) / 2
            a, b = lattice[k % cells], lattice[(k + 1) % cells]
            values[i] += amplitude * (a * (1 - f) + b * f)
        amplitude *= persistence
        cells *= 2
    return values


def normalise(values, lo, hi):
    vmin, vmax = min(values), max(values)
    return [lo + (v - vmin) / (vmax - vmin) * (hi - lo) for v in values]


def close(values):
    """Appends the first point again: the curve ends where it starts."""
    return values + [values[0]]


def rolling_hills():
    rng = random.Random(11)
    count = 512
    values = [0.0] * count
    for h in range(1, 9):
        phase = rng.uniform(0, 2 * math.pi)
        amp = 1.0 / h ** 1.2
        for i in range(count):
            values[i] += amp * math.sin(2 * math.pi * h * i / count + phase)
    return close(normalise(values, -1, 1))


def rough_noise():
    rng = random.Random(23)
    return close(normalise(periodic_value_noise(rng, 1024, 6, 16, 0.55), -1, 1))


def ridges():
    rng = random.Random(37)
    base = periodic_value_noise(rng, 512, 5, 8, 0.5)
    # Folded noise: sharp crests where the noise crosses zero. Kept below 1 so that a periodic
    # curve read at the top does not wrap to its first point.
    return close(normalise([1 - abs(v) for v in base], 0, 0.995))


def craters():
    rng = random.Random(41)
    count = 2048
    values = [0.0] * count
    placed = []
    tries = 0
    while len(placed) < 14 and tries < 500:
        tries += 1
        width = rng.uniform(0.025, 0.11)
        centre = rng.uniform(0, 1)
        if any(min(abs(centre - c), 1 - abs(centre - c)) < (width + w) / 2 for c, w in placed):
            continue
        placed.append((centre, width))
        depth = rng.uniform(0.5, 1.0)
        for i in range(count):
            d = (i / count - centre + 0.5) % 1 - 0.5  # signed periodic distance
            x = abs(d) / (width / 2)
            if x < 1.35:
                bowl = -(1 - x * x) if x < 1 else 0.0
                rim = 0.35 * math.exp(-((x - 1) / 0.18) ** 2)
                values[i] += depth * (bowl + rim)
    return close(values)


def dunes():
    count = 256
    values = []
    for i in range(count):
        x = i / count * 4 % 1
        # A long windward slope and a short steep lee face.
        values.append(x / 0.8 if x < 0.8 else (1 - x) / 0.2)
    smooth = [(values[i - 1] + 2 * values[i] + values[(i + 1) % count]) / 4 for i in range(count)]
    return close(normalise(smooth, 0, 1))


def mesas():
    rng = random.Random(59)
    base = normalise(periodic_value_noise(rng, 512, 4, 6, 0.45), 0, 1)
    steps = 5
    values = []
    for v in base:
        level = v * steps
        k = math.floor(level)
        f = level - k
        f = f ** 6 / (f ** 6 + (1 - f) ** 6)  # flat tops, steep cliffs
        values.append((k + f) / steps)
    return close(normalise(values, 0, 1))


def continents():
    rng = random.Random(67)
    count = 128
    values = [0.0] * count
    for h, amp in ((1, 1.0), (2, 0.6), (3, 0.35), (5, 0.2)):
        phase = rng.uniform(0, 2 * math.pi)
        for i in range(count):
            values[i] += amp * math.sin(2 * math.pi * h * i / count + phase)
    return close(normalise(values, -1, 1))


def curve(fn, count):
    return [fn(i / (count - 1)) for i in range(count)]


def smoothstep(x):
    return x * x * (3 - 2 * x)


def terrace(x):
    steps = 6
    level = x * steps
    k = min(math.floor(level), steps - 1)
    f = smoothstep(smoothstep(level - k))
    return (k + f) / steps


def launch_site():
    """1 everywhere except a flat window around a quarter turn, where the pad stands."""
    count = 2000
    values = []
    for i in range(count):
        d = abs(i / count - 0.25)
        if d <= 0.002:
            values.append(0.0)
        elif d >= 0.008:
            values.append(1.0)
        else:
            values.append(smoothstep((d - 0.002) / 0.006))
    return close(values)


MAPS = {
    "Rolling Hills": rolling_hills,
    "Rough Noise": rough_noise,
    "Ridges": ridges,
    "Craters": craters,
    "Dunes": dunes,
    "Mesas": mesas,
    "Continents": continents,
    "Curve Smooth": lambda: curve(smoothstep, 65),
    "Curve Terrace": lambda: curve(terrace, 193),
    "Curve Peaks": lambda: curve(lambda x: x ** 2.2, 65),
    "Verda Launch Site": launch_site,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    folder = os.path.join(root, "Height Maps")
    os.makedirs(folder, exist_ok=True)
    for name, make in MAPS.items():
        points = [round(p, 5) for p in make()]
        with open(os.path.join(folder, name + ".txt"), "w", encoding="utf-8") as f:
            json.dump({"points": points}, f, separators=(",", ":"))
            f.write("\n")
    print(f"wrote {len(MAPS)} height maps to {folder}")


if __name__ == "__main__":
    main()
