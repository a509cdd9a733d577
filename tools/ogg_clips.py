"""Clips longer than a click ship as Ogg Vorbis: PCM is most of a phone's download and barely
compresses. Every generator of sounds ends by calling encode_long_clips on its folder.

oggenc (vorbis-tools, installed with apt-get when missing) runs with a fixed stream serial and no
comments, so the same WAV always gives the same file.
"""

import array
import math
import os
import shutil
import subprocess
import tempfile
import wave

LONG_SECONDS = 0.3
SERIAL = "20261224"


def ensure_oggenc():
    if shutil.which("oggenc"):
        return
    subprocess.run(["apt-get", "install", "-y", "vorbis-tools"], check=True)


# Lossy coding overshoots the peaks of noisy clips by a decibel or two: louder clips are brought
# down to this peak first, so the decoded clip still peaks under -1 dBFS.
ENCODE_PEAK_DB = -3.0


def _with_headroom(wav_path, tmp):
    with wave.open(wav_path, "rb") as w:
        params = w.getparams()
        pcm = array.array("h", w.readframes(w.getnframes()))
    peak = max((abs(v) for v in pcm), default=0)
    if params.sampwidth != 2 or peak == 0 or 20 * math.log10(peak / 32768) <= ENCODE_PEAK_DB:
        return wav_path
    gain = 10 ** (ENCODE_PEAK_DB / 20) * 32768 / peak
    scaled = array.array("h", (int(round(v * gain)) for v in pcm))
    out = os.path.join(tmp, "headroom.wav")
    with wave.open(out, "wb") as w:
        w.setparams(params)
        w.writeframes(scaled.tobytes())
    return out


def encode(wav_path, ogg_path, quality=3):
    ensure_oggenc()
    with tempfile.TemporaryDirectory() as tmp:
        source = _with_headroom(wav_path, tmp)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", SERIAL,
                        "--discard-comments", "-o", ogg_path, source], check=True)


def encode_long_clips(folder, min_seconds=LONG_SECONDS):
    """Replaces each WAV of the folder lasting min_seconds or more by an Ogg of the same name."""
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".wav"):
            continue
        path = os.path.join(folder, name)
        with wave.open(path, "rb") as w:
            seconds = w.getnframes() / float(w.getframerate())
        if seconds >= min_seconds:
            encode(path, path[:-4] + ".ogg")
            os.remove(path)
