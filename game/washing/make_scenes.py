#!/usr/bin/env python3
"""Writes assets/scenes/cut.json, washing.json and finish.json from assets/art/vehicles.json and
assets/art/washing_pens.json, so the controller's per-vehicle arrays, the vehicle's children and
the canvases' pens always match the art data. Run from anywhere:

    python3 game/washing/make_scenes.py [--root DIR]

--root names another tree (a scratch copy with a catalog of its own); the default is this one.

The vehicle's children by index are the controller's contract: 0, 1 wheels, 2 third wheel,
3 dirt layer, 4 overlay (second dirt layer in the cut scene, water in the washing scene); the
canvases and faces follow. World: 19.2 x 10.8 units, 100 px per unit; UI: 1920 x 1080.
"""
import argparse
import json
import math
import re
import sys
from pathlib import Path

import scene_audio
import scene_panels

_args = argparse.ArgumentParser()
_args.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[2])
ROOT = _args.parse_known_args()[0].root.resolve()


def load_jsonc(path):
    text = path.read_text()
    text = re.sub(r"//[^\n]*", "", text)
    return json.loads(text)


ART = load_jsonc(ROOT / "assets/art/vehicles.json")
PENS = load_jsonc(ROOT / "assets/art/washing_pens.json")
scene_panels.COLLECTION = scene_panels.load_collection(ROOT)
VEHICLES = ART["vehicles"]
NAMES = [v["name"] for v in VEHICLES]


def placement(v, key):
    p = dict(ART["placement_defaults"])
    p.update(v["placement"])
    return p[key]


def sprite_path(key, name):
    return ART["sprites"][key].replace("{name}", name)


def pen(canvas):
    for c in PENS["canvases"]:
        if c["canvas"] == canvas:
            return c
    raise KeyError(canvas)


# Sorting orders, back to front.
ORDER = dict(bg=-10, plane=-9, machine_back=-2, body=0, wheel=1, dirt=2, td=3, dirt_r=4, soap=5,
             water=6, paint=0, sticker=0, face=7, machine=10, spray=11, lamp=12, tool=20, hand=30,
             transition=100)
# paint and sticker share 0 with the body, under the wheels (the paint pictures cover the shell
# behind the wheel arches too): equal orders draw in scene order (body, paint, stickers). The
# washing layers over them are gone before customising.

DEFAULT = VEHICLES[0]  # what the scene shows when Car_Name matches nothing


