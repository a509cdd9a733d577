#!/usr/bin/env python3
"""Rebuilds every model: runs each script in tools/models/ (all but the shared kits) with
assets/models/ as its output folder. Standard library only; the same scripts give the same files.
    python3 tools/models/build_all.py [NAME...]
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "models")
LIBRARIES = {"glb.py", "build_all.py", "trainkit.py", "carkit.py", "font.py", "stationkit.py"}


def main():
    os.makedirs(OUT, exist_ok=True)
    wanted = set(sys.argv[1:])
    scripts = sorted(f for f in os.listdir(HERE) if f.endswith(".py") and f not in LIBRARIES)
    for script in scripts:
        if wanted and script[:-3] not in wanted:
            continue
        print("model", script[:-3], flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, script), os.path.abspath(OUT)],
                       check=True)
    total = sum(os.path.getsize(os.path.join(OUT, f)) for f in os.listdir(OUT))
    print("assets/models: %d files, %.2f MB" % (len(os.listdir(OUT)), total / 1e6))


if __name__ == "__main__":
    main()
