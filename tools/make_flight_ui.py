#!/usr/bin/env python3
"""Writes the flight interface: its art into data/Textures/UI/ (rotation arrows, RCS chevrons, the
throttle bar, a round button, the velocity arrow and the fuel gauge), the layout data/UI/Flight.json
(portrait, with a landscape placement for what moves) and the templates of a fuel gauge and a
program row, data/Templates/Flight/Fuel Gauge.json and Program Row.json. Deterministic, standard library only.

    tools/make_flight_ui.py [--data DIR]
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_menu_art import smooth, write_png  # noqa: E402

WHITE = {"r": 1, "g": 1, "b": 1, "a": 1}


def rgba(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


def v2(x, y):
    return {"x": x, "y": y}


# ---------------------------------------------------------------- art

def shape(n, inside):
    """A white n x n picture whose alpha is inside(x, y) for x, y in -1..1 (y up), 4x supersampled."""
    rows = []
    for py in range(n):
        row = []
        for px in range(n):
            a = 0.0
            for sy in range(2):
                for sx in range(2):
                    x = (px + 0.25 + sx * 0.5) / n * 2 - 1
                    y = 1 - (py + 0.25 + sy * 0.5) / n * 2
                    a += inside(x, y)
            row.append((1, 1, 1, a / 4))
        rows.append(row)
    return rows


def disc(x, y):
    d = math.hypot(x, y)
    return 0.35 * smooth(0.98, 0.9, d) + 0.65 * smooth(0.98, 0.9, d) * smooth(0.8, 0.88, d)


def curved_arrow(x, y):
    """A half-turn arrow, turning clockwise (to the right), inside a ring."""
    r, ang = math.hypot(x, y), math.atan2(y, x)
    band = abs(r - 0.55) < 0.11 and math.radians(-20) < ang < math.radians(160)
    hx, hy = x - 0.55, y + 0.12  # head at the band's lower end, pointing down
    head = hy < 0.08 and hy > -0.32 and abs(hx) < (hy + 0.32) * 0.75
    return max(disc(x, y) * 0.5, 1.0 if band or head else 0.0)


def chevron(x, y):
    """Points up."""
    y = -y  # drawn as a V, turned over
    inner = abs(x) * 0.9 - 0.25 < y < abs(x) * 0.9 + 0.05 and abs(x) < 0.6
    return max(disc(x, y) * 0.5, 1.0 if inner else 0.0)


def velocity_arrow(x, y):
    shaft = abs(x) < 0.12 and -0.9 < y < 0.2
    head = 0.1 < y < 0.95 and abs(x) < (0.95 - y) * 0.75
    return 1.0 if shaft or head else 0.0


def rounded(x, y, rx=0.92, ry=0.92, radius=0.35):
    qx, qy = max(abs(x) - (rx - radius), 0), max(abs(y) - (ry - radius), 0)
    d = math.hypot(qx, qy) - radius
    return smooth(0.04, -0.04, d)


def write_art(data):
    ui = os.path.join(data, "Textures", "UI")
    pictures = {
        "Flight Rotate": shape(128, curved_arrow),
        "Flight Rotate Left": [list(reversed(r)) for r in shape(128, curved_arrow)],
        "Flight RCS": shape(96, chevron),
        "Flight Button": shape(96, lambda x, y: 0.45 * rounded(x, y) + 0.55 * rounded(x, y) * smooth(0.7, 0.8, max(abs(x), abs(y)))),
        "Flight Panel": shape(64, lambda x, y: rounded(x, y)),
        "Flight Velocity": shape(64, velocity_arrow),
    }
    for name, rows in pictures.items():
        write_png(os.path.join(ui, name + ".png"), len(rows[0]), len(rows), rows)


# ---------------------------------------------------------------- layout

def rect(amin, amax, pivot, pos, size):
    return {"anchorMin": v2(*amin), "anchorMax": v2(*amax), "pivot": v2(*pivot), "anchoredPosition": v2(*pos),
            "sizeDelta": v2(*size)}


def node(name, rect_fields, components=(), children=(), id=None, active=True, landscape=None):
    comps = [{"type": "UIRect", "fields": rect_fields}]
    if landscape:
        comps.append({"type": "UILandscapeRect", "fields": landscape})
    comps += list(components)
    for c in comps:  # a text's id names its node, which the display's fields point at
        if "id" in c:
            id = id or c.pop("id")
    n = {"name": name, "components": comps, "children": list(children)}
    if id:
        n["id"] = id
    if not active:
        n["active"] = False
    return n


def image(texture, color=WHITE, sliced=False):
    f = {"texture": texture, "color": color}
    if sliced:
        f.update({"drawMode": 1, "border": {"x": 20, "y": 20, "z": 20, "w": 20}, "pixelsPerUnit": 1})
    return {"type": "UIImage", "fields": f}


def text(value, size, alignment=4, key=None, color=WHITE, id=None):
    comps = [{"type": "UIText", "fields": {"text": value, "fontSize": size, "alignment": alignment, "color": color}}]
    if id:
        comps[0]["id"] = id
    if key:
        comps.append({"type": "LocalizationText", "fields": {"key": key}})
    return comps


def button(size=None, fit=True):
    """A button whose hit area is its node's rectangle. A fixed size would be centred on the node's
    pivot, half off the picture for a button pinned by a corner or an edge."""
    return {"type": "UIButton", "fields": {"fitRect": True}}


def click(operation, component="FlightCommands"):
    return click_all([operation], component)


def click_all(operations, component="FlightCommands"):
    return {"type": "UIClick", "fields": {"onClick": [
        {"target": {"$ref": "root"}, "component": component, "operation": o} for o in operations]}}


def held_button(name, id, texture, pos, size, turn=0, anchor=(0, 0), landscape_pos=None, glow=False):
    children = []
    if glow:  # the highlight is the first child
        children.append(node("Glow", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                             [image(texture, rgba(1.0, 0.8, 0.3, 0.9))], active=False))
    n = node(name, rect(anchor, anchor, (0.5, 0.5), pos, size), [image(texture, rgba(1, 1, 1, 0.85)), button(size)],
             children, id=id,
             landscape=rect(anchor, anchor, (0.5, 0.5), landscape_pos, size) if landscape_pos else None)
    if turn:
        n["rotation"] = turn
    return n


def flight_layout():
    arrows = [
        held_button("Left Arrow Button", "leftArrow", "UI/Flight Rotate Left", (100, 110), (150, 150), glow=True,
                    landscape_pos=(110, 110)),
        held_button("Right Arrow Button", "rightArrow", "UI/Flight Rotate", (260, 110), (150, 150), glow=True,
                    landscape_pos=(270, 110)),
        held_button("RCS Up", "rcsUp", "UI/Flight RCS", (180, 320), (90, 90), landscape_pos=(190, 350)),
        held_button("RCS Down", "rcsDown", "UI/Flight RCS", (180, 200), (90, 90), turn=180, landscape_pos=(190, 230)),
        held_button("RCS Left", "rcsLeft", "UI/Flight RCS", (85, 260), (90, 90), turn=90, landscape_pos=(95, 290)),
        held_button("RCS Right", "rcsRight", "UI/Flight RCS", (275, 260), (90, 90), turn=-90, landscape_pos=(285, 290)),
    ]
    throttle_bar = node(
        "Throttle Bar", rect((1, 0), (1, 0), (1, 0), (-40, 200), (110, 420)),
        [image("UI/Flight Panel", rgba(0.08, 0.1, 0.14, 0.85), sliced=True), button((110, 420), fit=True)],
        [
            node("Fill", rect((0, 0), (1, 0.65), (0.5, 0), (0, 0), (-16, 0)), [image("UI/Flight Panel", rgba(0.95, 0.55, 0.15, 0.9), sliced=True)], id="throttleFill"),
            node("Percent", rect((0.5, 1), (0.5, 1), (0.5, 0), (0, 8), (160, 50)), text("65%", 34, id="throttlePercentText")),
        ],
        id="throttleBar", landscape=rect((1, 0), (1, 0), (1, 0), (-40, 120), (110, 420)))
    toggle = node(
        "Throttle Toggle", rect((1, 0), (1, 0), (1, 0), (-30, 40), (130, 120)),
        [image("UI/Flight Button", rgba(0.2, 0.45, 0.8, 0.9)), button((130, 120)), click("ToggleThrottle")],
        [node("Glow", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), [image("UI/Flight Button", rgba(1, 1, 1, 0.5))], active=False),
         node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text("", 30, id="throttleStateText"))],
        landscape=rect((1, 0), (1, 0), (1, 0), (-170, 40), (130, 120)))
    # The map: beside the throttle's switch, where a thumb finds it in both orientations.
    map_button = node(
        "Map Button", rect((1, 0), (1, 0), (1, 0), (-180, 40), (130, 120)),
        [image("UI/Flight Button", rgba(0.22, 0.3, 0.42, 0.9)), button((130, 120)), click("ToggleMap")],
        [node("Glow", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), [image("UI/Flight Button", rgba(1, 1, 1, 0.4))], active=False),
         node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text("地图", 30, key="Flight.Map"))],
        landscape=rect((1, 0), (1, 0), (1, 0), (-320, 40), (130, 120)))
    controls = node("Controls", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), [], arrows + [throttle_bar, toggle],
                    id="controls")
    top_right = node("Top Right Text", rect((1, 1), (1, 1), (1, 1), (-24, -24), (520, 110)),
                     text("", 32, alignment=2, id="topRightText"))
    cheats = node("Cheat Text", rect((1, 1), (1, 1), (1, 1), (-24, -140), (520, 200)),
                  text("", 26, alignment=2, color=rgba(1, 0.75, 0.4, 1), id="cheatText"))
    gauges = node("Fuel Gauges", rect((0, 1), (0, 1), (0, 0), (100, -330), (200, 300)), [], [
        node("Fuel Label", rect((0, 0), (0, 0), (0, 0), (0, 36), (200, 34)), text("燃料", 26, alignment=0, key="Build.Category.Fuel"),
             id="fuelLabel", active=False),
        node("Power Label", rect((0, 0), (0, 0), (0, 0), (0, 36), (200, 34)), text("电力", 26, alignment=0, key="Resource.Power"),
             id="powerLabel", active=False),
    ], id="fuelIcons")
    menu_button = node("Menu Button", rect((0, 1), (0, 1), (0, 1), (24, -24), (200, 70)),
                       [image("UI/Flight Button", rgba(0.25, 0.28, 0.34, 0.85)), button((200, 70)), click("ToggleDropdownMenu")],
                       [node("Glow", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), [image("UI/Flight Button", rgba(1, 1, 1, 0.4))], active=False),
                        node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text("菜单", 28, key="Flight.Menu"))])
    items = [("加快时间", "Flight.WarpFaster", "AccelerateTime"), ("减慢时间", "Flight.WarpSlower", "DecelerateTime"),
             ("重新发射", "Flight.Relaunch", "Relaunch"), ("建造新火箭", "Flight.NewRocket", "BuildNew"),
             ("清除碎片", "Flight.ClearDebris", "AskEliminateDebris"), ("退出", "Build.Exit", "AskExit")]
    def item(label, key, operation, x, y, width):
        return node(operation, rect((0.5, 1), (0.5, 1), (0.5, 1), (x, y), (width, 76)),
                    [image("UI/Flight Button", rgba(0.2, 0.24, 0.3, 0.95)), button((width, 76)), click_all([operation, "CloseDropdownMenu"])],
                    [node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text(label, 28, key=key))])
    rows = [item(label, key, operation, 0, -12 - 84 * i, 276) for i, (label, key, operation) in enumerate(items)]
    # Save and load share a row, so the menu still fits a landscape screen's height.
    rows += [item("保存", "Build.Save", "Save", -70, -12 - 84 * len(items), 136),
             item("读取", "Build.Load", "Load", 70, -12 - 84 * len(items), 136)]
    opened = [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]
    shown = [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, {"time": 0.01, "value": 1, "inTangent": 0, "outTangent": 0}]
    one = [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}]
    panel = node("Dropdown Menu", rect((0, 1), (0, 1), (0, 1), (24, -104), (300, 24 + 84 * (len(items) + 1))),
                 [image("UI/Flight Panel", rgba(0.05, 0.07, 0.1, 0.92), sliced=True)], rows, id="dropdownPanel", active=False)
    # The animation stays awake on a holder while it hides and shows the panel.
    dropdown = node("Dropdown", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), [
        {"type": "MoveModule", "fields": {
            "pourpose": "drop-down menu",
            "time": {"useExternalReference": False, "localFloat": 0, "index": -1},
            "targetTime": {"useExternalReference": False, "localFloat": 0, "index": -1},
            "animationTime": 0.25,
            "animationElements": [
                {"type": 1, "offset": 0, "transform": {"$ref": "dropdownPanel"}, "X": {"keys": one}, "Y": {"keys": opened}},
                {"type": 7, "offset": 0, "transform": {"$ref": "dropdownPanel"}, "X": {"keys": shown}}]}}],
        [panel], id="dropdown")
    arrow_area = node("Velocity Area", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), [], [
        node("Velocity Arrow", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (44, 60)),
             [image("UI/Flight Velocity", rgba(0.5, 1, 0.55, 0.9))], id="velocityArrow", active=False)])
    recovery = node("Recovery Menu", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-60, -260)),
                    [image("UI/Flight Panel", rgba(0.05, 0.07, 0.1, 0.94), sliced=True)], [
        node("Title", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -30), (600, 70)), text("", 40, id="recoverTitle")),
        node("Column 1", rect((0, 0), (0.5, 1), (0, 1), (30, -120), (-40, -260)), text("", 26, alignment=0, id="recoverColumn1")),
        node("Column 2", rect((0.5, 0), (1, 1), (0, 1), (10, -120), (-40, -260)), text("", 26, alignment=0, id="recoverColumn2")),
        node("Complete", rect((0.5, 0), (0.5, 0), (0.5, 0), (-140, 30), (240, 90)),
             [image("UI/Flight Button", rgba(0.2, 0.6, 0.3, 0.95)), button((240, 90)), click("CompleteRecovery")],
             [node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text("回收", 32, key="Flight.Recover"))]),
        node("Cancel", rect((0.5, 0), (0.5, 0), (0.5, 0), (140, 30), (240, 90)),
             [image("UI/Flight Button", rgba(0.45, 0.2, 0.2, 0.95)), button((240, 90)), click("CancelRecovery")],
             [node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text("取消", 32, key="Common.Cancel"))]),
    ], id="recoverMenu", active=False)
    def hint(name, id, label, key, rect_fields, landscape, wrap=False):
        label_text = text(label, 26, color=rgba(0.08, 0.06, 0.02, 1), key=key)
        if wrap:
            label_text[0]["fields"]["wrap"] = True
        return node(name, rect_fields, [image("UI/Flight Panel", rgba(0.98, 0.78, 0.25, 0.92), sliced=True)],
                    [node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-24, -12)), label_text)],
                    id=id, active=False, landscape=landscape)
    hints = node("Instructions", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), [], [
        hint("Parts Hint", "hintParts", "点击引擎来启动它", "Flight.HintParts",
             rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 260), (460, 80)), rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 200), (460, 80))),
        hint("Slide Throttle Hint", "hintSlide", "上下滑动来调节节流阀", "Flight.HintSlide",
             rect((1, 0), (1, 0), (1, 0), (-170, 440), (400, 80)), rect((1, 0), (1, 0), (1, 0), (-170, 360), (400, 80))),
        # Landscape: above the switch, as the Map button is beside it.
        hint("Toggle Throttle Hint", "hintToggle", "点击这里开关节流阀", "Flight.HintToggle",
             rect((1, 0), (1, 0), (1, 0), (-30, 200), (380, 80)), rect((1, 0), (1, 0), (1, 0), (-170, 180), (380, 80))),
        # Shown on first reaching space, above the Map button, clear of the arrows and the other hints.
        hint("Map Hint", "hintMap", "点击地图查看你的轨道", "Flight.HintMap",
             rect((1, 0), (1, 0), (1, 0), (-180, 310), (340, 100)), rect((1, 0), (1, 0), (1, 0), (-320, 270), (400, 80)),
             wrap=True),
    ])
    transfer = node("Fuel Transfer", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), [], [
        node("Source Fill", rect((0, 0), (0, 0), (0.5, 0.5), (0, 0), (160, 50)),
             text("", 34, color=rgba(1, 0.55, 0.3, 1)), id="transferSource", active=False),
        node("Target Fill", rect((0, 0), (0, 0), (0.5, 0.5), (0, 0), (160, 50)),
             text("", 34, color=rgba(0.4, 0.9, 1, 1)), id="transferTarget", active=False)])
    programs_button, programs, program_line = program_panel()
    canvas = {"name": "Flight Canvas", "components": [
        {"type": "Canvas", "fields": {"referenceWidth": 750, "referenceHeight": 1334, "matchWidthOrHeight": 0, "sortingOrder": 0}},
        {"type": "UIOrientation", "fields": {"portraitSize": v2(750, 1334)}}],
        "children": [arrow_area, transfer, top_right, cheats, gauges, controls, map_button, hints, recovery, program_line,
                     programs_button, menu_button, dropdown, programs]}
    ref = lambda i: {"$ref": i}
    return {"name": "Flight Interface", "id": "root", "components": [
        {"type": "FlightDisplay", "fields": {
            "topRightText": ref("topRightText"), "cheatText": ref("cheatText"),
            "throttlePercent": ref("throttlePercentText"), "throttleState": ref("throttleStateText"),
            "throttleFill": ref("throttleFill"), "velocityArrow": ref("velocityArrow"),
            "fuelIconsHolder": ref("fuelIcons"), "fuelLabel": ref("fuelLabel"), "powerLabel": ref("powerLabel"),
            "fuelIconTemplate": "Flight/Fuel Gauge"}},
        {"type": "FlightCamera", "fields": {}},
        {"type": "FuelTransfer", "fields": {"sourceText": ref("transferSource"), "targetText": ref("transferTarget")}},
        {"type": "FlightControls", "fields": {
            "leftArrow": ref("leftArrow"), "rightArrow": ref("rightArrow"), "up": ref("rcsUp"), "down": ref("rcsDown"),
            "left": ref("rcsLeft"), "right": ref("rcsRight"), "throttleBar": ref("throttleBar"),
            "instructionsPartsHolder": ref("hintParts"), "instructionToggleThrottleHolder": ref("hintToggle"),
            "instructionSlideThrottleHolder": ref("hintSlide"), "instructionsMap": ref("hintMap")}},
        {"type": "FlightCommands", "fields": {
            "controlsGroup": ref("controls"), "recoverMenuHolder": ref("recoverMenu"), "recoverTitle": ref("recoverTitle"),
            "recoverColumn1": ref("recoverColumn1"), "recoverColumn2": ref("recoverColumn2"),
            "dropdownMenuAnimation": ref("dropdown")}},
        {"type": "ProgramPanel", "fields": {
            "panel": ref("programPanel"), "list": ref("programList"), "stopButton": ref("programStop"),
            "nextPageButton": ref("programNext"),
            "status": ref("programStatus"), "messageLine": ref("programLine"),
            "messageHolder": ref("programLineHolder"), "rowTemplate": "Flight/Program Row"}},
    ], "children": [canvas]}


# The panel's code lays the rows in two columns 210 apart, PROGRAM_PITCH apart from 12 down.
PROGRAM_ROWS, PROGRAM_PITCH = 6, 70


def program_panel():
    """The button that opens the flight programs, their panel, and the line the running one prints on."""
    button_node = node("Programs Button", rect((0, 1), (0, 1), (0, 1), (24, -104), (200, 70)),
                       [image("UI/Flight Button", rgba(0.22, 0.36, 0.3, 0.85)), button((200, 70)),
                        click("TogglePanel", "ProgramPanel")],
                       [node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text("程序", 28, key="Flight.Programs"))])
    list_height = 12 + PROGRAM_PITCH * PROGRAM_ROWS
    height = 150 + list_height + 110
    panel = node("Program Panel", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (460, height)),
                 [image("UI/Flight Panel", rgba(0.05, 0.07, 0.1, 1), sliced=True), button((460, height), fit=True)], [
        node("Title", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -20), (420, 56)), text("飞行程序", 36, key="Flight.ProgramsTitle")),
        node("Next Page", rect((1, 1), (1, 1), (1, 1), (-16, -20), (64, 56)),
             [image("UI/Flight Button", rgba(0.25, 0.28, 0.34, 0.95)), button(), click("NextPage", "ProgramPanel")],
             [node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text(">", 34))], id="programNext", active=False),
        node("Status", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -84), (420, 44)),
             text("", 24, color=rgba(0.75, 0.85, 0.95, 1), id="programStatus")),
        node("List", rect((0, 1), (1, 1), (0.5, 1), (0, -140), (0, list_height)), [], id="programList"),
        node("Stop", rect((0.5, 0), (0.5, 0), (0.5, 0), (-108, 24), (204, 76)),
             [image("UI/Flight Button", rgba(0.6, 0.22, 0.2, 0.95)), button((204, 76)), click("StopProgram", "ProgramPanel")],
             [node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-16, 0)), text("停止程序", 25, key="Flight.ProgramStop"))],
             id="programStop", active=False),
        node("Close", rect((0.5, 0), (0.5, 0), (0.5, 0), (108, 24), (204, 76)),
             [image("UI/Flight Button", rgba(0.25, 0.28, 0.34, 0.95)), button((204, 76)), click("TogglePanel", "ProgramPanel")],
             [node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text("关闭", 28, key="Flight.ProgramClose"))]),
    ], id="programPanel", active=False)
    # The line wraps and its backdrop grows downwards (the panel's code sets its height). Portrait:
    # across the screen under the fuel gauges and the cheat lines; landscape: between the Menu and
    # Programs buttons, right of the fuel gauges, and the height readout.
    line_text = text("", 26, color=rgba(0.7, 1, 0.75, 1), id="programLine")
    line_text[0]["fields"]["wrap"] = True
    line = node("Program Line", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -344), (702, 50)),
                [image("UI/Flight Panel", rgba(0.05, 0.07, 0.1, 0.7), sliced=True)],
                [node("Text", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-24, 0)), line_text)],
                id="programLineHolder", active=False,
                landscape=rect((0.5, 1), (0.5, 1), (0.5, 1), (-124, -24), (460, 50)))
    return button_node, panel, line


def program_row_template():
    return node("Program Row", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, 0), (196, 62)),
                [image("UI/Flight Button", rgba(0.2, 0.24, 0.3, 0.95)), button((196, 62)),
                 {"type": "UIClick", "fields": {"onClick": []}}],
                [node("Label", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-12, 0)), text("", 26))])


def gauge_template():
    return node("Fuel Gauge", rect((0, 0), (0, 0), (0, 0), (0, 0), (200, 24)),
                [image("UI/Flight Panel", rgba(0.1, 0.12, 0.16, 0.85), sliced=True)],
                [node("Fill", rect((0, 0), (1, 1), (0, 0.5), (0, 0), (0, 0)), [image("UI/Flight Panel", rgba(0.3, 0.8, 1, 0.9), sliced=True)])])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
    args = parser.parse_args()
    write_art(args.data)
    for path, doc in ((os.path.join(args.data, "UI", "Flight.json"), flight_layout()),
                      (os.path.join(args.data, "Templates", "Flight", "Fuel Gauge.json"), gauge_template()),
                      (os.path.join(args.data, "Templates", "Flight", "Program Row.json"), program_row_template())):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
