"""The string table key of a label's English text, for the scene generators.

A label whose text is a value of assets/strings/en.json is written with that key, so the game
shows it in the player's language; texts that code fills in ("0", "") get none. Adding a new
text to a scene means adding it (and its translation) to every table under assets/strings/.
"""
import json
import os

_TABLE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets",
                      "strings", "en.json")
_keys = None


def key_of(text):
    """The key whose English text is `text`, or None. Equal texts take the first key in the
    table, so the output does not depend on dictionary order."""
    global _keys
    if _keys is None:
        with open(_TABLE, encoding="utf-8") as f:
            table = json.load(f)
        _keys = {}
        for key, value in table.items():
            _keys.setdefault(value, key)
    return _keys.get(text)
