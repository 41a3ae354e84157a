#!/usr/bin/env python3
"""Writes the main menu layout data/UI/MainMenu.json (a template, see docs/ui_layouts.md): the
backdrop art, the title, the news line, the three main buttons and the setting toggles, placed for portrait
(750 x 1334 reference units) and, through UILandscapeRect, for landscape (1334 x 750).

    tools/make_main_menu.py [--data DIR]
"""
import argparse
import json
import os

from ui_rect import rect

WHITE = {"r": 1, "g": 1, "b": 1, "a": 1}


def placed(portrait, landscape=None):
    comps = [{"type": "UIRect", "fields": rect(*portrait)}]
    if landscape:
        comps.append({"type": "UILandscapeRect", "fields": rect(*landscape)})
    return comps


def text(node_id, value, size, colour=WHITE, key=None, alignment=4):
    comps = [{"type": "UIRect", "fields": rect((0, 0), (0, 0), (0, 0), (0.5, 0.5), (1, 1))},
             {"type": "UIText", "fields": {"text": value, "fontSize": size, "alignment": alignment, "color": colour}}]
    if key:
        comps.append({"type": "LocalizationText", "fields": {"key": key}})
    return {"name": "Label", "id": node_id, "components": comps}


def button(name, op, portrait, landscape, colour, label_id, label="", key=None, font=34, opener=None):
    """op: the MainMenu operation the tap runs; opener: instead, the Open*PanelBtn that opens a panel."""
    size = portrait[1]
    calls = [{"target": {"$ref": "root"}, "component": "MainMenu", "operation": op}] if op else []
    node = {
        "name": name, "id": name,
        "components": placed(portrait, landscape) + [
            {"type": "UIImage", "fields": {"texture": "UI/MenuButton", "drawMode": 1, "color": colour,
                                           "border": {"x": 22, "y": 22, "z": 22, "w": 22}}},
            # The hit box follows the element: the same size in both placements.
            {"type": "UIButton", "fields": {"size": {"x": size[0], "y": size[1]}}},
            {"type": "UIClick", "fields": {"onClick": calls}},
        ],
        # The input controller lights the first child named "Glow" for a moment on each tap.
        "children": [{"name": "Glow", "active": False, "components": [
                         {"type": "UIRect", "fields": rect((0, 0), (0, 0), (0, 0), (0.5, 0.5), (1, 1))},
                         {"type": "UIImage", "fields": {"texture": "UI/MenuButton", "drawMode": 1,
                                                        "color": {"r": 1, "g": 1, "b": 1, "a": 0.28},
                                                        "border": {"x": 22, "y": 22, "z": 22, "w": 22}}}]},
                     text(label_id, label, font, key=key)],
    }
    if opener:
        node["components"].append({"type": opener})
    return node


