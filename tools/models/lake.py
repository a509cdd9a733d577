#!/usr/bin/env python3
"""The City's lake shore and water, each its own file:
    shore_bank    8 m of shore along x: a sand strip on the ground outside the rim (z < 0), the
                  bank sloping from the rim (z = 0) down to the lake bed 5 m below (z = 6.5)
    shore_corner  the bank round an inner corner of the lake, the lake at +x and +z
    water         the water's surface, one metre square (the scene stretches it), see-through
The pieces only show the shore: the scene's own colliders keep the lake's pit as it plays.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else "."
BEACH = 2.5  # the sand strip's width outside the rim
# The bank's section: distance in from the rim, height. Gentle down to the waterline (1.5 m
# below the ground), steeper under water.
PROFILE = [(0.0, 0.02), (1.2, -0.6), (2.6, -1.6), (4.5, -3.6), (6.5, -5.0)]
DRY = (0.88, 0.8, 0.58)
SAND = (0.8, 0.71, 0.5)
WET = (0.6, 0.52, 0.38)
BED = (0.46, 0.43, 0.34)
EARTH = (0.5, 0.42, 0.3)


def depth_at(d):
    """The bank's height d metres in from the rim (the ground outside)."""
    if d <= 0:
        return PROFILE[0][1]
    for (d0, y0), (d1, y1) in zip(PROFILE, PROFILE[1:]):
        if d <= d1:
            return y0 + (y1 - y0) * (d - d0) / (d1 - d0)
    return PROFILE[-1][1]


def sand(x, y, z):
    # A little grain from the place, fixed so the file stays the same.
    grain = 0.03 * math.sin(x * 1.7 + z * 2.3)
    base = DRY if y > -0.05 else SAND if y > -1.2 else WET if y > -1.9 else BED
    return tuple(min(1.0, c + grain) for c in base)


BREAKS = [-BEACH, -BEACH / 2] + [d for d, _ in PROFILE]


def bank():
    p = glb.Part()
    half = 4.0
    xs = [-half, -half / 2, 0, half / 2, half]
    p.heightfield(xs, BREAKS, lambda x, z: depth_at(z), sand)
    # The ends, seen where the bank stops for a ramp.
    bottom = PROFILE[-1][1] - 0.02
    section = [(z, depth_at(z)) for z in BREAKS]
    for (za, ya), (zb, yb) in zip(section, section[1:]):
        p.quad((half, bottom, za), (half, bottom, zb), (half, yb, zb), (half, ya, za), EARTH)
        p.quad((-half, bottom, zb), (-half, bottom, za), (-half, ya, za), (-half, yb, zb), EARTH)
    return glb.Node("Bank", p)


def corner():
    p = glb.Part()
    p.heightfield(BREAKS, BREAKS, lambda x, z: depth_at(min(x, z)), sand)
    return glb.Node("Bank", p)


def water():
    p = glb.Part()
    p.alpha = 0.72
    cells = 8
    for j in range(cells):
        for i in range(cells):
            x0, z0 = -0.5 + i / cells, -0.5 + j / cells
            x1, z1 = x0 + 1 / cells, z0 + 1 / cells
            # Ripples: bands of lighter blue across the lake.
            shade = 0.5 + 0.5 * math.sin(i * 1.3 + j * 0.7) * math.cos(j * 0.9 - i * 0.4)
            color = (0.1 + 0.08 * shade, 0.38 + 0.1 * shade, 0.62 + 0.1 * shade)
            p.quad((x0, 0, z0), (x1, 0, z0), (x1, 0, z1), (x0, 0, z1), color, glow=True)
    return glb.Node("Surface", p, shadows=False)


def save(name, node, bake=True):
    roots = [node]
    if bake:
        # No ground plane: most of the bank lies below it.
        glb.bake_all(roots, ground=None, reach=1.0, strength=0.4)
    glb.write(os.path.join(OUT, name + ".glb"), roots)


save("shore_bank", bank())
save("shore_corner", corner())
save("water", water(), bake=False)
