#!/usr/bin/env python3
"""Writes the shipped solar system into data/Planets/, one definition file per body.

The numbers and scripts below are the hand-tuned part; this tool only lays them out in the
planet file format (sections in the canonical order, indented JSON) and derives the terrain
detail levels from each body's size. docs/solar_system.md explains the choices.

    tools/make_solar_system.py [DATA_DIR]
"""
import json
import math
import os
import sys

MARK = "\u25cf"


def detail_levels(radius):
    """Six levels: base chunks of 1/50 turn with vertices every ~1/600 turn, halving down to
    vertices 6 m apart; a level loads within three widths of its parent chunk."""
    circumference = 2 * math.pi * radius
    coarse = min(2000.0, circumference / 600)
    fine = 6.0
    levels = []
    for level in range(6):
        size = coarse * (fine / coarse) ** (level / 5)
        parent_width = circumference / (50 * 2 ** max(level - 1, 0))
        load = 1e9 if level == 0 else round(3 * parent_width)
        levels.append({"loadDistance": load, "verticeSize": round(size, 1)})
    return levels


def colour(r, g, b):
    return {"r": r, "g": g, "b": b}


def base(name, radius, gravity, timewarp, map_colour, hide, resolution=400):
    return {
        "name": name,
        "radius": radius,
        "gravity": gravity,
        "timewarpHeight": timewarp,
        "mapColor": colour(*map_colour),
        "mapResolution": resolution,
        "hideNameMultiplier": hide,
    }


# Drag is |v|^2 times the density times the exposed faces, with no 1/2 and no separate coefficient,
# on parts of a few mass units: a density of 1e-4 at the start body's ground gives a rocket a few
# per cent of its thrust in drag low down and lets a 2.5 km/s rocket reach orbit (docs/parts.md).
def atmosphere(height, density, curve, gradient_height, gradient_texture, clouds, fog):
    cloud = {"cloudTexture": "None", "startHeight": 0, "height": 1, "repeatX": 0, "alpha": 0, "cloudVelocity": 0}
    if clouds:
        cloud.update(clouds)
    return {
        "PHYSICS": {"height": height, "density": density, "curve": curve},
        "GRADIENT": {"positionZ": 100, "gradientHeight": gradient_height, "gradientTexture": gradient_texture},
        "CLOUDS": cloud,
        "FOG": {"keys": [{"r": r, "g": g, "b": b, "a": a, "distance": d} for (r, g, b, a, d) in fog]},
    }


def terrain(radius, textures, script, texture_script):
    planet_texture, surface_a, surface_b, layers = textures
    return {
        "TERRAIN_TEXTURE_DATA": {
            "planetTexture": planet_texture,
            "planetTextureCutout": 0.5,
            "surfaceTextureA": surface_a,
            "surfaceTextureSizeA": {"x": 30, "y": 15},
            "surfaceTextureB": surface_b,
            "surfaceTextureSizeB": {"x": 45, "y": 20},
            "terrainTexture": layers,
            "terrainTextureSize": {"x": 600, "y": 300},
            "surfaceLayerSize": 30,
            "minFade": 0.35,
            "maxFade": 0.65,
            "shadowIntensity": 0.55,
            "shadowHeight": 800,
        },
        "terrainFromula": script,
        "textureFormula": texture_script,
        "DETAIL_LEVELS": detail_levels(radius),
    }


def orbit(parent, height, resolution=200):
    return {"parent": parent, "orbitHeight": height, "multiplierSOI": 1, "orbitLineResolution": resolution}


def grading(*keys):
    names = ("height", "shadowIntensity", "hueShift", "saturation", "contrast", "red", "green", "blue")
    return {"keys": [dict(zip(names, k)) for k in keys]}


BODIES = {}

