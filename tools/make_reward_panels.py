#!/usr/bin/env python3
"""Writes the reward panels' layouts under data/UI/HalvikTools/UI/ (templates, see docs/ui_layouts.md):
the seven-day check-in, the reward notice, the prop choice before launch, the tasks and the
ready-made blueprints, with the blueprint item under data/UI/Celvane/UI/. Each panel is a box of
640 x 700 reference units in the middle of the screen, which fits portrait (750 x 1334) and
landscape (1334 x 750) alike, over a dimmed backdrop that takes every tap outside the box. The
element paths ("Panel/AgreeBtn", "PropList/FuelPropItem/VideoImg" ...) are what the panels look up.

    tools/make_reward_panels.py [--data DIR]
"""
import argparse
import json
import os

from ui_rect import rect

WHITE = {"r": 1, "g": 1, "b": 1, "a": 1}
BORDER = {"x": 22, "y": 22, "z": 22, "w": 22}
BOX = (640, 700)


def fill():
    return {"type": "UIRect", "fields": rect((0, 0), (0, 0), (0, 0), (0.5, 0.5), (1, 1))}


def label(name, value, size, key=None, colour=WHITE, pos=None, box=None, alignment=4):
    comps = [fill() if pos is None else {"type": "UIRect", "fields": rect(pos, box)},
             {"type": "UIText", "fields": {"text": value, "fontSize": size, "alignment": alignment, "color": colour}}]
    if key:
        comps.append({"type": "LocalizationText", "fields": {"key": key}})
    return {"name": name, "components": comps}


def image(name, pos, size, colour, children=(), active=True, texture="UI/MenuButton"):
    node = {"name": name, "components": [
        {"type": "UIRect", "fields": rect(pos, size)},
        {"type": "UIImage", "fields": {"texture": texture, "drawMode": 1, "color": colour, "border": BORDER}}],
        "children": list(children)}
    if not active:
        node["active"] = False
    return node


def button(name, panel, op, pos, size, colour, text="", key=None, font=32, children=()):
    node = image(name, pos, size, colour, children)
    node["components"] += [
        {"type": "UIButton", "fields": {"size": {"x": size[0], "y": size[1]}}},
        {"type": "UIClick", "fields": {"onClick": [{"target": {"$ref": "root"}, "component": panel, "operation": op}]}}]
    node["children"].append({"name": "Glow", "active": False, "components": [
        fill(), {"type": "UIImage", "fields": {"texture": "UI/MenuButton", "drawMode": 1,
                                               "color": {"r": 1, "g": 1, "b": 1, "a": 0.28}, "border": BORDER}}]})
    if text:
        node["children"].append(label("Text", text, font, key))
    return node


def panel_layout(name, children, title=None, title_key=None):
    box = image("Panel", (0, 0), BOX, {"r": 0.09, "g": 0.12, "b": 0.2, "a": 0.97}, children)
    if title:
        box["children"].insert(0, label("Title", title, 40, title_key, pos=(0, 300), box=(560, 60)))
    return box


def root(name, content):
    return {
        "name": name, "id": "root",
        "components": [
            {"type": name},
            {"type": "Canvas", "fields": {"referenceWidth": 750, "referenceHeight": 1334, "matchWidthOrHeight": 0,
                                          "sortingOrder": 30}},
            {"type": "UIOrientation", "fields": {"portraitSize": {"x": 750, "y": 1334}}}],
        "children": [
            # Takes the taps around the box, so nothing under the panel reacts to them.
            {"name": "Backdrop", "components": [
                {"type": "UIRect", "fields": rect((0, 0), (0, 0), (0, 0), (0.5, 0.5), (1, 1))},
                {"type": "UIImage", "fields": {"color": {"r": 0, "g": 0, "b": 0, "a": 0.55}}},
                {"type": "UIButton", "fields": {"fitRect": True}}]}] + content}


