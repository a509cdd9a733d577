#!/usr/bin/env python3
"""Writes the browser build's home-screen icons, web/icon-192.png and web/icon-512.png: a metro
train's front on the game's blue, filling the whole square (the launcher rounds or cuts it; the
train stays inside the middle 80 %, so a round mask keeps all of it).

Standard library only and deterministic:
    python3 tools/gen_web_icons.py [ROOT]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_assets import box, circle, write_png  # noqa: E402  (the assets' shapes and PNG writer)

BLUE = (32, 90, 190)
SKY = (60, 130, 225)
GOLD = (245, 190, 40)
DARK = (24, 28, 38)
LAMP = (255, 245, 200)
RAIL = (200, 205, 215)


def layers():
    """Shapes on a 100-unit square, y from the top, in painting order."""
    return [
        (box(0, 62, 100, 100), BLUE),          # the ground
        (box(0, 0, 100, 62), SKY),             # the sky
        (box(30, 24, 70, 76, 8), GOLD),        # the train's front
        (box(35, 30, 65, 50, 4), DARK),        # its windscreen
        (box(45, 53, 55, 60, 1.5), DARK),      # the route board
        (circle(38, 66, 3.5), LAMP),           # the lamps
        (circle(62, 66, 3.5), LAMP),
        (box(22, 76, 78, 80), RAIL),           # the rails' sleeper
        (box(33, 80, 37, 90), RAIL),
        (box(63, 80, 67, 90), RAIL),
    ]


def render(size):
    shapes = layers()
    offsets = (0.25, 0.75)
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = 0.0
            for oy in offsets:
                for ox in offsets:
                    u, v = (x + ox) * 100 / size, (y + oy) * 100 / size
                    color = (0, 0, 0)
                    for shape, c in shapes:
                        if shape(u, v) <= 0:
                            color = c
                    r, g, b = r + color[0], g + color[1], b + color[2]
            row.append((round(r / 4), round(g / 4), round(b / 4), 255))
        pixels.append(row)
    return lambda x, y: pixels[y][x]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    for size in (192, 512):
        write_png(os.path.join(root, "web", "icon-%d.png" % size), size, size, render(size))


if __name__ == "__main__":
    main()
