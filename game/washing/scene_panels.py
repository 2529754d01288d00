"""The washing scene's customisation panels, for game/washing/make_scenes.py: the paint panel and
the sticker panel of every vehicle, the wheel panel, the three buttons of "TobBar2" that open
them, and the controller's panel arrays.

The controller opens the paint panel at the vehicle's index of "Panel_Array" and the wheel panel
at the catalog's "wheel_panel" (11: 10 stays empty); "Sticker_PArray" holds a sticker panel per vehicle. Every panel
starts at scale 0 and grows to 0.8 when opened, over "Dark_screen", so the panels come after it
in the canvas. A paint or sticker choice passes the vehicle's own picture ("Paints/<name>/paint_k",
"Stickers/<name>/sticker_k") to the scribble controller of the paint or sticker canvas, and its
own picture to the tip of the tool that will lay it down (the brush's bristles in that paint,
"Props/paint_tip_k"; the sticker itself on the star); a rim button carries its rim sprite on its
own image, whose name the controller loads under "Rims/".
"""

import json
import re
from pathlib import Path


def load_collection(root):
    """The collection's item ids by kind, from `root`'s assets/art/collection.json."""
    data = json.loads(re.sub(r"//[^\n]*", "", (Path(root) / "assets/art/collection.json").read_text()))
    out = {"paint": [], "sticker": [], "rim": []}
    for item in data["items"]:
        out[item["kind"]].append(item["id"])
    return out


PAINTS = 10
STICKERS = 8
RIMS = 8
# The collection's items follow the free ones in each panel, locked; make_scenes.py reads them
# from the tree it writes (load_collection) before it builds the panels.
COLLECTION = {"paint": [], "sticker": [], "rim": []}
OFFER = "WashScene/Canvas/Offer"
PANEL_SIZE = (1200, 760)
SCRIBBLE = "ScribbleImageController"
# Every paint, sticker and rim choice also tells the wash's score that the vehicle was customised
# (a star at the finish), after the choice's own operations.
CUSTOMISED = {"target": "WashScene/Reward", "component": "StageReward", "op": "Customised"}
TIP = "ToolTip"


