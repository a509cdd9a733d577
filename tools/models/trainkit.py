"""The subway train every train script builds, in its own front shape and livery.

Frame: the train's own (its collider's): x right, y up from the wheels' ground, z forward, the
body 14 m long centred on the origin. Nodes the game reaches by path:
    Body                          the shell (livery, window band, roof, noses)
    Body/DoorLeft1..4, DoorRight1..4   sliding doors, closed where the file puts them
    Body/Cab                      the driver's desk, levers and seat at the front
    Body/Cab/CabView              where the cab camera sits, looking forward
    Body/Windscreen               the front window, see-through
    BogieFront, BogieRear         frames, each with WheelFL, WheelFR, WheelRL, WheelRR
"""
import glb

LENGTH = 14.0
HALF = LENGTH / 2
HALF_W = 1.4
FLOOR = 0.9
BELT = 1.65       # top of the lower body
WINDOW_LOW = 1.85
WINDOW_HIGH = 2.65
TOP = 3.0
ROOF = 3.2
DOOR_Z = [-4.6, -1.55, 1.55, 4.6]
DOOR_W = 1.2
DOOR_H = 1.8      # from the floor line up
WHEEL_R = 0.36
WHEEL_Y = 0.58
GLASS = (0.1, 0.13, 0.17)
ROOF_GREY = (0.6, 0.62, 0.64)
DARK = (0.12, 0.12, 0.13)
LAMP = (1.0, 0.96, 0.8)


