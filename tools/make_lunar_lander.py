#!/usr/bin/env python3
"""Writes data/Blueprints/Lunar Lander.bp: a three-stage rocket that carries a lander to the moon.

Bottom to top: a Titan under two 6-wide tanks (ascent), a separator, a Kestrel under a 4x8 and a 4x2 tank
(the rest of the ascent, the transfer burn and the capture at the moon), a 2-wide separator (a wider one would give
the lander's engine an interstage as wide, into its legs), and the lander: a Spark under a 2x4 tank with two landing legs on the tank's sides, a probe core and a
parachute for the return. Parts stand on each other's centre line; a part's position is its
bottom centre.
"""
import json
import pathlib

X = 10.0
# (part, height) from the bottom up; the legs are added beside the lander's engine.
STACK = [
    ("Engine Titan", 4.0),
    ("Fuel Tank 6x6", 6.0),
    ("Fuel Tank 6x9", 9.0),
    ("Separator 6", 0.5),
    ("Engine Kestrel", 3.0),
    ("Fuel Tank 4x8", 8.0),
    ("Fuel Tank 4x2", 2.0),
    ("Separator 2", 0.5),
    ("Engine Spark", 2.0),
    ("Fuel Tank 2x4", 4.0),
    ("Probe Core", 1.0),
    ("Parachute", 1.0),
]


def part(name, x, y, mirror=1):
    return {
        "partName": name,
        "position": {"x": x, "y": y},
        "orientation": {"x": mirror, "y": 1, "z": 0},
        "skinId": 0,
    }


def main():
    parts, y, spark_y = [], 0.0, None
    for name, height in STACK:
        parts.append(part(name, X, y))
        if name == "Engine Spark":
            spark_y = y
        y += height
    # The legs hang from the lander tank's sides down to the Spark's nozzle (as on the Lander).
    parts.append(part("Landing Leg", X + 1, spark_y))
    parts.append(part("Landing Leg", X - 1, spark_y, -1))
    design = {
        "saveName": "",
        "cameraPosition": {"x": X, "y": y / 2, "z": -60.0},
        "parts": parts,
        "rotation": 0,
    }
    out = pathlib.Path(__file__).resolve().parent.parent / "data" / "Blueprints" / "Lunar Lander.bp"
    out.write_text(json.dumps(design, indent=4, ensure_ascii=False) + "\n", encoding="utf-8")
    print(out)


if __name__ == "__main__":
    main()
