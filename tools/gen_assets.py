#!/usr/bin/env python3
"""Writes the game's sounds and sprites under assets/.

Standard library only, deterministic, so running it again gives the same files:
    python3 tools/gen_assets.py [ROOT]
"""
import math
import os
import random
import struct
import sys
import wave
import zlib

from ogg_clips import encode_long_clips

RATE = 22050


def envelope(i, n, attack=0.01, release=0.05):
    t = i / RATE
    rest = (n - i) / RATE
    return min(1.0, t / attack if attack else 1.0, rest / release if release else 1.0)


def tone(freqs, seconds, amp=0.5, attack=0.01, release=0.05):
    """A sequence of (frequency, share of the length) notes."""
    n = int(seconds * RATE)
    out = []
    bounds = []
    start = 0.0
    for freq, share in freqs:
        bounds.append((start, start + share, freq))
        start += share
    for i in range(n):
        pos = i / n
        freq = next(f for a, b, f in bounds if a <= pos < b or b >= 1.0)
        out.append(amp * envelope(i, n, attack, release) * math.sin(2 * math.pi * freq * i / RATE))
    return out


def engine(seconds):
    n = int(seconds * RATE)
    rng = random.Random(7)
    out = []
    for i in range(n):
        t = i / RATE
        rumble = 0.35 * math.sin(2 * math.pi * 55 * t) + 0.2 * math.sin(2 * math.pi * 110 * t)
        rumble += 0.1 * math.sin(2 * math.pi * 165 * t) + 0.05 * (rng.random() * 2 - 1)
        out.append(rumble * (0.8 + 0.2 * math.sin(2 * math.pi * 8 * t)) * envelope(i, n, 0.05, 0.1))
    return out


def door(seconds):
    n = int(seconds * RATE)
    rng = random.Random(3)
    out = []
    level = 0.0
    for i in range(n):
        t = i / RATE
        # A low-passed hiss (the door sliding) with a thud at the end.
        level += 0.05 * ((rng.random() * 2 - 1) - level)
        hiss = 2.5 * level * envelope(i, n, 0.05, 0.2)
        thud = 0.0
        if t > seconds - 0.15:
            k = t - (seconds - 0.15)
            thud = 0.6 * math.exp(-k * 30) * math.sin(2 * math.pi * 70 * k)
        out.append(hiss + thud)
    return out


def click(seconds):
    n = int(seconds * RATE)
    return [0.7 * math.exp(-i / RATE * 60) * math.sin(2 * math.pi * 1800 * i / RATE)
            for i in range(n)]


def hit(seconds, body_freq, ring_freq, seed):
    """A knock: a short noise burst on a falling body tone, with a faint ring after it."""
    n = int(seconds * RATE)
    rng = random.Random(seed)
    out = []
    for i in range(n):
        t = i / RATE
        burst = 0.5 * math.exp(-t * 90) * (rng.random() * 2 - 1)
        body = 0.5 * math.exp(-t * 25) * math.sin(2 * math.pi * body_freq * (1 - 0.3 * t) * t)
        ring = 0.12 * math.exp(-t * 12) * math.sin(2 * math.pi * ring_freq * t)
        out.append((burst + body + ring) * envelope(i, n, 0.001, 0.03))
    return out


def lever_clunk(seconds):
    """A lever thrown: a click, then a low metal clunk."""
    n = int(seconds * RATE)
    rng = random.Random(5)
    out = []
    for i in range(n):
        t = i / RATE
        snap = 0.4 * math.exp(-t * 120) * (rng.random() * 2 - 1)
        clunk = 0.0
        if t > 0.04:
            k = t - 0.04
            clunk = 0.6 * math.exp(-k * 22) * math.sin(2 * math.pi * 95 * k)
            clunk += 0.15 * math.exp(-k * 30) * math.sin(2 * math.pi * 410 * k)
        out.append((snap + clunk) * envelope(i, n, 0.001, 0.03))
    return out


