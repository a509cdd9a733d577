#!/usr/bin/env python3
"""Building facades with windows, doors and roofs, each its own file (building_a..d), footprint
centred on the origin, y up from the ground. The windows are a texture drawn here (one atlas a
building: the front's bays, then the side's, then a white bay), so a building is a few quads
however tall. The roof and the plinth are in the same mesh, coloured by their vertices over the
white bay: one draw a building however many stand in the view."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else "."
BAY_PX = 16  # texels a bay (a window and its wall) wide and a storey high


def facade(front_bays, side_bays, floors, wall):
    """The atlas: front bays on the left, side bays on the right, the top floor on top; a door
    in the middle of the front's ground floor."""
    width = (front_bays + side_bays + 1) * BAY_PX
    height = floors * BAY_PX
    wall = tuple(int(round(c * 255)) for c in wall)
    frame = (228, 228, 222)
    glass_hi, glass_lo = (70, 92, 118), (40, 52, 70)
    door = (78, 52, 32)

    def pixel(x, y):
        bay, bx = divmod(x, BAY_PX)
        floor, by = divmod(y, BAY_PX)
        if bay >= front_bays + side_bays:
            return (255, 255, 255, 255)  # under the roof's and the plinth's own colours
        ground = floor == floors - 1
        if ground and bay == front_bays // 2 and 4 <= bx <= 11 and by >= 5:
            return door + (255,)
        if 3 <= bx <= 12 and 4 <= by <= 12:
            if bx in (3, 12) or by in (4, 12) or bx == 8:
                return frame + (255,)
            # Sky caught in the top of each pane.
            return (glass_hi if by < 8 else glass_lo) + (255,)
        if by == 15:
            return tuple(int(c * 0.8) for c in wall) + (255,)  # floor line
        return wall + (255,)

    return glb.png_bytes(width, height, pixel)


def building(name, width, depth, floors, wall, roof, storey=3.2, bay=3.0):
    front = max(1, int(width // bay))
    side = max(1, int(depth // bay))
    height = floors * storey
    split = front / (front + side + 1)
    end = (front + side) / (front + side + 1)
    plain = (front + side + 0.5) / (front + side + 1)  # the white bay's middle
    walls = glb.Part()
    walls.texture = name
    x0, x1, z0, z1 = -width / 2, width / 2, -depth / 2, depth / 2
    white = (1, 1, 1)

    def uv(lo, hi):
        return lambda u, v: (lo + (hi - lo) * u, 1 - v)

    walls.quad((x0, 0, z0), (x1, 0, z0), (x1, height, z0), (x0, height, z0), white,
               uv=uv(0, split))
    walls.quad((x1, 0, z1), (x0, 0, z1), (x0, height, z1), (x1, height, z1), white,
               uv=uv(0, split))
    walls.quad((x1, 0, z0), (x1, 0, z1), (x1, height, z1), (x1, height, z0), white,
               uv=uv(split, end))
    walls.quad((x0, 0, z1), (x0, 0, z0), (x0, height, z0), (x0, height, z1), white,
               uv=uv(split, end))
    walls.occluders.append(((x0, 0, z0), (x1, height, z1)))
    first = len(walls.uvs)
    walls.box((0, height + 0.15, 0), (width + 0.3, 0.3, depth + 0.3), roof, cell=100)
    walls.box((0, height + 0.8, -depth / 4), (width / 3, 1.0, depth / 4), (0.5, 0.5, 0.52),
              cell=100, faces="xXYzZ")
    walls.box((0, 0.4, 0), (width + 0.1, 0.8, depth + 0.1), (0.35, 0.35, 0.36), faces="xXzZ",
              occlude=False, cell=100)
    for k in range(first, len(walls.uvs)):
        walls.uvs[k] = [plain, 0.5]
    roots = [glb.Node("Building", walls)]
    glb.bake_all(roots, ground=0.0, reach=2.0, strength=0.5)
    glb.write(os.path.join(OUT, name + ".glb"), roots,
              textures={name: facade(front, side, floors, wall)})


building("building_a", 18, 14, 4, (0.82, 0.62, 0.5), (0.4, 0.3, 0.28))
building("building_b", 15, 15, 7, (0.55, 0.62, 0.72), (0.3, 0.32, 0.36))
building("building_c", 22, 16, 3, (0.85, 0.82, 0.7), (0.5, 0.45, 0.4))
building("building_d", 14, 14, 11, (0.45, 0.47, 0.52), (0.25, 0.26, 0.28))