def _rect(pos, size, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": [0.5, 0.5], "sizeDelta": list(size), "anchoredPosition": list(pos)}


def _image(path, raycast=True):
    c = {"type": "Image", "sprite": path}
    if not raycast:
        c["raycastTarget"] = False
    return c


def _binding(target, op, component="Washing_Scene_script", arg=None):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def _button(*bindings):
    c = {"type": "Button"}
    if bindings:
        c["onClick"] = list(bindings)
    return c


def _obj(name, components, children=(), scale=None):
    o = {"name": name, "components": list(components)}
    if scale is not None:
        o["scale"] = scale
    if children:
        o["children"] = list(children)
    return o


def _grid(count, columns, spacing, spacing_y=None):
    """Centres of a grid in the panel body, under the title band."""
    spacing_y = spacing if spacing_y is None else spacing_y
    rows = (count + columns - 1) // columns
    body_centre = -60  # the title band takes the top 130 of the panel's 760
    out = []
    for k in range(count):
        row, col = divmod(k, columns)
        in_row = min(columns, count - row * columns)
        x = (col - (in_row - 1) / 2) * spacing
        y = body_centre + ((rows - 1) / 2 - row) * spacing_y
        out.append((round(x, 2), round(y, 2)))
    return out


def _number(item):
    """11 for "paint_11": the picture number the item's art carries."""
    return int(item.rsplit("_", 1)[1])


def _choice(name, pos, size, picture, bindings, item=None, panel_path=None, slot=None):
    """A choice button: a free one runs its bindings when pressed; a collection item's button runs
    them only once unlocked (Collection_item), and opens the offer while locked, under its lock."""
    if item is None:
        inner = _obj(name, [_rect((0, 0) if slot else pos, size), _image(picture), _button(*bindings)])
    else:
        path = f"{panel_path}/{name} slot/{name}" if slot else f"{panel_path}/{name}"
        lock = _obj("Lock", [_rect((size[0] * 0.3, -size[1] * 0.3), (80, 80)), _image("UI/lock", raycast=False)])
        inner = _obj(name, [_rect((0, 0) if slot else pos, size), _image(picture),
                            _button(_binding(path, "Press", "Collection_item")),
                            {"type": "Collection_item", "item": item, "Lock": f"{path}/Lock",
                             "Offer": OFFER, "onUnlocked": list(bindings)}], [lock])
    if not slot:
        return inner
    return _obj(name + " slot", [_rect(pos, slot), _image("UI/slot", raycast=False)], [inner])


def _panel(name, picture, choices, close_name, close_op, controller):
    close = _obj(close_name, [_rect((548, 328), (110, 110)), _image("UI/close"),
                                   _button(_binding(controller, close_op))])
    # Closed until the controller opens it.
    return _obj(name, [_rect((0, 0), PANEL_SIZE), _image(picture)], choices + [close],
                scale=[0, 0, 0])


def _walk(node, path):
    here = f"{path}/{node['name']}" if path else node["name"]
    yield node, here
    for child in node.get("children", []):
        yield from _walk(child, here)


def find_scribble_target(root, canvas_name):
    """Path of the object in the canvas `canvas_name` (inside `root`) that carries the scribble
    controller, or None while it has none: then the choices are drawn but bound to nothing."""
    for node, path in _walk(root, ""):
        if node["name"] != canvas_name:
            continue
        for inner, inner_path in _walk(node, path.rsplit("/", 1)[0] if "/" in path else ""):
            if any(c.get("type") == SCRIBBLE for c in inner.get("components", [])):
                return inner_path
    return None


CANVAS = "WashScene/Canvas"


def paint_panel(vehicle_name, controller, target, tip):
    choices = []
    numbers = list(range(1, PAINTS + 1)) + [_number(i) for i in COLLECTION["paint"]]
    items = [None] * PAINTS + COLLECTION["paint"]
    name = f"Paint_panel ({vehicle_name})"
    for k, item, pos in zip(numbers, items, _grid(len(numbers), 5, 190)):
        bind = [_binding(target, "ChangeScribbleTexture1", SCRIBBLE,
                         f"Paints/{vehicle_name}/paint_{k}"),
                _binding(tip, "Show", TIP, f"Props/paint_tip_{k}"), CUSTOMISED] if target else []
        choices.append(_choice(f"Paint ({k})", pos, (135, 135), f"Paints/paint_{k}", bind, item,
                               f"{CANVAS}/{name}", slot=(175, 175)))
    return _panel(name, "UI/panel_paint", choices, f"PClose ({vehicle_name})", "PClose_btn", controller)


def sticker_panel(vehicle_name, controller, target, tip):
    choices = []
    numbers = list(range(1, STICKERS + 1)) + [_number(i) for i in COLLECTION["sticker"]]
    items = [None] * STICKERS + COLLECTION["sticker"]
    name = f"Sticker_panel ({vehicle_name})"
    for k, item, pos in zip(numbers, items, _grid(len(numbers), 4, 235, 190)):
        bind = [_binding(target, "ChangeScribbleTexture", SCRIBBLE,
                         f"Stickers/{vehicle_name}/sticker_{k}"),
                _binding(tip, "Show", TIP, f"Stickers/sticker_{k}"), CUSTOMISED] if target else []
        # The sticker pictures bring their own frame.
        choices.append(_choice(f"Sticker ({k})", pos, (170, 170), f"Stickers/sticker_{k}", bind, item,
                               f"{CANVAS}/{name}"))
    return _panel(name, "UI/panel_stickers", choices, f"SClose ({vehicle_name})", "SClose_btn", controller)


def wheel_panel(controller):
    choices = []
    numbers = list(range(1, RIMS + 1)) + [_number(i) for i in COLLECTION["rim"]]
    items = [None] * RIMS + COLLECTION["rim"]
    for k, item, pos in zip(numbers, items, _grid(len(numbers), 4, 235, 190)):
        # The rim's name is read from this image's sprite when the button is pressed.
        choices.append(_choice(f"Rim ({k})", pos, (150, 150), f"Rims/rim_{k}",
                               [_binding(controller, "Wheel_selection"), CUSTOMISED], item,
                               f"{CANVAS}/Wheel_panel", slot=(175, 175)))
    return _panel("Wheel_panel", "UI/panel_wheels", choices, "WClose", "WClose_btn", controller)


def offer(controller):
    """The offer of a locked item, over the open panel: its picture, how to unlock it, and a button
    that shows a rewarded ad; with the listener that hands the ad's reward to it."""
    popup = "WashScene/Canvas/Offer/Offer_popup"
    text = lambda name, pos, size, words, font: _obj(name, [  # noqa: E731
        _rect(pos, size), {"type": "Text", "text": words, "fontSize": font, "alignment": "MiddleCenter",
                           "color": [0.2, 0.16, 0.3, 1], "raycastTarget": False}])
    body = _obj("Offer_popup", [_rect((0, 0), (900, 640))], [
        # Dims the open panel behind and takes its presses while the offer is up.
        _obj("Offer_dim", [_rect((0, 0), (1920, 1080)), _image("UI/dim_screen")]),
        _obj("Offer_panel", [_rect((0, 0), (900, 640)), _image("UI/panel_offer", raycast=False)]),
        _obj("Picture", [_rect((0, 115), (190, 190)), _image("Rims/rim_9", raycast=False)]),
        text("Prompt", (0, -25), (760, 60), "Watch an ad to unlock", 46),
        text("Stars_text", (0, -80), (760, 50), "or earn 3 more stars", 34),
        _obj("Watch_btn", [_rect((0, -175), (400, 140)), _image("UI/watch_ad"),
                           _button(_binding("WashScene/Canvas/Offer", "Watch", "Collection_offer"))]),
        text("NoAd_note", (0, -262), (760, 40), "No ad is ready yet - try again in a moment", 28),
        _obj("Offer_close", [_rect((398, 268), (100, 100)), _image("UI/close"),
                             _button(_binding("WashScene/Canvas/Offer", "Close", "Collection_offer"))]),
    ])
    return _obj("Offer", [{"type": "RectTransform"},
                          {"type": "Collection_offer", "Popup": popup, "Picture": f"{popup}/Picture",
                           "StarsText": f"{popup}/Stars_text", "WatchButton": f"{popup}/Watch_btn",
                           "NoAdNote": f"{popup}/NoAd_note", "Listener": "WashScene/Canvas/Offer"},
                          {"type": "Reward_listener", "onReward": [
                              _binding("WashScene/Canvas/Offer", "Rewarded", "Collection_offer")]}],
                [body])


def bar_buttons(controller):
    """The three children of "TobBar2", in the order the controller switches them."""
    spots = (("Paint_btn", "UI/paint", -230, "Panelopen_fun"),
             ("Sticker_btn", "UI/stickers", 0, "Sticker_Panel"),
             ("Wheel_btn", "UI/wheels", 230, "Wheel_panel"))
    # Opening a panel also asks for a rewarded ad, for the offer of a locked item.
    prepare = _binding("WashScene/Canvas/Offer", "Prepare", "Collection_offer")
    return [_obj(name, [_rect((x, 0), (160, 160)), _image(picture),
                        _button(_binding(controller, op), prepare)])
            for name, picture, x, op in spots]


def panels(vehicle_names, controller, vehicle_root, paint_tip, sticker_tip):
    """Every panel, to be placed in the canvas after "Dark_screen" so they draw over it.
    `paint_tip` and `sticker_tip` are the paths of the tools' ToolTip objects."""
    paint_target = find_scribble_target(vehicle_root, "Paint_canvas")
    sticker_target = find_scribble_target(vehicle_root, "Sticker_canvas")
    out = [paint_panel(n, controller, paint_target, paint_tip) for n in vehicle_names]
    out += [sticker_panel(n, controller, sticker_target, sticker_tip) for n in vehicle_names]
    out.append(wheel_panel(controller))
    out.append(offer(controller))  # last: over every panel
    return out


def controller_fields(vehicle_names, canvas_path, wheel_panel):
    """Panel_Array and Sticker_PArray of the controller, by object path inside the canvas."""
    panel_array = [f"{canvas_path}/Paint_panel ({n})" for n in vehicle_names]
    if len(panel_array) > wheel_panel:
        raise ValueError(f"{len(panel_array)} paint panels would reach the wheel panel's place "
                         f"({wheel_panel}): move the catalog's \"wheel_panel\" past them")
    panel_array += [None] * (wheel_panel - len(panel_array))
    panel_array.append(f"{canvas_path}/Wheel_panel")
    return {"Panel_Array": panel_array,
            "Sticker_PArray": [f"{canvas_path}/Sticker_panel ({n})" for n in vehicle_names]}
