#!/usr/bin/env python3
"""Writes the small demo sounds and sprites under assets/.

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


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y from the top."""
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rounded(x, y, size, radius, inset=0):
    lo, hi = inset + radius, size - 1 - inset - radius
    cx, cy = min(max(x, lo), hi), min(max(y, lo), hi)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def lever(color):
    def pixel(x, y):
        if 13 <= x <= 18 and 4 <= y <= 27:  # the slot
            return (40, 40, 40, 255)
        knob_y = 9 if color[1] > color[0] else 22
        if (x - 15.5) ** 2 + (y - knob_y) ** 2 <= 36:
            return color + (255,)
        return (0, 0, 0, 0)
    return pixel


def button(x, y):
    if rounded(x, y, 32, 6, 1):
        shade = 200 - y * 2
        return (shade, shade, shade + 20, 255)
    return (0, 0, 0, 0)


def panel(x, y):
    if not rounded(x, y, 32, 4):
        return (0, 0, 0, 0)
    if not rounded(x, y, 32, 3, 2):
        return (220, 220, 230, 255)
    return (20, 24, 32, 200)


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
              tone([(523, 0.33), (659, 0.33), (784, 0.34)], 0.5, 0.005, 0.08))
    write_wav(os.path.join(sounds, "Deny.wav"), tone([(196, 0.5), (147, 0.5)], 0.4, 0.005, 0.05))
    write_wav(os.path.join(sounds, "Click.wav"), click(0.2))

    # Knock-over props draw one of these at random on every hit.
    write_wav(os.path.join(hit_clips, "HitWood.wav"), hit(0.3, 140, 620, 11))
    write_wav(os.path.join(hit_clips, "HitMetal.wav"), hit(0.35, 220, 1450, 12))

    write_png(os.path.join(sprites, "LeverOn.png"), 32, 32, lever((40, 200, 60)))
    write_png(os.path.join(sprites, "LeverOff.png"), 32, 32, lever((210, 50, 40)))
    write_png(os.path.join(sprites, "Button.png"), 32, 32, button)
    write_png(os.path.join(sprites, "Panel.png"), 32, 32, panel)
    write_png(os.path.join(sprites, "Fuel.png"), 32, 32, fuel)
    write_png(os.path.join(sprites, "Passenger.png"), 32, 32, passenger)


if __name__ == "__main__":
    main()
