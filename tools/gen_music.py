#!/usr/bin/env python3
"""Writes the game's two music loops as Ogg Vorbis: assets/sounds/Music/MenuLoop.ogg (calm pads
over a slow chord cycle) and assets/sounds/Music/DriveLoop.ogg (a steady bass and beat).

Synthesised here (standard library), peak-normalised to -3 dBFS, then encoded with Debian's
oggenc (vorbis-tools, installed with apt-get when missing) with a fixed stream serial, so running
it again gives the same files:
    python3 tools/gen_music.py [ROOT]
Each loop is a whole number of bars, so it joins itself without a click.
"""
import math
import os
import struct
import sys
import tempfile
import wave

from ogg_clips import encode

RATE = 22050


def note(n):
    """Frequency of MIDI note n."""
    return 440.0 * 2 ** ((n - 69) / 12)


def envelope(t, length, attack, release):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def menu_loop():
    # I - vi - IV - V in C, four bars of 3 s each: soft sine pads with a slow shimmer.
    chords = [(48, 60, 64, 67), (45, 57, 60, 64), (41, 53, 57, 60), (43, 55, 59, 62)]
    bar = 3.0
    out = [0.0] * int(RATE * bar * len(chords))
    for i, chord in enumerate(chords):
        start = int(i * bar * RATE)
        for k in range(int(bar * RATE)):
            t = k / RATE
            env = envelope(t, bar, 0.6, 0.8)
            v = 0.0
            for j, n in enumerate(chord):
                f = note(n)
                v += math.sin(2 * math.pi * f * t) * (0.5 if j == 0 else 0.3)
                v += 0.08 * math.sin(2 * math.pi * f * 2.003 * t)
            v *= env * (0.85 + 0.15 * math.sin(2 * math.pi * 0.5 * t))
            out[start + k] += v
        # A bell on each bar's first beat, an octave up.
        top = note(chord[-1] + 12)
        for k in range(int(1.5 * RATE)):
            t = k / RATE
            out[start + k] += 0.25 * math.sin(2 * math.pi * top * t) * math.exp(-3 * t)
    return out


def drive_loop():
    # 120 bpm, eight bars of four beats: kick on every beat, hats between, an A minor bass line.
    beat = 0.5
    bars = 8
    out = [0.0] * int(RATE * beat * 4 * bars)
    bass = [45, 45, 48, 43, 45, 45, 41, 43]  # one root per bar
    for b in range(bars * 4):
        start = int(b * beat * RATE)
        for k in range(int(0.25 * RATE)):  # kick: a falling sine
            t = k / RATE
            f = 50 + 90 * math.exp(-30 * t)
            out[start + k] += 0.9 * math.sin(2 * math.pi * f * t) * math.exp(-12 * t)
        hat = start + int(beat / 2 * RATE)
        seed = 12345 + b
        for k in range(int(0.05 * RATE)):  # hat: deterministic noise burst
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            noise = seed / 0x3FFFFFFF - 1.0
            if hat + k < len(out):
                out[hat + k] += 0.18 * noise * math.exp(-60 * k / RATE)
        f = note(bass[b // 4])
        for k in range(int(beat * RATE)):  # bass: a saw-ish tone, one note per beat
            t = k / RATE
            env = envelope(t, beat, 0.01, 0.15)
            saw = sum(math.sin(2 * math.pi * f * h * t) / h for h in range(1, 5))
            out[start + k] += 0.35 * saw * env
    return out


def write_wav(path, samples):
    peak = max(abs(s) for s in samples) or 1.0
    gain = 10 ** (-3 / 20) / peak  # peaks at -3 dBFS
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * gain * 32767))) for s in samples))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    out_dir = os.path.join(root, "assets", "sounds", "Music")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, samples in (("MenuLoop", menu_loop()), ("DriveLoop", drive_loop())):
            wav = os.path.join(tmp, name + ".wav")
            write_wav(wav, samples)
            encode(wav, os.path.join(out_dir, name + ".ogg"))


if __name__ == "__main__":
    main()