def chime(seconds):
    """A coin picked up: two bright notes with a shimmer."""
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        freq = 988 if t < seconds * 0.3 else 1319
        start = 0 if t < seconds * 0.3 else seconds * 0.3
        k = t - start
        v = 0.45 * math.exp(-k * 9) * math.sin(2 * math.pi * freq * k)
        v += 0.12 * math.exp(-k * 12) * math.sin(2 * math.pi * freq * 2.01 * k)
        out.append(v * envelope(i, n, 0.002, 0.05))
    return out


def horn(seconds):
    """A car horn: two detuned square-ish tones."""
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for freq in (415, 494):
            phase = math.sin(2 * math.pi * freq * t)
            v += 0.18 * math.tanh(4 * phase)
        out.append(v * envelope(i, n, 0.02, 0.06))
    return out


# --- sprites --------------------------------------------------------------------------------
# Icons are drawn as layers of shapes given by signed distance (negative inside), sampled 4x4 per
# pixel for smooth edges, painted in order over a transparent background.

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def box(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - radius
    return d


def segment(ax, ay, bx, by, width):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * h, py - vy * h) - width / 2
    return d


def polygon(points):
    """A convex polygon, points in either winding."""
    edges = list(zip(points, points[1:] + points[:1]))
    area = sum(ax * by - bx * ay for (ax, ay), (bx, by) in edges)
    sign = 1 if area > 0 else -1

    def d(x, y):
        worst = -1e9
        for (ax, ay), (bx, by) in edges:
            ex, ey = bx - ax, by - ay
            length = math.hypot(ex, ey)
            # Distance to the edge's line, positive outside.
            worst = max(worst, sign * ((x - ax) * ey - (y - ay) * ex) / length)
        return worst
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def icon(size, layers, height=None):
    """layers: (shape, (r, g, b, a)) in painting order; shapes in pixel units, y from the top.
    The picture is size wide and height (size when not given) high."""
    step = 0.25
    offsets = [step / 2 + step * k for k in range(4)]
    pixels = {}
    for y in range(height or size):
        for x in range(size):
            r = g = b = a = 0.0
            for shape, color in layers:
                hits = sum(1 for oy in offsets for ox in offsets if shape(x + ox, y + oy) <= 0)
                if not hits:
                    continue
                cover = hits / 16 * color[3] / 255
                # "over" compositing with premultiplied sums.
                r = color[0] * cover + r * (1 - cover)
                g = color[1] * cover + g * (1 - cover)
                b = color[2] * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                pixels[(x, y)] = (round(r / a), round(g / a), round(b / a), round(a * 255))
    return lambda x, y: pixels.get((x, y), (0, 0, 0, 0))


WHITE = (255, 255, 255, 255)
DARK = (30, 34, 44, 255)
GOLD = (245, 190, 40, 255)
GOLD_DARK = (190, 130, 20, 255)
RED = (215, 50, 45, 255)
GREEN = (60, 190, 80, 255)
BLUE = (40, 120, 220, 255)
GREY = (150, 155, 165, 255)

S = 64  # the size of the icons


def coin():
    return icon(S, [(circle(32, 32, 28), GOLD_DARK), (circle(32, 32, 23), GOLD),
                    (box(29, 18, 35, 46, 2), GOLD_DARK)])


def gift():
    return icon(S, [(box(10, 26, 54, 56, 3), RED), (box(6, 18, 58, 28, 3), (235, 70, 60, 255)),
                    (box(28, 18, 36, 56), GOLD), (ring(24, 13, 6, 4), GOLD),
                    (ring(40, 13, 6, 4), GOLD)])


def video():
    return icon(S, [(box(4, 12, 60, 52, 8), (230, 60, 60, 255)),
                    (polygon([(25, 21), (25, 43), (44, 32)]), WHITE)])


def glow():
    return icon(S, [(ring(32, 32, 26, 6), (255, 235, 120, 150)),
                    (ring(32, 32, 26, 2), (255, 250, 200, 255))])


def headlight_pool(x, y):
    """The pool the train's headlights throw on the track ahead: white in the middle, fading
    to nothing at the edge, drawn over the track in the tunnels."""
    dx = (x + 0.5) / 32 - 1
    dy = (y + 0.5) / 32 - 1
    a = max(0.0, 1 - (dx * dx + dy * dy)) ** 1.5
    return (255, 244, 214, int(round(255 * a)))


