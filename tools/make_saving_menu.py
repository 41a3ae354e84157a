#!/usr/bin/env python3
"""Writes the save/load menu's layouts (templates, see docs/ui_layouts.md): data/UI/Saving.json, the
panel of the build scene (designs) and the flight scene (quicksaves), and data/UI/Saving Entry.json,
one entry of its list. The panel is a box of 680 x 740 reference units in the middle of the
screen, which fits portrait (750 x 1334) and landscape (1334 x 750) alike: the title, six entries a
page with the page buttons under them, the name field with the save button, and the load and delete
buttons. While a name is typed, the on-screen keyboard (digits, letters, shift, backspace, space,
done) takes the list's place. The menu backdrop under it (MenuManager) takes the taps outside.

    tools/make_saving_menu.py [--data DIR]
"""
import argparse
import json
import os

from ui_rect import rect as rect_fields

WHITE = {"r": 1, "g": 1, "b": 1, "a": 1}
GREY_TEXT = {"r": 0.6, "g": 0.65, "b": 0.72, "a": 1}
BORDER = {"x": 22, "y": 22, "z": 22, "w": 22}
BOX = (680, 740)
ENTRY = (600, 62)

PANEL = {"r": 0.07, "g": 0.09, "b": 0.15, "a": 1}
FRAME = {"r": 0.12, "g": 0.16, "b": 0.25, "a": 1}
FIELD = {"r": 0.03, "g": 0.05, "b": 0.09, "a": 1}
ROW = {"r": 0.2, "g": 0.26, "b": 0.38, "a": 1}
MARK = {"r": 0.95, "g": 0.7, "b": 0.2, "a": 1}
SELECTED = {"r": 0.95, "g": 0.7, "b": 0.2, "a": 0.55}
BLUE = {"r": 0.22, "g": 0.45, "b": 0.85, "a": 1}
GREEN = {"r": 0.2, "g": 0.62, "b": 0.35, "a": 1}
RED = {"r": 0.72, "g": 0.24, "b": 0.22, "a": 1}
STEEL = {"r": 0.3, "g": 0.34, "b": 0.42, "a": 1}
KEY = {"r": 0.24, "g": 0.28, "b": 0.36, "a": 1}


def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "UIRect", "fields": rect_fields(pos, size, anchor, pivot, anchor_max)}


def fill(margin=(0, 0)):
    return rect((0, 0), margin, (0, 0), (0.5, 0.5), (1, 1))


def image(colour):
    return {"type": "UIImage", "fields": {"texture": "UI/MenuButton", "drawMode": 1, "color": colour, "border": BORDER}}


def text(value, size, key=None, colour=WHITE, alignment=4):
    comps = [{"type": "UIText", "fields": {"text": value, "fontSize": size, "alignment": alignment, "color": colour}}]
    if key:
        comps.append({"type": "LocalizationText", "fields": {"key": key}})
    return comps


def node(name, comps, children=(), id=None, active=True):
    n = {"name": name, "components": comps, "children": list(children)}
    if id:
        n["id"] = id
    if not active:
        n["active"] = False
    return n


def label(name, value, size, key=None, pos=None, box=None, colour=WHITE, alignment=4, id=None, active=True):
    place = fill() if pos is None else rect(pos, box)
    return node(name, [place] + text(value, size, key, colour, alignment), id=id, active=active)


def click(target, component, op, arg=None):
    call = {"target": {"$ref": target}, "component": component, "operation": op}
    if arg is not None:
        call["arg"] = arg
    return {"type": "UIClick", "fields": {"onClick": [call]}}


def button(name, op, pos, size, colour, value="", key=None, font=32, arg=None, id=None, label_id=None):
    children = [node("Glow", [fill(), {"type": "UIImage", "fields": {
        "texture": "UI/MenuButton", "drawMode": 1, "color": {"r": 1, "g": 1, "b": 1, "a": 0.28}, "border": BORDER}}],
        active=False)]
    if value:
        children.append(label("Text", value, font, key, id=label_id))
    return node(name, [rect(pos, size), image(colour), {"type": "UIButton", "fields": {"size": {"x": size[0], "y": size[1]}}},
                       click("root", "Saving", op, arg)], children, id=id)


