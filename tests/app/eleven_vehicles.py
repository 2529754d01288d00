#!/usr/bin/env python3
"""A catalog of eleven vehicles, built and played as the shipped ten are: the ten plus a copy of the
taxi in new colours under a new name, added as one catalog entry (it comes last in the carousel). In a scratch folder it runs the
scene generators and the asset build on that catalog, then washes the new vehicle with the real
game, headless: `carwash --autoplay --vehicle NAME` must pick it from a carousel of eleven, wash it
to the finish and come back to the menu.

    eleven_vehicles.py --source DIR --carwash EXE --assetgen EXE --checkdata EXE --font TTF --work DIR
"""
import argparse
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

NEW = "green taxi"
COLOURS = {"#ffcc1f": "#3ccf6e", "#222a3a": "#1f6e3d"}


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def add_vehicle(catalog_path):
    """Appends the new vehicle to the catalog's text (comments kept): one entry, nothing else."""
    text = catalog_path.read_text()
    data = json.loads(re.sub(r"//[^\n]*", "", text))
    taxi = next(v for v in data["vehicles"] if v["name"] == "taxi")
    entry = json.dumps(dict(taxi, name=NEW))
    for old, new in COLOURS.items():
        entry = entry.replace(f'"{old}"', f'"{new}"')
    if entry == json.dumps(dict(taxi, name=NEW)):
        fail("no colour of the taxi was changed (its palette moved?)")
    # The vehicles list is the file's last array: put the entry before its closing bracket.
    end = text.rstrip().rstrip("}").rstrip()
    if not end.endswith("]"):
        fail("the catalog does not end with its vehicles list")
    text = end[:-1].rstrip() + ",\n    " + entry + "\n  ]\n}\n"
    # Nothing else: a vehicle the carousel's order does not name comes at its end.
    catalog_path.write_text(text)
    data = json.loads(re.sub(r"//[^\n]*", "", text))
    if data["vehicles"][-1]["name"] != NEW or NEW in data["carousel"]["order"]:
        fail("the new vehicle is not the catalog's last entry alone")


def run(cmd, what, **kw):
    p = subprocess.run([str(c) for c in cmd], capture_output=True, text=True, **kw)
    if p.returncode != 0:
        fail(f"{what} exited {p.returncode}:\n{p.stdout[-4000:]}{p.stderr[-4000:]}")
    return p


def main():
    a = argparse.ArgumentParser()
    for opt in ("source", "carwash", "assetgen", "checkdata", "font", "work"):
        a.add_argument("--" + opt, type=Path, required=True)
    args = a.parse_args()
    work = args.work
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(args.source / "assets", work / "assets")
    add_vehicle(work / "assets/art/vehicles.json")
    for gen in ("game/washing/make_scenes.py", "game/menu/make_menu.py"):
        run([sys.executable, args.source / gen, "--root", work], gen)
    built = work / "built"
    run([args.assetgen, "--src", work / "assets", "--out", built, "--svg", work / "svg",
         "--font", args.font], "cw_assetgen")
    run(["cmake", f"-DCHECKDATA={args.checkdata}", f"-DASSETS={built}", "-P",
         args.source / "tools/check_data.cmake"], "check data")
    if not (built / f"Vehicles/{NEW}.png").is_file():
        fail(f"the asset build made no Vehicles/{NEW}.png")

    game = run([args.carwash, "--headless", "--autoplay", "--vehicle", NEW, "--assets", built,
                "--data-dir", work / "data", "--screenshot", work / "last.png"],
               "the autoplay of the new vehicle")
    log = game.stdout + game.stderr
    for line in (f'autoplay: the carousel holds 11 vehicles; "{NEW}" is at 10',
                 "autoplay: the clean vehicle drove away and the menu is back"):
        if line not in log:
            fail(f"the game's log has no line \"{line}\":\n{log[-3000:]}")
    # The choice reaches the game record as the sprite name (the menu logs it as a plain line).
    if not re.search(rf"^\[info\] {re.escape(NEW)}$", log, re.M):
        fail(f"the menu never chose \"{NEW}\"")
    if "[error]" in log:
        fail("the game logged errors:\n" + "\n".join(l for l in log.splitlines() if "[error]" in l))
    print(f"washed \"{NEW}\", the 11th vehicle of the carousel, to the finish and back to the menu")


if __name__ == "__main__":
    main()