def bar():
    return icon(S, [(box(0, 22, 64, 42, 10), WHITE)])


def disc():
    """A white disc, tinted to a round backing like the HUD's round buttons."""
    return icon(S, [(circle(32, 32, 31), WHITE)])


def rounded():
    """A white rounded rectangle filling its square: sliced at its corners, it stretches to any
    bar or marker and takes its colour from the tint."""
    return icon(S, [(box(0, 0, 64, 64, 8), WHITE)])


def telegram():
    plane = polygon([(14, 31), (49, 17), (42, 48)])
    fold = polygon([(27, 36), (42, 48), (30, 44)])
    return icon(S, [(circle(32, 32, 29), (40, 160, 220, 255)), (plane, WHITE),
                    (fold, (200, 225, 240, 255))])


def store():
    star = []
    for k in range(10):
        angle = -math.pi / 2 + k * math.pi / 5
        radius = 26 if k % 2 == 0 else 11
        star.append((32 + radius * math.cos(angle), 34 + radius * math.sin(angle)))
    # A star is not convex: fill it as five triangles around the centre.
    points = [polygon([(32, 34), star[k], star[(k + 1) % 10]]) for k in range(10)]
    return icon(S, [(union(*points), GOLD)])


def padlock():
    shackle = cut(box(18, 6, 46, 40, 14), box(24, 12, 40, 40, 8))
    return icon(S, [(shackle, GREY), (box(12, 28, 52, 58, 5), (70, 74, 86, 255)),
                    (circle(32, 40, 4), GOLD), (box(30, 40, 34, 50, 1), GOLD)])


def trophy():
    cup = union(box(18, 8, 46, 30, 4), circle(32, 28, 14))
    return icon(S, [(ring(17, 20, 7, 4), GOLD_DARK), (ring(47, 20, 7, 4), GOLD_DARK),
                    (cup, GOLD), (box(29, 38, 35, 50), GOLD_DARK), (box(20, 50, 44, 57, 2), GOLD)])


def arrow(pointing_right):
    tip = 50 if pointing_right else 14
    back = 22 if pointing_right else 42
    head = polygon([(tip, 32), (back, 12), (back, 52)])
    tail = box(10, 25, back + 1, 39) if pointing_right else box(back - 1, 25, 54, 39)
    return icon(S, [(union(head, tail), WHITE)])


def pedal(color):
    return icon(S, [(box(14, 4, 50, 60, 8), (60, 64, 74, 255)), (box(18, 8, 46, 56, 6), color),
                    (box(22, 16, 42, 20, 2), (255, 255, 255, 90)),
                    (box(22, 30, 42, 34, 2), (255, 255, 255, 90)),
                    (box(22, 44, 42, 48, 2), (255, 255, 255, 90))])


def hand_brake():
    return icon(S, [(ring(32, 32, 22, 6), RED), (box(29, 18, 35, 38, 2), RED),
                    (circle(32, 44, 3.5), RED)])


def pause_icon():
    return icon(S, [(circle(32, 32, 29), (0, 0, 0, 140)), (box(20, 17, 28, 47, 2), WHITE),
                    (box(36, 17, 44, 47, 2), WHITE)])


def speaker(on):
    body = union(box(10, 24, 22, 40, 1), polygon([(20, 24), (34, 12), (34, 52), (20, 40)]))
    layers = [(body, WHITE)]
    if on:
        layers += [(cut(ring(34, 32, 12, 4), box(0, 0, 38, 64)), WHITE),
                   (cut(ring(34, 32, 22, 4), box(0, 0, 38, 64)), WHITE)]
    else:
        layers += [(segment(40, 22, 56, 42, 5), RED), (segment(56, 22, 40, 42, 5), RED)]
    return icon(S, layers)


