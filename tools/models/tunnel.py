#!/usr/bin/env python3
"""Ten metres of tunnel along z, in two widths: tunnel.glb for the line alone and
tunnel_station.glb wide enough for a platform on the right. Walls with a cable run and a
lamp on the ceiling; x is right of the track's centre line."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

WALL = (0.5, 0.49, 0.47)
DARK = (0.25, 0.25, 0.26)
LAMP = (1.0, 0.9, 0.65)


def piece(right_wall):
    p = glb.Part()
    width = right_wall + 4.2
    centre = (right_wall - 4.2) / 2
    p.box((centre, 0.02, 0), (width, 0.04, 10.6), DARK, faces="Y", cell=3)
    p.box((-4.6, 3.5, 0), (0.8, 7, 10.6), WALL, faces="XzZ", cell=2)
    p.box((right_wall + 0.4, 3.5, 0), (0.8, 7, 10.6), WALL, faces="xzZ", cell=2)
    p.box((centre, 7.4, 0), (width + 1.6, 0.8, 10.6), WALL, faces="yzZ", cell=2.5)
    # Cables along the left wall, a walkway lip, and a ceiling lamp.
    for y in (3.0, 3.25, 3.5):
        p.box((-4.15, y, 0), (0.1, 0.08, 10.6), (0.12, 0.12, 0.13), cell=5, occlude=False)
    p.box((-3.7, 0.4, 0), (0.8, 0.8, 10.6), (0.42, 0.41, 0.4), faces="XY", cell=3)
    p.box((centre, 6.95, 0), (0.5, 0.1, 2.2), LAMP, glow=True, occlude=False)
    p.box((-4.16, 5.2, -2.5), (0.04, 0.3, 0.6), LAMP, glow=True, occlude=False)
    return p


out = sys.argv[1] if len(sys.argv) > 1 else "."
for name, right in (("tunnel", 4.2), ("tunnel_station", 4.6 + 2.5 + 1.2)):
    roots = [glb.Node("Shell", piece(right))]
    glb.bake_all(roots, ground=None, reach=2.0, strength=0.7)
    glb.write(os.path.join(out, name + ".glb"), roots)
