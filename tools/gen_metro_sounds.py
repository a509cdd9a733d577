#!/usr/bin/env python3
"""Writes the Metro drive's own sounds and the stop board:
    assets/sounds/Metro/  the motor hum, rail clicks, brake squeal, door chime and door motor,
                          and each station's announcement in English and Russian
    assets/sprites/       the stop board (StopBoard.png); the stations' name signs are geometry
                          of their models (tools/models/stationkit.py)

The announcements are spoken by Debian's espeak-ng and trimmed and resampled with sox (without
dither, so the same input gives the same file); the stop board is drawn by ImageMagick with the
DejaVu font. All three are installed with apt-get when missing (as root). The other clips are
synthesised here. Every clip is loudness-normalised by the asset generator's writer.
    python3 tools/gen_metro_sounds.py [ROOT]
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_assets import RATE, write_wav  # noqa: E402  (one writer, one loudness for every clip)
from ogg_clips import encode, encode_long_clips  # noqa: E402
from gen_metro import STATIONS, clip_name  # noqa: E402

# The announcements' words, in one place: (English, Russian) station names and the phrase.
ANNOUNCE_EN = "Next station: {}."
ANNOUNCE_RU = "Следующая станция: {}."
STATION_NAMES_RU = {
    "Riverside": "Набережная",
    "Market": "Рынок",
    "Old Town": "Старый город",
    "Central": "Центральная",
}
VOICES = {"en": "en-gb", "ru": "ru"}

PACKAGES = {"espeak-ng": "espeak-ng", "sox": "sox", "convert-im6.q16": "imagemagick"}


def ensure_tools():
    missing = sorted({pkg for tool, pkg in PACKAGES.items() if not shutil.which(tool)})
    if not missing:
        return
    if os.geteuid() != 0:
        sys.exit("gen_metro_sounds: run as root, or first: apt-get install -y " +
                 " ".join(missing))
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends"] + missing, check=True)


# --- synthesised clips ---------------------------------------------------------------------------


def motor_hum(seconds=1.0):
    """A traction motor's whine and hum, looped: every partial has a whole number of cycles in
    the clip, so the loop has no seam. The game raises its pitch and volume with the speed."""
    n = int(seconds * RATE)
    partials = [(110, 0.45), (220, 0.25), (330, 0.12), (440, 0.1), (990, 0.05), (1320, 0.03)]
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(a * math.sin(2 * math.pi * f * t) for f, a in partials)
        # A slow swell at 4 Hz, whole cycles too.
        out.append(v * (0.85 + 0.15 * math.sin(2 * math.pi * 4 * t)))
    return out


def rail_click():
    """A wheel set over a rail joint: two short knocks, the second softer."""
    n = int(0.32 * RATE)
    rng = random.Random(21)
    out = [0.0] * n
    for start, amp in ((0.0, 1.0), (0.17, 0.7)):
        s0 = int(start * RATE)
        for i in range(int(0.09 * RATE)):
            t = i / RATE
            knock = math.sin(2 * math.pi * 180 * t) * 0.6 + rng.uniform(-1, 1) * 0.4
            out[s0 + i] += amp * knock * math.exp(-t * 55)
    return out


def brake_squeal(seconds=1.2):
    """Steel on steel: a high tone that wavers, with a little grind under it."""
    n = int(seconds * RATE)
    rng = random.Random(22)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 2650 + 120 * math.sin(2 * math.pi * 5.5 * t) + 60 * math.sin(2 * math.pi * 1.3 * t)
        phase += 2 * math.pi * freq / RATE
        env = min(1.0, t / 0.08, (seconds - t) / 0.25)
        out.append(env * (0.7 * math.sin(phase) + 0.2 * math.sin(2 * phase) +
                          0.1 * rng.uniform(-1, 1)))
    return out


def door_chime():
    """Two falling notes before the doors move."""
    n = int(1.1 * RATE)
    out = [0.0] * n
    for start, freq in ((0.0, 988), (0.45, 784)):
        s0 = int(start * RATE)
        for i in range(n - s0):
            t = i / RATE
            out[s0 + i] += (math.sin(2 * math.pi * freq * t) +
                            0.3 * math.sin(2 * math.pi * 2 * freq * t)) * math.exp(-t * 4.5)
    return out


def door_motor(seconds=1.6):
    """The door engine: a low buzz rising and falling, with a thud as the doors meet."""
    n = int(seconds * RATE)
    rng = random.Random(23)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.15, max(0.0, (seconds - 0.25 - t) / 0.2))
        buzz = 0.5 * math.sin(2 * math.pi * 95 * t) + 0.25 * math.sin(2 * math.pi * 190 * t)
        hiss = 0.15 * rng.uniform(-1, 1)
        thud = 0.0
        if t > seconds - 0.25:
            u = t - (seconds - 0.25)
            thud = math.sin(2 * math.pi * 70 * u) * math.exp(-u * 25)
        out.append(env * (buzz + hiss) + thud)
    return out


# --- spoken and drawn assets ---------------------------------------------------------------------


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1, path
        data = w.readframes(w.getnframes())
    return [v / 32768 for v in struct.unpack("<%dh" % (len(data) // 2), data)]


def speak(text, voice, tmp):
    raw = os.path.join(tmp, "raw.wav")
    out = os.path.join(tmp, "out.wav")
    subprocess.run(["espeak-ng", "-v", voice, "-s", "145", "-w", raw, text], check=True)
    # Our rate, mono, 16 bit, no dither; a short lead-in of silence is trimmed.
    subprocess.run(["sox", "-D", raw, "-r", str(RATE), "-c", "1", "-b", "16", out,
                    "silence", "1", "0.02", "0.5%"], check=True)
    # A soft two-note tone before the voice, as on a real line.
    lead = [0.35 * math.sin(2 * math.pi * f * i / RATE) * math.exp(-i / RATE * 6)
            for f, span in ((659, 0.3), (523, 0.45)) for i in range(int(span * RATE))]
    return lead + [0.0] * int(0.1 * RATE) + read_wav(out)


def board(path, text, width, height, background, point_size):
    subprocess.run(["convert-im6.q16", "-size", "{}x{}".format(width, height),
                    "xc:" + background, "-font", "DejaVu-Sans-Bold", "-pointsize",
                    str(point_size), "-fill", "white", "-gravity", "center", "-annotate", "+0+0",
                    text, "-strip", "-define", "png:exclude-chunks=date,time",
                    "PNG32:" + path], check=True)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    ensure_tools()
    # A folder of their own: the sound player's table ("Sounds") keeps to short effects.
    sounds = os.path.join(root, "assets", "sounds", "Metro")
    sprites = os.path.join(root, "assets", "sprites")
    os.makedirs(sounds, exist_ok=True)
    os.makedirs(sprites, exist_ok=True)
    write_wav(os.path.join(sounds, "MotorHum.wav"), motor_hum())
    write_wav(os.path.join(sounds, "RailClick.wav"), rail_click())
    write_wav(os.path.join(sounds, "BrakeSqueal.wav"), brake_squeal())
    write_wav(os.path.join(sounds, "DoorChime.wav"), door_chime())
    write_wav(os.path.join(sounds, "DoorMotor.wav"), door_motor())
    with tempfile.TemporaryDirectory() as tmp:
        for name, _, _ in STATIONS:
            for suffix, text, voice in (
                    ("", ANNOUNCE_EN.format(name), VOICES["en"]),
                    ("_ru", ANNOUNCE_RU.format(STATION_NAMES_RU[name]), VOICES["ru"])):
                wav = os.path.join(tmp, "clip.wav")
                write_wav(wav, speak(text, voice, tmp))
                clip = os.path.join(sounds, clip_name(name) + suffix)
                encode(wav, clip + ".ogg", quality=2)
                if os.path.exists(clip + ".wav"):
                    os.remove(clip + ".wav")
    encode_long_clips(sounds)
    board(os.path.join(sprites, "StopBoard.png"), "STOP", 256, 256, "#e0261a", 84)


if __name__ == "__main__":
    main()
