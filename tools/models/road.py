#!/usr/bin/env python3
"""Road pieces for the City, each its own file, all on the ground (y up from 0), 12 m wide roads
running along z:
    road_lane      20 m of two-lane road: dashed centre line, edge lines, worn wheel tracks
    road_crossing  8 m before a junction (+z towards it): a stop line on the incoming lane, a zebra
    road_junction  the 12 x 12 m square where two roads cross
    road_pavement  20 m of kerb and paved footway, 3 m wide: the kerb along x = 0 (facing the road
                   at -x), the paving out to x = 3
The markings are cells of the road's own surface, not decals over it, so nothing flickers far off.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else "."
HALF_WIDTH = 6.0
SURFACE_Y = 0.02  # just over the ground, as the City's roads always were
ASPHALT = (0.25, 0.255, 0.27)
WORN = (0.215, 0.22, 0.235)
GUTTER = (0.2, 0.2, 0.21)
PATCH = (0.22, 0.225, 0.24)
PAINT = (0.93, 0.92, 0.86)
KERB = (0.74, 0.74, 0.72)
PAVING = ((0.66, 0.645, 0.61), (0.61, 0.6, 0.57))
EDGE_LINE = (5.5, 5.65)    # |x| of the solid lines along the edges
CENTRE_LINE = 0.075        # half the centre line's width
TRACKS = ((1.8, 2.4), (3.6, 4.2))  # |x| of the wheel tracks in each lane


def surface(part, xs, zs, color):
    """The road's top over the grid of x and z breaks, each cell coloured by color(x, z) of its
    middle; the cells of a row that run on in one colour are one quad."""
    y = SURFACE_Y
    for j in range(len(zs) - 1):
        z0, z1 = zs[j], zs[j + 1]
        shades = [color((xs[i] + xs[i + 1]) / 2, (z0 + z1) / 2) for i in range(len(xs) - 1)]
        i = 0
        while i < len(shades):
            k = i
            while k + 1 < len(shades) and shades[k + 1] == shades[i]:
                k += 1
            x0, x1 = xs[i], xs[k + 1]
            part.quad((x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1), shades[i])
            i = k + 1


def lane_breaks(extra=()):
    xs = {-HALF_WIDTH, HALF_WIDTH, -CENTRE_LINE, CENTRE_LINE}
    for lo, hi in (EDGE_LINE,) + TRACKS:
        xs.update((lo, hi, -lo, -hi))
    xs.update(extra)
    return sorted(xs)


def base_color(x):
    """The road across its width, markings along it aside."""
    a = abs(x)
    if EDGE_LINE[0] <= a <= EDGE_LINE[1]:
        return PAINT
    if a > EDGE_LINE[1]:
        return GUTTER
    if any(lo <= a <= hi for lo, hi in TRACKS):
        return WORN
    return ASPHALT


def save(name, node, reach=0.8):
    roots = [node]
    glb.bake_all(roots, ground=0.0, reach=reach, strength=0.6)
    glb.write(os.path.join(OUT, name + ".glb"), roots)


def lane():
    p = glb.Part()
    # Dashes 5 m long with 5 m gaps, running on from one piece to the next.
    dashes = ((-7.5, -2.5), (2.5, 7.5))

    def color(x, z):
        if abs(x) < CENTRE_LINE:
            return PAINT if any(lo < z < hi for lo, hi in dashes) else ASPHALT
        return base_color(x)

    surface(p, lane_breaks(), [-10, -7.5, -2.5, 2.5, 7.5, 10], color)
    return glb.Node("Lane", p, shadows=False)


def crossing():
    p = glb.Part()
    stop = (0.2, 0.6)     # the stop line's z
    zebra = (1.0, 3.8)    # the zebra's z
    bars = [(-5.25 + k, -4.75 + k) for k in range(11)]

    def color(x, z):
        if zebra[0] < z < zebra[1]:
            if any(lo < x < hi for lo, hi in bars):
                return PAINT
            return base_color(x) if abs(x) > EDGE_LINE[0] else ASPHALT
        if stop[0] < z < stop[1] and CENTRE_LINE < x < EDGE_LINE[0]:
            return PAINT  # the incoming lane stops here: traffic keeps right
        if abs(x) < CENTRE_LINE:
            return PAINT if z < stop[1] else ASPHALT  # solid up to the junction: no overtaking
        return base_color(x)

    xs = lane_breaks([v for bar in bars for v in bar])
    surface(p, xs, [-4, stop[0], stop[1], zebra[0], zebra[1], 4], color)
    return glb.Node("Crossing", p, shadows=False)


def junction():
    p = glb.Part()
    breaks = {-6, -2.5, 2.5, 6}
    for lo, hi in TRACKS:
        breaks.update((lo, hi, -lo, -hi))
    breaks = sorted(breaks)

    def worn(v):
        return any(lo <= abs(v) <= hi for lo, hi in TRACKS)

    def color(x, z):
        # The wheel tracks of both roads run on across; where the turns cross, the surface is
        # darker from the tyres.
        if worn(x) or worn(z):
            return WORN
        return PATCH if abs(x) < 2.5 and abs(z) < 2.5 else ASPHALT

    surface(p, breaks, breaks, color)
    return glb.Node("Junction", p, shadows=False)


def pavement():
    p = glb.Part()
    length = 20.0
    kerb_width, kerb_height, top = 0.25, 0.15, 0.14
    p.box((kerb_width / 2, kerb_height / 2, 0), (kerb_width, kerb_height, length), KERB,
          cell=length, faces="xYzZ")
    p.box(((kerb_width + 3) / 2, top / 2, 0), (3 - kerb_width, top, length), PAVING[0],
          cell=length, faces="XzZ")
    # Slabs a metre long, three across, in two shades.
    xs = [kerb_width + (3 - kerb_width) * k / 3 for k in range(4)]
    for j in range(int(length)):
        z0 = -length / 2 + j
        for i in range(3):
            p.quad((xs[i], top, z0), (xs[i + 1], top, z0), (xs[i + 1], top, z0 + 1),
                   (xs[i], top, z0 + 1), PAVING[(i + j) % 2])
    return glb.Node("Pavement", p, shadows=False)


save("road_lane", lane())
save("road_crossing", crossing())
save("road_junction", junction())
save("road_pavement", pavement(), reach=0.5)