def dial():
    layers = [(circle(32, 32, 30), (20, 22, 28, 230)), (ring(32, 32, 28, 2), WHITE)]
    for k in range(9):
        angle = math.radians(-222 + k * 33)  # the needle's sweep of 264 degrees
        c, s_ = math.cos(angle), math.sin(angle)
        layers.append((segment(32 + 20 * c, 32 + 20 * s_, 32 + 26 * c, 32 + 26 * s_, 2.5),
                       RED if k >= 7 else WHITE))
    return icon(S, layers)


def needle():
    return icon(S, [(polygon([(29, 34), (35, 34), (32, 6)]), (255, 80, 40, 255)),
                    (circle(32, 34, 4), WHITE)])


def wheel():
    return icon(S, [(ring(32, 32, 24, 7), DARK), (circle(32, 32, 7), DARK),
                    (segment(10, 32, 54, 32, 6), DARK), (segment(32, 32, 32, 56, 6), DARK)])


def phone_tilt():
    body = polygon([(18, 14), (44, 8), (50, 50), (24, 56)])
    screen = polygon([(22, 18), (42, 14), (46, 46), (26, 50)])
    return icon(S, [(body, DARK), (screen, (120, 190, 240, 255)),
                    (cut(ring(32, 32, 28, 3), box(12, 0, 52, 64)), WHITE)])


def phone_upright():
    """A phone held upright, for the turn-your-phone prompt that turns it on its side."""
    return icon(S, [(box(15, 1, 49, 63, 8), (210, 218, 232, 255)), (box(18, 4, 46, 60, 5), DARK),
                    (box(20, 9, 44, 53, 2), (120, 190, 240, 255)),
                    (box(28, 5, 36, 7, 1), GREY), (circle(32, 57, 2.2), GREY)])


def turn_arrow():
    """Three quarters of a circle, clockwise, its head at the bottom."""
    arc = cut(ring(32, 32, 22, 5), box(0, 32, 32, 64))
    return icon(S, [(arc, WHITE), (polygon([(37, 44), (37, 64), (25, 54)]), WHITE)])


def buttons_icon():
    return icon(S, [(box(4, 20, 26, 44, 5), WHITE), (box(38, 6, 60, 30, 5), GREEN),
                    (box(38, 34, 60, 58, 5), RED)])


def controls_round():
    """The buttons icon on the HUD's dark disc, so it reads as a button over any scene."""
    return icon(S, [(circle(32, 32, 29), (0, 0, 0, 140)), (box(15, 19, 29, 45, 4), WHITE),
                    (box(35, 15, 49, 30, 4), GREEN), (box(35, 34, 49, 49, 4), RED)])


def door_icon(opened):
    frame = box(10, 6, 54, 60, 2)
    if opened:
        leaves = union(box(13, 9, 21, 60), box(43, 9, 51, 60))
        inner = (255, 235, 150, 255)
    else:
        leaves = union(box(13, 9, 31, 60), box(33, 9, 51, 60))
        inner = (90, 95, 110, 255)
    return icon(S, [(frame, (60, 64, 74, 255)), (box(13, 9, 51, 60), inner), (leaves, GREY),
                    (box(15, 14, 19 if opened else 29, 30, 1), (170, 210, 240, 255)),
                    (box(45 if opened else 35, 14, 49, 30, 1), (170, 210, 240, 255))])


def horn_icon():
    bell = polygon([(12, 26), (36, 12), (36, 52), (12, 38)])
    return icon(S, [(bell, GOLD), (box(36, 20, 44, 44, 2), GOLD_DARK),
                    (cut(ring(40, 32, 16, 3), box(0, 0, 46, 64)), WHITE)])


def advert():
    return icon(S, [(box(6, 10, 58, 46, 5), DARK), (box(10, 14, 54, 42, 2), (90, 170, 240, 255)),
                    (polygon([(26, 20), (26, 36), (40, 28)]), WHITE), (box(26, 48, 38, 54), DARK)])


def car_icon():
    cabin = polygon([(16, 30), (22, 16), (42, 16), (50, 30)])
    return icon(S, [(box(6, 30, 58, 46, 5), RED), (cabin, RED),
                    (polygon([(21, 29), (25, 19), (31, 19), (31, 29)]), (170, 210, 240, 255)),
                    (polygon([(34, 29), (34, 19), (40, 19), (46, 29)]), (170, 210, 240, 255)),
                    (circle(18, 46, 7), DARK), (circle(46, 46, 7), DARK)])


