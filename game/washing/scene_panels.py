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

PAINTS = 10
STICKERS = 8
RIMS = 8
PANEL_SIZE = (1200, 760)
SCRIBBLE = "ScribbleImageController"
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


def _grid(count, columns, spacing):
    """Centres of a grid in the panel body, under the title band."""
    rows = (count + columns - 1) // columns
    body_centre = -60  # the title band takes the top 130 of the panel's 760
    out = []
    for k in range(count):
        row, col = divmod(k, columns)
        in_row = min(columns, count - row * columns)
        x = (col - (in_row - 1) / 2) * spacing
        y = body_centre + ((rows - 1) / 2 - row) * spacing
        out.append((round(x, 2), round(y, 2)))
    return out


def _panel(name, picture, choices, close_name, close_op, controller):
    close = _obj(close_name, [_rect((548, 328), (110, 110)), _image("UI/close"),
                                   _button(_binding(controller, close_op))])
    # Closed until the controller opens it.
    return _obj(name, [_rect((0, 0), PANEL_SIZE), _image(picture)], choices + [close],
                scale=[0, 0, 0])


def _slot(name, pos, inner):
    """A choice on a slot frame; the frame itself does not take the press."""
    return _obj(name + " slot", [_rect(pos, (200, 200)), _image("UI/slot", raycast=False)], [inner])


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


def paint_panel(vehicle_name, controller, target, tip):
    choices = []
    for k, pos in enumerate(_grid(PAINTS, 5, 215), start=1):
        bind = [_binding(target, "ChangeScribbleTexture1", SCRIBBLE,
                         f"Paints/{vehicle_name}/paint_{k}"),
                _binding(tip, "Show", TIP, f"Props/paint_tip_{k}")] if target else []
        choices.append(_slot(f"Paint ({k})", pos, _obj(
            f"Paint ({k})", [_rect((0, 0), (150, 150)), _image(f"Paints/paint_{k}"), _button(*bind)])))
    return _panel(f"Paint_panel ({vehicle_name})", "UI/panel_paint", choices,
                  f"PClose ({vehicle_name})", "PClose_btn", controller)


def sticker_panel(vehicle_name, controller, target, tip):
    choices = []
    for k, pos in enumerate(_grid(STICKERS, 4, 240), start=1):
        bind = [_binding(target, "ChangeScribbleTexture", SCRIBBLE,
                         f"Stickers/{vehicle_name}/sticker_{k}"),
                _binding(tip, "Show", TIP, f"Stickers/sticker_{k}")] if target else []
        # The sticker pictures bring their own frame.
        choices.append(_obj(f"Sticker ({k})", [_rect(pos, (190, 190)),
                                               _image(f"Stickers/sticker_{k}"), _button(*bind)]))
    return _panel(f"Sticker_panel ({vehicle_name})", "UI/panel_stickers", choices,
                  f"SClose ({vehicle_name})", "SClose_btn", controller)


def wheel_panel(controller):
    choices = []
    for k, pos in enumerate(_grid(RIMS, 4, 240), start=1):
        # The rim's name is read from this image's sprite when the button is pressed.
        choices.append(_slot(f"Rim ({k})", pos, _obj(
            f"Rim ({k})", [_rect((0, 0), (160, 160)), _image(f"Rims/rim_{k}"),
                       _button(_binding(controller, "Wheel_selection"))])))
    return _panel("Wheel_panel", "UI/panel_wheels", choices, "WClose", "WClose_btn", controller)


def bar_buttons(controller):
    """The three children of "TobBar2", in the order the controller switches them."""
    spots = (("Paint_btn", "UI/paint", -230, "Panelopen_fun"),
             ("Sticker_btn", "UI/stickers", 0, "Sticker_Panel"),
             ("Wheel_btn", "UI/wheels", 230, "Wheel_panel"))
    return [_obj(name, [_rect((x, 0), (160, 160)), _image(picture),
                        _button(_binding(controller, op))])
            for name, picture, x, op in spots]


def panels(vehicle_names, controller, vehicle_root, paint_tip, sticker_tip):
    """Every panel, to be placed in the canvas after "Dark_screen" so they draw over it.
    `paint_tip` and `sticker_tip` are the paths of the tools' ToolTip objects."""
    paint_target = find_scribble_target(vehicle_root, "Paint_canvas")
    sticker_target = find_scribble_target(vehicle_root, "Sticker_canvas")
    out = [paint_panel(n, controller, paint_target, paint_tip) for n in vehicle_names]
    out += [sticker_panel(n, controller, sticker_target, sticker_tip) for n in vehicle_names]
    out.append(wheel_panel(controller))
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
