#!/usr/bin/env python3
"""Ten metres of track along z, centred: ballast, concrete sleepers, two rails; writes track.glb.
The scene lays copies end to end, stretched a little in z to close each piece's gap."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

p = glb.Part()
# Few triangles: the line is a long way of copies, every one drawn (and shadowed) each frame.
p.prism_x([(-5, 0), (5, 0), (5, 0.16), (-5, 0.16)], -1.7, 1.7, (0.45, 0.42, 0.38), cell=20,
          caps=False)
p.box((0, 0.05, 0), (4.2, 0.1, 10.0), (0.36, 0.34, 0.31), cell=20, faces="xXY")
for i in range(12):
    z = -5 + (i + 0.5) * 10 / 12
    p.box((0, 0.19, z), (2.5, 0.08, 0.26), (0.62, 0.61, 0.58), cell=20, faces="xXYzZ")
for x in (-0.75, 0.75):
    p.box((x, 0.285, 0), (0.08, 0.12, 10.0), (0.5, 0.48, 0.47), cell=20, faces="xXY")
roots = [glb.Node("Track", p)]
glb.bake_all(roots, ground=None, reach=0.5, strength=0.6)
glb.write(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "track.glb"), roots)
