"""A small glTF 2.0 binary writer for the game's low-poly models, standard library only.

Models are authored in the engine's axes (x right, y up, z forward, left-handed) and written
mirrored in x, as glTF's axes are right-handed; the engine's loader mirrors them back.

Each part is a set of flat-shaded faces with a colour per vertex. Ambient occlusion is baked into
those colours: rays from every vertex over its hemisphere, tested against the boxes the model
was built from and the ground, darken what is tucked in. Everything is deterministic, so a
script gives the same file every time.
"""
import json
import math
import struct
import zlib


def srgb_to_linear(c):
    return [pow(max(0.0, v), 2.2) for v in c[:3]]


# Directions over a hemisphere around +y, fixed, spread by the golden angle.
_RAYS = []
for _i in range(20):
    _h = (_i + 0.5) / 20
    _r = math.sqrt(1 - _h * _h)
    _a = _i * 2.399963
    _RAYS.append((math.cos(_a) * _r, _h, math.sin(_a) * _r))


def _basis(n):
    """Two unit vectors at right angles to n and to each other."""
    a = (1.0, 0.0, 0.0) if abs(n[0]) < 0.9 else (0.0, 0.0, 1.0)
    t = _norm(_cross(a, n))
    b = _cross(n, t)
    return t, b


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) or 1.0
    return (v[0] / length, v[1] / length, v[2] / length)


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _ray_hits_box(o, d, lo, hi, reach):
    t0, t1 = 1e-4, reach
    for k in range(3):
        if abs(d[k]) < 1e-9:
            if o[k] < lo[k] or o[k] > hi[k]:
                return False
            continue
        inv = 1.0 / d[k]
        a = (lo[k] - o[k]) * inv
        b = (hi[k] - o[k]) * inv
        if a > b:
            a, b = b, a
        t0 = max(t0, a)
        t1 = min(t1, b)
        if t0 > t1:
            return False
    return True


def _vertex_color(color, glow, alpha=None):
    """Linear RGBA of an sRGB colour. A glow given as a number is a lamp's strength: its colour
    goes that many times over 1, so the lit colour stays bright in shade and tunnels (the engine
    clamps lit colours to white)."""
    lin = srgb_to_linear(color)
    if glow is not True and glow:
        lin = [c * glow for c in lin]
    a = alpha if alpha is not None else (color[3] if len(color) > 3 else 1.0)
    return lin + [a]


