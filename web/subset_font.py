#!/usr/bin/python3
"""The browser build's font: DejaVu Sans cut down to the characters the game can show.

The whole font is 760 KB (382 KB gzip), the largest single part of the first visit's data; the
page needs Latin (with Latin-1 and Latin Extended-A, for names), Cyrillic, the punctuation,
currency and arrows a label may hold, and every character the string tables, scenes and config
use. The glyphs keep their outlines and hinting, and the legacy 'kern' table stays: SDL2_ttf
(without HarfBuzz) kerns through FreeType, which reads that table only, so text renders as with
the full font. GPOS, GSUB, GDEF and MATH go, as nothing here reads them.

    /usr/bin/python3 web/subset_font.py SOURCE.ttf OUTPUT.ttf REPO_ROOT

Needs Debian's python3-fonttools (scripts/web-build installs it). The same inputs give the same
file. Fails when a character the game's files use is missing from the source font.
"""

import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Blocks a label can hold besides what the files name.
RANGES = [
    (0x0020, 0x007E),  # Basic Latin
    (0x00A0, 0x017F),  # Latin-1 Supplement, Latin Extended-A
    (0x0400, 0x04FF),  # Cyrillic
    (0x2010, 0x205F),  # General Punctuation (dashes, quotes, bullet, ellipsis)
    (0x20A0, 0x20CF),  # Currency symbols
    (0x2116, 0x2116),  # numero sign
    (0x2122, 0x2122),  # trade mark
    (0x2190, 0x2193),  # arrows
    (0x2212, 0x2212),  # minus
    (0x25A0, 0x25FF),  # geometric shapes
    (0xFFFD, 0xFFFD),  # replacement character
]

ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def used_characters(root):
    """Characters outside ASCII in the game's text files, and those in its C++ sources (string
    escapes too): the latter are kept where the font has them, as comments share the files."""
    chars = set()
    for folder, patterns in (("assets", ["**/*.json", "**/*.txt"]), ("config", ["**/*"])):
        for pattern in patterns:
            for path in sorted((root / folder).glob(pattern)):
                if path.is_file():
                    chars |= set(path.read_text(encoding="utf-8"))
    code = set()
    for folder in ("app", "game", "engine", "vehicles", "adsdk", "web"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                text = path.read_text(encoding="utf-8")
                code |= set(text)
                for m in ESCAPE.finditer(text):
                    code.add(chr(int(m.group(1) or m.group(2), 16)))
    wide = lambda found: {ord(c) for c in found if ord(c) > 0x7E}
    return wide(chars), wide(code)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, output, root = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    font = TTFont(source)
    mapped = set(font.getBestCmap())
    used, code = used_characters(root)
    missing = sorted(c for c in used if c not in mapped)
    if missing:
        sys.exit(f"subset_font: {source} has no glyph for " +
                 ", ".join(f"U+{c:04X}" for c in missing) + " (used in assets/ or config/)")
    wanted = used | (code & mapped)
    for first, last in RANGES:
        wanted.update(range(first, last + 1))
    options = subset.Options()
    options.legacy_kern = True
    options.notdef_outline = True  # a character the font lacks still shows its box
    options.drop_tables += ["GPOS", "GSUB", "GDEF", "MATH", "FFTM"]
    options.layout_features = []
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(wanted & mapped))
    subsetter.subset(font)
    output.parent.mkdir(parents=True, exist_ok=True)
    font.recalcTimestamp = False  # the source's date, so a rebuild gives the same bytes
    part = output.with_suffix(".part")
    font.save(str(part))
    part.replace(output)


if __name__ == "__main__":
    main()
