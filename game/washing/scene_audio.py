"""The sound of the cut, washing and finish scenes, for game/washing/make_scenes.py. Each dress_*
function takes a scene's object list as make_scenes.py builds it and adds what is heard:

- the washing music ("Music": Sound_script keeps it across loads, MusicPlayer hands the track on,
  so the track carried from the cut scene to the finish never restarts);
- "Btn_sound" clicks as a first binding on every button whose own operation plays no click
  (the back button's operation plays "Btn_sound" itself, so it gets none added);
- a loop on the sponge, the shower and the brush while the finger holds them (AudioWhileHeld);
- the machines' hum while their spray blinks (AudioWhileEnabled on the spray's BlinkAnimation);
- "Stage_sound", the sparkle the stage ends play;
- the speaker button (SoundToggle) in the washing scene's top right corner, under the dimming
  screen;
- the horn as the clean vehicle drives off in the finish scene.

Objects are found by name in the tree, so the layout in make_scenes.py can move freely.
"""

CLICK = {"target": "Btn_sound", "component": "AudioSource", "op": "Play"}
# Operations that play "Btn_sound" themselves, or a sound of their own in its place (the camera's
# shutter).
OWN_CLICK_OPS = {"Back_btn", "Take_photo"}
TOOL_LOOPS = {"Sponge": "Sounds/foam", "shower": "Sounds/water", "brush": "Sounds/scrub"}
MUSIC_WASH = "Sounds/music_wash"
SOUND_BUTTON_SIZE = 120


def source(clip, loop=False, volume=1.0, play_on_awake=False):
    c = {"type": "AudioSource", "clip": clip, "playOnAwake": play_on_awake}
    if loop:
        c["loop"] = True
    if volume != 1.0:
        c["volume"] = volume
    return c


def music(track):
    # Under the tools' loops and the clicks, not over them.
    return {"name": "Music", "components": [{"type": "Sound_script"}, source(track, loop=True, volume=0.5),
                                            {"type": "MusicPlayer", "track": track}]}


def click_source():
    return {"name": "Btn_sound", "components": [source("Sounds/click")]}


def walk(objects, path=""):
    for o in objects:
        p = f"{path}/{o['name']}" if path else o["name"]
        yield p, o
        yield from walk(o.get("children", []), p)


def find(objects, name):
    """The first object of that name, or of that path ("WashScene/Canvas"), with its path."""
    for p, o in walk(objects):
        if o["name"] == name or p == name:
            return p, o
    raise KeyError(name)


def add_clicks(objects):
    for _, o in walk(objects):
        for c in o.get("components", []):
            if c["type"] != "Button":
                continue
            ops = {b.get("op") for b in c.get("onClick", [])}
            if ops & OWN_CLICK_OPS or CLICK in c.get("onClick", []):
                continue
            c["onClick"] = [dict(CLICK)] + c.get("onClick", [])


def _switch_button(name, path, y, component, on, off):
    a = (1, 1)
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": list(a), "anchorMax": list(a), "pivot": [0.5, 0.5],
         "sizeDelta": [SOUND_BUTTON_SIZE, SOUND_BUTTON_SIZE], "anchoredPosition": [-100, y]},
        {"type": "Image", "sprite": on},
        {"type": "Button", "onClick": [{"target": path, "component": component, "op": "Toggle"}]},
        {"type": component, "onSprite": on, "offSprite": off}]}


def sound_button(path):
    return _switch_button("Sound_btn", path, -100, "SoundToggle", "UI/sound_on", "UI/sound_off")


def vibrate_button(path):
    """The vibration switch, under the speaker button."""
    return _switch_button("Vibrate_btn", path, -240, "HapticsToggle", "UI/vibrate_on", "UI/vibrate_off")


def dress_cut(objects):
    objects += [click_source(), music(MUSIC_WASH)]
    add_clicks(objects)
    return objects


def dress_washing(objects):
    for name, clip in TOOL_LOOPS.items():
        _, tool = find(objects, name)
        tool["components"] += [source(clip, loop=True, volume=0.9), {"type": "AudioWhileHeld"}]
    for machine in ("Shower-obj", "Shower-obj2"):
        path, spray = find(find(objects, machine)[1]["children"], "Spray_anim")
        path = find(objects, machine)[0] + "/" + path
        spray["components"] += [source("Sounds/machine", loop=True, volume=0.5),
                                {"type": "AudioWhileEnabled",
                                 "watch": {"object": path, "component": "BlinkAnimation"}}]
    canvas_path, canvas = find(objects, "WashScene/Canvas")
    # With the other controls, so the dimming screen, the panels over it and the camera's flash
    # (later in the canvas) are drawn over them.
    children = canvas["children"]
    dim = next(i for i, c in enumerate(children) if c["name"] == "Dark_screen")
    children.insert(dim, vibrate_button(canvas_path + "/Vibrate_btn"))
    children.insert(dim, sound_button(canvas_path + "/Sound_btn"))
    objects += [{"name": "Stage_sound", "components": [source("Sounds/sparkle")]}, music(MUSIC_WASH)]
    add_clicks(objects)
    return objects


def dress_finish(objects):
    # The clean vehicle hoots as it drives away (the finish scene starts its drive at once).
    objects += [{"name": "Horn", "components": [source("Sounds/horn", play_on_awake=True)]},
                music(MUSIC_WASH)]
    return objects