class Part:
    """Triangles of one mesh: positions, normals and colours (linear RGBA) per vertex."""

    def __init__(self):
        self.positions = []
        self.normals = []
        self.colors = []
        self.uvs = []
        self.indices = []
        self.occluders = []  # boxes (lo, hi) in this part's own space, for the AO rays
        self.no_ao = set()   # vertex indices that keep their colour (lamps, glass)
        self.alpha = 1.0     # below 1: drawn see-through (glass)
        self.texture = None  # a key of write()'s textures: drawn with that PNG

    # -- faces --------------------------------------------------------------------------------

    def quad(self, a, b, c, d, color, cells=1, glow=False, uv=None):
        """A flat quad a-b-c-d (counter-clockwise seen from its front in the engine's axes),
        cut into cells x cells so the baked shading has vertices to live on."""
        n = _norm(_cross(_sub(b, a), _sub(d, a)))
        # Left-handed: (b - a) x (d - a) points away from the viewer; the front is the other way.
        n = (-n[0], -n[1], -n[2])
        lin = _vertex_color(color, glow)
        base = len(self.positions)
        for j in range(cells + 1):
            for i in range(cells + 1):
                u, v = i / cells, j / cells
                p = [a[k] + (b[k] - a[k]) * u + (d[k] - a[k]) * v +
                     (c[k] - b[k] - d[k] + a[k]) * u * v for k in range(3)]
                self.positions.append(p)
                self.normals.append(list(n))
                self.colors.append(list(lin))
                self.uvs.append(list(uv(u, v)) if uv else [u, 1 - v])
                if glow:
                    self.no_ao.add(len(self.positions) - 1)
        for j in range(cells):
            for i in range(cells):
                p0 = base + j * (cells + 1) + i
                p1, p2, p3 = p0 + 1, p0 + cells + 2, p0 + cells + 1
                self.indices += [p0, p2, p1, p0, p3, p2]
        return self

    def triangle(self, a, b, c, color, glow=False):
        """A flat triangle a-b-c, counter-clockwise seen from its front (as quad's corners)."""
        n = _norm(_cross(_sub(b, a), _sub(c, a)))
        n = (-n[0], -n[1], -n[2])
        lin = _vertex_color(color, glow)
        base = len(self.positions)
        for p in (a, b, c):
            self.positions.append(list(p))
            self.normals.append(list(n))
            self.colors.append(list(lin))
            self.uvs.append([p[0], p[2]])
            if glow:
                self.no_ao.add(len(self.positions) - 1)
        self.indices += [base, base + 2, base + 1]
        return self

    def heightfield(self, xs, zs, height, color):
        """Ground over the grid of x and z breaks: each cell two flat triangles, split along
        its (x0, z0)-(x1, z1) diagonal; height(x, z) gives y, color(x, y, z) each cell's colour
        from its middle."""
        for j in range(len(zs) - 1):
            for i in range(len(xs) - 1):
                x0, x1, z0, z1 = xs[i], xs[i + 1], zs[j], zs[j + 1]
                a = (x0, height(x0, z0), z0)
                b = (x1, height(x1, z0), z0)
                c = (x1, height(x1, z1), z1)
                d = (x0, height(x0, z1), z1)
                xm, zm = (x0 + x1) / 2, (z0 + z1) / 2
                shade = color(xm, height(xm, zm), zm)
                self.triangle(a, b, c, shade)
                self.triangle(a, c, d, shade)
        return self

    def box(self, centre, size, color, cell=1.5, glow=False, faces="xXyYzZ", occlude=True):
        """An axis-aligned box; `faces` lists the sides drawn (x: -x side, X: +x side...)."""
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        x0, x1, y0, y1, z0, z1 = cx - hx, cx + hx, cy - hy, cy + hy, cz - hz, cz + hz

        def cells(w, h):
            return max(1, min(4, int(math.ceil(max(w, h) / cell))))

        if "X" in faces:
            self.quad((x1, y0, z0), (x1, y0, z1), (x1, y1, z1), (x1, y1, z0), color,
                      cells(size[2], size[1]), glow)
        if "x" in faces:
            self.quad((x0, y0, z1), (x0, y0, z0), (x0, y1, z0), (x0, y1, z1), color,
                      cells(size[2], size[1]), glow)
        if "Y" in faces:
            self.quad((x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1), color,
                      cells(size[0], size[2]), glow)
        if "y" in faces:
            self.quad((x0, y0, z1), (x1, y0, z1), (x1, y0, z0), (x0, y0, z0), color,
                      cells(size[0], size[2]), glow)
        if "Z" in faces:
            self.quad((x1, y0, z1), (x0, y0, z1), (x0, y1, z1), (x1, y1, z1), color,
                      cells(size[0], size[1]), glow)
        if "z" in faces:
            self.quad((x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0), color,
                      cells(size[0], size[1]), glow)
        if occlude:
            self.occluders.append(((x0, y0, z0), (x1, y1, z1)))
        return self

    def prism_x(self, profile, x0, x1, color, cell=1.5, glow=False, caps=True):
        """A side profile [(z, y), ...] (counter-clockwise seen from +x) extruded from x0 to
        x1: noses, roofs, wedges."""
        count = len(profile)
        for i in range(count):
            z0, y0 = profile[i]
            z1, y1 = profile[(i + 1) % count]
            length = math.hypot(z1 - z0, y1 - y0)
            cells = max(1, min(4, int(math.ceil(max(length, x1 - x0) / cell))))
            self.quad((x0, y0, z0), (x0, y1, z1), (x1, y1, z1), (x1, y0, z0), color, cells, glow)
        if caps:
            self._fan([(x1, y, z) for z, y in profile], color, glow)
            self._fan([(x0, y, z) for z, y in reversed(profile)], color, glow)
        zs = [p[0] for p in profile]
        ys = [p[1] for p in profile]
        self.occluders.append(((x0, min(ys), min(zs)), (x1, max(ys), max(zs))))
        return self

    def _fan(self, points, color, glow):
        n = (0.0, 0.0, 0.0)
        for i in range(1, len(points) - 1):
            c = _cross(_sub(points[i], points[0]), _sub(points[i + 1], points[0]))
            n = (n[0] + c[0], n[1] + c[1], n[2] + c[2])
        n = _norm((-n[0], -n[1], -n[2]))
        lin = _vertex_color(color, glow, 1.0)
        base = len(self.positions)
        for p in points:
            self.positions.append(list(p))
            self.normals.append(list(n))
            self.colors.append(list(lin))
            self.uvs.append([0, 0])
            if glow:
                self.no_ao.add(len(self.positions) - 1)
        for i in range(1, len(points) - 1):
            self.indices += [base, base + i + 1, base + i]

    def cylinder(self, centre, radius, length, color, axis="x", segments=12, glow=False,
                 hub=None):
        """A closed cylinder along an axis; `hub` colours the end caps (wheel rims)."""
        cx, cy, cz = centre
        half = length / 2

        def point(angle, along):
            c, s = math.cos(angle) * radius, math.sin(angle) * radius
            if axis == "x":
                return (cx + along, cy + c, cz + s)
            if axis == "y":
                return (cx + c, cy + along, cz + s)
            return (cx + c, cy + s, cz + along)

        idx = {"x": 0, "y": 1, "z": 2}[axis]
        first = len(self.positions)
        for i in range(segments):
            a0 = 2 * math.pi * i / segments
            a1 = 2 * math.pi * (i + 1) / segments
            self.quad(point(a0, -half), point(a1, -half), point(a1, half), point(a0, half), color,
                      1, glow)
        for k in range(first, len(self.positions)):
            p = self.positions[k]
            rel = [p[0] - cx, p[1] - cy, p[2] - cz]
            rel[idx] = 0.0
            self.normals[k] = list(_norm(rel))
        for along, order in ((half, 1), (-half, -1)):
            ring = [point(2 * math.pi * i / segments, along) for i in range(segments)]
            if order < 0:
                ring.reverse()
            self._fan(ring, hub or color, glow)
        # The cap fans' winding depends on the axis; shading uses the normal, which _fan
        # derives from the points, so point the normal outwards whichever way it came out.
        out = len(self.normals)
        for k in range(out - 2 * segments, out):
            p = self.positions[k]
            rel = [p[0] - cx, p[1] - cy, p[2] - cz]
            sign = 1 if rel[idx] > 0 else -1
            nn = [0.0, 0.0, 0.0]
            nn[idx] = float(sign)
            self.normals[k] = nn
        lo = [cx - radius, cy - radius, cz - radius]
        hi = [cx + radius, cy + radius, cz + radius]
        lo[idx] = centre[idx] - half
        hi[idx] = centre[idx] + half
        self.occluders.append((tuple(lo), tuple(hi)))
        return self

    def merge(self, other):
        """Adds another part's faces (same space, same material) to this one: one mesh to draw."""
        base = len(self.positions)
        self.positions += [list(p) for p in other.positions]
        self.normals += [list(n) for n in other.normals]
        self.colors += [list(c) for c in other.colors]
        self.uvs += [list(uv) for uv in other.uvs]
        self.indices += [base + i for i in other.indices]
        self.occluders += other.occluders
        self.no_ao.update(base + k for k in other.no_ao)
        return self

    # -- baking -------------------------------------------------------------------------------

    def bake(self, occluders, ground=None, reach=1.2, strength=0.75):
        """Darkens each vertex by the share of its hemisphere rays that hit `occluders` (boxes
        in this part's space) or the ground plane y = ground within `reach` metres."""
        for k, (p, n) in enumerate(zip(self.positions, self.normals)):
            if k in self.no_ao:
                continue
            t, b = _basis(n)
            o = (p[0] + n[0] * 0.02, p[1] + n[1] * 0.02, p[2] + n[2] * 0.02)
            near = [(lo, hi) for lo, hi in occluders
                    if all(lo[i] - reach <= o[i] <= hi[i] + reach for i in range(3))]
            hits = 0
            for rx, ry, rz in _RAYS:
                d = (t[0] * rx + n[0] * ry + b[0] * rz, t[1] * rx + n[1] * ry + b[1] * rz,
                     t[2] * rx + n[2] * ry + b[2] * rz)
                hit = ground is not None and d[1] < -1e-6 and (ground - o[1]) / d[1] < reach
                if not hit:
                    for lo, hi in near:
                        # Skip the box the vertex sits on: its own face would hit at t = 0.
                        inside = all(lo[i] - 0.03 <= o[i] <= hi[i] + 0.03 for i in range(3))
                        if not inside and _ray_hits_box(o, d, lo, hi, reach):
                            hit = True
                            break
                hits += hit
            ao = 1 - strength * hits / len(_RAYS)
            c = self.colors[k]
            self.colors[k] = [c[0] * ao, c[1] * ao, c[2] * ao, c[3]]


