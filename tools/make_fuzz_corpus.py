#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus (fuzz/corpus/<target>/) from the shipped data.

Each seed is an input the target's reader accepts, taken from data/, or one of a few edge cases
around it (empty, cut short, numbers that do not fit). The corpus is committed: the test suite
replays it through every target, and libFuzzer starts from it (fuzz/CMakeLists.txt). Run again
after the data formats change; the seeds are rewritten in full.
"""
import glob
import json
import os
import shutil

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def base(path):
    return os.path.splitext(os.path.basename(path))[0].replace(" ", "_")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def blueprints():
    for path in sorted(glob.glob(os.path.join(DATA, "Blueprints", "*.bp"))):
        text = read(path)
        write("blueprint_fuzz", base(path), text)
        write("blueprint_fuzz", base(path) + "_cut", text[: len(text) // 2])
    write("blueprint_fuzz", "empty", b"")
    write("blueprint_fuzz", "no_parts", '{"saveName": "x", "parts": []}')
    write("blueprint_fuzz", "too_big",
          '{"parts": [{"partName": "Capsule", "position": {"x": 1e39, "y": -0.0}, "skinId": 1e20}]}')


def planets():
    for path in sorted(glob.glob(os.path.join(DATA, "Planets", "*.txt"))):
        text = read(path)
        write("planet_data_fuzz", base(path), text)
        write("planet_data_fuzz", base(path) + "_cut", text[: len(text) // 3])
    write("planet_data_fuzz", "empty", b"")
    write("planet_data_fuzz", "orbit_only",
          '\u25cfORBIT_DATA\u25cf\n{"parent": "Sun", "orbitHeight": 1e39}\n')


def shape_scripts():
    # First byte: sample count, second: start position; then the statements, one a line.
    for path in sorted(glob.glob(os.path.join(DATA, "Planets", "*.txt"))):
        text = read(path).decode("utf-8")
        at = text.find("\u25cfTERRAIN_DATA\u25cf")
        if at < 0:
            continue
        section = text[at:].split("\n", 1)[1]
        end = section.find("\u25cf")
        terrain = json.loads(section if end < 0 else section[:end])
        for key in ("terrainFromula", "textureFormula"):
            lines = terrain.get(key) or []
            if lines:
                write("shape_script_fuzz", base(path) + "_" + key, bytes([17, 64]) + "\n".join(lines).encode())
    write("shape_script_fuzz", "undefined_names", bytes([3, 0]) + b"OUTPUT = Add(nothing)\nx = [1, 2\nOUTPUT = x")


def switch_expressions():
    # The first line is the expression, further lines are keys; the whole text is also read as a
    # part definition.
    seen = set()
    for path in sorted(glob.glob(os.path.join(DATA, "Parts", "*.json"))):
        write("switch_expression_fuzz", base(path), read(path))
        definition = json.loads(read(path))
        for output in (definition.get("switchData") or {}).get("outputs", []):
            code = output.get("code", "")
            if code and code not in seen:
                seen.add(code)
                write("switch_expression_fuzz", base(path) + "_code%d" % len(seen), code + "\nw4\ncovered")
    write("switch_expression_fuzz", "deep", "(" * 300 + "1" + ")" * 300)
    write("switch_expression_fuzz", "operators", "w?1/0:-v%z\nw\nv")


def texts_and_layouts():
    for path in sorted(glob.glob(os.path.join(DATA, "UI", "*.json"))):
        write("text_and_layout_fuzz", base(path), read(path))
    for path in sorted(glob.glob(os.path.join(DATA, "Templates", "Parts", "*.json")))[:4]:
        write("text_and_layout_fuzz", "template_" + base(path), read(path))
    write("text_and_layout_fuzz", "chinese", "\u706b\u7bad \u53d1\u5c04\nApsis")
    write("text_and_layout_fuzz", "broken_utf8", b"\xe7\x81 \xff\xfe\xc0\x80\xed\xa0\x80 end\xe2")


def packets():
    # One piece of a received line each: the sharing messages as the service sends them, and a
    # few that must be refused or fall back to the bare envelope.
    shared = "ServerControlSoftware.Externals.Shared."
    transport = "ServerTransferProgram.ServerControlLiberary.DataControllers.PacketSystem."
    envelope = {"PacketID": 4711, "ResponseTo": -1, "Success": True, "Error": ""}
    creds = {"ID": 7, "KEY1": "k1", "KEY2": "k2"}
    rocket = {"Title": "Lander", "Description": "", "JSON": read(os.path.join(DATA, "Blueprints", "Lander.bp")).decode(),
              "ID": "r1", "Score": 12, "HotScore": 3, "Downloads": 40, "LocalUpvote": True,
              "LocalDownvote": False, "CanDelete": False}
    samples = {
        "ping": (transport + "Packets.PingPacket", {}),
        "cred_gen": (shared + "ResponsePacket.CredGenResponse", {"Credentials": creds}),
        "server_error": (shared + "Packets.ServerErrorPacket", {"Task": "Vote", "Success": False, "Error": "AUTHENTICATION"}),
        "category_request": (shared + "RequestPackets.CategoryRequestPacket",
                             {"Credentials": creds, "Page": 0, "PageLenght": 10, "Category": {"categoryName": "NEW"}}),
        "category_response": (shared + "ResponsePacket.CategoryResponsePacket", {"onPage": ["r1", "r2"]}),
        "download_request": (shared + "RequestPackets.DownloadRequestPacket",
                             {"Credentials": None, "targetRocket": None, "exclude": []}),
        "rocket_response": (shared + "ResponsePacket.RocketResponsePacket", {"response": rocket}),
        "vote_response": (shared + "ResponsePacket.VoteResponse", {"Action": ""}),
        "unknown_type": ("Some.Other.Class", {"Anything": [1, 2]}),
    }
    for name, (type_name, members) in samples.items():
        packet = dict(ContainedType=type_name, **envelope)
        packet.update(members)
        write("packet_fuzz", name, json.dumps(packet, separators=(",", ":"), ensure_ascii=False))
    write("packet_fuzz", "empty", b"")
    write("packet_fuzz", "wrong_types", '{"ContainedType":5,"PacketID":"x","Success":"yes"}')
    write("packet_fuzz", "too_big", '{"PacketID":99999999999,"ResponseTo":1e39}')
    write("packet_fuzz", "deep", "[" * 300 + "]" * 300)


def game_saves():
    def vec(x, y, z=0):
        return {"x": x, "y": y, "z": z}
    part = lambda name, values: {"partName": name, "orientation": {"x": 1, "y": 1, "z": 0}, "skinId": 0,
                                 "moduleSaves": [{"moduleName": "ResourceModule", "valuesList": values}],
                                 "interactionKeys": ["top", "game"]}
    vessel = {"adress": "Home", "globalPosition": vec(365, 315027.5), "globalVelocity": vec(0.5, -1e-3),
              "rotation": -0.0186, "angularVelocity": 0, "state": 0,
              "throttle": {"throttleOn": False, "throttle": 0.5, "throttleRaw": 0.65},
              "parts": [part("Probe Core", []), part("Fuel Tank 2x4", ["0.36", "True"])],
              "joints": [{"fromPartId": 1, "toPartId": 0, "anchor": {"x": 0, "y": 4}, "fromSurfaceIndex": 1,
                          "toSurfaceIndex": 0, "fuelFlow": True}],
              "vesselArchivments": ["Reached space"], "RCS": True}
    save = {"saveName": "Persistant", "globalTime": 1234.5, "timeWarpPhase": 2, "startedTimewapTime": 1000.25,
            "camDistance": 23, "mapView": False, "mapPosition": vec(0.0365, 31.5, 31502.7),
            "mapFollowingAdress": "Home", "mainVesselId": 0,
            "vessels": [vessel, dict(vessel, adress="Moon", state=4)],
            "positionOffset": vec(0, 315000), "velocityOffset": vec(0, 0)}
    text = json.dumps(save, indent=2, ensure_ascii=False)
    write("game_save_fuzz", "two_vessels", text)
    write("game_save_fuzz", "two_vessels_cut", text[: len(text) // 2])
    write("game_save_fuzz", "empty", b"")
    write("game_save_fuzz", "no_vessels", '{"mainVesselId": -1, "vessels": []}')
    write("game_save_fuzz", "bad_main", '{"mainVesselId": 7, "vessels": [{}, {}]}')
    write("game_save_fuzz", "bad_vessel", '{"mainVesselId": 1, "vessels": [{"state": 9}, {"rotation": 1e39}, {}]}')


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    game_saves()
    blueprints()
    planets()
    shape_scripts()
    switch_expressions()
    texts_and_layouts()
    packets()
    for target in sorted(os.listdir(CORPUS)):
        print(target, len(os.listdir(os.path.join(CORPUS, target))))


if __name__ == "__main__":
    main()
