#!/usr/bin/env python3
"""Building facades with windows, doors and roofs, each its own file (building_a..d), footprint
centred on the origin, y up from the ground. Sizes are the scene generators' to place."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else "."
WINDOW = (0.18, 0.24, 0.32)
FRAME = (0.9, 0.9, 0.88)


def building(width, depth, floors, wall, roof, storey=3.2, bay=3.0):
    p = glb.Part()
    height = floors * storey
    p.box((0, height / 2, 0), (width, height, depth), wall, cell=6, faces="xXzZ")
    p.box((0, height + 0.15, 0), (width + 0.3, 0.3, depth + 0.3), roof, cell=8)
    p.box((0, height + 0.8, -depth / 4), (width / 3, 1.0, depth / 4), (0.5, 0.5, 0.52))
    p.box((0, 0.4, 0), (width + 0.1, 0.8, depth + 0.1), (0.35, 0.35, 0.36), faces="xXzZ",
          occlude=False)
    # Windows on every face, a door in the middle of the front (-z) and the back.
    for face, span in (("z", width), ("Z", width), ("x", depth), ("X", depth)):
        bays = max(1, int(span // bay))
        step = span / bays
        for f in range(floors):
            for b in range(bays):
                along = -span / 2 + step * (b + 0.5)
                door = f == 0 and b == bays // 2 and face in "zZ"
                w, h = (1.4, 2.3) if door else (1.3, 1.5)
                y = (1.15 if door else f * storey + 1.7)
                colour = (0.3, 0.2, 0.12) if door else WINDOW
                if face in "zZ":
                    z = (depth / 2 + 0.02) * (1 if face == "Z" else -1)
                    p.box((along, y, z), (w + 0.2, h + 0.2, 0.02), FRAME, faces=face,
                          occlude=False)
                    p.box((along, y, z * 1.001 + (0.01 if face == "Z" else -0.01)), (w, h, 0.02),
                          colour, faces=face, occlude=False)
                else:
                    x = (width / 2 + 0.02) * (1 if face == "X" else -1)
                    p.box((x, y, along), (0.02, h + 0.2, w + 0.2), FRAME, faces=face,
                          occlude=False)
                    p.box((x * 1.001 + (0.01 if face == "X" else -0.01), y, along),
                          (0.02, h, w), colour, faces=face, occlude=False)
    return [glb.Node("Building", p)]


for name, args in (("building_a", (18, 14, 4, (0.82, 0.62, 0.5), (0.4, 0.3, 0.28))),
                   ("building_b", (15, 15, 7, (0.55, 0.62, 0.72), (0.3, 0.32, 0.36))),
                   ("building_c", (22, 16, 3, (0.85, 0.82, 0.7), (0.5, 0.45, 0.4))),
                   ("building_d", (14, 14, 11, (0.45, 0.47, 0.52), (0.25, 0.26, 0.28)))):
    roots = building(*args)
    glb.bake_all(roots, ground=0.0, reach=2.0, strength=0.5)
    glb.write(os.path.join(OUT, name + ".glb"), roots)
