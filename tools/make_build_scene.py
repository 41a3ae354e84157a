#!/usr/bin/env python3
"""Generates the build scene: its layout (data/UI/Build.json), the picker's category button, magnet
marker and lock marker templates (data/Templates/Build/) and their art (data/Textures/UI/Build *.png).

Run from anywhere: python3 tools/make_build_scene.py [--no-art]
The output is committed; run again after changing this file. The part categories are listed here:
every part of data/Parts must be in one (the tool stops otherwise).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "parts"))
import art  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
DATA = os.path.join(ROOT, "data")

CATEGORIES = [
    ("指令", ["Capsule", "Probe Core", "Reaction Wheel", "Parachute", "Docking Port"]),
    ("燃料", ["Fuel Tank 2x1", "Fuel Tank 2x2", "Fuel Tank 2x4", "Fuel Tank 4x2", "Fuel Tank 4x4", "Fuel Tank 4x8",
              "Fuel Tank 6x3", "Fuel Tank 6x6", "Fuel Tank 6x9", "Fuel Tank 8x4", "Fuel Tank 8x8", "Fuel Tank 8x12"]),
    ("发动机", ["Engine Spark", "Engine Kestrel", "Engine Titan", "Solid Booster", "RCS Block"]),
    ("结构", ["Separator 2", "Separator 4", "Separator 6", "Separator 8", "Beam 1x4", "Beam 1x8", "Landing Leg",
              "Wheel"]),
    ("气动", ["Nose Cone 2", "Nose Cone 4", "Fairing Wall", "Fairing Nose"]),
]
PICK_GRID = (2, 7)  # columns, rows
GRID = (40, 60)

WHITE = {"r": 1, "g": 1, "b": 1, "a": 1}


def rgba(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


def v2(x, y):
    return {"x": x, "y": y}


def v3(x, y, z=0):
    return {"x": x, "y": y, "z": z}


# ---------------------------------------------------------------- art

def rounded_rect(size, radius, fill, border=None, border_px=0, gradient=0.0):
    """A white-ish rounded rectangle, antialiased, tinted by the layout's colour."""
    c = art.Canvas(size, size)
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            dx = max(radius - px, 0, px - (size - radius))
            dy = max(radius - py, 0, py - (size - radius))
            d = math.hypot(dx, dy) - radius  # < 0 inside
            a = art.clamp01(0.5 - d)
            if a <= 0:
                continue
            shade = 1 - gradient * (py / size)
            col = art.mul(fill, shade)
            if border is not None and d > -border_px:
                col = border
            c.blend(x, y, col, a)
    return c


def ring(size, r_out, r_in, colour):
    c = art.Canvas(size, size)
    m = size / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - m, y + 0.5 - m)
            a = art.clamp01(r_out - d + 0.5) * art.clamp01(d - r_in + 0.5)
            c.blend(x, y, colour, a)
            core = art.clamp01(r_in * 0.45 - d + 0.5)
            c.blend(x, y, colour, core * 0.9)
    return c


def grid_tile(px_per_unit, units):
    size = px_per_unit * units
    c = art.Canvas(size, size)
    for y in range(size):
        for x in range(size):
            c.blend(x, y, (0.10, 0.13, 0.19), 1)
            minor = x % px_per_unit == 0 or y % px_per_unit == 0
            major = x == 0 or y == 0
            if major:
                c.blend(x, y, (0.42, 0.52, 0.68), 0.55)
            elif minor:
                c.blend(x, y, (0.35, 0.44, 0.58), 0.28)
    return c


def lock_icon(size):
    c = art.Canvas(size, size)
    body = (0.95, 0.74, 0.22)
    for y in range(size):
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            in_body = 0.2 < u < 0.8 and 0.45 < v < 0.9
            d = math.hypot(u - 0.5, v - 0.45)
            in_arch = 0.17 < d < 0.27 and v < 0.47
            if in_body or in_arch:
                c.blend(x, y, body if in_body else (0.85, 0.86, 0.9), 1)
    return c


def write_art():
    out = os.path.join(DATA, "Textures", "UI")
    os.makedirs(out, exist_ok=True)
    pieces = {
        "Build Button": rounded_rect(64, 16, (1, 1, 1), border=(0.55, 0.6, 0.7), border_px=2, gradient=0.18),
        "Build Panel": rounded_rect(64, 14, (1, 1, 1), gradient=0.06),
        "Build Grid": grid_tile(32, 4),
        "Build Marker": ring(64, 30, 22, (0.35, 0.95, 0.55)),
        "Build Lock": lock_icon(64),
    }
    for name, canvas in pieces.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(canvas.png())