def keyboard():
    """Rows of keys 60 x 64 on a pitch of 64 x 72; each letter and digit types itself (shifted once
    after the shift key), the wide keys are space, backspace and done."""
    rows = []
    pitch, top = 64, 200
    letters = ["1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"]
    for r, keys in enumerate(letters):
        y = top - r * 72
        left = -(len(keys) - 1) * pitch / 2
        for k, c in enumerate(keys):
            # Letters get their caps (as shift says) from the menu; digits stand as they are.
            children = [] if c.isdigit() else [label("Text", "", 34)]
            key = button("Key " + c, "Type", (left + k * pitch, y), (60, 64), KEY, c if c.isdigit() else "", font=34, arg=c)
            key["children"] += children
            rows.append(key)
    y = top - 3 * 72
    rows.append(button("Shift", "Shift", (-288, y), (92, 64), STEEL, "⇧", "Saves.Shift", 34, id="shiftKey"))
    rows.append(button("Backspace", "Backspace", (288, y), (92, 64), STEEL, "⌫", "Saves.Backspace", 34))
    y = top - 4 * 72
    rows.append(button("Space", "Type", (-80, y), (420, 64), KEY, "空格", "Saves.Space", 28, arg=" "))
    rows.append(button("Done", "CreateSave", (220, y), (160, 64), GREEN, "完成", "Saves.Done", 30))
    return node("Keyboard", [rect((0, 0), BOX)], rows, id="keyboard", active=False)


def saving_layout():
    entries = node("Save Files", [rect((0, 255), (0, 0))], id="holder")
    pages = [
        button("Previous Page", "PreviousPage", (-210, -165), (120, 64), STEEL, "<", font=36),
        label("Page", "1/1", 30, pos=(0, -165), box=(200, 64), id="pageText"),
        button("Next Page", "NextPage", (210, -165), (120, 64), STEEL, ">", font=36),
    ]
    list_view = node("List", [rect((0, 0), BOX)], [
        entries, label("Empty", "没有存档", 32, "Saves.Empty", pos=(0, 120), box=(560, 80), colour=GREY_TEXT, id="emptyText",
                       active=False)] + pages, id="listView")
    name_field = node("Name Field", [rect((-95, -240), (470, 70)), image(FIELD),
                                     {"type": "UIButton", "fields": {"size": {"x": 470, "y": 70}}},
                                     click("root", "Saving", "OpenKeyboard")], [
        label("Placeholder", "存档名称", 30, "Saves.NamePlaceholder", pos=(0, 0), box=(440, 70), colour=GREY_TEXT,
              alignment=3, id="placeholder"),
        label("Typed", "", 30, pos=(0, 0), box=(440, 70), alignment=3, id="inputField")])
    # Solid, so nothing of the scene's own menus shows through the list; the rounded frame over it.
    box = node("Panel", [rect((0, 0), BOX), {"type": "UIImage", "fields": {"color": PANEL}}], [
        node("Frame", [fill(), image(FRAME)]),
        label("Title", "", 40, pos=(0, 330), box=(520, 60), id="titleText"),
        button("Close", "CloseMenus", (300, 330), (64, 64), STEEL, "×", "Rewards.Close", 40),
        list_view, keyboard(), name_field,
        button("Save", "SaveButton", (245, -240), (170, 70), GREEN, "保存", "Build.Save"),
        node("Buttons", [rect((0, 0), BOX)], [
            button("Load", "LoadSelectedSave", (-160, -320), (300, 64), BLUE, "读取", "Build.Load"),
            button("Delete", "DeleteSelectedSave", (160, -320), (300, 64), RED, "删除", "Saves.Delete")], id="buttons"),
    ])
    ref = lambda i: {"$ref": i}
    return {
        "name": "Saving", "id": "root",
        "components": [
            {"type": "Saving", "fields": {
                "menuPanel": ref("menuPanel"), "saveFilesHolder": ref("holder"), "saveFileTemplate": "Saving Entry",
                "titleText": ref("titleText"), "pageText": ref("pageText"), "emptyText": ref("emptyText"),
                "listView": ref("listView"), "buttons": ref("buttons"), "keyboard": ref("keyboard"),
                "inputField": ref("inputField"), "placeholder": ref("placeholder"), "shiftKey": ref("shiftKey")}},
            {"type": "Canvas", "fields": {"referenceWidth": 750, "referenceHeight": 1334, "matchWidthOrHeight": 0,
                                          "sortingOrder": 20}},
            {"type": "UIOrientation", "fields": {"portraitSize": {"x": 750, "y": 1334}}}],
        "children": [node("Menu", [fill()], [box], id="menuPanel", active=False)]}


def entry_layout():
    """The highlight is the first child and the name the second (the menu's order)."""
    return node("Saving Entry", [rect((0, 0), ENTRY), image(ROW),
                                 {"type": "UIButton", "fields": {"size": {"x": ENTRY[0], "y": ENTRY[1]}}},
                                 click("root", "SaveEntry", "Click"), {"type": "SaveEntry"}], [
        node("Selected", [fill((8, 8)), image(SELECTED)], active=False),
        label("Name", "", 30, pos=(-60, 0), box=(ENTRY[0] - 160, ENTRY[1]), alignment=3),
        label("Example", "示例", 24, "Saves.Example", pos=(220, 0), box=(130, ENTRY[1]), colour=MARK, active=False),
    ], id="root")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
    args = parser.parse_args()
    for name, doc in (("Saving", saving_layout()), ("Saving Entry", entry_layout())):
        path = os.path.join(args.data, "UI", name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