class Node:
    """A node of the tree. `lods` are simpler versions of its part for distance, simplest last:
    (part or None, screen) pairs, each drawn while the node's full part covers less than
    `screen` of the picture's height; written as sibling nodes NAME_LOD1, NAME_LOD2... placed as
    this one, the screen in their extras' "lodScreen". A level of None draws nothing."""

    def __init__(self, name, part=None, position=(0, 0, 0), children=None, yaw=0.0, lods=(),
                 shadows=True):
        self.name = name
        # False for what lies flat on the ground (a road, the water): it shadows nothing, and
        # the shadow map is spared it (the extras' "castShadows").
        self.shadows = shadows
        self.part = part
        self.position = position
        self.children = children or []
        self.yaw = yaw  # degrees about y, engine convention (clockwise seen from above)
        self.lods = list(lods)


def bake_all(roots, ground=0.0, reach=1.2, strength=0.75, shared_once=False, keep=()):
    """Bakes every part against every box of the model, each in model space; with
    `shared_once`, a part used by several nodes is baked once, where it is first placed. The
    parts in `keep` only shade the others (they were baked already)."""
    placed = []

    def walk(node, offset, out):
        at = (offset[0] + node.position[0], offset[1] + node.position[1],
              offset[2] + node.position[2])
        if node.part:
            out.append((node.part, at))
        for c in node.children:
            walk(c, at, out)

    for r in roots:
        walk(r, (0, 0, 0), placed)

    def world_boxes(part, at):
        return [(tuple(lo[i] + at[i] for i in range(3)), tuple(hi[i] + at[i] for i in range(3)))
                for lo, hi in part.occluders]

    boxes = []
    for part, at in placed:
        boxes += world_boxes(part, at)

    def bake(part, at, against):
        local = [(tuple(lo[i] - at[i] for i in range(3)), tuple(hi[i] - at[i] for i in range(3)))
                 for lo, hi in against]
        part.bake(local, None if ground is None else ground - at[1], reach, strength)

    baked = set()
    for part, at in placed:
        if (shared_once and id(part) in baked) or any(part is k for k in keep):
            continue
        baked.add(id(part))
        bake(part, at, boxes)

    # A distance level is shaded by the rest of the model and by itself, in its full part's stead.
    def walk_lods(node, offset):
        at = (offset[0] + node.position[0], offset[1] + node.position[1],
              offset[2] + node.position[2])
        for lod, _ in node.lods:
            if lod is not None and id(lod) not in baked:
                baked.add(id(lod))
                others = [b for p, a in placed if p is not node.part for b in world_boxes(p, a)]
                bake(lod, at, others + world_boxes(lod, at))
        for c in node.children:
            walk_lods(c, at)

    for r in roots:
        walk_lods(r, (0, 0, 0))


