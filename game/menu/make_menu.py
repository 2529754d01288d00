#!/usr/bin/env python3
"""Writes the vehicle carousel of assets/scenes/main_menu.json from the vehicle catalog
(assets/art/vehicles.json): the children of "Container" (Car1, Car2, ... in carousel order, each a
button showing the vehicle with its spinning tyres), MainMenu_Script's Car_Array and the vehicles
among the guidance hand's targets (MenuHand on "Menu hand"). The rest of the menu scene is written
by hand and kept as it is. Run from anywhere:

    python3 game/menu/make_menu.py [--root DIR]

--root names another tree (a scratch copy with a catalog of its own); the default is this one.
"""
import argparse
import json
import re
import sys
from pathlib import Path

TYRE_SPIN = {"type": "TweenAnimation", "tweenType": "LocalRotate", "endValue": -360, "duration": 0.5,
             "ease": "Linear", "loops": -1, "loopType": "Incremental", "relative": True}
CAR_CLICKS = [{"target": "Btn_sound", "component": "AudioSource", "op": "Play"},
              {"target": "MainMenu_Script", "component": "MainMenu_Script", "op": "CarSelection_Working"}]
CONTAINER_PATH = "Canvas/MainMenu_obj/Container"
# The guidance hand comes into each vehicle's rect at its top middle, turned so the finger points
# down and to the left (the glove in the sky over the roof), and touches the first of the picture
# it meets there.
HAND_CAR_ENTRY = [0.5, 1]
HAND_CAR_TURN = 114


def load_jsonc(path):
    return json.loads(re.sub(r"//[^\n]*", "", path.read_text()))


def split_header(text):
    """The scene's leading // comment lines and the JSON after them."""
    lines = text.split("\n")
    i = 0
    while i < len(lines) and lines[i].startswith("//"):
        i += 1
    return lines[:i], "\n".join(lines[i:])


def fail(why):
    sys.exit("make_menu.py: " + why)


def carousel_order(art):
    carousel = art.get("carousel")
    if not isinstance(carousel, dict) or not isinstance(carousel.get("order"), list):
        fail('the catalog has no "carousel" with an "order" list')
    by_name = {v["name"]: v for v in art["vehicles"]}
    order = carousel["order"]
    for name in order:
        if name not in by_name:
            fail(f'carousel order names "{name}", which is not in "vehicles"')
    if len(set(order)) != len(order):
        fail("carousel order names a vehicle twice")
    # A vehicle the order does not name comes after those it does, in the catalog's order: adding
    # a vehicle is one entry in "vehicles".
    order = order + [n for n in by_name if n not in order]
    return [by_name[n] for n in order], carousel


def tyre(name, size, at, spin_id):
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
         "sizeDelta": [size, size], "anchoredPosition": at},
        {"type": "Image", "sprite": "Rims/rim_1", "raycastTarget": False},
        dict(TYRE_SPIN, id=spin_id, autoplay=False)]}


def car_button(index, vehicle, art, carousel):
    """One carousel vehicle: its picture at its art size, pivoted at the wheels' lowest point so every
    vehicle stands on the same road line, with the tyres over the picture's wheels."""
    ppu = art["pixels_per_unit"]
    w, h = vehicle["art"]["size"]
    p = vehicle["placement"]
    radius = art["wheel_diameter_px"] / 2
    wheel_y = p["Wheel1_pos"][1] * ppu
    tyres = [tyre("Tyre1", art["wheel_diameter_px"], [p["Wheel1_pos"][0] * ppu, wheel_y], "Ctyre_1"),
             tyre("Tyre2", art["wheel_diameter_px"], [p["Wheel2_pos"][0] * ppu, p["Wheel2_pos"][1] * ppu],
                  "Ctyre_2")]
    if "Wheel3_pos" in p:
        third = round(art["wheel_diameter_px"] * art["third_wheel_scale"])
        tyres.append(tyre("Tyre3", third, [p["Wheel3_pos"][0] * ppu, p["Wheel3_pos"][1] * ppu], "Ctyre_3"))
    at = carousel["centre"] if index == 0 else carousel["waiting"]
    # The first vehicle's button waits for the play button, which enables it.
    button = {"type": "Button", "onClick": CAR_CLICKS}
    if index == 0:
        button["enabled"] = False
    return {"name": f"Car{index + 1}", "scale": [carousel["scale"]] * 2, "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [w, h],
         "anchoredPosition": list(at), "pivot": [0.5, (h / 2 + round(wheel_y, 9) - radius) / h]},
        {"type": "Image", "sprite": art["sprites"]["Vehcicle_Array"].replace("{name}", vehicle["name"])},
        button], "children": tyres}


def find(objects, path):
    """The object at a slash path of names, from the scene's top-level objects."""
    first, *rest = path.split("/")
    node = next((o for o in objects if o.get("name") == first), None)
    for name in rest:
        if node is None:
            break
        node = next((c for c in node.get("children", []) if c.get("name") == name), None)
    if node is None:
        fail(f'scenes/main_menu.json has no "{path}"')
    return node


def write_menu(root):
    art = load_jsonc(root / "assets/art/vehicles.json")
    vehicles, carousel = carousel_order(art)
    scene_path = root / "assets/scenes/main_menu.json"
    header, body = split_header(scene_path.read_text())
    scene = json.loads(body)
    objects = scene["objects"]
    find(objects, CONTAINER_PATH)["children"] = [
        car_button(i, v, art, carousel) for i, v in enumerate(vehicles)]
    script = next((c for c in find(objects, "MainMenu_Script")["components"]
                   if c.get("type") == "MainMenu_Script"), None)
    if script is None:
        fail('"MainMenu_Script" has no MainMenu_Script component')
    script["Car_Array"] = [f"{CONTAINER_PATH}/Car{i + 1}" for i in range(len(vehicles))]
    hand = next((c for c in find(objects, "Menu hand")["components"] if c.get("type") == "MenuHand"),
                None)
    if hand is None:
        fail('"Menu hand" has no MenuHand component')
    # The hand-written targets (the play button) first, then every vehicle.
    kept = [i for i, t in enumerate(hand.get("targets", [])) if not t.startswith(CONTAINER_PATH + "/")]
    pick = lambda key, default: [hand.get(key, [])[i] if i < len(hand.get(key, [])) else default
                                 for i in kept]
    hand["targets"] = [hand["targets"][i] for i in kept] + script["Car_Array"]
    hand["entries"] = pick("entries", [0.5, 0.5]) + [HAND_CAR_ENTRY] * len(vehicles)
    hand["turns"] = pick("turns", 0) + [HAND_CAR_TURN] * len(vehicles)
    text = "\n".join(header) + "\n" + json.dumps(scene, indent=1) + "\n"
    if scene_path.read_text() != text:
        scene_path.write_text(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[2])
    write_menu(parser.parse_args().root)


if __name__ == "__main__":
    main()