def layout():
    primary = {"r": 0.22, "g": 0.52, "b": 0.92, "a": 1}
    secondary = {"r": 0.17, "g": 0.22, "b": 0.33, "a": 0.94}
    toggle = {"r": 0.1, "g": 0.13, "b": 0.2, "a": 0.86}
    main_size, toggle_size_p, toggle_size_l = (440, 96), (320, 74), (320, 74)
    mains = [
        ("ResumeButton", "ResumeGame", "resumeText", "MainMenu.Resume", 120, -62, secondary),
        ("NewRocketButton", "BuildNewRocket", "newRocketText", "MainMenu.NewRocket", 5, -166, primary),
        ("QuitButton", "AskToQuit", "quitText", "MainMenu.Quit", -110, -270, secondary),
    ]
    toggles = [
        ("MusicToggle", "ToggleMusic", "disableMusicText"),
        ("SoundToggle", "ToggleSound", "disableSoundText"),
        ("FpsToggle", "Toggle60fps", "disable60fpsText"),
        ("RotationToggle", "ToggleScreenRotation", "disableScreenRotationText"),
        ("InfiniteFuelToggle", "ToggleInfiniteFuel", "infiniteFuelText"),
        ("NoDragToggle", "ToggleNoDrag", "noDragText"),
        ("UnbreakableToggle", "ToggleUnbreakableParts", "unbreakablePartsText"),
        ("NoGravityToggle", "ToggleNoGravity", "noGravityText"),
        ("LanguageToggle", "ToggleLanguage", "languageText"),
        ("ExportButton", "ExportResoures", "exportText"),
    ]
    buttons = []
    for name, op, label_id, key, py, ly, colour in mains:
        buttons.append(button(name, op, ((0, py), main_size), ((-333, ly), main_size), colour, label_id,
                              key=key, font=38))
    # The reward panels: check-in and tasks, beside the emblem.
    panel_size = (150, 74)
    for name, opener, label_id, key, px, lx in (("CheckInButton", "OpenCheckInPanelBtn", "checkInText", "Rewards.CheckIn",
                                                 -262, -560),
                                                ("TaskButton", "OpenTaskPanelBtn", "taskText", "Rewards.Tasks", 262, -106)):
        buttons.append(button(name, None, ((px, -190), panel_size, (0.5, 1)), ((lx, 268), panel_size), secondary,
                              label_id, key=key, font=28, opener=opener))
    for i, (name, op, label_id) in enumerate(toggles):
        row, col = divmod(i, 2)
        p = ((-172 + 344 * col, -228 - 84 * row), toggle_size_p)
        l = ((150 + 330 * col, 215 - 100 * row), toggle_size_l)
        key = "MainMenu.Export" if op == "ExportResoures" else None
        buttons.append(button(name, op, p, l, toggle, label_id, key=key, font=25))
    title = [
        {"name": "Emblem", "components": placed(((0, -190), (270, 270), (0.5, 1)), ((-333, 268), (200, 200))) +
            [{"type": "UIImage", "fields": {"texture": "UI/MenuEmblem", "color": WHITE}}]},
        {"name": "Title", "components": placed(((0, -360), (700, 140), (0.5, 1)), ((-333, 98), (600, 124))),
         "children": [text("titleText", "APSIS", 124, key="MainMenu.Title")]},
        {"name": "Subtitle", "components": placed(((0, -438), (700, 50), (0.5, 1)), ((-333, 22), (620, 50))),
         "children": [text("subtitleText", "", 28, {"r": 0.72, "g": 0.82, "b": 0.95, "a": 1}, "MainMenu.Subtitle")]},
        {"name": "KeysHint", "components": placed(((0, 30), (720, 40), (0.5, 0)), ((-333, -352), (620, 40))),
         "children": [text("keysText", "", 22, {"r": 0.6, "g": 0.68, "b": 0.8, "a": 0.8}, "MainMenu.KeysHint")]},
    ]
    # The news line (sharing::NewsManager): above the emblem in portrait, above the toggles in
    # landscape; the "new" marker sits at the start of the title line.
    def label(name, node_id, anchor, anchor_max, pivot, pos, size, value, font, colour, alignment, key=None):
        comps = [{"type": "UIRect", "fields": rect(pos, size, anchor, pivot, anchor_max)},
                 {"type": "UIText", "fields": {"text": value, "fontSize": font, "alignment": alignment, "color": colour}}]
        if key:
            comps.append({"type": "LocalizationText", "fields": {"key": key}})
        return {"name": name, "id": node_id, "components": comps}
    news = {"name": "News", "components": placed(((0, -12), (710, 92), (0.5, 1), (0.5, 1)),
                                                 ((315, 313), (640, 100))) + [
        {"type": "NewsManager", "fields": {"newsTitle": {"$ref": "newsTitle"}, "newsText": {"$ref": "newsText"},
                                           "newsHeader": {"$ref": "newsHeader"}}}],
        "children": [
            label("Title", "newsTitle", (0, 1), (1, 1), (0.5, 1), (0, 0), (0, 32), "", 24, WHITE, 1),
            label("Body", "newsText", (0, 0), (1, 1), (0.5, 0), (0, 0), (0, -34), "", 19,
                  {"r": 0.72, "g": 0.82, "b": 0.95, "a": 1}, 1),
            dict(label("New", "newsHeader", (0, 1), (0, 1), (0, 1), (0, 0), (90, 32), "NEW", 18,
                       {"r": 1, "g": 0.7, "b": 0.3, "a": 1}, 3, "News.New"), active=False),
        ]}
    focus = {"name": "FocusFrame", "id": "focus", "active": False, "components": [
        {"type": "UIRect", "fields": rect((0, 0), (18, 18), (0, 0), (0.5, 0.5), (1, 1))},
        {"type": "UIImage", "fields": {"texture": "UI/MenuFocus", "drawMode": 1,
                                       "color": {"r": 1, "g": 0.8, "b": 0.38, "a": 1},
                                       "border": {"x": 24, "y": 24, "z": 24, "w": 24}}}]}
    refs = {f: {"$ref": f} for f in ("disableMusicText", "disableSoundText", "disable60fpsText",
                                     "disableScreenRotationText", "infiniteFuelText", "noDragText",
                                     "unbreakablePartsText", "noGravityText", "languageText")}
    refs["resumeButtonText"] = {"$ref": "resumeText"}
    refs["openTutorial"] = {"$ref": "openTutorial"}
    order = ["NewRocketButton", "ResumeButton", "QuitButton"] + [t[0] for t in toggles] + ["CheckInButton", "TaskButton"]
    canvas = lambda order_: [{"type": "Canvas", "fields": {"referenceWidth": 750, "referenceHeight": 1334,
                                                           "matchWidthOrHeight": 0, "sortingOrder": order_}},
                             {"type": "UIOrientation", "fields": {"portraitSize": {"x": 750, "y": 1334}}}]
    stretch = [{"type": "UIRect", "fields": rect((0, 0), (0, 0), (0, 0), (0.5, 0.5), (1, 1))}]
    return {
        "name": "MainMenu", "id": "root",
        "components": [
            {"type": "MainMenu", "fields": refs},
            {"type": "ShowMainMenuUI", "fields": {"_mainMenuUI": {"$ref": "interface"}}},
            {"type": "MenuKeyboard", "fields": {"buttons": [{"$ref": b} for b in order],
                                                "focusFrame": {"$ref": "focus"}, "focused": 0}},
            # Opens the check-in panel over the menu when a check-in is due.
            {"type": "MainMenuPanel"},
        ],
        "children": [
            # Opens the build tutorial panel: on the first new rocket, and when the flight scene asks
            # for it on returning here.
            {"name": "OpenTutorial", "id": "tutorialOpener", "components": [
                {"type": "OpenBuildTutorialPanelBtn"},
                {"type": "CustomEvent", "id": "openTutorial", "fields": {"function": "OpenBuildTutorial", "customEvent": [
                    {"target": {"$ref": "tutorialOpener"}, "component": "OpenBuildTutorialPanelBtn",
                     "operation": "Open"}]}}]},
            {"name": "BackCanvas", "components": canvas(0), "children": [
                {"name": "Sky", "components": stretch + [{"type": "UIImage", "fields": {"texture": "UI/MenuSky"}}]},
                {"name": "Stars", "components": stretch + [
                    {"type": "UIImage", "fields": {"texture": "UI/MenuStars", "drawMode": 2, "pixelsPerUnit": 1}}]},
                {"name": "Planet", "components": placed(((0, -40), (1700, 850), (0.5, 0), (0.5, 0)),
                                                        ((0, -600), (2200, 1100), (0.5, 0), (0.5, 0))) +
                    [{"type": "UIImage", "fields": {"texture": "UI/MenuPlanet"}}]},
            ]},
            {"name": "MenuCanvas", "components": canvas(1), "children": [
                {"name": "Interface", "id": "interface", "active": False, "components": stretch,
                 "children": title + [news] + buttons + [focus]},
            ]},
        ],
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", default=os.path.join(here, "..", "data"))
    args = ap.parse_args()
    path = os.path.join(args.data, "UI", "MainMenu.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(layout(), f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(path)


if __name__ == "__main__":
    main()