GREEN = {"r": 0.2, "g": 0.62, "b": 0.35, "a": 1}
BLUE = {"r": 0.22, "g": 0.45, "b": 0.85, "a": 1}
GREY = {"r": 0.35, "g": 0.38, "b": 0.45, "a": 1}
GOLD = {"r": 0.85, "g": 0.62, "b": 0.18, "a": 1}
DAY = {"r": 0.16, "g": 0.21, "b": 0.33, "a": 1}
# Drawn by tools/make_reward_icons.py.
PROP_ICONS = "Celvane/Props/"
ITEM_TEMPLATE = "Celvane/UI/BlueprintTemplateItem"


def close(panel, pos=(285, 315)):
    return button("CloseBtn", panel, "Close", pos, (60, 60), GREY, "×", "Rewards.Close", 40)


def video_mark(pos=(0, 0)):
    return image("VideoImg", pos, (70, 36), GOLD, [label("Text", "视频", 22, "Rewards.Video")])


def day(n, pos, size):
    finish = image("FinishImg", (0, 0), (size[0] - 16, size[1] - 16), {"r": 0.2, "g": 0.62, "b": 0.35, "a": 0.85},
                   [label("Text", "已签到", 26, "Rewards.CheckedIn")])
    return image(f"{n}_DayImg", pos, size, DAY, [
        label("Day", f"第{n}天", 28, f"Rewards.Day{n}", pos=(0, size[1] / 2 - 30), box=(size[0], 40)), finish])