# ---------------------------------------------------------------- templates (world space)

def sprite(texture, size, order, color=WHITE, draw_mode=0, border=None, ppu=100, layer="Default"):
    fields = {"texture": texture, "size": v2(*size), "color": color, "drawMode": draw_mode, "pixelsPerUnit": ppu,
              "sortingLayer": layer, "order": order}
    if border:
        fields["border"] = {"x": border, "y": border, "z": border, "w": border}
    return {"type": "SpriteRenderer", "fields": fields}


def category_template():
    # The button's origin is its top left corner; "Corner" marks the opposite one.
    w, h = 2.0, 0.6
    return {
        "name": "Category Button",
        "children": [
            {"name": "Corner", "position": v3(w, -h)},
            {"name": "Glow", "active": False, "position": v3(w / 2, -h / 2),
             "components": [sprite("UI/Build Button", (w, h), 47, rgba(0.5, 0.85, 1.0, 0.55), 1, 16, 128)]},
            {"name": "Back", "position": v3(w / 2, -h / 2),
             "components": [sprite("UI/Build Button", (w - 0.06, h - 0.06), 45, rgba(0.22, 0.3, 0.42, 0.95), 1, 16, 128)]},
            {"name": "Label", "position": v3(w / 2, -h / 2, -0.01),
             "components": [{"type": "TextRenderer", "fields": {"text": "", "fontSize": 40, "characterSize": 0.07,
                                                                "color": WHITE, "order": 48}}]},
        ],
    }


def marker_template(name, texture, order):
    return {"name": name, "components": [sprite(texture, (1, 1), order)]}


# ---------------------------------------------------------------- the layout

def rect(anchor, pivot, pos, size):
    return {"type": "UIRect", "fields": {"anchorMin": v2(*anchor), "anchorMax": v2(*anchor), "pivot": v2(*pivot),
                                         "anchoredPosition": v2(*pos), "sizeDelta": v2(*size)}}


def stretch():
    return {"type": "UIRect", "fields": {"anchorMin": v2(0, 0), "anchorMax": v2(1, 1), "sizeDelta": v2(0, 0)}}


def image(color, texture="UI/Build Button", border=16):
    fields = {"texture": texture, "color": color}
    if border:
        fields.update({"drawMode": 1, "border": {"x": border, "y": border, "z": border, "w": border}})
    return {"type": "UIImage", "fields": fields}


def text(t, size, color=WHITE, alignment=4):
    return {"type": "UIText", "fields": {"text": t, "fontSize": size, "color": color, "alignment": alignment}}


def button(name, label, op, anchor, pivot, pos, size, color, node_id=None, label_id=None, font=30, extra=None,
           key=None):
    node = {
        "name": name,
        "components": [
            rect(anchor, pivot, pos, size),
            image(color),
            {"type": "UIButton", "fields": {"size": v2(*size),
                                            "offset": v2((0.5 - pivot[0]) * size[0], (0.5 - pivot[1]) * size[1])}},
        ],
        "children": [
            {"name": "Glow", "active": False,
             "components": [stretch(), image(rgba(1, 1, 1, 0.35))]},
            {"name": "Label", "components": [stretch(), text(label, font),
                                             {"type": "LocalizationText", "fields": {"key": "Build." + (key or name)}}]},
        ],
    }
    if node_id:
        node["id"] = node_id
    if label_id:
        node["children"][1]["id"] = label_id
    if op:
        node["components"].append({"type": "UIClick", "fields": {"onClick": [
            {"target": {"$ref": "root"}, "component": "Build", "operation": op}]}})
    if extra:
        node["children"] += extra
    return node


def open_panel_button(name, label, opener, anchor, pivot, pos, size, color):
    """A button whose opener component (a reward panel's Open*PanelBtn) adds its own tap action."""
    node = button(name, label, None, anchor, pivot, pos, size, color, font=28, key=name.split()[0])
    node["components"] += [{"type": "UIClick", "fields": {"onClick": []}}, {"type": opener}]
    return node


BLUE = rgba(0.16, 0.42, 0.78, 0.95)
STEEL = rgba(0.20, 0.25, 0.33, 0.92)
RED = rgba(0.72, 0.22, 0.2, 0.95)
GREEN = rgba(0.18, 0.6, 0.32, 0.97)


