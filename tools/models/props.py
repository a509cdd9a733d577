#!/usr/bin/env python3
"""Street props, each its own file: tree, street_lamp, cone, barrel, fuel_can; and people in
four colours for the passengers: person_a..d, whose legs and arms are nodes that swing as they
walk, and person_a..d_standing, the same people in one mesh for those who only wait. Origins at
the foot, y up, facing +z."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else "."


def save(name, roots, reach=0.8):
    glb.bake_all(roots, ground=0.0, reach=reach)
    glb.write(os.path.join(OUT, name + ".glb"), roots)


def tree():
    p = glb.Part()
    p.box((0, 1.2, 0), (0.45, 2.4, 0.45), (0.42, 0.3, 0.2))
    for y, s, c in ((2.6, 3.4, (0.2, 0.46, 0.2)), (3.8, 2.6, (0.24, 0.52, 0.22)),
                    (4.8, 1.6, (0.28, 0.58, 0.25))):
        p.prism_x([(-s / 2, y - 0.6), (s / 2, y - 0.6), (s / 2 * 0.6, y + 0.6),
                   (-s / 2 * 0.6, y + 0.6)], -s / 2, s / 2, c)
    return [glb.Node("Tree", p)]


def street_lamp():
    p = glb.Part()
    p.box((0, 0.15, 0), (0.4, 0.3, 0.4), (0.3, 0.32, 0.35))
    p.box((0, 3.0, 0), (0.14, 6.0, 0.14), (0.3, 0.32, 0.35))
    p.box((0, 5.95, 0.6), (0.1, 0.1, 1.3), (0.3, 0.32, 0.35))
    p.box((0, 5.85, 1.2), (0.35, 0.12, 0.5), (0.25, 0.26, 0.28))
    p.box((0, 5.78, 1.2), (0.28, 0.02, 0.42), (1.0, 0.95, 0.75), glow=3.0, occlude=False)
    return [glb.Node("Lamp", p)]


def cone():
    p = glb.Part()
    p.box((0, 0.03, 0), (0.5, 0.06, 0.5), (0.15, 0.15, 0.15))
    for i, (y0, y1, c) in enumerate(((0.06, 0.3, (1, 0.45, 0.1)), (0.3, 0.45, (0.95, 0.95, 0.95)),
                                     (0.45, 0.75, (1, 0.45, 0.1)))):
        r0, r1 = 0.2 - y0 * 0.2, 0.2 - y1 * 0.2
        p.prism_x([(-r0, y0), (r0, y0), (r1, y1), (-r1, y1)], -r0, r0, c, caps=True)
    return [glb.Node("Cone", p)]


def barrel():
    p = glb.Part()
    p.cylinder((0, 0.45, 0), 0.3, 0.9, (0.25, 0.45, 0.7), axis="y", segments=12)
    for y in (0.2, 0.7):
        p.cylinder((0, y, 0), 0.31, 0.05, (0.18, 0.3, 0.5), axis="y", segments=12)
    return [glb.Node("Barrel", p)]


def fuel_can():
    p = glb.Part()
    p.box((0, 0.3, 0), (0.22, 0.6, 0.45), (0.85, 0.12, 0.08))
    p.box((0, 0.64, -0.05), (0.06, 0.08, 0.28), (0.2, 0.2, 0.2))
    p.box((0, 0.66, 0.17), (0.07, 0.1, 0.07), (0.95, 0.8, 0.1))
    p.box((0.112, 0.3, 0), (0.005, 0.2, 0.3), (0.95, 0.8, 0.1), glow=True, occlude=False)
    p.box((-0.112, 0.3, 0), (0.005, 0.2, 0.3), (0.95, 0.8, 0.1), glow=True, occlude=False)
    return [glb.Node("Can", p)]


HIP_Y = 0.85
SHOULDER_Y = 1.43


def person(shirt, trousers):
    """The body (torso, head, hair) and its limbs as nodes that swing about the hips and
    shoulders when the person walks; both legs share one mesh and both arms another, so a
    platform of them stays a few draws."""
    skin = (0.85, 0.66, 0.5)
    body = glb.Part()
    body.box((0, 1.15, 0), (0.42, 0.6, 0.24), shirt)
    body.box((0, 1.62, 0), (0.22, 0.24, 0.22), skin)
    body.box((0, 1.76, 0), (0.24, 0.06, 0.24), (0.2, 0.14, 0.1))
    leg = glb.Part()
    leg.box((0, -HIP_Y / 2 + 0.01, 0), (0.16, HIP_Y - 0.02, 0.18), trousers)
    leg.box((0, -HIP_Y + 0.04, 0.03), (0.17, 0.08, 0.24), (0.15, 0.12, 0.1))  # the shoe
    arm = glb.Part()
    arm.box((0, -0.28, 0), (0.11, 0.56, 0.13), shirt)
    arm.box((0, -0.6, 0), (0.09, 0.09, 0.09), skin)  # the hand
    limbs = [glb.Node("LegLeft", leg, (-0.11, HIP_Y, 0)),
             glb.Node("LegRight", leg, (0.11, HIP_Y, 0)),
             glb.Node("ArmLeft", arm, (-0.27, SHOULDER_Y, 0)),
             glb.Node("ArmRight", arm, (0.27, SHOULDER_Y, 0))]
    return [glb.Node("Body", body, (0, 0, 0), limbs)]


def save_person(name, roots):
    glb.bake_all(roots, ground=0.0, reach=0.4, shared_once=True)
    glb.write(os.path.join(OUT, name + ".glb"), roots)


def standing(roots):
    """The same person standing still, limbs and body in one mesh: a platform's waiting crowd
    is one draw a colour; only the few who walk to a door need the limbs apart."""
    body = roots[0]
    whole = glb.Part()
    whole.merge(body.part)
    for limb in body.children:
        moved = glb.Part().merge(limb.part)
        moved.positions = [[p[0] + limb.position[0], p[1] + limb.position[1],
                            p[2] + limb.position[2]] for p in moved.positions]
        whole.merge(moved)
    return [glb.Node("Body", whole)]


save("tree", tree(), 1.2)
save("street_lamp", street_lamp())
save("cone", cone(), 0.4)
save("barrel", barrel(), 0.4)
save("fuel_can", fuel_can(), 0.3)
for name, shirt, trousers in (("person_a", (0.85, 0.2, 0.2), (0.2, 0.22, 0.35)),
                              ("person_b", (0.2, 0.5, 0.85), (0.25, 0.25, 0.25)),
                              ("person_c", (0.95, 0.8, 0.2), (0.35, 0.28, 0.2)),
                              ("person_d", (0.3, 0.7, 0.35), (0.15, 0.15, 0.2))):
    roots = person(shirt, trousers)
    save_person(name, roots)
    # Baked already, with the limbs in place: copied as they are.
    glb.write(os.path.join(OUT, name + "_standing.glb"), standing(roots))
del math