def obj(name, components=(), children=(), position=None, scale=None, rotation=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def sprite(path, order, alpha=1.0, enabled=True):
    c = {"type": "SpriteRenderer", "sortingOrder": order}
    if path:
        c["sprite"] = path
    if alpha != 1.0:
        c["color"] = [1, 1, 1, alpha]
    if not enabled:
        c["enabled"] = False
    return c


def camera(background, x=0):
    # The background colour is the floor's, so a strip the backdrop leaves open does not show.
    return obj("Main Camera", [{"type": "Camera", "orthographicSize": 5.4, "backgroundColor": background}],
               position=[x, 0, -10])


# The simulated bottom banner is as wide as the screen and at most 90 px tall at the 1920 x 1080
# logical size (an anchored adaptive banner: 15 % of the short side, 50 to 90 px). Every control
# near the bottom keeps clear of it, with a margin.
BANNER_HEIGHT = 90
BOTTOM_ROW = 190  # centre height of the bottom buttons (140 tall: from 120 up)

# The road scenes are framed on where the drive spends its time: the cut scene's vehicle slows
# towards x 13.4 and stops short of it when the washing scene loads, the finish scene's vehicle is
# near x 12 when the menu takes over. With the camera shifted right the whole vehicle, the fire
# truck included, stays in the picture for the second half of each drive.
CUT_CAMERA_X = 8.4
FINISH_CAMERA_X = 7.0


def road(x):
    # Scale 1 at the camera: the picture is one screen, its kerb behind the bodies, the wheels on
    # the asphalt (tools/assetgen/scenery.cpp, Road).
    return obj("BG", [sprite("Backgrounds/road", ORDER["bg"]),
                      {"type": "BackgroundScroller", "scroll_speed": 1.2, "enabled": False}],
               position=[x, 0, 0])


ASPHALT = "#5a5e72"
BAY_FLOOR = "#676c83"


def task_handler():
    return obj("TaskHandler", [{"type": "TaskHandler"}])


def rect(anchor, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def image(path, filled=False):
    c = {"type": "Image", "sprite": path}
    if filled:  # a bar whose fill amount shows progress
        c.update({"imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0})
    return c


def button(target=None, op=None, enabled=True):
    c = {"type": "Button"}
    if op:
        c["onClick"] = [{"target": target, "component": "Washing_Scene_script", "op": op}]
    if not enabled:
        c["enabled"] = False
    return c


# Screen canvases, back to front: the scene's controls, the finish scene's camera button, the
# transition's curtains, the loading screen.
UI_ORDER = 0
PHOTO_CANVAS_ORDER = 10
CURTAIN_CANVAS_ORDER = 40
LOADING_CANVAS_ORDER = 50


def canvas(name, order, children, active=True):
    # The canvas's own rect is the screen its children are anchored in.
    return obj(name, [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": order},
                      {"type": "CanvasScaler", "referenceResolution": [1920, 1080]}],
               children, active=active)


def spin(tween_id, autoplay, seconds=0.8):
    return {"type": "TweenAnimation", "tweenType": "LocalRotate", "endValue": -360,
            "duration": seconds, "ease": "Linear", "loops": -1, "loopType": "Incremental",
            "relative": True, "id": tween_id, "autoplay": autoplay}


def wheel(name, v, key, tween_id, autoplay):
    comps = [sprite(ART["wheel_sprite"], ORDER["wheel"])]
    if tween_id:
        comps.append(spin(tween_id, autoplay))
    return obj(name, comps, position=placement(v, key))


def faces():
    out = []
    for kind, picture in (("Happy", "Faces/happy"), ("Sad", "Faces/sad"), ("Cry", "Faces/cry")):
        for v in VEHICLES:
            out.append(obj(f"{kind} ({v['name']})", [sprite(picture, ORDER["face"])],
                           position=placement(v, "face_pos"),
                           scale=placement(v, "face_scale"), active=False))
    return out


def painter(canvas_name, source, eraser, show_source, auto_init=True):
    p = pen(canvas_name)
    return {"type": "RenderTexturePainter", "paintType": "Scribble", "penTex": PENS["pen"],
            "m_sourceTex": source, "brushScale": p["brush_scale"], "m_isEraser": eraser,
            "isShowSource": show_source, "isAutoInit": auto_init,
            "m_SortingOrder": ORDER[{"Soap_Canvas": "soap", "Soap_Rcanvas": "soap",
                                     "DirtR_canvas": "dirt_r", "TD_canvas": "td"}[canvas_name]]}


def earser(canvas_name, enabled=True):
    # Erases the layer at its tool's point and shows the progress on the shared bar.
    c = {"type": "EarseController", "proBar": "WashScene/Canvas/Progress/Fill",
         "proTex": "WashScene/Canvas/Progress/Text",
         "Offsetobj": f"WashScene/Tools/{pen(canvas_name)['tool']}/Point"}
    if not enabled:
        c["enabled"] = False  # the brush's first press switches it on
    return c


def checker(canvas_name):
    return {"type": "PaintCompleteChecker",
            "checkData": pen(canvas_name)["check"].replace("{name}", DEFAULT["name"])}


def layer_check_data(canvas_name):
    # Every vehicle's picture with its own check data, so the progress is measured over the shape
    # the player sees; listed ahead of the layer's controller so a new picture is measured from
    # its first stroke.
    p = pen(canvas_name)
    return {"type": "LayerCheckData", "sources": [p["picture"].replace("{name}", n) for n in NAMES],
            "checks": [p["check"].replace("{name}", n) for n in NAMES]}


def measured(canvas_name, source, enabled=True):
    # A washing layer: erased (or foamed) under its tool's point and measured as it goes.
    return [painter(canvas_name, source, canvas_name != "Soap_Canvas", canvas_name != "Soap_Canvas"),
            checker(canvas_name), layer_check_data(canvas_name), earser(canvas_name, enabled)]


# Where the mud sits on the body (vehicle-local); each splashes once when a tool point touches it.
MUD_SPOTS = [[-1.9, 0.4], [-0.6, 1.1], [0.8, 0.3], [2.0, 0.9]]


def mud(i, position):
    # Depth 1: behind the tools for the pointer's ray, so a press on a tool never lands on mud.
    o = obj(f"mud ({i})", [{"type": "BoxCollider", "size": [0.7, 0.6]}], [
        obj("Splash", [{"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.5,
                        "startLifetime": [0.4, 0.8], "startSpeed": [2, 4], "startSize": [0.25, 0.5],
                        "spread": 160, "direction": 90, "gravity": 6, "fadeOverLifetime": True,
                        "bursts": [[0, 14]], "sprite": "Particles/mud", "sortingOrder": ORDER["tool"] - 2,
                        "maxParticles": 20}])], position=position + [1])
    o["tag"] = "mud"
    return o


# Paint and sticker canvases: the layer keeps what was painted, the stroke canvas holds one frame's
# stroke. Both are made at the size of the largest vehicle picture and sit centred on the body, so
# the layer's full-size redraw through the stroke canvas covers the layer exactly; the panels scale
# them down to the chosen vehicle's body (scribble_fit), so no vehicle's paint or stickers are
# drawn from fewer texels than its screen pixels. Children 0 and 1 are the layer and the stroke
# (the panels scale both). Stickers go over paint, faces over both.
SCRIBBLE_SIZE = [max(v["art"]["size"][k] for v in VEHICLES) for k in (0, 1)]
# Pen sizes in canvas texels, so a stroke on the default vehicle is as wide as its texels are.
SCRIBBLE_BRUSH = {k: round(b * SCRIBBLE_SIZE[0] / DEFAULT["art"]["size"][0], 3)
                  for k, b in {"Paint": 1.0, "Sticker": 1.5}.items()}


def scribble_canvas(canvas_name, kind, tool_name, pictures, vehicle_name):
    first = pictures.replace("{name}", vehicle_name).replace("{k}", "1")
    order = ORDER[kind.lower()]

    def rtp(paint_type):
        return {"type": "RenderTexturePainter", "paintType": paint_type, "penTex": PENS["pen"],
                "m_sourceTex": first, "brushScale": SCRIBBLE_BRUSH[kind], "isAutoInit": True,
                "useSourceTexSize": False, "m_canvasWidth": SCRIBBLE_SIZE[0],
                "m_canvasHeight": SCRIBBLE_SIZE[1], "m_SortingOrder": order}

    stroke = f"Car_obj/{canvas_name}/{kind}_stroke"
    layer = obj(f"{kind}_layer", [rtp("None"),
                                  {"type": "ScribbleImageController", "tempPainter": stroke,
                                   "Obj": custom_tool_path(tool_name, "Point")}])
    return obj(canvas_name, children=[layer, obj(f"{kind}_stroke", [rtp("Scribble")])], active=False)


def vehicle(cut):
    v = DEFAULT
    n = v["name"]
    children = [
        wheel("Wheel1", v, "Wheel1_pos", "w1_ind", autoplay=not cut),
        wheel("Wheel2", v, "Wheel2_pos", "w2_ind", autoplay=not cut),
        # The third wheel turns with the rear wheel's tween (same id, so it starts and stops with
        # it), faster as it is smaller: it rolls along instead of sliding.
        obj("Wheel3", [sprite(ART["wheel_sprite"], ORDER["wheel"], enabled=False),
                       spin("w1_ind", not cut, 0.8 * ART["third_wheel_scale"])],
            scale=[ART["third_wheel_scale"]] * 2),
        # Dirt: fades in while the vehicle drives in the cut scene, dirty on arrival for the wash.
        obj("Dirt", [sprite(sprite_path("Vdirt_Array", n), ORDER["dirt"], alpha=0 if cut else 1)],
            position=placement(v, "VDirt_pos")),
        obj("Overlay", [sprite(sprite_path("Tdirt_array" if cut else "VWater_Array", n),
                               ORDER["water"] if not cut else ORDER["dirt"], alpha=0)],
            position=placement(v, "TC_pos") if cut else placement(v, "water_pos")),
    ]
    if cut:
        # The set-up dresses these canvases in both scenes; in the cut scene they never draw.
        children += [
            obj("Soap_Canvas", children=[
                obj("Soap_layer", [painter("Soap_Canvas", sprite_path("VSoap_Array", n), False, False, False)]),
                obj("Soap_foam")]),
            obj("TD_canvas", [painter("TD_canvas", sprite_path("TDirt_Array", n), True, True, False)],
                position=placement(v, "TC_pos")),
        ]
    else:
        children += [
            obj("Soap_Canvas", children=[
                obj("Soap_layer", measured("Soap_Canvas", sprite_path("VSoap_Array", n))),
                obj("Soap_foam")]),
            obj("Soap_Rcanvas", measured("Soap_Rcanvas", sprite_path("VSoap_Array", n)), active=False),
            obj("DirtR_canvas", measured("DirtR_canvas", sprite_path("VDirt_Array", n)),
                position=placement(v, "DirtR_pos"), active=False),
            obj("TD_canvas", measured("TD_canvas", sprite_path("TDirt_Array", n), enabled=False),
                position=placement(v, "TC_pos")),
            scribble_canvas("Paint_canvas", "Paint", "Paint brush", ART["sprites"]["paints"], n),
            scribble_canvas("Sticker_canvas", "Sticker", "Sticker star", ART["sprites"]["stickers"], n),
        ]
    children.append(obj("Faces", children=faces()))
    if not cut:
        children.append(obj("Mud", children=[mud(i, p) for i, p in enumerate(MUD_SPOTS)]))
    start = [-10, -0.5, 0] if cut else [-21.24, -0.5, 0]
    return obj("Car_obj", [sprite(f"Vehicles/{n}", ORDER["body"])], children, position=start)


def scribble_fit(v, key):
    # The paint and sticker canvases are SCRIBBLE_SIZE; the panels scale them by these to the
    # chosen vehicle's body, so its own pictures lie on it.
    w0, h0 = SCRIBBLE_SIZE
    w, h = v["art"]["size"]
    sx, sy = placement(v, key)
    return [round(sx * w / w0, 4), round(sy * h / h0, 4)]


def arrays(cut):
    a = {
        "Vehcicle_Array": [sprite_path("Vehcicle_Array", n) for n in NAMES],
        "VWater_Array": [sprite_path("VWater_Array", n) for n in NAMES],
        "Vdirt_Array": [sprite_path("Vdirt_Array", n) for n in NAMES],
        "Tdirt_array": [sprite_path("Tdirt_array", n) for n in NAMES],
        "VDirt_Array": [sprite_path("VDirt_Array", n) for n in NAMES],
        "VSoap_Array": [sprite_path("VSoap_Array", n) for n in NAMES],
        "TDirt_Array": [sprite_path("TDirt_Array", n) for n in NAMES],
    }
    for key in ("Wheel1_pos", "Wheel2_pos", "VDirt_pos", "VSoap_pos", "SoapR_pos", "VWater_pos",
                "VPaint_pos", "Pcanvas_pos", "Spaint_pos", "Spaint_scale", "TD_pos", "TC_pos",
                "DirtR_pos"):
        fit = key in ("VPaint_pos", "Spaint_scale")
        a[key] = [scribble_fit(v, key) if fit else placement(v, key) for v in VEHICLES]
    # Not per vehicle: [0] the firetruck's third wheel, [1] the truck's.
    a["Wheel3_pos"] = [placement(next(v for v in VEHICLES if v["name"] == k), "Wheel3_pos")
                       for k in ("firetruck", "truck")]
    a["Happy"] = [f"Happy ({n})" for n in NAMES]
    a["Sad"] = [f"Sad ({n})" for n in NAMES]
    a["cry"] = [f"Cry ({n})" for n in NAMES]
    return a


def controller(cut):
    c = {"type": "Washing_Scene_script", "vehicle": "Car_obj",
         "Soap_Canvas": "Car_obj/Soap_Canvas", "TD_canvas": "Car_obj/TD_canvas"}
    c.update(arrays(cut))
    if not cut:
        c.update({
            "Clean_obj": "Sponge", "Clean_obj2": "shower", "Clean_obj3": "brush",
            "Dark_screen": "Dark_screen",
            "Soap_Rcanvas": "Car_obj/Soap_Rcanvas", "DirtR_canvas": "Car_obj/DirtR_canvas",
            "Paint_canvas": "Car_obj/Paint_canvas", "Sticker_canvas": "Car_obj/Sticker_canvas",
            "Transition_Scene": "Transition_Scene", "WashScene_obj": "WashScene",
            "Loading_obj": "Loading_Canvas/Loading_Screen",
        })
        c.update(scene_panels.controller_fields(NAMES, "WashScene/Canvas", ART["wheel_panel"]))
    return obj("Washing_Scene", [c])


CURTAIN_SIZE = (1100, 1080)
CURTAIN_CLOSED_X = 450
CURTAIN_OPEN_X = 1560


def curtains(name="Curtains", seconds=0.9):
    # Closed over the screen until the animator opens them. A canvas of their own, above the
    # scene's controls and under the loading screen: nothing of the UI shows through the foam.
    # Left and right of centre in canvas pixels, as the animator moves them.
    closed, opened = CURTAIN_CLOSED_X, CURTAIN_OPEN_X
    panes = [obj(side, [rect((0.5, 0.5), (sign * closed, 0), CURTAIN_SIZE),
                        image(f"Transitions/curtain_{side.lower()}")])
             for side, sign in (("Left", -1), ("Right", 1))]
    o = canvas(name, CURTAIN_CANVAS_ORDER, panes)
    o["components"].append({"type": "Animator", "enabled": False, "clip": {
        "name": "Open", "loop": False, "length": seconds, "curves": [
            {"path": "Left", "property": "localPosition", "keys": [[0, [-closed, 0]], [seconds, [-opened, 0]]]},
            {"path": "Right", "property": "localPosition", "keys": [[0, [closed, 0]], [seconds, [opened, 0]]]}]}})
    return o


def loading_canvas():
    screen = obj("Loading_Screen", [rect((0.5, 0.5), (0, 0), (1920, 1080)),
                                    image("Backgrounds/loading"),
                                    {"type": "Fake_Loading_Ad", "fillImage": "Loading_Canvas/Loading_Screen/Fill",
                                     "LoadingTime": 2}],
                 [obj("Frame", [rect((0.5, 0), (0, 180), (960, 100)), image("UI/loading_frame")]),
                  obj("Fill", [rect((0.5, 0), (0, 180), (900, 52)),
                               image("UI/loading_fill", filled=True)])],
                 active=False)
    return canvas("Loading_Canvas", LOADING_CANVAS_ORDER, [screen])


def write(name, comment, objects):
    path = ROOT / "assets/scenes" / name
    body = json.dumps({"objects": objects}, indent=1)
    path.write_text("// " + comment.replace("\n", "\n// ") + "\n// Written by game/washing/make_scenes.py.\n" + body + "\n")


def cut_scene():
    ui = canvas("Canvas", UI_ORDER, [
        obj("Skip_btn", [rect((1, 0), (-230, BOTTOM_ROW), (340, 140)), image("UI/skip"),
                         button("Washing_Scene", "Skip_btn")]),
    ])
    return [
        camera(ASPHALT, CUT_CAMERA_X), task_handler(), controller(cut=True),
        road(CUT_CAMERA_X),
        # The road's near edge: a soft shade along the bottom that streams past faster.
        obj("Plane", [sprite("Props/shadow", ORDER["plane"], alpha=0.35),
                      {"type": "BackgroundScroller", "scroll_speed": 2.4, "enabled": False}],
            position=[CUT_CAMERA_X, -5.0, 0], scale=[2.5, 1.6]),
        vehicle(cut=True),
        ui,
    ]


def machine(name, k):
    frames = [f"Props/machine_{k}_spray_{i}" for i in (1, 2, 3)]
    lamps = [f"Props/machine_lamp_{i}" for i in (1, 2, 3)]
    blink = lambda anim, t: {"type": "BlinkAnimation", "animArray": anim, "time": t, "loop": True, "enabled": False}
    return obj(name, children=[
        obj("Spray", children=[obj("Spray_anim", [sprite(None, ORDER["spray"]), blink(frames, 0.12)])],
            position=[0, 3.1, 0], scale=[0.62, 0.62]),
        obj("Lamps", children=[obj("Lamp_anim", [sprite(lamps[0], ORDER["lamp"]), blink(lamps, 0.2)])],
            position=[0, 6.55, 0], scale=[0.55, 0.55]),
        obj("Frame", [sprite(f"Props/machine_{k}", ORDER["machine"])], position=[0, 2.95, 0], scale=[0.65, 0.65]),
    ], position=[0, 6.62, 0])


def tool_particles(picture, rate):
    return obj("Particles", [{"type": "ParticleSystem", "playOnAwake": False, "looping": True, "duration": 1,
                              "rateOverTime": rate, "startLifetime": [0.5, 1.0], "startSpeed": [0.5, 1.5],
                              "startSize": [0.2, 0.45], "spread": 360, "gravity": -0.5,
                              "fadeOverLifetime": True, "sprite": picture,
                              "sortingOrder": ORDER["tool"] + 1, "maxParticles": 60}])


# Tool point (local): the part of the tool that touches the vehicle; the layers are erased there.
# Depth 1 keeps its trigger behind the tool for the pointer's ray.
# The shower's water leaves the nozzle (centre (-0.16, -0.62)) as a 1.56 tall column; its point
# sits 60 % of the way down, so the cleaned band fills the lower part of the spray.
# For the paint brush and the sticker star it is given from the centre of their drawing.
SHOWER_NOZZLE = [-0.16, -0.62]
JET_HEIGHT = 1.56
TOOL_POINT = {"Sponge": [0, -0.2], "shower": [SHOWER_NOZZLE[0], SHOWER_NOZZLE[1] - 0.6 * JET_HEIGHT],
              "brush": [0, -0.7],
              "Sticker star": [0, 0], "Paint brush": [-1.15, -0.8]}
# The chosen sticker, carried on the star's face.
STICKER_TIP_SCALE = 0.45
WASHING_TOOLS = ("Sponge", "shower", "brush")
# Attention wobble of the tools, paused while a tool is held.
TOOL_TWEEN = {"shower": "Sh_ind", "Sticker star": "St_ind", "Paint brush": "p_ind"}


def tool_tween(name):
    return {"type": "TweenAnimation", "tweenType": "LocalRotate", "endValue": 6, "duration": 0.5,
            "ease": "InOutSine", "loops": -1, "loopType": "Yoyo", "id": TOOL_TWEEN[name]}


def tool(name, picture, position, first):
    point = [{"type": "BoxCollider", "size": [0.5, 0.5], "isTrigger": True}]
    if name in WASHING_TOOLS:
        point.append({"type": "trigger_script"})
    comps = [sprite(picture, ORDER["tool"]), {"type": "BoxCollider", "size": [2.2, 1.6]}, {"type": "Drag"}]
    if name in TOOL_TWEEN:
        comps.append(tool_tween(name))
    return obj(name, comps, [first, obj("Point", point, position=TOOL_POINT[name] + [1])], position=position)


# The paint brush and the sticker star: a choice moves their collider's centre to CUSTOM_GRIP (in
# their own plane) and brings them to CUSTOM_REST; the panels park them at CUSTOM_PARKED. The
# drawing ("Art"), the collider and the tool point belong together, so the art sits on the grip.
# Drag puts the tool's origin under the finger, which would throw the art a grip's length (5.4)
# away from it; so the tools are drawn at 1/CUSTOM_SCALE inside an object of scale CUSTOM_SCALE,
# which brings the grip (and that jump) within half a unit of the origin.
CUSTOM_GRIP = [-3.21, -4.3]
CUSTOM_PARKED = [16.51, 0]
CUSTOM_SCALE = 0.1
# Where the two stand in the bay (their rest is relative to it): at rest their points lie right of
# the widest body, so a finger held anywhere else paints nothing.
CUSTOM_TOOLS_AT = [1.8, 0]
# World size of the grip (the collider) on each drawing.
CUSTOM_GRIP_SIZE = {"Paint brush": [2.4, 1.7], "Sticker star": [1.7, 1.7]}


def custom_tool_path(name, inner):
    return f"WashScene/Custom_tools/{name}/{inner}"


def custom_tool(name, picture, tip):
    s = CUSTOM_SCALE

    def on_art(p):  # a point given in world units from the art's centre, in the tool's plane
        return [round(CUSTOM_GRIP[0] + p[0] / s, 4), round(CUSTOM_GRIP[1] + p[1] / s, 4)]

    art = obj("Art", [sprite(picture, ORDER["tool"])], [tip], position=CUSTOM_GRIP + [0],
              scale=[round(1 / s, 4)] * 2 + [1])
    point = obj("Point", [{"type": "BoxCollider", "size": [0.5, 0.5], "isTrigger": True}],
                position=on_art(TOOL_POINT[name]) + [1], scale=[round(1 / s, 4)] * 2 + [1])
    size = [round(v / s, 4) for v in CUSTOM_GRIP_SIZE[name]]
    comps = [{"type": "BoxCollider", "size": size, "center": CUSTOM_GRIP + [0]}, {"type": "Drag"},
             tool_tween(name)]
    return obj(name, comps, [art, point], position=CUSTOM_PARKED + [0], scale=[s, s, 1])


def tool_tip(picture_scale=None):
    # Shows the choice once one is made (ToolTip.Show from the choice buttons).
    return obj("Tip", [sprite(None, ORDER["tool"] + 1, enabled=False), {"type": "ToolTip"}],
               scale=picture_scale)


def pulse(tween_id, autoplay):
    # Attention pulse of a tool-bar button.
    return {"type": "TweenAnimation", "tweenType": "Scale", "endValue": [1.12, 1.12], "duration": 0.45,
            "ease": "InOutSine", "loops": -1, "loopType": "Yoyo", "id": tween_id, "autoplay": autoplay}


# Where the guidance hand's fingertip is, relative to its origin, at the scale 0.7 the hands are
# drawn at (Props/hand points up and to the left); a hand turned 180 degrees points down.
HAND_SCALE = 0.7
HAND_TIP = (-0.26, 0.68)
# How far inside the edge of what it points at the fingertip goes (under a UI button it is hidden,
# so the finger seems to press the edge).
HAND_REACH = 0.25

# The tool bars rest top centre with their buttons in a row; the customisation bar's buttons sit
# where the tool bar's were, so a hand on a tool button is on the matching customisation button.
BAR_REST_Y = -120
BAR_BUTTON_X = (-230, 0, 230)
BUTTON_SIZE = 160
NEXT_REST_X = -230
NEXT_SIZE = (340, 140)


def ui_to_world(x, y):
    # The washing scene's camera is at the origin; the UI is 1920 x 1080 logical pixels.
    return (x - 960) / 100, (y - 540) / 100


def hand_over_bar_button(k):
    """Hand origin for the fingertip on the lower edge of bar button k (pointing up)."""
    x, y = ui_to_world(960 + BAR_BUTTON_X[k], 1080 + BAR_REST_Y - BUTTON_SIZE / 2)
    return [round(x - HAND_TIP[0], 3), round(y + HAND_REACH - HAND_TIP[1], 3), 0]


def hand_beside_next():
    """Hand origin and turn for the fingertip on the left edge of Next at rest, pointing right.
    Beside Next the hand lies below the vehicles' wheels, so a vehicle driving out of the bay
    passes above it (over it, the hand would be drawn on the vehicle)."""
    x, y = ui_to_world(1920 + NEXT_REST_X - NEXT_SIZE[0] / 2, BOTTOM_ROW)
    turn = -math.degrees(math.atan2(HAND_TIP[1], HAND_TIP[0]))
    tip_length = math.hypot(*HAND_TIP)  # the turned fingertip lies this far right of the origin
    return [round(x + HAND_REACH - tip_length, 3), round(y, 3), 0], round(turn, 2)


# "hand" is moved by the sponge button to this local position and shown again after the rinse,
# pointing at the paint button; its parent puts that spot on the first bar button.
HAND_MOVED_TO = (-0.26, 3.363)
# "hand (1)" rides on whichever washing tool has been brought in, its fingertip on the tool.
TOOL_HAND_TIP = (0.2, -0.2)


def hand(name, position, rotation=0, components=()):
    return obj(name, [sprite("Props/hand", ORDER["hand"], enabled=False), *components],
               position=position, rotation=rotation, scale=[HAND_SCALE, HAND_SCALE])


def hands():
    first = hand_over_bar_button(0)
    anchor = [round(first[0] - HAND_MOVED_TO[0], 3), round(first[1] - HAND_MOVED_TO[1], 3), 0]
    tool_offset = [round(TOOL_HAND_TIP[0] - HAND_TIP[0], 3), round(TOOL_HAND_TIP[1] - HAND_TIP[1], 3)]
    sponge_rest = (5.29, 2.4)
    next_hand = hand_beside_next()
    return [
        # "hand": the sponge button on arrival, the paint button after the rinse.
        obj("Bar hand", children=[hand("hand", list(HAND_MOVED_TO) + [0])], position=anchor),
        hand("hand (1)", [sponge_rest[0] + tool_offset[0], sponge_rest[1] + tool_offset[1], 0],
             components=[{"type": "GuideHand", "offset": tool_offset,
                          "targets": [f"WashScene/Tools/{t}" for t in WASHING_TOOLS]}]),
        # Next, after the last stage and after a rim choice.
        hand("hand (2)", next_hand[0], rotation=next_hand[1]),
        # The second and third bar buttons: shower / stickers, brush / wheels.
        hand("hand (3)", hand_over_bar_button(1)),
        hand("hand (4)", hand_over_bar_button(2)),
    ]


def done_mark():
    # Switched on by the reward when the button's stage has ended (StageReward).
    return obj("Done", [rect((1, 1), (-12, -12), (72, 72)),
                        {"type": "Image", "sprite": "UI/done", "raycastTarget": False}], active=False)


def burst(name, position, picture, count, colour, direction=90, spread=120, speed=(4, 8), size=(0.22, 0.4),
          radius=0.0):
    c = {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.5,
         "startLifetime": [1.2, 1.9], "startSpeed": list(speed), "startSize": list(size),
         "direction": direction, "spread": spread, "radius": radius, "gravity": 5,
         "fadeOverLifetime": True, "bursts": [[0, count]], "sprite": picture,
         "startColor": colour, "sortingOrder": ORDER["hand"] - 2, "maxParticles": count}
    return obj(name, [c], position=position)


CONFETTI = {"pink": [1, 0.37, 0.64, 1], "yellow": [1, 0.83, 0.25, 1], "blue": [0.31, 0.72, 1, 1],
            "green": [0.36, 0.86, 0.45, 1]}


def reward():
    """The reward moments: a burst over the vehicle at each stage end, a bigger one when it is
    clean, and the done marks on the tool buttons."""
    stage = [burst(f"Confetti ({k})", [0, 1.2], "Particles/confetti", 14, c)
             for k, c in CONFETTI.items()]
    stage.append(burst("Stars", [0, 1.2], "Particles/star", 10, [1, 1, 1, 1], spread=360,
                       speed=(3, 6), size=(0.35, 0.6)))
    clean = []
    for side, x, direction in (("left", -4.2, 65), ("right", 4.2, 115)):
        clean += [burst(f"Confetti {side} ({k})", [x, -1.6], "Particles/confetti", 16, c,
                        direction=direction, spread=40, speed=(7, 11)) for k, c in CONFETTI.items()]
    clean.append(burst("Stars", [0, 0.6], "Particles/star", 24, [1, 1, 1, 1], spread=360,
                       speed=(2, 5), size=(0.4, 0.7), radius=2.5))
    bar = "WashScene/Canvas/TobBar1"
    return obj("Reward", [{"type": "StageReward", "controller": "Washing_Scene",
                           "doneMarks": [f"{bar}/{b}/Done" for b in ("spong", "Shower", "Brush")],
                           "stageBurst": "WashScene/Reward/Stage burst",
                           "cleanBurst": "WashScene/Reward/Clean burst"}],
               [obj("Stage burst", children=stage), obj("Clean burst", children=clean)])


# The camera button: left of the customisation bar (its ends are 380 from the bar's centre),
# between it and Back, as the car wash sign is on the right; in the finish scene's top right corner.
PHOTO_SIZE = 150
PHOTO_BAR_X = -(380 + 30 + PHOTO_SIZE // 2)


def photo_button(rect_component):
    return obj("Photo_btn", [rect_component, image("UI/camera"),
                             {"type": "Button", "onClick": [{"target": "Photo", "component": "Photo_camera",
                                                             "op": "Take_photo"}]}])


def photo_flash():
    # Last in its canvas so it whitens everything; it never catches the pointer.
    return obj("Photo_flash", [rect((0.5, 0.5), (0, 0), (1920, 1080)),
                               {"type": "Image", "color": [1, 1, 1, 1], "raycastTarget": False}], active=False)


def photo_camera(vehicle_ref=None):
    c = {"type": "Photo_camera", "Flash": "Photo_flash", "Shutter": "Shutter"}
    if vehicle_ref:
        c["vehicle"] = vehicle_ref
    return [obj("Photo", [c]),
            obj("Shutter", [{"type": "AudioSource", "clip": "Sounds/shutter", "playOnAwake": False}])]


def washing_scene():
    top = (0.5, 1)
    car = vehicle(cut=False)
    ui = canvas("Canvas", UI_ORDER, [
        obj("Topbar_ref", [rect(top, (0, BAR_REST_Y), (10, 10))]),
        obj("Topbar_refout", [rect(top, (0, 260), (10, 10))]),
        obj("TobBar1", [rect(top, (0, 260), (760, 200)), image("UI/tool_bar")], [
            obj("spong", [rect((0.5, 0.5), (BAR_BUTTON_X[0], 0), (BUTTON_SIZE, BUTTON_SIZE)),
                          image("UI/tool_sponge"), button("Washing_Scene", "Spong_fun"),
                          pulse("so_ind", True)], [done_mark()]),
            obj("Shower", [rect((0.5, 0.5), (BAR_BUTTON_X[1], 0), (BUTTON_SIZE, BUTTON_SIZE)),
                           image("UI/tool_shower"), button("Washing_Scene", "Shower_fun", enabled=False),
                           pulse("s-ind", False)], [done_mark()]),
            obj("Brush", [rect((0.5, 0.5), (BAR_BUTTON_X[2], 0), (BUTTON_SIZE, BUTTON_SIZE)),
                          image("UI/tool_brush"), button("Washing_Scene", "Brush_fun", enabled=False),
                          pulse("b_ind", False)], [done_mark()]),
        ]),
        obj("TobBar2", [rect(top, (0, 260), (760, 200)), image("UI/custom_bar")],
            scene_panels.bar_buttons("Washing_Scene") +
            [photo_button(rect((0.5, 0.5), (PHOTO_BAR_X, 0), (PHOTO_SIZE, PHOTO_SIZE)))]),
        obj("btn_ref", [rect((1, 0), (NEXT_REST_X, BOTTOM_ROW), (10, 10))]),
        # Washing progress: the fill is 400 wide when the layer is done. Above the banner.
        obj("Progress", [rect((0, 0), (60, BANNER_HEIGHT + 30), (420, 110), pivot=(0, 0))], [
            obj("Frame", [rect((0, 0), (0, 0), (420, 50), pivot=(0, 0)), image("UI/loading_frame")]),
            obj("Fill", [rect((0, 0), (10, 9), (0, 32), pivot=(0, 0)), image("UI/loading_fill")]),
            obj("Text", [rect((0, 0), (0, 56), (420, 50), pivot=(0, 0)),
                         {"type": "Text", "text": "Progress:0%", "fontSize": 34, "alignment": "MiddleLeft",
                          "color": [1, 1, 1, 1]}]),
        ]),
        obj("Next_btn", [rect((1, 0), (260, BOTTOM_ROW), NEXT_SIZE), image("UI/next"),
                         button("Washing_Scene", "Next_btn")]),
        obj("Back_btn", [rect((0, 1), (200, -100), (340, 140)), image("UI/back"),
                         button("Washing_Scene", "Back_btn")]),
        obj("Dark_screen", [rect((0.5, 0.5), (0, 0), (1920, 1080)), image("UI/dim_screen")], active=False),
        *scene_panels.panels(NAMES, "Washing_Scene", car, custom_tool_path("Paint brush", "Art/Tip"),
                             custom_tool_path("Sticker star", "Art/Tip")),
        photo_flash(),
    ])
    wash = obj("WashScene", children=[
        # Raised so the wheels stand on the wall's base line.
        obj("Washing BG", [sprite("Backgrounds/washing_bay", ORDER["bg"])], position=[0, 0.5, 0]),
        obj("Tools", children=[
            tool("Sponge", "Props/sponge", [14.14, 0, 0], tool_particles("Particles/foam", 25)),
            tool("shower", "Props/shower", [14.14, 0, 0], obj("Jet", [
                sprite("Props/shower_jet_1", ORDER["tool"] - 1, enabled=False),
                {"type": "BlinkAnimation", "animArray": [f"Props/shower_jet_{i}" for i in (2, 3, 1)],
                 "time": 0.08, "loop": True}], position=[SHOWER_NOZZLE[0], SHOWER_NOZZLE[1] - JET_HEIGHT / 2, 0])),
            tool("brush", "Props/brush", [14.14, 0, 0], tool_particles("Particles/bubble", 30)),
        ]),
        obj("Custom_tools", children=[
            custom_tool("Sticker star", "Props/sticker_star", tool_tip([STICKER_TIP_SCALE] * 2)),
            custom_tool("Paint brush", "Props/paint_brush", tool_tip()),
        ], position=CUSTOM_TOOLS_AT + [0]),
        *hands(),
        reward(),
        ui,
    ])
    return [
        camera(BAY_FLOOR), task_handler(), controller(cut=False),
        car,
        wash,
        # Outside WashScene: the exit raises them after the washing objects are switched off.
        obj("Machines", children=[machine("Shower-obj", 1), machine("Shower-obj2", 2)],
            position=[0, -2.75, 0], scale=[1.3, 1.3]),
        obj("Particle", [{"type": "ParticleSystem", "playOnAwake": False, "looping": False,
                          "duration": 1, "startLifetime": [0.6, 1.2], "startSpeed": [3, 6],
                          "startSize": [0.3, 0.6], "spread": 360, "gravity": 2,
                          "fadeOverLifetime": True, "bursts": [[0, 40]], "sprite": "Particles/sparkle",
                          "sortingOrder": ORDER["hand"] - 1, "maxParticles": 80}], position=[0, 0.5, 0]),
        obj("Btn_sound", [{"type": "AudioSource", "clip": "Sounds/click", "playOnAwake": False}]),
        *photo_camera("Car_obj"),
        obj("Transition_Scene", children=[curtains()]),
        loading_canvas(),
    ]


def celebration():
    """The payoff at the finish (Finish_celebration): three star slots at the top, a banner by
    the score under them, confetti over the road and a note when the stars unlocked an item. Its
    canvas sits under the photo canvas, so the camera's flash still whitens everything."""
    slots = []
    for k, (x, y, size) in enumerate(((-200, -190, 170), (0, -170, 210), (200, -190, 170)), start=1):
        slots.append(obj(f"Star ({k})", [rect((0.5, 1), (x, y), (size, size))], [
            obj("Empty", [rect((0.5, 0.5), (0, 0), (size, size)),
                          {"type": "Image", "sprite": "UI/star_empty", "raycastTarget": False}]),
            obj("Lit", [rect((0.5, 0.5), (0, 0), (size, size)),
                        {"type": "Image", "sprite": "UI/star_filled", "raycastTarget": False}])],
            active=False))
    banners = [obj(f"Banner ({k})", [rect((0.5, 1), (0, -390), (990, 171)),
                                     {"type": "Image", "sprite": f"UI/banner_{k}", "raycastTarget": False}],
                   active=False) for k in (1, 2, 3)]
    # Over the road under the wheels: higher up it would cover the vehicle's face as it passes.
    note = obj("Unlock_note", [rect((0.5, 1), (0, -870), (684, 108)),
                               {"type": "Image", "sprite": "UI/unlock_note", "raycastTarget": False}],
               active=False)
    rain = [burst(f"Confetti {side} ({k})", [FINISH_CAMERA_X + x, 5.8], "Particles/confetti", 22, c,
                  direction=270, spread=50, speed=(2, 5), radius=2.0)
            for side, x in (("left", -5.5), ("right", 5.5)) for k, c in CONFETTI.items()]
    script = {"type": "Finish_celebration",
              "Stars": [f"Celebration_Canvas/Star ({k})" for k in (1, 2, 3)],
              "Banners": [f"Celebration_Canvas/Banner ({k})" for k in (1, 2, 3)],
              "Confetti": "Celebration/Confetti", "UnlockNote": "Celebration_Canvas/Unlock_note",
              "StarSound": "Celebration/Star_sound", "CheerSound": "Celebration/Cheer_sound",
              # After the curtains have opened (0.9 s).
              "firstStarSeconds": 1.0, "starSeconds": 0.45, "bannerSeconds": 2.5}
    return [obj("Celebration", [script], [
                obj("Confetti", children=rain),
                obj("Star_sound", [scene_audio.source("Sounds/star")]),
                obj("Cheer_sound", [scene_audio.source("Sounds/cheer")])]),
            canvas("Celebration_Canvas", 5, slots + banners + [note])]


def finish_scene():
    script = {"type": "Finish_script", "Transition_Scene": "Transition_Scene",
              "Finish_Scene": "Finish_Scene", "Loading_obj": "Loading_Canvas/Loading_Screen"}
    return [
        camera(ASPHALT, FINISH_CAMERA_X), task_handler(),
        obj("Finish", [script]),
        # The wash that has just ended goes into the player's garage.
        obj("Garage", [{"type": "Garage_keeper"}]),
        *celebration(),
        obj("Finish_Scene", children=[road(FINISH_CAMERA_X)]),
        # Centred on the camera for the flash; the curtains are a screen canvas of their own.
        obj("Transition_Scene", children=[
            obj("Flash", [sprite("Transitions/flash", ORDER["transition"], alpha=0)], scale=[4, 4]),
            curtains(),
        ], position=[FINISH_CAMERA_X, 0, 0]),
        # The vehicle comes from the washing scene ("Car_obj"), so the camera finds it by name.
        *photo_camera(),
        canvas("Photo_Canvas", PHOTO_CANVAS_ORDER, [
            photo_button(rect((1, 1), (-130, -130), (PHOTO_SIZE, PHOTO_SIZE))),
            photo_flash(),
        ]),
        loading_canvas(),
    ]


def main():
    write("cut.json", "Cut scene: the dirty, sad vehicle drives into the bay past a scrolling road,\n"
          "then the washing scene is loaded (or at once with Skip).", scene_audio.dress_cut(cut_scene()))
    write("washing.json", "Washing scene: the vehicle arrives crying, the tool bar and Next drop in;\n"
          "the machines rinse it on the first Next, the second sends it to the finish scene.",
          scene_audio.dress_washing(washing_scene()))
    write("finish.json", "Finish scene: the clean vehicle kept from the washing scene (\"Car_obj\")\n"
          "drives away; after 7 s the main menu.", scene_audio.dress_finish(finish_scene()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
