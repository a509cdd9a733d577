"""A station platform with its canopy, benches, stairs and name signs, in the station's frame:
x right of the track's centre line, z along the running direction, origin at the platform's
middle on the track's centre line. Nodes: Platform (with its canopy, benches and the stop mark's
line and post: all that never moves, one mesh), Signs (the name in English) and SignsRu (in
Russian, from assets/strings/ru.json); the game shows the one of the player's language
(StationSigns). Each has simpler versions for distance: the platform without the cells its baked
shading lives on and the thin rails, posts and bench legs (beyond about 150 m), then only its
slab and roof (400 m); the signs without their lettering once it is too small to read."""
import json
import os

import font
import glb

STRINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "strings")

OFFSET = 4.6     # the platform's centre, right of the track
WIDTH = 5.0
HEIGHT = 1.1
LENGTH = 60.0
ROOF_Y = 5.6
CONCRETE = (0.7, 0.7, 0.68)
PAVING = (0.78, 0.77, 0.74)
YELLOW = (0.98, 0.82, 0.1)
STEEL = (0.42, 0.45, 0.5)
ROOF = (0.3, 0.34, 0.4)
SIGN_BLUE = (0.1, 0.25, 0.55)
WHITE = (0.97, 0.97, 0.95)
WOOD = (0.55, 0.38, 0.22)
LAMP = (1.0, 0.95, 0.75)
STOP_RED = (0.95, 0.15, 0.1)
STOP_ALONG = 7.0  # where the train's front stops (tools/gen_metro.py STOP_MARK_ALONG)

X0 = OFFSET - WIDTH / 2  # the edge over the track
X1 = OFFSET + WIDTH / 2


def platform(level=0):
    """level 0 the full platform, 1 without cells and thin parts, 2 the slab and edge only."""
    p = glb.Part()
    coarse = 100 if level else 1
    p.box((OFFSET, HEIGHT / 2 - 0.03, 0), (WIDTH, HEIGHT - 0.06, LENGTH), CONCRETE,
          cell=2.5 * coarse, faces="xXzZ")
    p.box((OFFSET + 0.25, HEIGHT - 0.03, 0), (WIDTH - 0.5, 0.06, LENGTH), PAVING,
          cell=2.5 * coarse, faces="Y")
    # The yellow line along the edge, and the darker coping under it.
    p.box((X0 + 0.25, HEIGHT - 0.02, 0), (0.5, 0.08, LENGTH), (0.5, 0.5, 0.48), faces="Yx",
          cell=3 * coarse)
    p.box((X0 + 0.75, HEIGHT + 0.012, 0), (0.2, 0.01, LENGTH - 0.4), YELLOW, faces="Y",
          cell=4 * coarse, occlude=False)
    if level == 2:
        return p
    # Stairs down to the street at the start end, off the back of the platform.
    steps = 7
    for i in range(steps):
        top = HEIGHT - i * HEIGHT / steps
        p.box((X1 + 0.3 + i * 0.32, top / 2, -LENGTH / 2 + 3), (0.32, top, 3.0), CONCRETE,
              cell=1.5 * coarse, faces="XYzZ")
    if level == 0:
        for side in (-1, 1):
            p.box((X1 + 1.4, HEIGHT / 2 + 0.5, -LENGTH / 2 + 3 + side * 1.55),
                  (2.4, 0.06, 0.06), STEEL, occlude=False)
        # A low fence along the back.
        for z in range(-28, 30, 4):
            p.box((X1 - 0.1, HEIGHT + 0.5, z), (0.06, 1.0, 0.06), STEEL, occlude=False)
    p.box((X1 - 0.1, HEIGHT + 1.0, 0), (0.06, 0.06, LENGTH - 2), STEEL, cell=1.5 * coarse,
          occlude=False, faces="xXyY" if level else "xXyYzZ")
    return p


def canopy(p, level=0):
    coarse = 100 if level else 1
    p.box((OFFSET + 1, ROOF_Y, 0), (WIDTH + 0.4, 0.25, LENGTH - 10), ROOF, cell=3 * coarse)
    for z in (-22.5, -15, -7.5, 0, 7.5, 15, 22.5):
        p.box((OFFSET + 2, (HEIGHT + ROOF_Y) / 2, z), (0.3, ROOF_Y - HEIGHT, 0.3), STEEL,
              cell=1.5 * coarse, faces="xXzZ" if level else "xXyYzZ")
    if level == 2:
        return p
    p.box((OFFSET - 1.6, ROOF_Y - 0.2, 0), (0.15, 0.3, LENGTH - 10), STEEL, cell=1.5 * coarse,
          occlude=False, faces="xXy" if level else "xXyYzZ")
    for z in (-22.5, -15, -7.5, 0, 7.5, 15, 22.5):
        p.box((OFFSET + 0.2, ROOF_Y - 0.16, z + 3.75), (1.6, 0.06, 0.3), LAMP, glow=3.0,
              occlude=False, faces="y" if level else "xXyYzZ")
    # Benches between the pillars, facing the track.
    for z in (-11, 4, 19):
        p.box((OFFSET + 1.3, HEIGHT + 0.45, z), (0.5, 0.06, 2.0), WOOD,
              faces="xXYzZ" if level else "xXyYzZ")
        p.box((OFFSET + 1.55, HEIGHT + 0.75, z), (0.06, 0.5, 2.0), WOOD,
              faces="xXY" if level else "xXyYzZ")
        if level == 0:
            for dz in (-0.85, 0.85):
                p.box((OFFSET + 1.35, HEIGHT + 0.22, z + dz), (0.4, 0.44, 0.06), STEEL)
    # The stop mark: a red line across the platform and the post its board hangs on.
    p.box((OFFSET - 0.2, HEIGHT + 0.02, STOP_ALONG), (WIDTH - 0.4, 0.03, 0.35), STOP_RED,
          faces="Y" if level else "XYzZ", occlude=False)
    p.box((OFFSET - 1.5, HEIGHT + 1.1, STOP_ALONG), (0.1, 2.2, 0.1), ROOF, occlude=False,
          faces="xXzZ" if level else "xXyYzZ")
    return p


