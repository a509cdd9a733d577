#!/usr/bin/env python3
"""Ten metres of tunnel along z, in two widths: tunnel.glb for the line alone and
tunnel_station.glb wide enough for a platform on the right. Walls with a cable run and a
lamp on the ceiling; x is right of the track's centre line. Far off (about 100 m, deep in the
tunnel's dark fog, or seen from outside) the walls are single quads, without the cells their
baked shading lives on, and the cables one bundle; further on the small parts go."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

WALL = (0.5, 0.49, 0.47)
DARK = (0.25, 0.25, 0.26)
LAMP = (1.0, 0.9, 0.65)
LAMP_GLOW = 4.0  # lit: bright in the tunnel's shade


def piece(right_wall, level=0):
    """level 0 the full piece, 1 single quads and one cable bundle, 2 the bare shell."""
    p = glb.Part()
    width = right_wall + 4.2
    centre = (right_wall - 4.2) / 2
    coarse = 100 if level else 1

    def cell(size):
        return size * coarse

    p.box((centre, 0.02, 0), (width, 0.04, 10.6), DARK, faces="Y", cell=cell(3))
    p.box((-4.6, 3.5, 0), (0.8, 7, 10.6), WALL, faces="XzZ", cell=cell(2))
    p.box((right_wall + 0.4, 3.5, 0), (0.8, 7, 10.6), WALL, faces="xzZ", cell=cell(2))
    p.box((centre, 7.4, 0), (width + 1.6, 0.8, 10.6), WALL, faces="yzZ", cell=cell(2.5))
    # Cables along the left wall, a walkway lip, and a ceiling lamp.
    if level == 0:
        for y in (3.0, 3.25, 3.5):
            p.box((-4.15, y, 0), (0.1, 0.08, 10.6), (0.12, 0.12, 0.13), cell=5, occlude=False)
    elif level == 1:
        p.box((-4.15, 3.25, 0), (0.1, 0.58, 10.6), (0.12, 0.12, 0.13), cell=50, faces="XyY",
              occlude=False)
    p.box((-3.7, 0.4, 0), (0.8, 0.8, 10.6), (0.42, 0.41, 0.4), faces="XY", cell=cell(3))
    if level < 2:
        p.box((centre, 6.95, 0), (0.5, 0.1, 2.2), LAMP, glow=LAMP_GLOW, occlude=False,
              faces="xXyzZ" if level else "xXyYzZ")
        p.box((-4.16, 5.2, -2.5), (0.04, 0.3, 0.6), LAMP, glow=LAMP_GLOW, occlude=False,
              faces="XyYzZ" if level else "xXyYzZ")
    return p


out = sys.argv[1] if len(sys.argv) > 1 else "."
for name, right in (("tunnel", 4.2), ("tunnel_station", 4.6 + 2.5 + 1.2)):
    # The piece's bounds are 8 to 9 m round: about 100 and 300 m off at the game's 60 degrees.
    roots = [glb.Node("Shell", piece(right),
                      lods=[(piece(right, 1), 0.14), (piece(right, 2), 0.05)])]
    glb.bake_all(roots, ground=None, reach=2.0, strength=0.7)
    glb.write(os.path.join(out, name + ".glb"), roots)
