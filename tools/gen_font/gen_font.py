#!/usr/bin/env python3
"""Cuts the game's font out of the system CJK font: only the characters the game can show.

The characters are every non-ASCII character in the content (scenes, templates, data assets:
every .json under content/) and in the string literals of the game's sources (src/, where the
windows' texts, toasts and labels are written), plus printable ASCII. The result is written to
content/Fonts/GameFont.ttf, so a phone needs no system font; it is small, and the same input
always gives the same bytes (no timestamps are touched), so the committed file can be checked.

    python3 tools/gen_font/gen_font.py [--font FILE] [--out FILE] [--list]
"""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SYSTEM_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')


def shown_characters(root=ROOT):
    """The set of characters the game may draw (sorted string)."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for folder, pattern in (("content", None), ("src", STRING)):
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if folder == "content" and not name.endswith(".json"):
                    continue
                if folder == "src" and not name.endswith((".cpp", ".h")):
                    continue
                text = open(os.path.join(base, name), encoding="utf-8", errors="ignore").read()
                parts = [text] if pattern is None else pattern.findall(text)
                for part in parts:
                    chars.update(ch for ch in part if ord(ch) > 0x7F and ch.isprintable())
    return "".join(sorted(chars))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", default=SYSTEM_FONT, help="source font (default: %(default)s)")
    parser.add_argument("--out", default=os.path.join(ROOT, "content", "Fonts", "GameFont.ttf"))
    parser.add_argument("--list", action="store_true", help="print the characters and stop")
    args = parser.parse_args()
    chars = shown_characters()
    if args.list:
        print(chars)
        return
    try:
        from fontTools import subset
    except ImportError:  # an interpreter of its own (pyenv, venv) does not see Debian's packages
        sys.path.append("/usr/lib/python3/dist-packages")
        from fontTools import subset
    from fontTools.ttLib import TTFont

    font = TTFont(args.font, fontNumber=0, lazy=False, recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    options.hinting = False  # hints cost bytes and a phone's rasteriser does without
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    font.save(args.out)
    print("%s: %d characters, %d bytes" % (args.out, len(chars), os.path.getsize(args.out)))


if __name__ == "__main__":
    sys.exit(main())
