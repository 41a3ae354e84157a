#!/usr/bin/env python3
"""Generates the shipped part set: texture atlases (data/Textures/Parts), part definitions (data/Parts)
and their scene templates (data/Templates/Parts).

Run from anywhere: python3 tools/parts/make_parts.py [--no-art]
The output is committed; run again after changing this file or art.py.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(ROOT, "data")
TEX = "Parts"  # texture folder under data/Textures
WIDTHS = [2, 4, 6, 8]
CAP = 0.375  # tank end ring height, units


def r6(v):
    v = round(float(v), 6)
    return int(v) if v == int(v) else v


def vec2(x, y):
    return {"x": r6(x), "y": r6(y)}


def vec3(x, y, z):
    return {"x": r6(x), "y": r6(y), "z": r6(z)}


# ---------------------------------------------------------------- art

def build_atlases(write):
    rects = {}

    def finish(name, atlas):
        rects[name] = atlas.rects
        if write:
            path = os.path.join(DATA, "Textures", TEX, name + ".png")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(atlas.canvas.png())
            print("wrote", os.path.relpath(path, ROOT))

    for skin in art.SKINS:
        a = art.Atlas(1024, 1024)
        for w in WIDTHS:
            a.add(art.tank_body(w, skin))
            a.add(art.tank_cap(w, skin))
        a.add(art.swatch_piece("swatch", art.SKINS[skin]["base"]))
        finish("tanks_" + skin, a)

    a = art.Atlas(2048, 1024)
    a.add(art.booster_piece())
    a.add(art.engine_piece("titan", 6, 4, 5, 2.4))
    a.add(art.engine_piece("kestrel", 4, 3, 3, 1.75))
    a.add(art.engine_piece("spark", 2, 2, 1.6, 1.15, colour_body=(0.42, 0.40, 0.36)))
    finish("engines", a)

    a = art.Atlas(2048, 1024)
    a.add(art.beam_piece())
    a.add(art.capsule_piece())
    a.add(art.nose_piece("nose4", 4, 3))
    a.add(art.leg_piece())
    a.add(art.wheel_piece())
    a.add(art.nose_piece("nose2", 2, 2))
    for w in WIDTHS:
        a.add(art.separator_piece(w))
    a.add(art.probe_piece())
    a.add(art.parachute_piece())
    a.add(art.reaction_wheel_piece())
    a.add(art.rcs_piece())
    a.add(art.docking_piece())
    finish("misc", a)

    a = art.Atlas(1024, 1024)
    a.add(art.canopy_piece())
    a.add(art.tyre_piece())
    a.add(art.flame_piece())
    a.add(art.puff_piece())
    a.add(art.light_piece())
    a.add(art.burst_piece())
    finish("effects", a)  # pieces the flight animations move, show and hide

    a = art.Atlas(4, 4)
    a.add(art.Piece("white", 4, 4, lambda x, y: ((1, 1, 1), 1)))
    finish("white", a)  # plain panels and backgrounds, tinted

    for skin in ("white", "black"):
        a = art.Atlas(2048, 2048)
        for w in reversed(WIDTHS):
            a.add(art.fairing_nose_piece(w, skin))
        for w in reversed(WIDTHS):
            a.add(art.fairing_wall_piece(w, skin))
        a.add(art.swatch_piece("swatch", art.WHITE if skin == "white" else (0.22, 0.23, 0.26)))
        finish("fairings_" + skin, a)
    return rects


# ---------------------------------------------------------------- geometry helpers

def outline(points):
    """Clockwise outline of a hitbox strip given bottom to top: up the left, down the right."""
    left = [(x - z, y) for (x, y, z) in points]
    right = [(x + z, y) for (x, y, z) in reversed(points)]
    pts = left + right
    out = []
    for p in pts:
        if not out or abs(out[-1][0] - p[0]) > 1e-9 or abs(out[-1][1] - p[1]) > 1e-9:
            out.append(p)
    if len(out) > 1 and out[0] == out[-1]:
        out.pop()
    return out


def on_surface(a, b, surfaces):
    for s in surfaces:
        sx, sy = s["start"]
        dx, dy = s["size"]
        x0, x1 = sorted((sx, sx + dx))
        y0, y1 = sorted((sy, sy + dy))
        if dy == 0 and abs(a[1] - sy) < 1e-6 and abs(b[1] - sy) < 1e-6 and \
                x0 - 1e-6 <= min(a[0], b[0]) and max(a[0], b[0]) <= x1 + 1e-6:
            return True
        if dx == 0 and abs(a[0] - sx) < 1e-6 and abs(b[0] - sx) < 1e-6 and \
                y0 - 1e-6 <= min(a[1], b[1]) and max(a[1], b[1]) <= y1 + 1e-6:
            return True
    return False


def drag_faces(surfaces, poly, centre):
    """One face per main edge (the authoring rule: edge direction, half a turn when it runs the other way
    round the pivot), then a free face for every outline edge that lies along no edge."""
    faces = []
    for i, s in enumerate(surfaces):
        if s.get("probe"):
            continue
        dx, dy = s["size"]
        angle = math.atan2(dy, dx)
        rx, ry = s["start"][0] - centre[0], s["start"][1] - centre[1]
        c = rx * dy - ry * dx
        faces.append({"surfaceId": i, "point": False, "angleDeg": 0,
                      "angleRad": r6(angle + 3.1415927 if c > 0 else angle), "size": r6(math.hypot(dx, dy))})
    main = [s for s in surfaces if not s.get("probe")]
    for i in range(len(poly)):
        a, b = poly[i], poly[(i + 1) % len(poly)]
        if on_surface(a, b, main):
            continue
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy)
        if length < 1e-6:
            continue
        angle = math.atan2(dy, dx)
        faces.append({"surfaceId": -1, "point": False, "angleDeg": r6(math.degrees(angle)),
                      "angleRad": r6(angle), "size": r6(length)})
    return faces


def surf(name, start, size, fuel=False, probe=False):
    s = {"switchName": name, "start": start, "size": size, "fuelFlow": fuel}
    if probe:
        s["probe"] = True
    return s


def box_surfaces(w, h, fuel=True, y0=0.0, sides=True, top=True, bottom=True):
    out = []
    if bottom:
        out.append(surf("bottom", (-w / 2, y0), (w, 0), fuel))
    if top:
        out.append(surf("top", (-w / 2, y0 + h), (w, 0), fuel))
    if sides:
        out.append(surf("left", (-w / 2, y0), (0, h)))
        out.append(surf("right", (w / 2, y0), (0, h)))
    return out


def point(name, pos, type_, trigger=False, magnet=False):
    return {"switchName": name, "position": vec2(*pos), "type": type_, "trigger": trigger, "magnet": magnet}


def top_triggers(w, h):
    """What a part tells the part on top of it: its width, and that an engine there is covered."""
    return [point("", (0, h), "%d wide" % w, trigger=True), point("", (0, h), "Engine Bottom", trigger=True)]


def sprite(name, texture, rect, size, pos, order=0, color=None, flip_y=False, active=True, layer="Default",
           children=None):
    fields = {"texture": TEX + "/" + texture, "rect": rect, "size": vec2(*size), "sortingLayer": layer,
              "order": order}
    if color:
        fields["color"] = {"r": color[0], "g": color[1], "b": color[2], "a": color[3] if len(color) > 3 else 1}
    if flip_y:
        fields["flipY"] = True
    node = {"name": name, "active": active, "position": vec3(pos[0], pos[1], 0),
            "components": [{"type": "SpriteRenderer", "enabled": True, "fields": fields}]}
    if children:
        node["children"] = children
    return node


EFFECTS = {}  # rectangles of the effects atlas, filled by main()


def halves(name, texture, rect, size, pos, active):
    """A sprite drawn as its left and right halves (children 0 and 1, ids "<w>L" and "<w>R" for width w), so
    that a fairing can split in two."""
    w, h = size
    half = rect["w"] // 2
    left = dict(rect, w=half)
    right = dict(rect, x=rect["x"] + half, w=rect["w"] - half)
    left_node = sprite("Left", texture, left, (w / 2, h), (-w / 4, 0))
    right_node = sprite("Right", texture, right, (w / 2, h), (w / 4, 0))
    left_node["id"], right_node["id"] = "%dL" % w, "%dR" % w
    return {"name": name, "active": active, "position": vec3(pos[0], pos[1], 0), "children": [left_node, right_node]}


def half_colliders(points, break_velocity=5):
    """The colliders of a part's left and right halves (ids "colliderL", "colliderR") from a hitbox strip
    centred on x = 0, so that each half of a split fairing keeps only its own."""
    bottom, top = points[0][1], points[-1][1]
    left = [(-z, y) for (_, y, z) in points] + [(0, top), (0, bottom)]
    right = [(0, bottom), (0, top)] + [(z, y) for (_, y, z) in reversed(points)]
    nodes = []
    for side, poly in (("L", left), ("R", right)):
        node = collider(poly, break_velocity)
        node["name"] = "Collider " + {"L": "Left", "R": "Right"}[side]
        node["id"] = "collider" + side
        nodes.append(node)
    return nodes


def split_module(widths, force):
    """Two pieces, left and right, each hiding the other's sprites and collider and pushed to its own side;
    neither keeps a joint, so both fly off as vessels of their own."""
    pieces = []
    for mine, other, push in (("L", "R", -force), ("R", "L", force)):
        pieces.append({"separationForce": vec2(push, 0), "transferSurfaces": [],
                       "toDisable": [ref("%d%s" % (w, other)) for w in widths] + [ref("collider" + other)]})
    return {"type": "SplitModule", "id": "split", "enabled": True, "fields": {
        "fairing": True, "triggerPartsAfterSeparation": False, "pieceIndex": local(-1), "pieces": pieces}}


def separator_module(force):
    """Cuts the top surface and pushes the two sides apart: the separator falls away with the stage below
    (as the build scene's stage statistics count it)."""
    return {"type": "SeparatorModule", "id": "separator", "enabled": True, "fields": {
        "separated": {"boolValue": False}, "separationForce": vec2(0, force), "showParametersDescription": True,
        "onSeparate": [{"target": ref("root"), "component": "SeparatorModule", "operation": "SeparateSurface",
                        "arg": 1}]}}


def sprite_mesh(name, texture, rect, spine, pos=(0, 0), order=0, color=None, active=True):
    """A strip along a spine of (x, y, half width, uv) points, bottom to top (docs/parts.md)."""
    fields = {"sprite": {"texture": TEX + "/" + texture, "rect": rect},
              "points": [{"position": vec2(x, y), "width": r6(w), "uv": uv} for (x, y, w, uv) in spine],
              "SortingOrder": order}
    if color:
        fields["color"] = {"r": color[0], "g": color[1], "b": color[2], "a": color[3] if len(color) > 3 else 1}
    return {"name": name, "active": active, "position": vec3(pos[0], pos[1], 0),
            "components": [{"type": "SpriteMesh", "enabled": True, "fields": fields}]}


def group(name, children, active=True):
    return {"name": name, "active": active, "position": vec3(0, 0, 0), "children": children}


def breaker(break_velocity):
    """Breaks the part when a contact of this collider is at least break_velocity fast."""
    return {"type": "PartChildCollider", "enabled": True,
            "fields": {"breakVelocity": break_velocity, "part": ref("root")}}


def collider(poly, break_velocity=5):
    return {"name": "Collider", "layer": "Parts",
            "components": [{"type": "PolygonCollider", "enabled": True,
                            "fields": {"paths": [[vec2(x, y) for (x, y) in reversed(poly)]]}},
                           breaker(break_velocity)]}


# ---------------------------------------------------------------- flight data

def ref(target):
    return {"$ref": target}


def entry(index, table="root"):
    """A float holder reading and writing entry `index` of the part's values table."""
    return {"useExternalReference": True, "localFloat": 0, "index": index, "valuesHolder": ref(table)}


def local(value):
    return {"useExternalReference": False, "localFloat": r6(value), "index": -1}


class Values:
    """A part's ValuesModule table. Listeners follow the authoring rule: the operation of the same name
    as the holder field (targetTime -> TargetTime), and the table's Recalculate on every link input."""

    def __init__(self):
        self.entries = []  # [name, value, [(component id, method)]]
        self.links = []

    def add(self, name, value=0.0, listeners=()):
        self.entries.append([name, r6(value), list(listeners)])
        return len(self.entries) - 1

    def listen(self, index, component, method):
        self.entries[index][2].append((component, method))

    def link(self, a, b, operation, output):
        """output = a + b (operation "Add") or a x b ("Multiply")."""
        self.links.append({"a": entry(a), "b": entry(b), "operation": {"Add": 0, "Multiply": 1}[operation],
                           "output": entry(output)})
        for i in (a, b):
            if ("values", "Recalculate") not in self.entries[i][2]:
                self.entries[i][2].append(("values", "Recalculate"))

    def component(self):
        return {"type": "ValuesModule", "id": "values", "enabled": True, "fields": {
            "values": [{"name": n, "floatValue": v,
                        "methodsHolder": [{"component": ref(c), "methodName": m} for (c, m) in ls]}
                       for (n, v, ls) in self.entries],
            "links": self.links}}


def control():
    """The part gives its vessel control authority."""
    return {"type": "ControlModule", "enabled": True, "fields": {}}


def torque_wheel(torque):
    """A reaction wheel's torque (a vessel turns by torque / mass degrees per second each physics step)."""
    return {"type": "TorqueModule", "enabled": True, "fields": {"torque": local(torque)}}


def rcs_thruster(effect, thrust=1.5, consumption=0.002, torque_angle=30, direction_angle=45):
    """One RCS nozzle; its direction is the left axis of the puff its effect animation moves."""
    return {"type": "RcsModule", "enabled": True, "fields": {
        "effect": ref(effect), "torqueAngle": torque_angle, "directionAngle": direction_angle,
        "thrust": r6(thrust), "resourceConsuption": r6(consumption)}}


def curve(*points):
    """A curve through (time, value) points, straight between them (tangents = the neighbouring chords)."""
    keys = []
    for i, (t, v) in enumerate(points):
        slope_in = (v - points[i - 1][1]) / (t - points[i - 1][0]) if i > 0 else 0
        slope_out = (points[i + 1][1] - v) / (points[i + 1][0] - t) if i + 1 < len(points) else 0
        keys.append({"time": r6(t), "value": r6(v), "inTangent": r6(slope_in if i > 0 else slope_out),
                     "outTangent": r6(slope_out if i + 1 < len(points) else slope_in)})
    return {"keys": keys}


def element(type_name, target, x=None, y=None, offset=0, gradient=None):
    types = {"RotationZ": 0, "Scale": 1, "Position": 2, "SpriteColor": 5, "Active": 7, "Inactive": 8}
    e = {"type": types[type_name], "offset": offset}
    if type_name == "SpriteColor":
        e["spriteRenderer"] = ref(target)
        e["gradient"] = gradient
    else:
        e["transform"] = ref(target)
    if x is not None:
        e["X"] = x
    if y is not None:
        e["Y"] = y
    return e


def move(id_, purpose, animation_time, elements, time=None, target=None):
    return {"type": "MoveModule", "id": id_, "enabled": True, "fields": {
        "pourpose": purpose, "time": time if time is not None else local(0),
        "targetTime": target if target is not None else local(0), "animationTime": animation_time,
        "animationElements": elements}}


def parachute_module():
    """Half opens below 2.5 km under 200 m/s; the drag face follows the opening (animation time 0..3).
    Fully open it brings a small probe down at about 5 m/s through the start body's thin air."""
    return {"type": "ParachuteModule", "id": "parachute", "enabled": True, "fields": {
        "maxDeployVelocity": 200, "minDeployHeight": 2500, "drag": 15000,
        "dragCurve": curve((0, 0), (1, 0.03), (2, 1), (2.95, 1), (3, 0)),
        "moveModule": ref("deploy"), "parachute": ref("canopy")}}


def leg_module():
    return {"type": "LandingLegModule", "id": "legModule", "enabled": True, "fields": {
        "moveModule": ref("legs"), "onTimeWarpWarningOpen": "时间扭曲时无法放下着陆腿",
        "onTimeWarpWarningClose": "时间扭曲时无法收起着陆腿", "closed": 0, "open": 1}}


def wheel(radius):
    """The spin and grip of a rover tyre: up to 16 m/s on the ground at its radius."""
    return {"type": "Wheel", "enabled": True, "fields": {
        "power": 400, "traction": 3, "maxAngularVelocity": 1100, "wheelSize": radius,
        "wheelModule": ref("root"), "spin": ref("tyreSpin")}}


def wheel_module():
    return {"type": "WheelModule", "id": "wheelModule", "enabled": True, "fields": {
        "wheel": ref("tyre"), "on": {"boolValue": False}, "throttle": local(0)}}


def docking_module():
    """Pulls within 8 m; docks when the two port origins (1 apart with the faces touching) are 1.3 apart."""
    return {"type": "DockingPortModule", "id": "port", "enabled": True, "fields": {
        "pullDistance": 8, "pullForce": 60, "dockDistance": 1.3, "dockingSurface": 1,
        "light": ref("light")}}


def flame_nodes(width, length, at_y):
    """A flame pivot (id "flame") hanging from at_y, its flickering sprite below it; hidden until the engine
    burns."""
    flicker = {"name": "Flicker", "position": vec3(0, 0, 0), "components": [
        {"type": "FlameRandomizer", "enabled": True, "fields": {"min": vec2(0.92, 0.88), "max": vec2(1.08, 1.12)}}],
        "children": [sprite("Flame Sprite", "effects", EFFECTS["flame"], (width, length), (0, -length / 2), order=-1)]}
    return {"name": "Flame", "id": "flame", "active": False, "position": vec3(0, at_y, 0), "children": [flicker]}


def flame_move(values, throttle):
    """The flame follows the engine's throttle entry: hidden at 0, growing with the throttle."""
    values.listen(throttle, "flameMove", "TargetTime")
    return move("flameMove", "flame follows the throttle", 0.15, [
        element("Active", "flame", x=curve((0, 0), (0.02, 1))),
        element("Scale", "flame", x=curve((0, 0.55), (1, 1)), y=curve((0, 0.35), (1, 1))),
    ], target=entry(throttle))


def tank_values(full_mass, values=None):
    """Entries 0 "fuel" (the tank's content, in tonnes: its ResourceModule's resourceAmount), 1 "dry mass",
    2 "mass" = fuel + dry mass, which sets the Part's mass: a tank gets lighter as it empties."""
    values = values or Values()
    fuel = values.add("fuel", full_mass * FUEL_SHARE)
    dry = values.add("dry mass", full_mass * (1 - FUEL_SHARE))
    total = values.add("mass", full_mass, [("part", "SetMass")])
    values.link(fuel, dry, "Add", total)
    return values


FUEL_SHARE = 0.9  # of a full tank's mass


def engine_values(consumption, values=None):
    """Entries "throttle" (the engine's effective throttle, 0..1), "consumption" (fuel per second at full
    throttle) and "flow rate" = throttle x consumption (its FlowModule's flowPerSecond)."""
    values = values or Values()
    throttle = values.add("throttle", 0)
    use = values.add("consumption", consumption)
    flow = values.add("flow rate", 0)
    values.link(throttle, use, "Multiply", flow)
    return values, throttle


def entry_of(index, value, table="root"):
    """An entry holder that also carries the entry's value locally: the build scene reads the module
    without its part's table."""
    e = entry(index, table)
    e["localFloat"] = r6(value)
    return e


def tank_module(capacity, kind=0):
    """The tank: its content is the table's "fuel" entry (0), so its mass follows it."""
    return {"type": "ResourceModule", "id": "tank", "enabled": True, "fields": {
        "resourceType": kind, "resourceAmount": entry_of(0, capacity), "resourceSpace": r6(capacity)}}


def engine_modules(values, throttle, thrust, consumption, kind=0, gimbal=True, flame_length=6.0):
    """The engine's flow (its rate is the table's "flow rate" entry) and the engine itself; the flow's
    state changes reach the engine, and the sound plays from the "sound" child."""
    use = throttle + 1
    rate = throttle + 2
    values.listen(rate, "flow", "FlowPerSecond")
    flow = {"type": "FlowModule", "id": "flow", "enabled": True, "fields": {
        "resourceType": kind, "flowType": 0, "flowPerSecond": entry_of(rate, 0), "maxFlow": local(consumption),
        "onStateChange": [{"target": ref("root"), "component": "EngineModule", "operation": "OnSourceStateChange"}]}}
    engine = {"type": "EngineModule", "id": "engine", "enabled": True, "fields": {
        "engineOn": {"boolValue": False}, "thrust": r6(thrust), "resourceSources": [ref("flow")],
        "consumption": entry_of(use, consumption), "throttle": entry_of(throttle, 0), "audioSource": ref("sound"),
        "deflectedParticleHolder": ref("deflected"), "flameLenght": r6(flame_length),
        "particleCollisionMask": ["Celestial Body"], "interstagePath": [1]}}
    if gimbal:
        engine["fields"]["nozzleMove"] = ref("gimbal")
    return [flow, engine]


def engine_sound():
    return {"name": "Sound", "id": "sound", "position": vec3(0, 0, 0), "components": [
        {"type": "AudioSource", "enabled": True, "fields": {"clip": "Engine", "volume": 0, "loop": True}}]}


def deflected_flames(width):
    """Two flames spread left and right along the ground (shown by the engine when it is close)."""
    kids = []
    for side, turn in (("Right", 90), ("Left", -90)):
        kids.append({"name": "Deflected " + side, "active": False, "position": vec3(0, 0, 0), "rotation": turn,
                     "children": [
            sprite("Deflected Sprite", "effects", EFFECTS["flame"], (width, width * 2), (0, -width), order=-1)]})
    return {"name": "Deflected Flames", "id": "deflected", "position": vec3(0, 0, 0),
            "children": kids}


def explosion():
    """The effect of a destroyed part: a fireball that swells and fades in under a second (scaled by the
    part's mass where it is made)."""
    ball = sprite("Fireball", "effects", EFFECTS["burst"], (2, 2), (0, 0), order=20)
    ball["id"] = "ball"
    ball["components"][0]["id"] = "ballSprite"
    hot = {"r": 1, "g": 0.95, "b": 0.8, "a": 1}
    return {"name": "Explosion", "id": "root", "active": True, "position": vec3(0, 0, 0), "children": [ball],
            "components": [move("burn", "fireball", 0.8, [
                element("Scale", "ball", x=curve((0, 0.3), (0.3, 1.1), (1, 1.6)), y=curve((0, 0.3), (0.3, 1.1), (1, 1.6))),
                element("SpriteColor", "ballSprite", gradient=[
                    {"time": 0, "color": hot}, {"time": 0.35, "color": {"r": 1, "g": 0.6, "b": 0.25, "a": 0.9}},
                    {"time": 1, "color": {"r": 0.3, "g": 0.28, "b": 0.27, "a": 0}}])],
                time=local(0), target=local(1))]}


# ---------------------------------------------------------------- parts

class PartSet:
    def __init__(self, rects):
        self.rects = rects
        self.parts = {}

    def rect(self, atlas, piece):
        return self.rects[atlas][piece]

    def add(self, name, display, description, mass, strips, surfaces, children, points=(), switch=None,
            skins=None, depth=0.0, pick=None, flip2stickX=False, centre=None, collider_strip=0, modules=(),
            own_collider=True, use_event=None):
        """mass and the centre of mass go to the template's Part only (their one source). modules are the
        root's further components; own_collider=False when the children carry the part's colliders."""
        pts = strips[collider_strip]["points"]
        poly = outline(pts)
        xs = [p[0] for p in poly]
        ys = [p[1] for p in poly]
        if centre is None:
            centre = ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2)
        size = max(max(xs) - min(xs), max(ys) - min(ys))
        if pick is None:
            # The picker's cells are one unit square: the icon's larger side fills 85 % of one.
            pick = round(0.85 / size, 3)
        template = "Parts/" + name
        definition = {
            "displayName": display,
            "description": description,
            "sceneTemplate": template,
            "breakVelocity": 5,
            "hitbox": [{"hitboxPoints": [vec3(*p) for p in s["points"]], "hitboxOnly": s.get("only", False)}
                       for s in strips],
            "attachmentSurfaces": [{"switchName": s["switchName"], "size": vec2(*s["size"]),
                                    "start": vec2(*s["start"]), "fuelFlow": s["fuelFlow"]} for s in surfaces],
            "switchPoints": list(points),
            "dragMultiplier": 1,
            "dragSurfaces": drag_faces(surfaces, poly, centre),
            "switchData": switch or {"variables": [], "outputs": []},
            "skins": skins or {"skins": [], "paths": []},
            "centerOfRotation": vec2(*centre),
            "depth": depth,
            "pickGridScale": pick,
            "flip2stickX": flip2stickX,
            "flip2stickY": False,
            "pickOffset": vec2(0, 1),
            "oldName": [],
        }
        part = {"type": "Part", "id": "part", "enabled": True,
                "fields": {"mass": r6(mass), "centerOfMass": vec3(centre[0], centre[1], 0)}}
        if use_event:
            part["fields"]["useEvent"] = True
            part["fields"]["onPartUsed"] = use_event
        root = {"name": name, "id": "root", "active": True, "layer": "Default", "position": vec3(0, 0, 0),
                "rotation": 0, "scale": vec3(1, 1, 1), "components": [part] + list(modules),
                "children": children + ([collider(poly)] if own_collider else [])}
        self.parts[name] = (definition, root)

    # -------------------------------------------------------------- tanks
    def tanks(self):
        heights = {2: [1, 2, 4], 4: [2, 4, 8], 6: [3, 6, 9], 8: [4, 8, 12]}
        skins = []
        for skin, label in (("white", "白色"), ("orange", "隔热橙"), ("metal", "金属")):
            skins.append({"name": label, "texture": TEX + "/tanks_" + skin,
                          "icon": {"texture": TEX + "/tanks_" + skin, "rect": self.rect("tanks_" + skin, "swatch")},
                          "color": {"r": 1, "g": 1, "b": 1, "a": 1}, "scale": 1, "tileScale": 1, "drawMode": 0})
        for w in WIDTHS:
            for h in heights[w]:
                name = "Fuel Tank %dx%d" % (w, h)
                atlas = "tanks_white"
                children = [
                    sprite("Body", atlas, self.rect(atlas, "body%d" % w), (w, h - 2 * CAP), (0, h / 2)),
                    sprite("Bottom Ring", atlas, self.rect(atlas, "cap%d" % w), (w, CAP), (0, CAP / 2), order=1),
                    sprite("Top Ring", atlas, self.rect(atlas, "cap%d" % w), (w, CAP), (0, h - CAP / 2), order=1,
                           flip_y=True),
                ]
                self.add(name, "燃料箱 %d×%d" % (w, h), "液体燃料与氧化剂。/可从侧面连接其他部件。",
                         0.05 * w * h, [{"points": [(0, 0, w / 2), (0, h, w / 2)]}], box_surfaces(w, h), children,
                         points=top_triggers(w, h),
                         skins={"skins": skins, "paths": [{"path": [0]}, {"path": [1]}, {"path": [2]}]},
                         modules=[tank_values(0.05 * w * h).component(), tank_module(0.05 * w * h * FUEL_SHARE)])

    # -------------------------------------------------------------- engines
    def engines(self):
        # thrust (force units), specific impulse (s), gimbal (degrees), bell start (units: art.engine_piece)
        # The numbers and why: docs/parts.md (shipped rockets).
        specs = [
            ("Engine Spark", "火花 上面级发动机", "轻巧高效，适合上面级。", "spark", 2, 2, 1.6, 0.2, 25, 345, 6, 1.15),
            ("Engine Kestrel", "红隼 主发动机", "推力与效率均衡。", "kestrel", 4, 3, 3, 0.5, 70, 340, 5, 1.75),
            ("Engine Titan", "泰坦 重型发动机", "巨大推力，用于第一级。", "titan", 6, 4, 5, 1.2, 190, 315, 4, 2.4),
        ]
        for name, display, desc, piece, mount, h, nozzle, mass, thrust, isp, gimbal, bell in specs:
            covers = [w for w in WIDTHS if w >= mount]
            pts = [(0, 0, nozzle / 2), (0, h * 0.42, nozzle * 0.22), (0, h * 0.8, mount * 0.38), (0, h, mount / 2)]
            # The interstage is one strip as wide as the mount that the switches widen to the part below.
            cover = sprite_mesh("Cover", "tanks_white", self.rect("tanks_white", "body%d" % max(covers)),
                                [(0, 0, mount / 2, 0), (0, h, mount / 2, 1)], order=2, color=(0.82, 0.83, 0.85))
            # The art is one drawing; the bell below the throat is its own sprite so that it can gimbal.
            r = self.rect("engines", piece)
            cut = int(round(bell * art.PPU))
            top_rect = {"x": r["x"], "y": r["y"] + cut, "w": r["w"], "h": r["h"] - cut}
            bell_rect = {"x": r["x"], "y": r["y"], "w": r["w"], "h": cut}
            top_h, bell_h = (r["h"] - cut) / art.PPU, cut / art.PPU
            consumption = r6(thrust / isp / 9.8)
            values, throttle = engine_values(consumption)
            nozzle_node = {"name": "Nozzle", "id": "nozzle", "position": vec3(0, bell_h, 0), "children": [
                sprite("Bell", "engines", bell_rect, (mount, bell_h), (0, -bell_h / 2)),
                flame_nodes(nozzle * 0.8, nozzle * 2.2, -bell_h + 0.05)]}
            # The interstage group is child 1: the engine's interstagePath.
            children = [sprite("Engine", "engines", top_rect, (mount, top_h), (0, bell_h + top_h / 2)),
                        group("Interstage", [cover], active=False), nozzle_node, engine_sound(),
                        deflected_flames(nozzle)]
            flame = flame_move(values, throttle)  # adds its listener to the table
            propulsion = engine_modules(values, throttle, thrust, consumption, flame_length=nozzle * 2.5)  # and these
            modules = [values.component(),
                       move("gimbal", "nozzle gimbal", 0.25,
                            [element("RotationZ", "nozzle", x=curve((-1, gimbal), (1, -gimbal)))]),
                       flame] + propulsion
            any_cover = "|".join("w%d" % w for w in covers)
            outputs = [{"code": "covered&(%s)" % any_cover, "type": "Active", "path": [1]}]
            chain = ":".join("w%d?%s" % (w, r6((w - mount) / 2)) for w in reversed(covers)) + ":0"
            outputs += [{"code": chain, "type": "SetMesh", "setType": "Width", "index": i, "path": [1, 0]}
                        for i in (0, 1)]
            # Covered: the footprint and the bottom edge take the width of the part below.
            for i, p in enumerate(pts):
                chain = ":".join("w%d?%s" % (w, r6(w / 2 - p[2])) for w in reversed(covers)) + ":0"
                outputs.append({"code": chain, "type": "Hitbox", "setType": "Width", "index": i, "hitboxIndex": 0})
            chain = ":".join("w%d?%s" % (w, r6((w - nozzle) / 2)) for w in reversed(covers)) + ":0"
            outputs.append({"code": chain, "type": "Surface", "setType": "Width", "index": 0})
            points = [point("covered", (0, 0), "Engine Bottom")]
            points += [point("w%d" % w, (0, 0), "%d wide" % w) for w in covers]
            surfaces = [surf("bottom", (-nozzle / 2, 0), (nozzle, 0)), surf("top", (-mount / 2, h), (mount, 0), True)]
            self.add(name, display, desc, mass, [{"points": pts}], surfaces, children, points=points,
                     switch={"variables": [], "outputs": outputs}, modules=modules)

        h = 8
        pts = [(0, 0, 0.8), (0, 0.9, 0.3), (0, 1.0, 1.0), (0, h - 1.1, 1.0), (0, h - 0.3, 0.6), (0, h, 0.2)]
        surfaces = [surf("bottom", (-0.8, 0), (1.6, 0)), surf("left", (-1, 1.0), (0, h - 2.1)),
                    surf("right", (1, 1.0), (0, h - 2.1)), surf("top", (-0.2, h), (0.4, 0))]
        # Its fuel is its own: the flow draws from the part's own tank, never through a joint.
        booster_thrust, booster_isp = 90, 230
        values = tank_values(0.9)
        values, throttle = engine_values(r6(booster_thrust / booster_isp / 9.8), values)
        flame = flame_move(values, throttle)  # adds its listener to the table
        propulsion = engine_modules(values, throttle, booster_thrust, r6(booster_thrust / booster_isp / 9.8), kind=1,
                                    gimbal=False, flame_length=4)  # and these
        # No interstage ever covers it: child 1 is an empty cover that stays hidden.
        self.add("Solid Booster", "固体助推器", "点燃后无法关闭。/从侧面连接到火箭上。", 0.9, [{"points": pts}], surfaces,
                 [sprite("Booster", "engines", self.rect("engines", "booster"), (2, h), (0, h / 2)),
                  group("Interstage", [], active=False), flame_nodes(1.3, 3.2, 0.05), engine_sound(),
                  deflected_flames(1.3)],
                 modules=[values.component(), flame, tank_module(0.9 * FUEL_SHARE, kind=1)] + propulsion)

    # -------------------------------------------------------------- command parts
    def command(self):
        pts = [(0, 0, 2), (0, 0.18, 2), (0, 2.45, 0.95), (0, 3, 0.95)]
        surfaces = [surf("bottom", (-2, 0), (4, 0), True), surf("top", (-0.95, 3), (1.9, 0))]
        # The top carries a parachute or docking port (2 wide); its ends get the top triggers.
        self.add("Capsule", "指令舱", "可容纳一名宇航员，/可控制火箭。", 1.0, [{"points": pts}], surfaces,
                 [sprite("Capsule", "misc", self.rect("misc", "capsule"), (4, 3), (0, 1.5))],
                 points=top_triggers(2, 3), modules=[control(), torque_wheel(3)])
        self.add("Probe Core", "探测器核心", "无人控制单元，/可控制火箭。", 0.2, [{"points": [(0, 0, 1), (0, 1, 1)]}],
                 box_surfaces(2, 1), [sprite("Probe", "misc", self.rect("misc", "probe"), (2, 1), (0, 0.5))],
                 points=top_triggers(2, 1), modules=[control(), torque_wheel(1)])

    # -------------------------------------------------------------- separators, noses, fairings
    def separators(self):
        for w in WIDTHS:
            surfaces = [surf("bottom", (-w / 2, 0), (w, 0)), surf("top", (-w / 2, 0.5), (w, 0))]
            self.add("Separator %d" % w, "分离器 %d" % w, "点击后分离上下两级。", 0.04 * w,
                     [{"points": [(0, 0, w / 2), (0, 0.5, w / 2)]}], surfaces,
                     [sprite("Ring", "misc", self.rect("misc", "separator%d" % w), (w, 0.5), (0, 0.25))],
                     points=top_triggers(w, 0.5), modules=[separator_module(60 * w)])

    def noses(self):
        for w, h in ((2, 2), (4, 3)):
            pts = [(0, 0, w / 2), (0, h * 0.5, w / 2 * 0.8), (0, h * 0.85, w / 2 * 0.42), (0, h, 0.05)]
            self.add("Nose Cone %d" % w, "整流锥 %d" % w, "减小空气阻力。", 0.05 * w,
                     [{"points": pts}], [surf("bottom", (-w / 2, 0), (w, 0))],
                     [sprite("Cone", "misc", self.rect("misc", "nose%d" % w), (w, h), (0, h / 2))])

    def fairings(self):
        # A fairing piece is drawn 2 wide and grows to the width of the top edge it stands on: three short
        # probe edges under it, at the right end of a 4, 6 and 8 wide edge, tell it how wide that edge is.
        variables = [{"switchName": "d", "code": "p8?3:p6?2:p4?1:0"}]
        pick = ["!p4", "p4&!p6", "p6&!p8", "p8"]
        probes = [surf("p%d" % w, (w / 2 - 0.4, 0), (0.3, 0), probe=True) for w in (4, 6, 8)]
        skins = []
        for skin, label in (("white", "白色"), ("black", "黑色")):
            skins.append({"name": label, "texture": TEX + "/fairings_" + skin,
                          "icon": {"texture": TEX + "/fairings_" + skin,
                                   "rect": self.rect("fairings_" + skin, "swatch")},
                          "color": {"r": 1, "g": 1, "b": 1, "a": 1}, "scale": 1, "tileScale": 1, "drawMode": 0})
        atlas = "fairings_white"

        h = 4
        children = [halves("Width %d" % w, atlas, self.rect(atlas, "fwall%d" % w), (w, h), (0, h / 2), w == 2)
                    for w in WIDTHS]
        outputs = [{"code": c, "type": "Active", "path": [k]} for k, c in enumerate(pick)]
        outputs += [{"code": "d", "type": "Hitbox", "setType": "Width", "index": i} for i in (0, 1)]
        outputs += [{"code": "d", "type": "Surface", "setType": "Width", "index": i} for i in (0, 1)]
        outputs += [{"code": "-d", "type": "Surface", "setType": "PosX", "index": 2},
                    {"code": "d", "type": "Surface", "setType": "PosX", "index": 3}]
        surfaces = box_surfaces(2, h, fuel=False) + probes
        wall = [(0, 0, 1), (0, h, 1)]
        self.add("Fairing Wall", "整流罩 筒段", "宽度随下方部件变化。/飞行中点击可抛罩。", 0.3,
                 [{"points": wall}], surfaces, children + half_colliders(wall), own_collider=False,
                 modules=[split_module(WIDTHS, 40)],
                 points=[point("", (0, 0), "4 fairing", magnet=True), point("", (0, h), "4 fairing", magnet=True)],
                 switch={"variables": variables, "outputs": outputs},
                 skins={"skins": skins, "paths": [{"path": [k, i]} for k in range(4) for i in (0, 1)]}, pick=None)

        # The nose is as tall as its widest form needs; narrower forms sit lower inside the same box.
        children = []
        for w in WIDTHS:
            nh = 1.0 + w * 0.5
            children.append(halves("Width %d" % w, atlas, self.rect(atlas, "fnose%d" % w), (w, nh), (0, nh / 2),
                                   w == 2))
        outputs = [{"code": c, "type": "Active", "path": [k]} for k, c in enumerate(pick)]
        nh = 2.0
        pts = [(0, 0, 1), (0, nh * 0.55, 0.8), (0, nh, 0.1)]
        outputs += [{"code": "d", "type": "Hitbox", "setType": "Width", "index": 0},
                    {"code": "p8?%s:p6?%s:p4?%s:0" % tuple(r6(0.8 * (w / 2 - 1)) for w in (8, 6, 4)),
                     "type": "Hitbox", "setType": "Width", "index": 1},
                    {"code": "p8?%s:p6?%s:p4?%s:0" % tuple(r6(0.55 * (1.0 + w * 0.5 - nh)) for w in (8, 6, 4)),
                     "type": "Hitbox", "setType": "PosY", "index": 1},
                    {"code": "d", "type": "Hitbox", "setType": "PosY", "index": 2},
                    {"code": "d", "type": "Surface", "setType": "Width", "index": 0}]
        surfaces = [surf("bottom", (-1, 0), (2, 0))] + probes
        self.add("Fairing Nose", "整流罩 头锥", "宽度随下方部件变化。/飞行中点击可抛罩。", 0.25,
                 [{"points": pts}], surfaces, children + half_colliders(pts), own_collider=False,
                 modules=[split_module(WIDTHS, 40)],
                 points=[point("", (0, 0), "4 fairing", magnet=True)],
                 switch={"variables": variables, "outputs": outputs},
                 skins={"skins": skins, "paths": [{"path": [k, i]} for k in range(4) for i in (0, 1)]}, pick=None)

    # -------------------------------------------------------------- small parts
    def small(self):
        # The parachute's state is its animation's target time: 0 packed, 1 half open, 2 open, 3 cut away.
        # Entry 0 mirrors the animation time (the parachute module's drag follows it).
        values = Values()
        deploy_time = values.add("deployment", 0, [("parachute", "UpdateDeploymentPercent")])
        canopy = {"name": "Canopy", "id": "canopy", "active": False, "position": vec3(0, 1, 0), "children": [
            sprite("Canopy Sprite", "effects", EFFECTS["canopy"], (6, 5), (0, 2.5), order=-1)]}
        self.add("Parachute", "降落伞", "在大气中减速降落。/点击展开。", 0.1,
                 [{"points": [(0, 0, 1), (0, 0.7, 0.9), (0, 1, 0.4)]}], [surf("bottom", (-1, 0), (2, 0))],
                 [sprite("Canister", "misc", self.rect("misc", "parachute"), (2, 1), (0, 0.5)), canopy],
                 modules=[values.component(), parachute_module(),
                          move("deploy", "parachute state", 1.0, [
                              element("Active", "canopy", x=curve((0, 0), (0.05, 1), (2.95, 1), (3, 0))),
                              element("Scale", "canopy", x=curve((0, 0.15), (1, 0.45), (2, 1)),
                                      y=curve((0, 0.1), (1, 0.5), (2, 1)))],
                               time=entry(deploy_time))])

        # A free port shows a green light, a docked one a grey light (target time 1 free, 0 docked).
        light = sprite("Light", "effects", EFFECTS["light"], (0.22, 0.22), (0.6, 0.38), order=1)
        light["components"][0]["id"] = "lightSprite"
        self.add("Docking Port", "对接口", "与另一对接口相连，/合并两艘飞船。", 0.1,
                 [{"points": [(0, 0, 1), (0, 0.3, 1), (0, 0.5, 0.85)]}],
                 [surf("bottom", (-1, 0), (2, 0)), surf("top", (-0.85, 0.5), (1.7, 0))],
                 [sprite("Port", "misc", self.rect("misc", "docking"), (2, 0.5), (0, 0.25)), light],
                 points=top_triggers(2, 0.5),
                 modules=[docking_module(), move("light", "free or docked", 0.3, [
                     element("SpriteColor", "lightSprite",
                             gradient=[{"time": 0, "color": {"r": 0.35, "g": 0.36, "b": 0.38, "a": 1}},
                                       {"time": 1, "color": {"r": 0.3, "g": 0.95, "b": 0.4, "a": 1}}])],
                     time=local(1), target=local(1))])
        self.add("Reaction Wheel", "反作用轮", "不消耗燃料即可转向。", 0.15, [{"points": [(0, 0, 1), (0, 1, 1)]}],
                 box_surfaces(2, 1), [sprite("Wheel", "misc", self.rect("misc", "reactionwheel"), (2, 1), (0, 0.5))],
                 points=top_triggers(2, 1), modules=[torque_wheel(4)])

        # Side-mounted parts join with their left edge (x = -0.5 .. or 0) and may be mirrored to either side.
        # Legs: the strut turns about its hinge and slides down (target 0 stowed, 1 deployed); the bracket and
        # the foot are the colliders.
        hinge = (0.15, 2.75)
        leg = {"name": "Leg Pivot", "id": "leg", "position": vec3(hinge[0], hinge[1], 0), "children": [
            sprite("Leg", "misc", self.rect("misc", "leg"), (1, 3), (0.5 - hinge[0], 1.5 - hinge[1])),
            {"name": "Foot", "layer": "Parts", "position": vec3(0.6 - hinge[0], 0.14 - hinge[1], 0),
             "components": [{"type": "BoxCollider", "enabled": True, "fields": {"size": vec2(0.7, 0.2)}},
                            breaker(12)]}]}
        bracket = {"name": "Collider", "layer": "Parts", "components": [
            {"type": "PolygonCollider", "enabled": True,
             "fields": {"paths": [[vec2(0, 1.4), vec2(0.3, 1.4), vec2(0.3, 3), vec2(0, 3)]]}}, breaker(5)]}
        self.add("Landing Leg", "着陆腿", "点击收放。/安装在燃料箱侧面。", 0.1,
                 [{"points": [(0.5, 0, 0.5), (0.5, 3, 0.5)]}], [surf("", (0, 1.4), (0, 1.6))],
                 [leg, bracket], depth=1, flip2stickX=True, own_collider=False,
                 modules=[leg_module(), move("legs", "legs stowed or deployed", 0.8, [
                     element("RotationZ", "leg", x=curve((0, -10), (1, 15))),
                     element("Position", "leg", x=curve((0, hinge[0]), (1, hinge[0])),
                             y=curve((0, hinge[1]), (1, hinge[1] - 0.75)))])])

        # RCS: three thrusters (out, up, down); a puff object's left axis is its thrust direction.
        puffs, moves = [], []
        for label, pos, turn in (("Out", (0.9, 0.5), 0), ("Up", (0.5, 0.9), 90), ("Down", (0.5, 0.1), -90)):
            pid = "puff" + label
            puffs.append({"name": "Puff " + label, "id": pid, "active": False, "position": vec3(pos[0], pos[1], 0),
                          "rotation": turn, "children": [
                              sprite("Puff Sprite", "effects", EFFECTS["puff"], (0.9, 0.45), (0.45, 0), order=-1)]})
            moves.append(move(pid + "Move", "RCS puff " + label.lower(), 0.06, [
                element("Active", pid, x=curve((0, 0), (0.05, 1))),
                element("Scale", pid, x=curve((0, 0.4), (0.9, 1)), y=curve((0, 0.4), (0.9, 1)))]))
        self.add("RCS Block", "姿控推进器", "用于平移和微调姿态。", 0.05,
                 [{"points": [(0.5, 0, 0.5), (0.5, 1, 0.5)]}], [surf("", (0, 0.2), (0, 0.6))],
                 [sprite("Block", "misc", self.rect("misc", "rcs"), (1, 1), (0.5, 0.5))] + puffs, depth=2,
                 flip2stickX=True, modules=moves + [rcs_thruster(m["id"]) for m in moves])

        # The tyre is the wheel's collider and never turns (a turning collider would touch the ground anew
        # every frame); only its sprite child spins. The fork stays.
        spin = sprite("Tyre Sprite", "effects", EFFECTS["tyre"], (1.7, 1.7), (0, 0))
        spin["id"] = "tyreSpin"
        tyre = {"name": "Tyre", "id": "tyre", "layer": "Parts", "position": vec3(0, 0.85, 0),
                "components": [{"type": "CircleCollider", "enabled": True, "fields": {"radius": 0.82}}, breaker(10),
                               wheel(0.82)],
                "children": [spin]}
        self.add("Wheel", "车轮", "点击开关驱动。/安装在车体下方。", 0.15,
                 [{"points": [(0, 0.03, 0.45), (0, 0.3, 0.78), (0, 1.4, 0.78), (0, 2, 0.3)]}],
                 [surf("top", (-0.3, 2), (0.6, 0))],
                 [tyre, sprite("Wheel", "misc", self.rect("misc", "wheel"), (2, 2), (0, 1), order=1)], depth=1,
                 own_collider=False, modules=[wheel_module()])
        for length in (4, 8):
            kids = [sprite("Beam %d" % i, "misc", self.rect("misc", "beam"), (1, 4), (0, 2 + 4 * i))
                    for i in range(length // 4)]
            self.add("Beam 1x%d" % length, "结构梁 1×%d" % length, "坚固的结构件。", 0.02 * length,
                     [{"points": [(0, 0, 0.5), (0, length, 0.5)]}], box_surfaces(1, length, fuel=False), kids)

    def write(self):
        parts_dir = os.path.join(DATA, "Parts")
        tmpl_dir = os.path.join(DATA, "Templates", "Parts")
        os.makedirs(parts_dir, exist_ok=True)
        os.makedirs(tmpl_dir, exist_ok=True)
        for f in os.listdir(parts_dir):
            if f.endswith(".json"):
                os.remove(os.path.join(parts_dir, f))
        for f in os.listdir(tmpl_dir):
            if f.endswith(".json"):
                os.remove(os.path.join(tmpl_dir, f))
        for name, (definition, template) in self.parts.items():
            with open(os.path.join(parts_dir, name + ".json"), "w", encoding="utf-8") as f:
                json.dump(definition, f, ensure_ascii=False, indent=2)
                f.write("\n")
            with open(os.path.join(tmpl_dir, name + ".json"), "w", encoding="utf-8") as f:
                json.dump(template, f, ensure_ascii=False, indent=2)
                f.write("\n")
        print("wrote %d parts" % len(self.parts))
        effects_dir = os.path.join(DATA, "Templates", "Effects")
        os.makedirs(effects_dir, exist_ok=True)
        with open(os.path.join(effects_dir, "Explosion.json"), "w", encoding="utf-8") as f:
            json.dump(explosion(), f, ensure_ascii=False, indent=2)
            f.write("\n")
        print("wrote Effects/Explosion")


def main():
    rects = build_atlases(write="--no-art" not in sys.argv)
    EFFECTS.update(rects["effects"])
    ps = PartSet(rects)
    ps.command()
    ps.tanks()
    ps.engines()
    ps.separators()
    ps.noses()
    ps.fairings()
    ps.small()
    ps.write()


if __name__ == "__main__":
    main()
