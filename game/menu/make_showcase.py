#!/usr/bin/env python3
"""Writes the painting demonstrations: assets/scenes/showcase.json (a menu with one button per
demonstration) and one scene per demonstration, with their materials (assets/showcase/*.mat.json)
and the erase demonstration's coverage points. None of these scenes is in the game's scene table;
`carwash --scene NAME` starts any of them. Run it after changing the layout; the files it writes
are never edited by hand. `--root DIR` writes into another tree's assets/ instead.
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "game/washing"))
# One way to write a scene object, for every generator; ROOT is this tree or the one --root names.
from make_scenes import obj, ROOT  # noqa: E402
SCENES = ROOT / "assets/scenes"
MATS = ROOT / "assets/showcase"
BACKDROP = "#34405c"
INK = [0.12, 0.1, 0.2, 1]
WHITE = [1, 1, 1, 1]

# World canvases sit right of the controls, 1.5 times their pixel size (100 px per world unit).
CANVAS_POS = [1.5, 0, 0]
CANVAS_SCALE = 1.5

# name, button label, title and what the scene shows.
DEMOS = [
    ("showcase-paint", "Finger paint", "Finger paint (render-texture canvas)",
     "GameViewController over a RenderTexturePainter"),
    ("showcase-paint-sprite", "Finger paint 2", "Finger paint (sprite canvas)",
     "PaintCanvas2Controller over a Painter"),
    ("showcase-merge", "Paint a picture", "Strokes join the picture when the finger lifts",
     "PainterCanva2Controller2 over a Painter on a UI image"),
    ("showcase-scribble", "Scribble", "Scribble to reveal the picture",
     "ScribbleImage2Controller over a Painter in overlay mode"),
    ("showcase-erase", "Scratch card", "Rub the cover off",
     "Earse2Controller with its progress bar and reset"),
    ("showcase-box", "Paint a box", "Tap the turning box to paint it",
     "Paint3DController stamping on a mesh's paint texture"),
]


def rect(pos, size, pivot=(0.5, 0.5)):
    # Anchored at the screen centre: positions are pixels from it on the 1920 x 1080 screen.
    return {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def hexcolor(h, a=1.0):
    h = h.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [a]


def text(name, pos, size, words, font=40, color=WHITE, align="MiddleCenter", wrap=True):
    t = {"type": "Text", "text": words, "fontSize": font, "alignment": align, "color": color,
         "raycastTarget": False}
    if not wrap:
        t["wrap"] = False
    return obj(name, [rect(pos, size), t])


def button(name, pos, size, label, calls, color="#ffb03a", font=34):
    return obj(name, [rect(pos, size), {"type": "Image", "color": hexcolor(color)},
                      {"type": "Button", "onClick": calls}],
               [text("Label", [0, 0], size, label, font, INK)])


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def camera():
    return obj("Main Camera", [{"type": "Camera", "orthographicSize": 5.4,
                                "backgroundColor": BACKDROP}], position=[0, 0, -10])


def ui(children):
    return obj("Canvas", [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 10},
                          {"type": "CanvasScaler", "referenceResolution": [1920, 1080]}], children)


# The game's own BACK button (UI/back, 340 x 140), top left, clear of the centred title.
BACK_SIZE = [255, 105]
BACK_POS = [-800, 470]


def header(title):
    back = obj("Back", [rect(BACK_POS, BACK_SIZE), {"type": "Image", "sprite": "UI/back"},
                        {"type": "Button", "onClick": [call("Showcase", "ShowcaseMenu", "Back")]}])
    return [text("Title", [0, 480], [1200, 80], title, 50), back]


def material(name, shader, floats=None, colors=None, textures=None):
    m = {"shader": shader}
    if floats:
        m["floats"] = floats
    if colors:
        m["colors"] = colors
    if textures:
        m["textures"] = textures
    (MATS / f"{name}.mat.json").write_text(json.dumps(m, indent=1) + "\n")
    return f"showcase/{name}"


# --- the pen controls ----------------------------------------------------------------------------

PENS = [("Pen_round", "Showcase/pen_round", False), ("Pen_square", "Showcase/pen_square", False),
        ("Pen_star", "Showcase/pen_star", True)]
COLOURS = [("Red", "#e8362f"), ("Blue", "#2f6fe8"), ("Green", "#2fae4a"),
           ("Yellow", "#ffd23a"), ("Purple", "#8f3fd6"), ("Black", "#1d1a26")]
SLIDERS = [("PenScale", "Size", 0.5, 3, 1), ("PenAlpha", "Opacity", 0.1, 1, 1),
           ("PenLerp", "Spacing", 0.02, 1, 0.1)]


def mark(size, on):
    # Shown while its toggle is on: a dark corner tab (the toggle switches it from then on).
    return obj("Check", [rect([size / 2 - 12, size / 2 - 12], [18, 18]),
                         {"type": "Image", "color": INK, "raycastTarget": False, "enabled": on}])


def toggle(path, pos, size, image, group, on, extra=(), label=None):
    # `path`: the toggle's full object path, so its check mark is found by a path from the root.
    name = path.rsplit("/", 1)[1]
    t = {"type": "Toggle", "graphic": f"{path}/Check", "isOn": on}
    if group:
        t["group"] = group
    children = [mark(size[0], on)]
    if label:
        children.insert(0, text("Label", [0, 0], size, label, 30, INK))
    return obj(name, [rect(pos, size), image, t, *extra], children)


C = "Canvas/Controls"  # where the pen controls live


def pen_controls(controller, clear_component):
    pens = [toggle(f"{C}/LeftBar/{n}", [-860, 300 - 110 * i], [90, 90], {"type": "Image", "sprite": tex},
                   f"{C}/LeftBar", i == 0, [{"type": "PenSetting", "isRawImg": raw}])
            for i, (n, tex, raw) in enumerate(PENS)]
    colours = [toggle(f"{C}/RightBar/{n}", [-740 + 100 * (i % 2), 300 - 100 * (i // 2)], [80, 80],
                      {"type": "Image", "color": hexcolor(c)}, f"{C}/RightBar", i == 0)
               for i, (n, c) in enumerate(COLOURS)]
    switches = [toggle(f"{C}/Eraser", [-760, -40], [300, 80], {"type": "Image", "color": hexcolor("#f2efe6")},
                       None, False, label="Eraser"),
                toggle(f"{C}/Colorful", [-760, -140], [300, 80], {"type": "Image", "color": hexcolor("#f2efe6")},
                       None, False, label="Colourful line"),
                button("Clear", [-760, -240], [300, 80], "Clear",
                       [call(controller, clear_component, "OnClickClearCanvas")], "#7ad0ff")]
    sliders = []
    for i, (n, label, lo, hi, v) in enumerate(SLIDERS):
        x = -330 + 480 * i
        sliders.append(text(f"{n}_label", [x, -370], [360, 50], label, 32))
        sliders.append(obj(n, [rect([x, -420], [360, 28]), {"type": "Image", "color": hexcolor("#8790a8")},
                               {"type": "Slider", "fillRect": f"{C}/{n}/Fill", "handleRect": f"{C}/{n}/Handle",
                                "minValue": lo, "maxValue": hi, "value": v}],
                           [obj("Fill", [rect([0, 0], [0, 28]),
                                         {"type": "Image", "color": hexcolor("#ffb03a"), "raycastTarget": False}]),
                            obj("Handle", [rect([0, 0], [34, 56]), {"type": "Image", "color": WHITE}])]))
    groups = [obj("LeftBar", [{"type": "ToggleGroup", "allowSwitchOff": False}], pens),
              obj("RightBar", [{"type": "ToggleGroup", "allowSwitchOff": False}], colours)]
    fields = {"leftBar": f"{C}/LeftBar", "rightBar": f"{C}/RightBar",
              "penScaleBar": f"{C}/PenScale", "penAlphaBar": f"{C}/PenAlpha",
              "penLerp": f"{C}/PenLerp", "isEarseBar": f"{C}/Eraser",
              "isColorfulBar": f"{C}/Colorful"}
    return obj("Controls", [{"type": "RectTransform"}], groups + switches + sliders), fields


def paper(order=-1, scale=CANVAS_SCALE):
    return obj("Paper", [{"type": "SpriteRenderer", "sprite": "Showcase/paper", "sortingOrder": order}],
               position=CANVAS_POS, scale=scale)


RAINBOW = [[1, 0, 0, 1], [1, 0.6, 0, 1], [1, 0.9, 0, 1], [0, 0.75, 0.2, 1], [0, 0.5, 1, 1], [0.6, 0.2, 0.9, 1]]


def paint_rt_scene():
    controls, fields = pen_controls("PaintController", "GameViewController")
    canvas = obj("PaintCanvas", [{"type": "RenderTexturePainter", "paintType": "DrawLine",
                                  "useVectorGraphic": False, "m_canvasWidth": 640, "m_canvasHeight": 400,
                                  "penTex": "Showcase/pen_round", "m_penColor": RAINBOW[0],
                                  "brushScale": 1, "drawLerpDamp": 0.1, "paintColorful": RAINBOW,
                                  "colorChangeRate": 2, "isAutoInit": True, "m_SortingOrder": 0}],
                 position=CANVAS_POS, scale=CANVAS_SCALE)
    ctl = obj("PaintController", [dict({"type": "GameViewController", "painterCanvas": "PaintCanvas"}, **fields)])
    return [camera(), showcase_menu(), paper(), canvas, ctl, ui(header(DEMOS[0][2]) + [controls])]


def sprite_painter(name, size, paint_type, pen, source=None, extra=None, sprite_path="Showcase/paper"):
    pen_mat = material(f"{name}-pen", "Carwash/Paint", textures={"_MainTex": pen})
    canvas_mat = material(f"{name}-canvas", "Carwash/Paint", colors={"_Color": WHITE})
    p = {"type": "Painter", "paintType": paint_type, "useVectorGraphic": False,
         "m_renderTexWidth": size[0], "m_renderTexHeight": size[1], "isAutoInit": True,
         "penMat": pen_mat, "canvasMat": canvas_mat, "brushScale": 1, "drawLerpDamp": 0.1}
    if source:
        p["m_sourceTex"] = source
    p.update(extra or {})
    return {"type": "SpriteRenderer", "sprite": sprite_path, "material": canvas_mat, "sortingOrder": 0}, p


def paint_sprite_scene():
    controls, fields = pen_controls("PaintController", "PaintCanvas2Controller")
    shown, painter = sprite_painter("paint-sprite", (640, 400), "DrawLine", "Showcase/pen_round",
                                    extra={"m_penColor": RAINBOW[0], "paintColorful": RAINBOW,
                                           "colorChangeRate": 2})
    canvas = obj("PaintCanvas", [shown, painter], position=CANVAS_POS, scale=CANVAS_SCALE)
    ctl = obj("PaintController", [dict({"type": "PaintCanvas2Controller", "painterCanvas": "PaintCanvas"}, **fields)])
    return [camera(), showcase_menu(), paper(), canvas, ctl, ui(header(DEMOS[1][2]) + [controls])]


# The UI demonstrations draw into a 400 x 300 picture shown twice its size at the screen centre.
PICTURE_SIZE = [800, 600]
PICTURE_POS = [120, -20]


def merge_scene():
    pen_mat = material("merge-pen", "Carwash/Paint", textures={"_MainTex": "Showcase/pen_round"})
    canvas_mat = material("merge-canvas", "Carwash/Paint", colors={"_Color": WHITE})
    merge_mat = material("merge-into-picture", "Carwash/Merge", floats={"_BlendSrc": 5, "_BlendDst": 10})
    picture = obj("Picture", [rect(PICTURE_POS, PICTURE_SIZE),
                              {"type": "RawImage", "texture": "Showcase/picture", "raycastTarget": False}])
    stroke = obj("StrokeCanvas", [rect(PICTURE_POS, PICTURE_SIZE), {"type": "RawImage", "raycastTarget": False},
                                  {"type": "Painter", "paintType": "DrawLine", "useVectorGraphic": False,
                                   "m_renderTexWidth": 400, "m_renderTexHeight": 300, "m_isUGUI": True,
                                   "isAutoInit": True, "penMat": pen_mat, "canvasMat": canvas_mat,
                                   "brushScale": 1, "drawLerpDamp": 0.1}], active=False)
    ctl = obj("Merger", [{"type": "PainterCanva2Controller2", "rawImg": "Canvas/Picture",
                          "painterCanvas": "Canvas/StrokeCanvas", "drawOtherRtMat": merge_mat,
                          "penAlpha": 0.85, "penColor": hexcolor("#2f6fe8")}])
    hint = text("Hint", [0, -400], [1400, 50], "Paint on the picture; the stroke joins it when you lift your finger", 32)
    return [camera(), showcase_menu(), ctl, ui(header(DEMOS[2][2]) + [picture, stroke, hint])]


def scribble_scene():
    overlay = material("scribble-overlay", "Carwash/Scribble", floats={"_Cutoff": 0.01})
    shown, painter = sprite_painter("scribble", (400, 300), "ScribbleOverlay", "Showcase/pen_round",
                                    source="Showcase/picture",
                                    extra={"canvasMat2": overlay, "brushScale": 2, "drawLerpDamp": 0.05},
                                    sprite_path="Showcase/picture")
    layer = obj("ScribbleLayer", [shown, painter], position=CANVAS_POS, scale=2)
    under = obj("Paper", [{"type": "SpriteRenderer", "sprite": "Showcase/paper", "sortingOrder": -1}],
                position=CANVAS_POS, scale=[800 / 640, 600 / 400])
    ctl = obj("Scribbler", [{"type": "ScribbleImage2Controller", "painter": "ScribbleLayer"}])
    picks = [button("Picture", [-760, 100], [300, 80], "House",
                    [call("Scribbler", "ScribbleImage2Controller", "ChangeScribbleTexture", "Showcase/picture")],
                    "#7ad0ff"),
             button("Cover", [-760, 0], [300, 80], "Stripes",
                    [call("Scribbler", "ScribbleImage2Controller", "ChangeScribbleTexture", "Showcase/cover")],
                    "#7ad0ff")]
    return [camera(), showcase_menu(), under, layer, ctl, ui(header(DEMOS[3][2]) + picks)]


def erase_check_points(w, h, step):
    # Local points of the cover (world units, centred): what the progress counts as rubbed off.
    pts = []
    y = -h / 200 + step / 2
    while y < h / 200:
        x = -w / 200 + step / 2
        while x < w / 200:
            pts.append([round(x, 4), round(y, 4)])
            x += step
        y += step
    return {"twoDOrThreeD": True, "gridSize": [step, step], "checkPoints": pts}


def erase_scene():
    (MATS / "erase.check.json").write_text(json.dumps(erase_check_points(400, 300, 0.1)) + "\n")
    shown, painter = sprite_painter("erase", (400, 300), "None", "Showcase/pen_round",
                                    source="Showcase/cover",
                                    extra={"m_isEraser": True, "isShowSource": True, "brushScale": 1.5},
                                    sprite_path="Showcase/cover")
    cover = obj("Cover", [shown, painter,
                          {"type": "PainterProgressChecker", "checkData": "showcase/erase.check"}],
                position=CANVAS_POS, scale=2)
    under = obj("Picture", [{"type": "SpriteRenderer", "sprite": "Showcase/picture", "sortingOrder": -1}],
                position=CANVAS_POS, scale=2)
    ctl = obj("Eraser", [{"type": "Earse2Controller", "proBar": "Canvas/Progress/Bar",
                          "proTex": "Canvas/Progress/Text", "painter": "Cover", "proChecker": "Cover"}])
    progress = obj("Progress", [rect([-760, 150], [300, 40], (0.5, 0.5))], [
        obj("Track", [rect([0, 0], [300, 40]), {"type": "Image", "color": hexcolor("#20283c")}]),
        obj("Bar", [rect([-150, 0], [0, 40], (0, 0.5)), {"type": "Image", "color": hexcolor("#5fe06a")}]),
        # One line whatever the number: the progress is written in full ("Progress:5.666667%").
        text("Text", [0, 70], [400, 50], "Progress:0%", 30, wrap=False)])
    reset = button("Reset", [-760, 0], [300, 80], "Reset",
                   [call("Eraser", "Earse2Controller", "OnClickReset")], "#7ad0ff")
    return [camera(), showcase_menu(), under, cover, ctl, ui(header(DEMOS[4][2]) + [progress, reset])]


def box_scene():
    faces = material("box-faces", "Carwash/Paint", colors={"_Color": WHITE}, textures={"_MainTex": "Showcase/box"})
    stamp = material("box-stamp", "Carwash/Paint", floats={"_BlendSrc": 5, "_BlendDst": 10, "_Alpha": 1})
    # Turned by the controller; its faces follow its y angle.
    box = obj("Box", children=[obj("Faces", [{"type": "MeshRenderer", "material": faces, "sortingOrder": 0},
                                             {"type": "ShowcaseBox", "size": 3.6}])],
              position=CANVAS_POS, rotation=[0, 30, 0])
    # The same faces without a paint texture: a press on it paints nothing.
    plain = obj("PlainBox", children=[obj("Faces", [{"type": "MeshRenderer", "material": faces, "sortingOrder": 0},
                                                    {"type": "ShowcaseBox", "size": 2, "paintable": False},
                                                    {"type": "MeshCollider"}])],
                position=[-6, -1, 0], rotation=[0, -25, 0])
    ctl = obj("Painter3D", [{"type": "Paint3DController", "pen": "Showcase/pen_round", "penScale": 1,
                             "map": "Box", "drawMat": stamp, "color": hexcolor("#e8362f")}])
    label = text("PlainLabel", [-600, -300], [420, 50], "No paint texture", 30)
    return [camera(), showcase_menu(), box, plain, ctl, ui(header(DEMOS[5][2]) + [label])]


def showcase_menu(back_to="showcase"):
    # Back from a demonstration: the showcase menu; from the showcase menu: the game's main menu.
    return obj("Showcase", [{"type": "ShowcaseMenu", "backTo": back_to}])


def menu_scene():
    buttons = []
    for i, (name, label, _, what) in enumerate(DEMOS):
        y = 300 - 125 * i
        buttons.append(button(f"Open_{name}", [-200, y], [460, 100], label,
                              [call("Showcase", "ShowcaseMenu", "Open", name)], font=40))
        buttons.append(text(f"About_{name}", [400, y], [640, 90], what, 28, align="MiddleLeft"))
    return [camera(), showcase_menu("MainMenu"), ui(header("Painting showcase") + buttons)]


def write(name, comment, objects):
    body = json.dumps({"objects": objects}, indent=1)
    (SCENES / f"{name}.json").write_text(
        "// " + comment + "\n// Written by game/menu/make_showcase.py.\n" + body + "\n")


def main():
    MATS.mkdir(parents=True, exist_ok=True)
    write("showcase", "The painting demonstrations, one button each.", menu_scene())
    makers = [paint_rt_scene, paint_sprite_scene, merge_scene, scribble_scene, erase_scene, box_scene]
    for (name, _, title, what), make in zip(DEMOS, makers):
        write(name, f"{title}: {what}.", make())


if __name__ == "__main__":
    main()