def write(path, roots, textures=None):
    """Writes the node tree as a .glb. Parts shared by several nodes are written once."""
    buffer = bytearray()
    views, accessors, meshes, nodes, materials, images, tex = [], [], [], [], [], [], []
    part_mesh = {}

    def add_view(data, target=None):
        while len(buffer) % 4:
            buffer.append(0)
        view = {"buffer": 0, "byteOffset": len(buffer), "byteLength": len(data)}
        if target:
            view["target"] = target
        buffer.extend(data)
        views.append(view)
        return len(views) - 1

    def add_accessor(values, kind, width):
        flat = [v for item in values for v in item]
        data = struct.pack("<%df" % len(flat), *[round(v, 5) for v in flat])
        acc = {"bufferView": add_view(data, 34962), "componentType": 5126,
               "count": len(values), "type": kind}
        if kind == "VEC3" and width == 3:
            acc["min"] = [round(min(v[i] for v in values), 5) for i in range(3)]
            acc["max"] = [round(max(v[i] for v in values), 5) for i in range(3)]
        accessors.append(acc)
        return len(accessors) - 1

    material_for = {}

    def material(texture, alpha):
        key = (texture or "", alpha)
        if key not in material_for:
            m = {"name": texture or ("Glass" if alpha < 1 else "VertexColour"),
                 "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, alpha],
                                          "metallicFactor": 0, "roughnessFactor": 1}}
            if alpha < 1:
                m["alphaMode"] = "BLEND"
            if texture:
                images.append({"bufferView": add_view(textures[texture]), "mimeType": "image/png"})
                tex.append({"source": len(images) - 1})
                m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(tex) - 1}
            materials.append(m)
            material_for[key] = len(materials) - 1
        return material_for[key]

    def mesh_of(part, name):
        if id(part) in part_mesh:
            return part_mesh[id(part)]
        # Mirrored in x for glTF's right-handed axes; the winding turns with it.
        pos = [(-p[0], p[1], p[2]) for p in part.positions]
        nor = [(-n[0], n[1], n[2]) for n in part.normals]
        idx = []
        for i in range(0, len(part.indices), 3):
            a, b, c = part.indices[i:i + 3]
            idx += [a, c, b]
        prim = {"attributes": {"POSITION": add_accessor(pos, "VEC3", 3),
                               "NORMAL": add_accessor(nor, "VEC3", 0),
                               "COLOR_0": add_accessor(part.colors, "VEC4", 4),
                               "TEXCOORD_0": add_accessor(part.uvs, "VEC2", 2)},
                "material": material(part.texture, part.alpha)}
        big = len(pos) > 65535
        data = struct.pack("<%d%s" % (len(idx), "I" if big else "H"), *idx)
        accessors.append({"bufferView": add_view(data, 34963),
                          "componentType": 5125 if big else 5123, "count": len(idx),
                          "type": "SCALAR"})
        prim["indices"] = len(accessors) - 1
        meshes.append({"name": name, "primitives": [prim]})
        part_mesh[id(part)] = len(meshes) - 1
        return part_mesh[id(part)]

    def add_node(node, name=None, part=None, extras=None):
        """Adds the node (and its distance levels after it); returns their indices."""
        entry = {"name": name or node.name}
        extras = dict(extras or {})
        if not node.shadows:
            extras["castShadows"] = False
        if extras:
            entry["extras"] = extras
        if any(node.position):
            entry["translation"] = [round(-node.position[0], 5), round(node.position[1], 5),
                                    round(node.position[2], 5)]
        if node.yaw:
            # The engine's yaw about y, mirrored: the same axis, the other sense.
            half = math.radians(node.yaw) / 2
            entry["rotation"] = [0, round(-math.sin(half), 6), 0, round(math.cos(half), 6)]
        index = len(nodes)
        nodes.append(entry)
        if name is not None:
            if part:
                entry["mesh"] = mesh_of(part, name)
            return [index]
        if node.part:
            entry["mesh"] = mesh_of(node.part, node.name)
        kids = [i for c in node.children for i in add_node(c)]
        if kids:
            entry["children"] = kids
        out = [index]
        for k, (lod, screen) in enumerate(node.lods):
            out += add_node(node, "%s_LOD%d" % (node.name, k + 1), lod,
                            {"lodScreen": round(screen, 5)})
        return out

    root_indices = [i for r in roots for i in add_node(r)]
    while len(buffer) % 4:
        buffer.append(0)
    doc = {"asset": {"version": "2.0", "generator": "Metrodrive tools/models"},
           "scene": 0, "scenes": [{"nodes": root_indices}], "nodes": nodes, "meshes": meshes,
           "materials": materials, "accessors": accessors, "bufferViews": views,
           "buffers": [{"byteLength": len(buffer)}]}
    if images:
        doc["images"] = images
        doc["textures"] = tex
    text = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
    while len(text) % 4:
        text += b" "
    out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(buffer))
    out += struct.pack("<II", len(text), 0x4E4F534A) + text
    out += struct.pack("<II", len(buffer), 0x004E4942) + bytes(buffer)
    with open(path, "wb") as f:
        f.write(out)


def png_bytes(width, height, pixel):
    """An RGBA PNG image as bytes; pixel(x, y) -> (r, g, b, a) 0..255, y from the top."""
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
