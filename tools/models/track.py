#!/usr/bin/env python3
"""Ten metres of track along z, centred: ballast, concrete sleepers, two rails; writes track.glb.
The scene lays copies end to end, stretched a little in z to close each piece's gap."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

p = glb.Part()
p.prism_x([(-5, 0), (5, 0), (5, 0.16), (-5, 0.16)], -1.7, 1.7, (0.45, 0.42, 0.38), cell=2.5)
p.prism_x([(-5, 0), (5, 0), (5, 0.1), (-5, 0.1)], -2.1, 2.1, (0.36, 0.34, 0.31), cell=2.5,
          caps=False)
for i in range(15):
    z = -5 + (i + 0.5) * 10 / 15
    p.box((0, 0.19, z), (2.5, 0.08, 0.26), (0.62, 0.61, 0.58))
for x in (-0.75, 0.75):
    p.box((x, 0.27, 0), (0.07, 0.09, 10.0), (0.35, 0.33, 0.32), cell=5)
    p.box((x, 0.325, 0), (0.09, 0.03, 10.0), (0.78, 0.78, 0.8), cell=5, faces="xXY",
          occlude=False)
roots = [glb.Node("Track", p)]
glb.bake_all(roots, ground=None, reach=0.5, strength=0.6)
glb.write(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "track.glb"), roots)