def wide_button():
    """A wide rounded button face, lighter at the top, tinted by the widget's colour."""
    shape = box(1, 1, 127, 43, 14)
    base = icon(128, [(shape, WHITE)], 44)

    def pixel(x, y):
        r, g, b, a = base(x, y)
        shade = 1.0 - 0.28 * y / 44
        return (round(r * shade), round(g * shade), round(b * shade), a)
    return pixel


def train_icon():
    return icon(S, [(box(8, 10, 56, 50, 8), BLUE), (box(13, 16, 51, 30, 3), (170, 210, 240, 255)),
                    (circle(18, 41, 4), GOLD), (circle(46, 41, 4), GOLD),
                    (segment(16, 54, 24, 60, 4), DARK), (segment(48, 54, 40, 60, 4), DARK)])


# Every shipped clip peaks here, inside the -6 to -1 dBFS band, so no clip is lost under another.
PEAK_DBFS = -3.0


def normalised(samples, peak_dbfs=PEAK_DBFS):
    peak = max((abs(s) for s in samples), default=0.0)
    if peak == 0:
        return list(samples)
    gain = 10 ** (peak_dbfs / 20) / peak
    return [s * gain for s in samples]


def write_wav(path, samples):
    """A 16-bit mono clip, loudness-normalised to PEAK_DBFS."""
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767))))
                      for s in normalised(samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def write_png(path, width, height, pixel, border=None):
    """pixel(x, y) -> (r, g, b, a), y from the top. border: (left, bottom, right, top) pixels
    that keep their size when the game stretches the sprite (a "border" text chunk)."""
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    if border:
        png += chunk(b"tEXt", b"border\x00" + " ".join(str(v) for v in border).encode())
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def lever(color, up):
    """A lever in its slot: thrown (knob up) or back (knob down)."""
    def pixel(x, y):
        if 13 <= x <= 18 and 4 <= y <= 27:  # the slot
            return (40, 40, 40, 255)
        knob_y = 9 if up else 22
        if (x - 15.5) ** 2 + (y - knob_y) ** 2 <= 36:
            return color + (255,)
        return (0, 0, 0, 0)
    return pixel


# The button and panel faces are nine-sliced: their corners keep this many pixels whatever the
# size they are drawn at, so the rounding stays round and the frame thin.
FACE = 64
BUTTON_BORDER = 22
PANEL_BORDER = 18


def button():
    """A rounded face, lighter at the top, with smooth edges."""
    base = icon(FACE, [(box(0.5, 0.5, FACE - 0.5, FACE - 0.5, 18), WHITE)])

    def pixel(x, y):
        r, g, b, a = base(x, y)
        shade = (205 - 60 * y / (FACE - 1)) / 255
        return (round(r * shade), round(g * shade), min(255, round(b * shade) + 20), a)
    return pixel


def panel():
    """A dark solid board in a thin light frame: what lies under a panel never shows through its
    text; a panel that should let the world through says so in its colour's alpha."""
    outer = box(0.5, 0.5, FACE - 0.5, FACE - 0.5, 14)
    inner = box(2.5, 2.5, FACE - 2.5, FACE - 2.5, 12)
    return icon(FACE, [(cut(outer, inner), (220, 220, 230, 255)), (inner, (20, 24, 32, 255))])


def fuel(x, y):
    if 8 <= x <= 23 and 8 <= y <= 28:  # the can
        return (200, 30, 30, 255)
    if 18 <= x <= 22 and 3 <= y <= 7:  # the spout
        return (90, 90, 90, 255)
    return (0, 0, 0, 0)


def passenger(x, y):
    if (x - 15.5) ** 2 + (y - 8) ** 2 <= 25:  # head
        return (240, 200, 160, 255)
    if 9 <= x <= 22 and 14 <= y <= 29 and (y - 14) * 2 >= abs(x - 15.5) - 6:  # body
        return (40, 90, 200, 255)
    return (0, 0, 0, 0)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    sounds = os.path.join(root, "assets", "sounds", "Sounds")
    hit_clips = os.path.join(root, "assets", "sounds", "HitClips")
    sprites = os.path.join(root, "assets", "sprites")
    os.makedirs(sounds, exist_ok=True)
    os.makedirs(hit_clips, exist_ok=True)
    os.makedirs(sprites, exist_ok=True)

    write_wav(os.path.join(sounds, "Beep.wav"), tone([(880, 1.0)], 0.3))
    write_wav(os.path.join(sounds, "Door.wav"), door(0.6))
    write_wav(os.path.join(sounds, "Engine.wav"), engine(1.0))
    write_wav(os.path.join(sounds, "Success.wav"),
              tone([(523, 0.33), (659, 0.33), (784, 0.34)], 0.5, attack=0.005, release=0.08))
    write_wav(os.path.join(sounds, "Deny.wav"),
              tone([(196, 0.5), (147, 0.5)], 0.4, attack=0.005, release=0.05))
    write_wav(os.path.join(sounds, "Click.wav"), click(0.2))
    write_wav(os.path.join(sounds, "Lever.wav"), lever_clunk(0.35))
    write_wav(os.path.join(sounds, "Pickup.wav"), chime(0.45))
    write_wav(os.path.join(sounds, "Horn.wav"), horn(0.5))

    # Knock-over props draw one of these at random on every hit.
    write_wav(os.path.join(hit_clips, "HitWood.wav"), hit(0.3, 140, 620, 11))
    write_wav(os.path.join(hit_clips, "HitMetal.wav"), hit(0.35, 220, 1450, 12))
    write_wav(os.path.join(hit_clips, "HitPlastic.wav"), hit(0.25, 320, 900, 13))
    encode_long_clips(sounds)
    encode_long_clips(hit_clips)

    # Colour means a lever is at work: power on is green, the brake on red, either one back grey.
    write_png(os.path.join(sprites, "LeverOn.png"), 32, 32, lever((40, 200, 60), True))
    write_png(os.path.join(sprites, "LeverOff.png"), 32, 32, lever((150, 152, 160), False))
    write_png(os.path.join(sprites, "BrakeOn.png"), 32, 32, lever((220, 50, 40), True))
    write_png(os.path.join(sprites, "Button.png"), FACE, FACE, button(), (BUTTON_BORDER,) * 4)
    write_png(os.path.join(sprites, "Panel.png"), FACE, FACE, panel(), (PANEL_BORDER,) * 4)
    write_png(os.path.join(sprites, "Fuel.png"), 32, 32, fuel)
    write_png(os.path.join(sprites, "Passenger.png"), 32, 32, passenger)
    write_png(os.path.join(sprites, "Headlight.png"), 64, 64, headlight_pool)
    write_png(os.path.join(sprites, "Rounded.png"), S, S, rounded(), (8,) * 4)

    icons = {
        "Coin": coin, "Gift": gift, "Video": video, "Glow": glow, "Bar": bar, "Disc": disc,
        "Telegram": telegram, "Store": store, "Padlock": padlock, "Trophy": trophy,
        "ArrowLeft": lambda: arrow(False), "ArrowRight": lambda: arrow(True),
        "PedalGas": lambda: pedal(GREEN), "PedalBrake": lambda: pedal(RED),
        "HandBrake": hand_brake, "Pause": pause_icon,
        "SoundOn": lambda: speaker(True), "SoundOff": lambda: speaker(False),
        "Dial": dial, "Needle": needle, "Wheel": wheel, "Tilt": phone_tilt,
        "PhoneUpright": phone_upright, "TurnArrow": turn_arrow,
        "Buttons": buttons_icon, "ControlsRound": controls_round, "DoorOpen": lambda: door_icon(True),
        "DoorClosed": lambda: door_icon(False), "Horn": horn_icon, "Advert": advert,
        "Car": car_icon, "Train": train_icon,
    }
    for name, draw in icons.items():
        write_png(os.path.join(sprites, name + ".png"), S, S, draw())
    write_png(os.path.join(sprites, "ButtonWide.png"), 128, 44, wide_button())


if __name__ == "__main__":
    main()
