"""A station platform with its canopy, benches, stairs and name signs, in the station's frame:
x right of the track's centre line, z along the running direction, origin at the platform's
middle on the track's centre line. Nodes: Platform (with its canopy, benches and the stop mark's
line and post: all that never moves, one mesh), Signs (the name in English) and SignsRu (in
Russian, from assets/strings/ru.json); the game shows the one of the player's language
(StationSigns)."""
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


def platform():
    p = glb.Part()
    p.box((OFFSET, HEIGHT / 2 - 0.03, 0), (WIDTH, HEIGHT - 0.06, LENGTH), CONCRETE, cell=2.5,
          faces="xXzZ")
    p.box((OFFSET + 0.25, HEIGHT - 0.03, 0), (WIDTH - 0.5, 0.06, LENGTH), PAVING, cell=2.5,
          faces="Y")
    # The yellow line along the edge, and the darker coping under it.
    p.box((X0 + 0.25, HEIGHT - 0.02, 0), (0.5, 0.08, LENGTH), (0.5, 0.5, 0.48), faces="Yx",
          cell=3)
    p.box((X0 + 0.75, HEIGHT + 0.012, 0), (0.2, 0.01, LENGTH - 0.4), YELLOW, faces="Y", cell=4,
          occlude=False)
    # Stairs down to the street at the start end, off the back of the platform.
    steps = 7
    for i in range(steps):
        top = HEIGHT - i * HEIGHT / steps
        p.box((X1 + 0.3 + i * 0.32, top / 2, -LENGTH / 2 + 3), (0.32, top, 3.0), CONCRETE,
              faces="XYzZ")
    for side in (-1, 1):
        p.box((X1 + 1.4, HEIGHT / 2 + 0.5, -LENGTH / 2 + 3 + side * 1.55), (2.4, 0.06, 0.06),
              STEEL, occlude=False)
    # A low fence along the back.
    for z in range(-28, 30, 4):
        p.box((X1 - 0.1, HEIGHT + 0.5, z), (0.06, 1.0, 0.06), STEEL, occlude=False)
    p.box((X1 - 0.1, HEIGHT + 1.0, 0), (0.06, 0.06, LENGTH - 2), STEEL, occlude=False)
    return p


def canopy(p):
    p.box((OFFSET + 1, ROOF_Y, 0), (WIDTH + 0.4, 0.25, LENGTH - 10), ROOF, cell=3)
    p.box((OFFSET - 1.6, ROOF_Y - 0.2, 0), (0.15, 0.3, LENGTH - 10), STEEL, occlude=False)
    for z in (-22.5, -15, -7.5, 0, 7.5, 15, 22.5):
        p.box((OFFSET + 2, (HEIGHT + ROOF_Y) / 2, z), (0.3, ROOF_Y - HEIGHT, 0.3), STEEL)
        p.box((OFFSET + 0.2, ROOF_Y - 0.16, z + 3.75), (1.6, 0.06, 0.3), LAMP, glow=True,
              occlude=False)
    # Benches between the pillars, facing the track.
    for z in (-11, 4, 19):
        p.box((OFFSET + 1.3, HEIGHT + 0.45, z), (0.5, 0.06, 2.0), WOOD)
        p.box((OFFSET + 1.55, HEIGHT + 0.75, z), (0.06, 0.5, 2.0), WOOD)
        for dz in (-0.85, 0.85):
            p.box((OFFSET + 1.35, HEIGHT + 0.22, z + dz), (0.4, 0.44, 0.06), STEEL)
    # The stop mark: a red line across the platform and the post its board hangs on.
    p.box((OFFSET - 0.2, HEIGHT + 0.02, STOP_ALONG), (WIDTH - 0.4, 0.03, 0.35), STOP_RED,
          faces="XYzZ", occlude=False)
    p.box((OFFSET - 1.5, HEIGHT + 1.1, STOP_ALONG), (0.1, 2.2, 0.1), ROOF, occlude=False)
    return p


def signs(name):
    p = glb.Part()
    lit, columns = font.cells(name)
    cell = min(0.085, 3.9 / columns)
    width = columns * cell + 0.5
    for zc in (-19, 11):
        x = OFFSET - 1.3
        top = 4.35
        p.box((x + 0.05, top - 0.33, zc), (0.08, 0.8, width), SIGN_BLUE, cell=5)
        p.box((x + 0.05, top + 0.5, zc - width / 3), (0.04, 0.9, 0.04), STEEL, occlude=False)
        p.box((x + 0.05, top + 0.5, zc + width / 3), (0.04, 0.9, 0.04), STEEL, occlude=False)
        # Read from the track, looking right (+x): the text runs towards -z.
        for col, row in lit:
            z = zc + (columns / 2 - col - 0.5) * cell
            y = top - 0.05 - row * cell - cell / 2
            p.box((x - 0.005, y, z), (0.02, cell * 0.92, cell * 0.92), WHITE, faces="x",
                  glow=True, occlude=False)
    # One more under the canopy's near end, facing the train as it comes in: read from the cab
    # and from behind the train, looking along the line, the text runs towards +x.
    zc, top = -(LENGTH - 10) / 2 + 0.3, ROOF_Y - 0.2
    p.box((OFFSET, top - 0.33, zc + 0.05), (width, 0.8, 0.08), SIGN_BLUE, cell=5)
    for dx in (-width / 3, width / 3):
        p.box((OFFSET + dx, top + 0.03, zc + 0.05), (0.04, 0.1, 0.04), STEEL, occlude=False)
    for col, row in lit:
        x = OFFSET + (col + 0.5 - columns / 2) * cell
        y = top - 0.05 - row * cell - cell / 2
        p.box((x, y, zc - 0.005), (cell * 0.92, cell * 0.92, 0.02), WHITE, faces="z",
              glow=True, occlude=False)
    return p


def translated(name, language):
    """The station's name in a language's string table: "Old Town" is "station.oldTown"."""
    words = name.split(" ")
    key = "station." + words[0].lower() + "".join(w[:1].upper() + w[1:] for w in words[1:])
    with open(os.path.join(STRINGS, language + ".json"), encoding="utf-8") as f:
        return json.load(f)[key]


def build(path, name):
    roots = [glb.Node("Platform", canopy(platform())), glb.Node("Signs", signs(name))]
    glb.bake_all(roots, ground=0.0, reach=1.5)
    # The Russian boards hang where the English ones do and only one shows at a time: each is
    # shaded by the station, not by the other.
    russian = glb.Node("SignsRu", signs(translated(name, "ru")))
    glb.bake_all([roots[0], russian], ground=0.0, reach=1.5, keep=[roots[0].part])
    roots.append(russian)
    glb.write(path, roots)