def build_layout():
    tools = [("Undo", "撤销", "Undo"), ("Clear", "清空", "Clear"), ("Save", "保存", "Save"), ("Load", "读取", "Load"),
             ("Turn", "旋转", "Rotate90"), ("Mirror", "镜像", "FlipX"), ("Skin", "涂装", "NextSkin")]
    bottom = []
    n = len(tools)
    for k, (name, label, op) in enumerate(tools):
        extra = None
        if name == "Skin":
            extra = [{"name": "Skin Icon", "id": "skinIcon", "active": False,
                      "components": [rect((1, 1), (1, 1), (-6, -6), (26, 26)), image(WHITE, "UI/Build Panel", 0)]}]
        node = button(name + " Button", label, op, ((k + 0.5) / n, 0), (0.5, 0), (0, 24), (96, 80),
                      STEEL, node_id="undoButton" if name == "Undo" else None, extra=extra, key=name, font=28)
        # Each button takes its share of the width, so narrow screens fit all; the hit area follows.
        fields = node["components"][0]["fields"]
        fields["anchorMin"] = v2(k / n, 0)
        fields["anchorMax"] = v2((k + 1) / n, 0)
        fields["sizeDelta"] = v2(-8, 80)
        node["components"][2]["fields"] = {"fitRect": True}
        bottom.append(node)
    canvas = {
        "name": "Build UI",
        "components": [{"type": "Canvas", "fields": {"referenceWidth": 750, "referenceHeight": 1334,
                                                     "matchWidthOrHeight": 0.5, "sortingOrder": 0}}],
        "children": [
            # Bottom tool bar with the statistics line above it.
            {"name": "Tool Bar Back", "components": [
                {"type": "UIRect", "fields": {"anchorMin": v2(0, 0), "anchorMax": v2(1, 0), "pivot": v2(0.5, 0),
                                              "sizeDelta": v2(0, 180)}},
                {"type": "UIImage", "fields": {"color": rgba(0.04, 0.06, 0.1, 0.72)}}]},
            *bottom,
            # Room above the tool bar for the per-stage lines under the totals (lower lines first).
            {"name": "Stats", "id": "stats", "components": [
                {"type": "UIRect", "fields": {"anchorMin": v2(0, 0), "anchorMax": v2(1, 0), "pivot": v2(0.5, 0),
                                              "anchoredPosition": v2(0, 118), "sizeDelta": v2(-40, 150)}},
                text("", 28, rgba(0.86, 0.92, 1.0, 1), 7)]},
            # Top right: launch and exit.
            button("Launch Button", "发射", "Launch", (1, 1), (1, 1), (-20, -20), (170, 90), GREEN, font=36, key="Launch"),
            button("Exit Button", "退出", "ExitBuildScene", (1, 1), (1, 1), (-200, -20), (150, 90), RED,
                   label_id="exitLabel", font=32, key="Exit"),
            # Above the zoom arrows: the ready-made designs (the button opens their panel itself).
            open_panel_button("Blueprints Button", "蓝图", "OpenBlueprintPanelBtn", (1, 0.5), (1, 0), (-20, 130),
                              (130, 90), BLUE),
            # Beside it: the tutorial's pages, over the design being edited.
            open_panel_button("Tutorial Button", "教程", "OpenBuildTutorialPanelBtn", (1, 0.5), (1, 0), (-160, 130),
                              (130, 90), BLUE),
            # Zoom arrows on the right edge, held to zoom.
            {"name": "Arrows", "id": "arrows", "components": [rect((1, 0.5), (1, 0.5), (-20, 0), (96, 220))],
             "children": [
                 button("Zoom In Button", "+", None, (0.5, 1), (0.5, 1), (0, 0), (96, 96), STEEL, node_id="zoomIn",
                        font=48, key="ZoomIn"),
                 button("Zoom Out Button", "−", None, (0.5, 0), (0.5, 0), (0, 0), (96, 96), STEEL, node_id="zoomOut",
                        font=48, key="ZoomOut")]},
            # The held or hovered part's name and description, top right below the buttons.
            {"name": "Description", "id": "description", "active": False,
             "components": [rect((1, 1), (1, 1), (-20, -130), (445, 120))],
             "children": [
                 {"name": "Background", "id": "descriptionBackground",
                  "components": [rect((1, 1), (1, 1), (0, 0), (445, 87)), image(rgba(0.05, 0.08, 0.13, 0.9),
                                                                                 "UI/Build Panel", 14)]},
                 {"name": "Name", "id": "partName",
                  "components": [rect((1, 1), (1, 1), (-20, -10), (405, 40)), text("", 30, rgba(1, 0.86, 0.5), 0)]},
                 {"name": "Text", "id": "partDescription",
                  "components": [rect((1, 1), (1, 1), (-20, -50), (405, 200)), text("", 24, WHITE, 0)]},
             ]},
        ],
    }

    gx, gy = GRID
    grid = {
        "name": "Build Grid", "id": "grid",
        "components": [{"type": "PartGrid", "fields": {"gridSize": v2(gx, gy)}}],
        "children": [
            {"name": "Grid Lines", "position": v3(gx / 2, (gy - 0.5) / 2, 0.01),
             "components": [sprite("UI/Build Grid", (gx, gy - 0.5), -100, WHITE, 2, None, 32)]},
            {"name": "Center Marker", "position": v3(gx / 2, (gy - 0.5) / 2, 0.005),
             "components": [sprite("UI/Build Panel", (0.08, gy - 0.5), -99, rgba(0.6, 0.8, 1.0, 0.35))]},
        ],
    }

    cols, rows = PICK_GRID
    lists = [{"name": "Category %d" % (i + 1), "id": "category%d" % i,
              "components": [{"type": "PickList", "fields": {"categoryName": name, "parts": parts}}]}
             for i, (name, parts) in enumerate(CATEGORIES)]
    border = (0.4, 0.4)
    picker = {
        "name": "Pick Grid", "id": "picker",
        "components": [{"type": "PickPartGrid", "fields": {
            "gridSize": v2(cols, rows), "background": {"$ref": "pickerBackground"}, "borderSize": v2(*border),
            "categoryTemplate": "Build/Category Button", "videoImgTemplate": "Build/Lock Marker",
            "categoryHolder": {"$ref": "categories"},
            "pickList": [{"$ref": "category%d" % i} for i in range(len(CATEGORIES))]}}],
        "children": [
            {"name": "Background", "id": "pickerBackground",
             "components": [sprite("UI/Build Panel", (1, 1), 40, rgba(0.07, 0.1, 0.16, 0.88), 1, 14, 64)]},
            {"name": "Category Back", "position": v3(-1.15, -(len(CATEGORIES) * 0.68) / 2 + 0.04, 0),
             "components": [sprite("UI/Build Panel", (2.3, len(CATEGORIES) * 0.68 + 0.2), 40,
                                   rgba(0.07, 0.1, 0.16, 0.88), 1, 14, 64)]},
            {"name": "Categories", "id": "categories", "position": v3(-2.15, 0, 0)},
            *lists,
        ],
    }

    return {
        "name": "Build Scene", "id": "root",
        "components": [{"type": "Build", "fields": {
            "pickGrid": {"$ref": "picker"}, "buildGrid": {"$ref": "grid"},
            "smoothIncrease": 8, "smoothDecay": 6, "pickMenuDistance": 12, "pickMenuPosition": v2(2.5, -0.5),
            "minZoom": 16, "maxZoomFull": 110, "camPosExtended": v3(gx / 2, 14, -40),
            "exitButton": {"$ref": "exitLabel"}, "partName": {"$ref": "partName"},
            "partDescription": {"$ref": "partDescription"},
            "descriptionBackground": {"$ref": "descriptionBackground"},
            "descriptionHolder": {"$ref": "description"}, "arrowGroup": {"$ref": "arrows"},
            "zoomInButton": {"$ref": "zoomIn"}, "zoomOutButton": {"$ref": "zoomOut"},
            "skinIcon": {"$ref": "skinIcon"}, "stats": {"$ref": "stats"}, "undoIcon": {"$ref": "undoButton"},
            "snapIconTemplate": "Build/Snap Marker", "iconScale": 1, "snapDistance": 1}}],
        "children": [grid, picker, canvas],
    }


def check_categories():
    shipped = sorted(f[:-5] for f in os.listdir(os.path.join(DATA, "Parts")) if f.endswith(".json"))
    listed = [p for _, parts in CATEGORIES for p in parts]
    missing = [p for p in shipped if p not in listed]
    unknown = [p for p in listed if p not in shipped]
    if missing or unknown:
        sys.exit("categories: missing %s, unknown %s" % (missing, unknown))
    for name, parts in CATEGORIES:
        if len(parts) > PICK_GRID[0] * PICK_GRID[1]:
            sys.exit("category %s has more parts than cells" % name)


def dump(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    check_categories()
    if "--no-art" not in sys.argv:
        write_art()
    dump(os.path.join(DATA, "UI", "Build.json"), build_layout())
    tdir = os.path.join(DATA, "Templates", "Build")
    dump(os.path.join(tdir, "Category Button.json"), category_template())
    dump(os.path.join(tdir, "Snap Marker.json"), marker_template("Snap Marker", "UI/Build Marker", 200))
    dump(os.path.join(tdir, "Lock Marker.json"), marker_template("Lock Marker", "UI/Build Lock", 60))
    print("wrote the build scene")


if __name__ == "__main__":
    main()
