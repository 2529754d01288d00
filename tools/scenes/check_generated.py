#!/usr/bin/env python3
"""Fails when a committed generated file is not what its generator makes from the sources (the
vehicle catalog, the pens, the generators themselves): it runs every scene generator on a scratch
copy of assets/ and compares what they write with the committed files.

    python3 tools/scenes/check_generated.py [--source DIR]
"""
import argparse
import filecmp
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# Each generator with the folders of assets/ it writes.
GENERATORS = [
    ("game/washing/make_scenes.py", ["scenes"]),
    ("game/menu/make_menu.py", ["scenes"]),
    ("game/menu/make_showcase.py", ["scenes", "showcase"]),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", type=Path, default=Path(__file__).resolve().parents[2])
    source = parser.parse_args().source.resolve()
    stale = []
    with tempfile.TemporaryDirectory(prefix="carwash-scenes-") as tmp:
        scratch = Path(tmp)
        shutil.copytree(source / "assets", scratch / "assets")
        for script, _ in GENERATORS:
            run = subprocess.run([sys.executable, str(source / script), "--root", str(scratch)],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{script} failed ({run.returncode}):\n{run.stdout}{run.stderr}")
                return 1
        folders = sorted({f for _, fs in GENERATORS for f in fs})
        for folder in folders:
            made, committed = scratch / "assets" / folder, source / "assets" / folder
            for path in sorted(made.rglob("*")):
                rel = path.relative_to(made)
                if not path.is_file():
                    continue
                if not (committed / rel).is_file():
                    stale.append(f"assets/{folder}/{rel} (made, but not committed)")
                elif not filecmp.cmp(path, committed / rel, shallow=False):
                    stale.append(f"assets/{folder}/{rel}")
    for name in stale:
        print(f"stale: {name} is not what the generators make (run them: "
              + ", ".join(f"python3 {s}" for s, _ in GENERATORS) + ")")
    if not stale:
        print("every generated scene and material file is up to date")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