def _shell(body, stripe, nose):
    p = glb.Part()
    # Lower body, belt stripe and the band over the windows, in the livery, cut for the doors.
    edges = [-HALF] + sum([[z - DOOR_W / 2, z + DOOR_W / 2] for z in DOOR_Z], []) + [HALF]
    for side in (-1, 1):
        x = side * HALF_W
        faces = "X" if side > 0 else "x"
        for k in range(0, len(edges), 2):
            z0, z1 = edges[k], edges[k + 1]
            mid, length = (z0 + z1) / 2, z1 - z0
            p.box((x - side * 0.05, (FLOOR + BELT) / 2, mid), (0.1, BELT - FLOOR, length), body,
                  faces=faces + "yzZ")
            p.box((x - side * 0.045, BELT + 0.1, mid), (0.11, 0.2, length), stripe,
                  faces=faces + "zZ")
            p.box((x - side * 0.05, (WINDOW_HIGH + TOP) / 2, mid), (0.1, TOP - WINDOW_HIGH,
                                                                     length), body,
                  faces=faces + "zZ")
            # Windows between the pillars of each panel.
            p.box((x - side * 0.05, (BELT + 0.2 + WINDOW_HIGH) / 2, mid),
                  (0.1, WINDOW_HIGH - BELT - 0.2, length), body, faces=faces)
            panes = max(1, int(length // 1.6))
            pane = length / panes
            for i in range(panes):
                zc = z0 + pane * (i + 0.5)
                p.box((x + side * 0.006, (WINDOW_LOW + WINDOW_HIGH) / 2, zc),
                      (0.02, WINDOW_HIGH - WINDOW_LOW, pane - 0.28), GLASS, faces=faces,
                      occlude=False)
        # The door frames: dark lintel over each opening.
        for z in DOOR_Z:
            p.box((x - side * 0.05, FLOOR + DOOR_H + (TOP - FLOOR - DOOR_H) / 2, z),
                  (0.1, TOP - FLOOR - DOOR_H, DOOR_W), body, faces=faces + "y")
    # Floor, ceiling and the roof's rounded top.
    p.box((0, FLOOR - 0.05, 0), (2 * HALF_W, 0.1, LENGTH), DARK, faces="yY")
    p.box((0, TOP - 0.02, 0), (2 * HALF_W, 0.04, LENGTH), (0.85, 0.86, 0.84), faces="y",
          occlude=False)
    p.prism_x([(-HALF, TOP), (HALF, TOP), (HALF, ROOF - 0.05), (-HALF, ROOF - 0.05)],
              -HALF_W, HALF_W, ROOF_GREY, caps=False)
    p.box((0, ROOF + 0.02, 0), (2 * HALF_W - 0.5, 0.1, LENGTH - 0.6), ROOF_GREY, faces="xXYzZ")
    p.box((0, ROOF + 0.12, -2), (1.2, 0.2, 2.4), (0.45, 0.47, 0.5))  # air conditioning
    # Under-floor equipment between the bogies.
    p.box((0, FLOOR - 0.3, 0), (1.9, 0.5, 5.0), (0.2, 0.21, 0.22))
    _nose(p, nose, body, stripe, 1)
    _nose(p, "flat", body, stripe, -1)
    # The back: two windows either side of an end door.
    back = -HALF - 0.25 - 0.012
    for x in (-0.85, 0.85):
        p.box((x, (WINDOW_LOW + WINDOW_HIGH) / 2, back), (0.8, WINDOW_HIGH - WINDOW_LOW, 0.02),
              GLASS, faces="z", occlude=False)
    p.box((0, FLOOR + 1.0, back), (0.7, 1.9, 0.02), (0.3, 0.31, 0.33), faces="z", occlude=False)
    p.box((0, FLOOR + 1.45, back - 0.005), (0.45, 0.6, 0.02), GLASS, faces="z", occlude=False)
    return p


def _profile(nose):
    """The front's side profile as (dz, y) from the body's end, bottom to top."""
    if nose == "wedge":
        return [(0, FLOOR), (1.1, FLOOR), (1.1, 1.5), (0.35, TOP), (0, ROOF)]
    if nose == "bullet":
        return [(0, FLOOR), (2.2, FLOOR), (2.3, 1.2), (1.9, 1.75), (0.8, 2.75), (0, ROOF)]
    if nose == "round":
        return [(0, FLOOR), (0.8, FLOOR), (0.95, 1.3), (0.95, 2.2), (0.7, 2.8), (0.3, 3.1),
                (0, ROOF)]
    return [(0, FLOOR), (0.25, FLOOR), (0.25, ROOF - 0.05), (0, ROOF)]


def _nose(p, nose, body, stripe, end):
    """The front (end 1) or the back (end -1): the profile extruded across the width."""
    prof = _profile(nose)
    z = HALF * end
    pts = [(z + end * dz, y) for dz, y in prof]
    if end < 0:
        pts = [(zz, y) for zz, y in pts]
    # Counter-clockwise seen from +x: along the bottom forward, then up the front.
    if end > 0:
        ring = [(z, FLOOR)] + pts[1:] + [(z, ROOF)]
    else:
        ring = list(reversed([(z, FLOOR)] + pts[1:] + [(z, ROOF)]))
    ring = [q for i, q in enumerate(ring) if i == 0 or q != ring[i - 1]]
    x0, x1 = -HALF_W + 0.08, HALF_W - 0.08
    if end > 0:
        # The driver looks out through the front: the nose is solid below and above the
        # windscreen, with a pillar at each side of it.
        lo, hi = WINDOW_LOW, WINDOW_HIGH + 0.1
        w = HALF_W - 0.25
        p.prism_x(_clip_y(ring, lo, below=True), x0, x1, body)
        p.prism_x(_clip_y(ring, hi, below=False), x0, x1, body)
        p.prism_x(ring, x0, -w, body)
        p.prism_x(ring, w, x1, body)
        # Lined inside round the windscreen, in the cab's greys: the shelf under it, the
        # pillars' inner faces and the header above.
        lining, dash = (0.62, 0.63, 0.6), (0.3, 0.31, 0.33)
        f_lo, f_hi = _front_at(prof, lo), _front_at(prof, hi)
        p.box((0, lo + 0.004, z + f_lo / 2), (2 * w, 0.004, f_lo), dash, faces="Y",
              occlude=False)
        p.box((0, hi - 0.004, z + f_hi / 2), (2 * w, 0.004, f_hi), lining, faces="y",
              occlude=False)
        between = _clip_y(_clip_y(ring, lo, below=False), hi, below=True)
        p.prism_x(between, -w, -w + 0.006, lining)
        p.prism_x(between, w - 0.006, w, lining)
        del p.occluders[-2:]  # linings shade nothing
    else:
        p.prism_x(ring, x0, x1, body)
    tip = max(dz for dz, _ in prof)
    # Stripe round the nose, headlights low on the front.
    p.box((0, BELT + 0.1, z + end * 0.02), (2 * HALF_W - 0.1, 0.2, 0.06), stripe,
          occlude=False)
    for side in (-1, 1):
        p.box((side * 0.9, FLOOR + 0.3, z + end * (_front_at(prof, FLOOR + 0.3) + 0.02)),
              (0.36, 0.16, 0.04), LAMP if end > 0 else (0.9, 0.1, 0.08), glow=3.0,
              occlude=False)
    p.box((0, FLOOR - 0.1, z + end * tip * 0.5), (2.2, 0.2, tip + 0.2), DARK, occlude=False)


def _clip_y(ring, y, below):
    """The part of a closed (z, y) polygon below (or above) the height y."""
    inside = (lambda q: q[1] <= y) if below else (lambda q: q[1] >= y)
    out = []
    for i, a in enumerate(ring):
        b = ring[(i + 1) % len(ring)]
        if inside(a):
            out.append(a)
        if inside(a) != inside(b):
            t = (y - a[1]) / (b[1] - a[1])
            out.append((a[0] + t * (b[0] - a[0]), y))
    return [q for i, q in enumerate(out) if q != out[i - 1]]


def _front_at(prof, y):
    """How far the profile stands out at height y."""
    best = 0.0
    for (z0, y0), (z1, y1) in zip(prof, prof[1:]):
        if min(y0, y1) <= y <= max(y0, y1) and y1 != y0:
            best = max(best, z0 + (z1 - z0) * (y - y0) / (y1 - y0))
    return best


def _windscreen(nose):
    """A see-through pane on the front face between the window heights."""
    prof = _profile(nose)
    p = glb.Part()
    p.alpha = 0.35
    lo, hi = WINDOW_LOW, WINDOW_HIGH + 0.1
    zl, zh = _front_at(prof, lo) + 0.03, _front_at(prof, hi) + 0.03
    w = HALF_W - 0.25
    p.quad((w, lo, HALF + zl), (-w, lo, HALF + zl), (-w, hi, HALF + zh), (w, hi, HALF + zh),
           (0.55, 0.7, 0.8), glow=True)
    return p


def _door(body):
    p = glb.Part()
    # A leaf just outside the body, its window in the top half.
    p.box((0, 0, 0), (0.06, DOOR_H, DOOR_W - 0.04), body, faces="xXyYzZ")
    for side in (-1, 1):
        p.box((side * 0.035, 0.3, 0), (0.01, 0.7, DOOR_W - 0.4), GLASS, occlude=False,
              faces="X" if side > 0 else "x")
        p.box((side * 0.035, -0.75, 0), (0.012, 0.08, DOOR_W - 0.04), (0.95, 0.8, 0.1),
              occlude=False, faces="X" if side > 0 else "x")
    return p


def _cab(body):
    p = glb.Part()
    z = HALF - 0.55
    p.box((0, FLOOR + 0.5, z), (2.3, 1.0, 0.5), (0.28, 0.3, 0.33))        # desk
    p.box((0, FLOOR + 1.02, z - 0.05), (2.2, 0.04, 0.6), (0.18, 0.19, 0.2))  # desk top
    for side, glow in ((-1, (0.05, 0.35, 0.15)), (1, (0.05, 0.2, 0.4))):  # two screens
        p.box((side * 0.55, FLOOR + 1.1, z), (0.42, 0.16, 0.05), DARK)
        p.box((side * 0.55, FLOOR + 1.1, z - 0.03), (0.36, 0.11, 0.01), glow, glow=True,
              occlude=False, faces="z")
    p.box((0, FLOOR + 0.45, z - 1.1), (0.6, 0.9, 0.6), (0.2, 0.22, 0.3))    # seat
    p.box((0, FLOOR + 1.2, z - 1.4), (0.6, 0.8, 0.12), (0.2, 0.22, 0.3))
    p.box((0, (FLOOR + TOP) / 2, z - 1.9), (2.6, TOP - FLOOR, 0.06), (0.75, 0.76, 0.72))  # wall
    # The cab's lining, so the driver sees a grey interior round the windscreen, not the inside
    # of the livery. Each panel stays out of the sight lines through the windscreen and the
    # side windows, whatever the nose.
    lining, dash = (0.62, 0.63, 0.6), (0.3, 0.31, 0.33)
    front = HALF - 0.03
    inner = HALF_W - 0.13
    p.box((0, (FLOOR + WINDOW_LOW) / 2, front), (2 * inner, WINDOW_LOW - FLOOR, 0.04), dash,
          faces="z")
    top = WINDOW_HIGH + 0.1
    p.box((0, (top + TOP) / 2, front), (2 * inner, TOP - top, 0.04), lining, faces="z")
    w = HALF_W - 0.25
    for side in (-1, 1):
        p.box((side * (w + inner) / 2, (WINDOW_LOW + top) / 2, front),
              (inner - w, top - WINDOW_LOW, 0.04), lining, faces="z")
        z0 = DOOR_Z[-1] + DOOR_W / 2 + 0.05
        face = "x" if side > 0 else "X"
        p.box((side * inner, (WINDOW_LOW + WINDOW_HIGH) / 2, front - 0.2),
              (0.04, WINDOW_HIGH - WINDOW_LOW, 0.4), lining, faces=face)  # corner pillar
        for y0, y1 in ((FLOOR, WINDOW_LOW), (WINDOW_HIGH, TOP)):
            p.box((side * inner, (y0 + y1) / 2, (z0 + front) / 2), (0.04, y1 - y0, front - z0),
                  lining, faces=face)
    return p


def _lever(color):
    """A lever from its foot on the desk, where it pivots: a slim stem and a round grip across
    it, not blocks that fill the bottom of the cab view."""
    p = glb.Part()
    p.cylinder((0, 0.08, 0), 0.012, 0.16, (0.7, 0.7, 0.72), axis="y", segments=8)
    p.cylinder((0, 0.17, 0), 0.022, 0.08, color, axis="x", segments=10, hub=color)
    p.occluders = []  # it moves: it shades nothing of the desk
    return p


def _bogie():
    p = glb.Part()
    p.box((0, WHEEL_Y + 0.1, 0), (1.9, 0.3, 2.6), (0.16, 0.16, 0.17))
    for side in (-1, 1):
        p.box((side * 0.98, WHEEL_Y, 0), (0.12, 0.35, 2.4), (0.22, 0.22, 0.24))
    return p


def _wheel():
    p = glb.Part()
    p.cylinder((0, 0, 0), WHEEL_R, 0.14, (0.25, 0.25, 0.27), axis="x", segments=14,
               hub=(0.55, 0.56, 0.58))
    # A bar across the hub shows the turn.
    p.box((0.075, 0, 0), (0.02, WHEEL_R * 1.5, 0.09), (0.85, 0.2, 0.1), occlude=False)
    p.box((-0.075, 0, 0), (0.02, WHEEL_R * 1.5, 0.09), (0.85, 0.2, 0.1), occlude=False)
    return p


def build(path, body, stripe, nose):
    door = _door(body)
    doors = []
    for i, z in enumerate(DOOR_Z):
        y = FLOOR + DOOR_H / 2
        doors.append(glb.Node("DoorLeft%d" % (i + 1), door, (-HALF_W - 0.04, y, z)))
        doors.append(glb.Node("DoorRight%d" % (i + 1), door, (HALF_W + 0.04, y, z)))
    # The desk, seat and back wall never move: they are drawn with the shell, and Cab holds
    # only the levers and the driver's eye.
    shell_part = _shell(body, stripe, nose).merge(_cab(body))
    cab = glb.Node("Cab", None, (0, 0, 0), [
        # Power on the left and the brake on the right, as the HUD's buttons are.
        glb.Node("PowerLever", _lever((0.1, 0.7, 0.2)), (-0.25, FLOOR + 1.04, HALF - 0.38)),
        glb.Node("BrakeLever", _lever((0.85, 0.12, 0.1)), (0.25, FLOOR + 1.04, HALF - 0.38)),
        glb.Node("CabView", None, (0, FLOOR + 1.55, HALF - 1.2)),
    ])
    shell = glb.Node("Body", shell_part, (0, 0, 0),
                     doors + [cab, glb.Node("Windscreen", _windscreen(nose))])
    wheel = _wheel()
    bogie = _bogie()

    def bogie_node(name, z):
        return glb.Node(name, bogie, (0, 0, z), [
            glb.Node("WheelFL", wheel, (-0.75, WHEEL_Y, 0.9)),
            glb.Node("WheelFR", wheel, (0.75, WHEEL_Y, 0.9)),
            glb.Node("WheelRL", wheel, (-0.75, WHEEL_Y, -0.9)),
            glb.Node("WheelRR", wheel, (0.75, WHEEL_Y, -0.9)),
        ])

    roots = [shell, bogie_node("BogieFront", 4.6), bogie_node("BogieRear", -4.6)]
    glb.bake_all(roots, ground=0.2)
    glb.write(path, roots)
