"""A road car every car script builds, in its own shape and colour. Frame: x right, y up from
the ground, z forward, centred like the car's collider (4.2 m long unless told). Nodes: Body
(shell, glass, lights) and WheelFL, WheelFR, WheelRL, WheelRR, which the game turns."""
import glb

GLASS = (0.16, 0.22, 0.3)
TYRE = (0.08, 0.08, 0.09)
RIM = (0.7, 0.72, 0.74)
LAMP = (1.0, 0.97, 0.85)
TAIL = (0.85, 0.08, 0.06)
DARK = (0.15, 0.15, 0.16)
WHEEL_R = 0.35


def body(color, length, roof_from, roof_to, roof_height, bonnet=0.95, boot=0.95, far=False):
    """The shell: a side profile (z, y) with its glasshouse, extruded across the width. `far`:
    the level for a car some way off, the same shapes in whole faces without the small parts."""
    half = length / 2
    p = glb.Part()
    cell = 100 if far else 1.2
    lower = [(-half, 0.35), (half, 0.35), (half, bonnet - 0.15), (half - 0.25, bonnet),
             (-half + 0.2, boot), (-half, boot - 0.15)]
    p.prism_x(lower, -0.9, 0.9, color, cell=cell)
    cabin = [(roof_from, bonnet), (roof_to, bonnet) if False else (roof_to, bonnet - 0.0)]
    glass = [(roof_from - 0.15, bonnet - 0.02), (roof_to + 0.45, bonnet - 0.02),
             (roof_to, roof_height), (roof_from + 0.25, roof_height)]
    del cabin
    p.prism_x(glass, -0.8, 0.8, GLASS, cell=cell)
    # Pillars and roof in the body colour over the glass.
    p.box((0, roof_height + 0.03, (roof_from + 0.25 + roof_to) / 2),
          (1.62, 0.06, roof_to - roof_from - 0.2), color, cell=cell,
          faces="xXYzZ" if far else "xXyYzZ")
    if far:
        return p
    p.box((0, 0.45, 0), (1.84, 0.2, length - 0.3), DARK, faces="xXzZ")  # bumper line
    for side in (-1, 1):
        p.box((side * 0.6, bonnet - 0.3, half + 0.005), (0.4, 0.14, 0.02), LAMP, glow=3.0,
              occlude=False)
        p.box((side * 0.62, boot - 0.3, -half - 0.005), (0.36, 0.14, 0.02), TAIL, glow=3.0,
              occlude=False)
    p.box((0, 0.36, 0), (1.6, 0.05, length - 0.6), DARK, faces="y")
    return p


def wheel():
    p = glb.Part()
    p.cylinder((0, 0, 0), WHEEL_R, 0.24, TYRE, axis="x", segments=14, hub=RIM)
    for side in (-1, 1):
        p.box((side * 0.122, 0, 0), (0.01, WHEEL_R * 1.3, 0.08), DARK, occlude=False)
    return p


# The body's distance level by its size in the picture (as glb.Node counts it: its bounds'
# radius over the distance times tan 30 degrees): a car on the far side of the line is a few
# pixels, and its shell's 340 triangles cost more to set up than they show. It gives way to its
# plain faces about 90 m off, where a lamp is a pixel.
BODY_FAR = 0.05


def build(path, color, length=4.2, roof=(-1.2, 0.8), roof_height=1.45, track=0.8,
          wheelbase=2.6):
    w = wheel()
    half = wheelbase / 2
    far_body = body(color, length, roof[0], roof[1], roof_height, far=True)
    roots = [glb.Node("Body", body(color, length, roof[0], roof[1], roof_height),
                      lods=[(far_body, BODY_FAR)]),
             glb.Node("WheelFL", w, (-track, WHEEL_R, half)),
             glb.Node("WheelFR", w, (track, WHEEL_R, half)),
             glb.Node("WheelRL", w, (-track, WHEEL_R, -half)),
             glb.Node("WheelRR", w, (track, WHEEL_R, -half))]
    glb.bake_all(roots, ground=0.0, reach=0.8)
    glb.write(path, roots)