BODIES["Helia"] = {
    "BASE_DATA": base("Helia", 6000000, 250, 1500000, (1.0, 0.86, 0.45), 8, 200),
    # A glow without drag: density 0 draws no ring and slows nothing.
    "ATMOSPHERE_DATA": atmosphere(1200000, 0, 1, 4000000, "Star Glow", None, []),
}

BODIES["Cinder"] = {
    "BASE_DATA": base("Cinder", 120000, 3.0, 6000, (0.55, 0.5, 0.47), 10),
    "TERRAIN_DATA": terrain(
        120000,
        ("Cinder Surface", "Regolith Dark", "Regolith", "Rock Layers Grey"),
        [
            "// Cinder: scorched and cratered, no air to soften anything",
            "OUTPUT = AddHeightMap(Craters, 3, 900)",
            "OUTPUT = AddHeightMap(Craters, 11, 200)",
            "OUTPUT = AddHeightMap(Craters, 37, 60)",
            "OUTPUT = AddHeightMap(\"Rolling Hills\", 4, 420)",
            "OUTPUT = AddHeightMap(\"Rough Noise\", 80, 12)",
        ],
        ["OUTPUT = AddHeightMap(\"Rough Noise\", 23, 0.5)", "OUTPUT = Add(0.5)"],
    ),
    "ORBIT_DATA": orbit("Helia", 2600000000),
}

BODIES["Vesper"] = {
    "BASE_DATA": base("Vesper", 300000, 8.6, 75000, (0.9, 0.76, 0.45), 10),
    "ATMOSPHERE_DATA": atmosphere(
        70000, 0.0006, 7, 95000, "Atmosphere Vesper",
        {"cloudTexture": "Clouds Thick", "startHeight": 12000, "height": 30000, "repeatX": 18, "alpha": 0.85,
         "cloudVelocity": 1.4},
        [(0.86, 0.7, 0.4, 0.0, 0), (0.86, 0.7, 0.4, 0.35, 3000), (0.8, 0.62, 0.35, 0.75, 25000),
         (0.75, 0.58, 0.33, 0.85, 150000)],
    ),
    "TERRAIN_DATA": terrain(
        300000,
        ("Vesper Surface", "Basalt", "Ash", "Rock Layers Dark"),
        [
            "// Vesper: volcanic plateaus under a crushing sky",
            "OUTPUT = AddHeightMap(Mesas, 6, 1400)",
            "OUTPUT = AddHeightMap(Continents, 3, 500)",
            "OUTPUT = AddHeightMap(\"Rough Noise\", 40, 40)",
        ],
        ["OUTPUT = AddHeightMap(Mesas, 6, 1)"],
    ),
    "ORBIT_DATA": orbit("Helia", 5000000000),
    "POST_PROCESSING": grading((0, 1.4, 0, 0.85, 1.05, 1.08, 1.0, 0.82), (40000, 1.55, 0, 0.95, 1.08, 1.03, 1.0, 0.93),
                               (80000, 1.65, 0, 1, 1.1, 1, 1, 1)),
}