def strokes(lit):
    """The lit cells as rectangles (column, row, columns, rows): runs along each row, and runs
    the same in rows one under another merged, so a letter is a few quads, not a box a cell."""
    runs = {}
    for row in sorted({r for _, r in lit}):
        cols = sorted(c for c, r in lit if r == row)
        start = prev = cols[0]
        for c in cols[1:] + [None]:
            if c is not None and c == prev + 1:
                prev = c
                continue
            runs[(start, prev, row)] = True
            if c is not None:
                start = prev = c
    out = []
    used = set()
    for (c0, c1, row) in sorted(runs, key=lambda k: (k[2], k[0])):
        if (c0, c1, row) in used:
            continue
        rows = 1
        while (c0, c1, row + rows) in runs:
            used.add((c0, c1, row + rows))
            rows += 1
        out.append((c0, row, c1 - c0 + 1, rows))
    return out


def signs(name, lettered=True):
    p = glb.Part()
    lit, columns = font.cells(name)
    rects = strokes(lit) if lettered else []
    cell = min(0.085, 3.9 / columns)
    width = columns * cell + 0.5
    for zc in (-19, 11):
        x = OFFSET - 1.3
        top = 4.35
        p.box((x + 0.05, top - 0.33, zc), (0.08, 0.8, width), SIGN_BLUE, cell=5)
        p.box((x + 0.05, top + 0.5, zc - width / 3), (0.04, 0.9, 0.04), STEEL, occlude=False)
        p.box((x + 0.05, top + 0.5, zc + width / 3), (0.04, 0.9, 0.04), STEEL, occlude=False)
        # Read from the track, looking right (+x): the text runs towards -z.
        for col, row, cols, rows in rects:
            z = zc + (columns / 2 - col - cols / 2) * cell
            y = top - 0.05 - (row + rows / 2) * cell
            p.box((x - 0.005, y, z), (0.02, (rows - 0.08) * cell, (cols - 0.08) * cell), WHITE,
                  faces="x", glow=True, occlude=False)
    # One more under the canopy's near end, facing the train as it comes in: read from the cab
    # and from behind the train, looking along the line, the text runs towards +x.
    zc, top = -(LENGTH - 10) / 2 + 0.3, ROOF_Y - 0.2
    p.box((OFFSET, top - 0.33, zc + 0.05), (width, 0.8, 0.08), SIGN_BLUE, cell=5)
    for dx in (-width / 3, width / 3):
        p.box((OFFSET + dx, top + 0.03, zc + 0.05), (0.04, 0.1, 0.04), STEEL, occlude=False)
    for col, row, cols, rows in rects:
        x = OFFSET + (col + cols / 2 - columns / 2) * cell
        y = top - 0.05 - (row + rows / 2) * cell
        p.box((x, y, zc - 0.005), ((cols - 0.08) * cell, (rows - 0.08) * cell, 0.02), WHITE,
              faces="z", glow=True, occlude=False)
    return p


def translated(name, language):
    """The station's name in a language's string table: "Old Town" is "station.oldTown"."""
    words = name.split(" ")
    key = "station." + words[0].lower() + "".join(w[:1].upper() + w[1:] for w in words[1:])
    with open(os.path.join(STRINGS, language + ".json"), encoding="utf-8") as f:
        return json.load(f)[key]


# The levels by the size in the picture at the game's 60 degree view: the platform's bounds are
# about 30 m round (150 and 400 m off), the signs' about 19 m (the letters, 0.6 m tall, under
# 4 pixels of a 720 high picture from about 110 m).
PLATFORM_LODS = (0.35, 0.13)
SIGNS_LOD = 0.3


def build(path, name):
    far = [(canopy(platform(1), 1), PLATFORM_LODS[0]), (canopy(platform(2), 2), PLATFORM_LODS[1])]
    roots = [glb.Node("Platform", canopy(platform()), lods=far),
             glb.Node("Signs", signs(name), lods=[(signs(name, False), SIGNS_LOD)])]
    glb.bake_all(roots, ground=0.0, reach=1.5)
    # The Russian boards hang where the English ones do and only one shows at a time: each is
    # shaded by the station, not by the other.
    ru = translated(name, "ru")
    russian = glb.Node("SignsRu", signs(ru), lods=[(signs(ru, False), SIGNS_LOD)])
    glb.bake_all([roots[0], russian], ground=0.0, reach=1.5, keep=[roots[0].part])
    roots.append(russian)
    glb.write(path, roots)
