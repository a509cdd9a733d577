#!/usr/bin/env python3
"""Ten metres of track along z, centred: ballast, concrete sleepers, two rails; writes track.glb.
The scene lays copies end to end, stretched a little in z to close each piece's gap. Far off a
piece is a plain strip: beyond about 150 m the sleepers (then a pixel wide) give way to a ballast
of their mixed colour, beyond about 400 m the rails go too."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

BALLAST = (0.45, 0.42, 0.38)
BED = (0.36, 0.34, 0.31)
SLEEPER = (0.62, 0.61, 0.58)
RAIL = (0.5, 0.48, 0.47)
# The ballast with the sleepers that cover about a quarter of it, seen from afar.
MIXED = tuple(b * 0.77 + s * 0.23 for b, s in zip(BALLAST, SLEEPER))


def full():
    p = glb.Part()
    # Few triangles: the line is a long way of copies, every one drawn (and shadowed) each frame.
    # Top down (rails, sleepers, ballast, bed), as the triangles are drawn in this order: what
    # lies underneath then fails the depth test instead of being shaded and painted over.
    for x in (-0.75, 0.75):
        p.box((x, 0.285, 0), (0.08, 0.12, 10.0), RAIL, cell=20, faces="xXY")
    for i in range(12):
        z = -5 + (i + 0.5) * 10 / 12
        p.box((0, 0.19, z), (2.5, 0.08, 0.26), SLEEPER, cell=20, faces="xXYzZ")
    p.prism_x([(-5, 0), (5, 0), (5, 0.16), (-5, 0.16)], -1.7, 1.7, BALLAST, cell=20, caps=False)
    p.box((0, 0.05, 0), (4.2, 0.1, 10.0), BED, cell=20, faces="xXY")
    return p


def strip(rails):
    p = glb.Part()
    if rails:
        for x in (-0.75, 0.75):
            p.box((x, 0.285, 0), (0.08, 0.12, 10.0), RAIL, cell=20, faces="xXY")
    p.box((0, 0.08, 0), (3.4, 0.16, 10.0), MIXED, cell=20, faces="Y")
    p.box((0, 0.05, 0), (4.2, 0.1, 10.0), BED, cell=20, faces="xXY" if rails else "Y")
    return p


# The levels by the piece's size in the picture (its bounds are about 5.4 m round): 150 and
# 400 m off at the game's 60 degree view.
roots = [glb.Node("Track", full(), lods=[(strip(True), 0.063), (strip(False), 0.0235)])]
glb.bake_all(roots, ground=None, reach=0.5, strength=0.6)
glb.write(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "track.glb"), roots)