BODIES["Verda"] = {
    "BASE_DATA": base("Verda", 315000, 9.8, 30000, (0.35, 0.62, 0.85), 10),
    "ATMOSPHERE_DATA": atmosphere(
        30000, 0.0001, 10, 45000, "Atmosphere Verda",
        {"cloudTexture": "Clouds", "startHeight": 3000, "height": 4000, "repeatX": 40, "alpha": 0.55,
         "cloudVelocity": 0.5},
        [(0.62, 0.78, 1.0, 0.0, 0), (0.62, 0.78, 1.0, 0.12, 6000), (0.56, 0.73, 0.98, 0.4, 40000),
         (0.5, 0.68, 0.95, 0.5, 200000)],
    ),
    "TERRAIN_DATA": terrain(
        315000,
        ("Verda Surface", "Soil", "Grass", "Rock Layers"),
        [
            "// Verda: continents and hills, mountain ranges, and a flat launch site at a quarter turn",
            "site = AddHeightMap(\"Verda Launch Site\", 1, 1)",
            "OUTPUT = AddHeightMap(Continents, 2, 600)",
            "OUTPUT = AddHeightMap(\"Rolling Hills\", 9, 260)",
            "OUTPUT = AddHeightMap(\"Rough Noise\", 60, 35)",
            "peaks = AddHeightMap(Ridges, 5, 2200, \"Curve Peaks\")",
            "OUTPUT = Add(peaks)",
            "OUTPUT = Multiply(site)",
            "OUTPUT = Add(25)",
        ],
        ["OUTPUT = AddHeightMap(\"Rough Noise\", 30, 0.5)", "OUTPUT = Add(0.5)"],
    ),
    "ORBIT_DATA": orbit("Helia", 7500000000),
    "POST_PROCESSING": grading((0, 1.65, 0, 1.05, 1.1, 1, 1, 1), (20000, 1.65, 0, 1.0, 1.12, 1, 1, 1.01),
                               (60000, 1.7, 0, 0.92, 1.18, 0.98, 0.99, 1.03)),
}

BODIES["Luma"] = {
    "BASE_DATA": base("Luma", 90000, 1.6, 5000, (0.72, 0.72, 0.74), 12),
    "TERRAIN_DATA": terrain(
        90000,
        ("Luma Surface", "Regolith", "Regolith Light", "Rock Layers Grey"),
        [
            "// Luma: dark smooth plains beside rough cratered highlands",
            "highlands = AddHeightMap(Continents, 1, 1)",
            "highlands = ClampMinMax(0, 1)",
            "OUTPUT = AddHeightMap(\"Rolling Hills\", 5, 700, none, highlands)",
            "OUTPUT = AddHeightMap(Craters, 7, 350)",
            "OUTPUT = AddHeightMap(Craters, 23, 80)",
            "OUTPUT = AddHeightMap(\"Rough Noise\", 50, 20)",
        ],
        ["OUTPUT = AddHeightMap(Continents, 1, 0.5)", "OUTPUT = Add(0.5)"],
    ),
    "ORBIT_DATA": orbit("Verda", 7000000),
}

BODIES["Ochre"] = {
    "BASE_DATA": base("Ochre", 170000, 3.7, 20000, (0.8, 0.45, 0.28), 10),
    "ATMOSPHERE_DATA": atmosphere(
        15000, 0.00002, 6, 25000, "Atmosphere Ochre",
        {"cloudTexture": "Dust", "startHeight": 1500, "height": 2500, "repeatX": 25, "alpha": 0.25,
         "cloudVelocity": 0.8},
        [(0.85, 0.6, 0.45, 0.0, 0), (0.85, 0.6, 0.45, 0.1, 8000), (0.8, 0.55, 0.4, 0.3, 60000)],
    ),
    "TERRAIN_DATA": terrain(
        170000,
        ("Ochre Surface", "Sand Red", "Rock Red", "Rock Layers Red"),
        [
            "// Ochre: dune fields cut by deep canyons",
            "OUTPUT = AddHeightMap(Dunes, 140, 40)",
            "canyons = AddHeightMap(Ridges, 3, -1800, \"Curve Peaks\")",
            "OUTPUT = Add(canyons)",
            "OUTPUT = AddHeightMap(\"Rolling Hills\", 7, 500)",
            "OUTPUT = AddHeightMap(\"Rough Noise\", 70, 15)",
        ],
        ["OUTPUT = AddHeightMap(Dunes, 140, 0.6)", "OUTPUT = Add(0.2)"],
    ),
    "ORBIT_DATA": orbit("Helia", 11500000000),
    "POST_PROCESSING": grading((0, 1.6, 0, 0.95, 1.1, 1.06, 0.98, 0.9), (20000, 1.65, 0, 1, 1.1, 1, 1, 1)),
}

