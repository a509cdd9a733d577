"""Long clips ship as Ogg Vorbis: PCM of a second or more is most of a phone's download and barely
compresses. Every generator of sounds ends by calling encode_long_clips on its folder.

oggenc (vorbis-tools, installed with apt-get when missing) runs with a fixed stream serial and no
comments, so the same WAV always gives the same file.
"""

import os
import shutil
import subprocess
import wave

LONG_SECONDS = 0.9
SERIAL = "20261224"


def ensure_oggenc():
    if shutil.which("oggenc"):
        return
    subprocess.run(["apt-get", "install", "-y", "vorbis-tools"], check=True)


def encode(wav_path, ogg_path, quality=3):
    ensure_oggenc()
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", SERIAL, "--discard-comments",
                    "-o", ogg_path, wav_path], check=True)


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
