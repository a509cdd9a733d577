#!/usr/bin/env python3
"""Writes the City drive's sounds into assets/sounds/Sounds: the splash of a car going into the
lake and the three engine layers that the car's engine sound blends by speed (low, mid, high;
each loops seamlessly).

Standard library only and deterministic, so running it again gives the same files:
    python3 tools/gen_city_sounds.py [ROOT]

Every clip is loudness-normalised to the same RMS level, its peak then kept between -6 and
-1 dBFS.
"""
import math
import os
import random
import struct
import sys
import wave

from ogg_clips import encode_long_clips

RATE = 22050
TARGET_RMS_DB = -16.0
PEAK_MAX_DB = -1.5
PEAK_MIN_DB = -5.5  # a margin over -6, since 16-bit rounding can land just under it


def db(x):
    return 20 * math.log10(max(x, 1e-9))


def normalised(samples):
    rms = math.sqrt(sum(s * s for s in samples) / len(samples))
    scaled = [s * 10 ** ((TARGET_RMS_DB - db(rms)) / 20) for s in samples]
    peak = max(abs(s) for s in scaled)
    if db(peak) > PEAK_MAX_DB:
        scaled = [s * 10 ** ((PEAK_MAX_DB - db(peak)) / 20) for s in scaled]
    elif db(peak) < PEAK_MIN_DB:
        scaled = [s * 10 ** ((PEAK_MIN_DB - db(peak)) / 20) for s in scaled]
    return scaled


def splash(seconds=1.0):
    """A burst of low-passed noise with a bubbling tail."""
    rng = random.Random(5)
    n = int(seconds * RATE)
    out = []
    low = 0.0
    for i in range(n):
        t = i / RATE
        # Bright at the impact, darker as the water settles.
        k = 0.5 * math.exp(-t * 3) + 0.04
        low += k * ((rng.random() * 2 - 1) - low)
        body = low * math.exp(-t * 3.2) * min(1.0, t / 0.01)
        bubbles = 0.25 * math.sin(2 * math.pi * (300 + 200 * math.sin(t * 37)) * t) * \
            math.exp(-t * 4) * (rng.random() < 0.4)
        out.append(body + bubbles * 0.3)
    return out


def engine_layer(fundamental, seconds=1.0):
    """An engine's firing note and its harmonics, whole cycles only, so the loop has no seam."""
    n = int(seconds * RATE)
    cycles = round(fundamental * seconds)
    f = cycles / seconds
    rng = random.Random(int(fundamental))
    noise = [rng.random() * 2 - 1 for _ in range(n)]
    out = []
    for i in range(n):
        t = i / RATE
        phase = 2 * math.pi * f * t
        s = 0.5 * math.sin(phase) + 0.3 * math.sin(2 * phase + 0.5) + \
            0.15 * math.sin(3 * phase + 1.1) + 0.08 * math.sin(5 * phase)
        # The firing pulses: a little roughness that rides the cycle.
        s *= 0.85 + 0.15 * math.sin(phase / 2) ** 2
        out.append(s + 0.04 * noise[i])
    return out


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767)))))
                      for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    out = os.path.join(root, "assets", "sounds", "Sounds")
    os.makedirs(out, exist_ok=True)
    clips = {"Splash": splash(), "EngineLow": engine_layer(48), "EngineMid": engine_layer(82),
             "EngineHigh": engine_layer(140)}
    for name, samples in clips.items():
        write_wav(os.path.join(out, name + ".wav"), normalised(samples))
    encode_long_clips(out)


if __name__ == "__main__":
    main()