BODIES["Glacia"] = {
    "BASE_DATA": base("Glacia", 220000, 5.5, 15000, (0.78, 0.88, 0.95), 10),
    "ATMOSPHERE_DATA": atmosphere(
        12000, 0.000016, 6, 20000, "Atmosphere Glacia", None,
        [(0.8, 0.9, 1.0, 0.0, 0), (0.8, 0.9, 1.0, 0.15, 10000), (0.75, 0.86, 1.0, 0.35, 80000)],
    ),
    "TERRAIN_DATA": terrain(
        220000,
        ("Glacia Surface", "Snow", "Ice", "Rock Layers Ice"),
        [
            "// Glacia: terraced ice sheets and frozen ridges",
            "ice = AddHeightMap(\"Rolling Hills\", 6, 0.5)",
            "ice = Add(0.5)",
            "ice = ApplyCurve(\"Curve Terrace\")",
            "ice = Multiply(1200)",
            "OUTPUT = Add(ice)",
            "OUTPUT = AddHeightMap(Ridges, 13, 350, \"Curve Smooth\")",
            "OUTPUT = AddHeightMap(\"Rough Noise\", 90, 15)",
        ],
        ["OUTPUT = AddHeightMap(Ridges, 13, 1)"],
    ),
    "ORBIT_DATA": orbit("Helia", 20000000000),
    "POST_PROCESSING": grading((0, 1.7, 0, 0.9, 1.12, 0.95, 0.99, 1.06), (15000, 1.65, 0, 1, 1.1, 1, 1, 1)),
}

BODIES["Rime"] = {
    "BASE_DATA": base("Rime", 45000, 0.9, 3000, (0.85, 0.85, 0.9), 12),
    "TERRAIN_DATA": terrain(
        45000,
        ("Rime Surface", "Ice", "Snow", "Rock Layers Ice"),
        [
            "// Rime: an icy moonlet with a few big craters",
            "OUTPUT = AddHeightMap(Craters, 2, 500)",
            "OUTPUT = AddHeightMap(Ridges, 9, 250)",
            "OUTPUT = AddHeightMap(\"Rough Noise\", 40, 15)",
        ],
        ["OUTPUT = AddHeightMap(\"Rough Noise\", 17, 0.5)", "OUTPUT = Add(0.5)"],
    ),
    "ORBIT_DATA": orbit("Glacia", 2200000),
}

BODIES["Shard"] = {
    "BASE_DATA": base("Shard", 25000, 0.5, 4500, (0.5, 0.47, 0.45), 12),
    "TERRAIN_DATA": terrain(
        25000,
        ("Shard Surface", "Regolith Dark", "Rock", "Rock Layers Grey"),
        [
            "// Shard: a captured lump, far from round",
            "OUTPUT = AddHeightMap(Continents, 2, 2500)",
            "OUTPUT = AddHeightMap(\"Rough Noise\", 12, 220)",
            "OUTPUT = AddHeightMap(Craters, 5, 200)",
        ],
        ["OUTPUT = AddHeightMap(\"Rough Noise\", 9, 0.5)", "OUTPUT = Add(0.5)"],
    ),
    "ORBIT_DATA": orbit("Glacia", 3600000),
}

ORDER = ("BASE_DATA", "ATMOSPHERE_DATA", "FRONT_LAYER", "TERRAIN_DATA", "ORBIT_DATA", "POST_PROCESSING")


def write(folder, name, body):
    text = ""
    for section in ORDER:
        if section in body:
            text += f"{MARK}{section}{MARK}\n" + json.dumps(body[section], indent=2, ensure_ascii=False) + "\n\n"
    with open(os.path.join(folder, name + ".txt"), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    folder = os.path.join(root, "Planets")
    os.makedirs(folder, exist_ok=True)
    for name, body in BODIES.items():
        write(folder, name, body)
    print(f"wrote {len(BODIES)} bodies to {folder}")


if __name__ == "__main__":
    main()