def check_in():
    days = [day(n, (-190 + ((n - 1) % 3) * 190, 150 - ((n - 1) // 3) * 170), (170, 150)) for n in range(1, 7)]
    content = [{"name": "Days", "components": [{"type": "UIRect", "fields": rect((0, 0), (640, 700))}],
                "children": days},
               day(7, (0, -180), (550, 110)),
               button("AgreeBtn", "CheckInPanel", "ClaimPlain", (-150, -290), (250, 80), BLUE, "领取", "Rewards.Claim"),
               button("RewardBtn", "CheckInPanel", "ClaimVideo", (150, -290), (250, 80), GOLD, "视频三倍",
                      "Rewards.ClaimTriple"),
               close("CheckInPanel")]
    return root("CheckInPanel", [panel_layout("Panel", content, "七日签到", "Rewards.CheckInTitle")])


def get_reward():
    content = [{"name": "Content", "components": [{"type": "UIRect", "fields": rect((0, 40), (560, 420))}],
                "children": [label("DescriptionText", "", 34)]},
               {"name": "Bottom", "components": [{"type": "UIRect", "fields": rect((0, -270), (560, 100))}],
                "children": [button("AgreeBtn", "GetRewardPanel", "Agree", (0, 0), (280, 84), GREEN, "确定",
                                    "Common.Confirm")]}]
    box = panel_layout("Panel", content, "获得奖励", "Rewards.GotReward")
    box["components"][0]["fields"] = rect((0, 0), (560, 520))
    box["children"][0]["components"][0]["fields"] = rect((0, 210), (500, 60))
    box["children"][2]["components"][0]["fields"] = rect((0, -190), (500, 100))
    return root("GetRewardPanel", [box])


def icon(name, pos, size, texture):
    return {"name": name, "components": [{"type": "UIRect", "fields": rect(pos, size)},
                                         {"type": "UIImage", "fields": {"texture": texture, "color": WHITE}}]}


def prop_item(name, op, pos, title, key, prop):
    return button(name, "GamePropPanel", op, pos, (560, 120), DAY, children=[
        icon("Icon", (-220, 0), (96, 96), PROP_ICONS + prop),
        label("Name", title, 32, key, pos=(-20, 18), box=(260, 50), alignment=3),
        label("State", "", 24, None, {"r": 0.5, "g": 0.9, "b": 0.6, "a": 1}, pos=(-20, -28), box=(260, 40), alignment=3),
        label("Count", "", 32, None, pos=(170, 0), box=(120, 50)),
        video_mark((235, 35))])


def game_prop():
    items = [prop_item("FuelPropItem", "UseFuel", (0, 160), "无限燃料", "Setting.InfiniteFuel", "InfiniteFuelProp"),
             prop_item("NoDragPropItem", "UseNoDrag", (0, 20), "无空气阻力", "Setting.NoDrag", "NoDragProp"),
             prop_item("NoGravityPropItem", "UseNoGravity", (0, -120), "无重力", "Setting.NoGravity", "NoGravityProp")]
    box = image("Panel", (0, 0), BOX, {"r": 0.09, "g": 0.12, "b": 0.2, "a": 0.97},
                [label("Title", "选择本次飞行的道具", 36, "Rewards.PropTitle", pos=(0, 300), box=(600, 60))])
    # The panel's elements sit below its root, where the panel looks them up.
    return root("GamePropPanel", [
        box,
        {"name": "PropList", "components": [{"type": "UIRect", "fields": rect((0, 0), (640, 700))}], "children": items},
        button("StartGameBtn", "GamePropPanel", "StartGame", (140, -280), (260, 84), GREEN, "发射", "Build.Launch"),
        button("BackBtn", "GamePropPanel", "Back", (-140, -280), (260, 84), GREY, "返回", "Rewards.Back")])


def task_row(name, op, y, title, key):
    holder = image(name, (0, y), (560, 110), DAY, [
        label("Name", title, 32, key, pos=(-110, 0), box=(300, 50), alignment=3),
        button("AgreeBtn", "TaskPanel", op, (170, 0), (190, 74), BLUE, "未达成", "Rewards.NotAchieved", 28)])
    return holder


def tasks():
    rows = [task_row("Reach5KM", "Claim5KM", 170, "到达 5 km 高度", "Rewards.Task5KM"),
            task_row("Reach10KM", "Claim10KM", 40, "到达 10 km 高度", "Rewards.Task10KM"),
            task_row("Reach15KM", "Claim15KM", -90, "到达 15 km 高度", "Rewards.Task15KM"),
            task_row("ReachLowOrbit", "ClaimLowOrbit", -220, "飞出大气层", "Rewards.TaskSpace")]
    header = {"name": "Header", "components": [{"type": "UIRect", "fields": rect((0, 300), (640, 80))}],
              "children": [label("Title", "任务", 40, "Rewards.TaskTitle"), close("TaskPanel", (285, 15))]}
    return root("TaskPanel", [panel_layout("Panel", [header] + rows)])


def blueprints():
    # Items are placed in the grid by the panel, three a row.
    grid = {"name": "BlueprintGrid", "components": [{"type": "UIRect", "fields": rect((0, -25), (600, 560))}]}
    return root("BluePrintPanel", [panel_layout("Panel", [grid, close("BluePrintPanel")], "现成蓝图",
                                                "Rewards.BlueprintTitle")])


def blueprint_item():
    """One template: its icon is the button, its name below (the item sets the texture and the key)."""
    node = button("BlueprintTemplateItem", "BlueprintTemplateItem", "Load", (0, 20), (170, 170), WHITE)
    node["id"] = "root"
    node["components"][1]["fields"] = {"color": WHITE}
    node["components"].insert(0, {"type": "BlueprintTemplateItem"})
    node["children"] += [
        {"name": "TextBlock", "components": [{"type": "UIRect", "fields": rect((0, -110), (198, 48))}],
         "children": [label("Text", "设计", 19, "Template.Name")]},
        video_mark((58, 64))]
    return node


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "data"))
    args = parser.parse_args()
    folder = os.path.join(args.data, "UI", "HalvikTools", "UI")
    layouts = [(os.path.join(folder, layout["name"]), layout)
               for layout in (check_in(), get_reward(), game_prop(), tasks(), blueprints())]
    layouts.append((os.path.join(args.data, "UI", *ITEM_TEMPLATE.split("/")), blueprint_item()))
    for path, layout in layouts:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path + ".json", "w", encoding="utf-8") as f:
            json.dump(layout, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
