#!/usr/bin/python3
"""Every character the game may draw with its fonts, for cutting the fonts
down to them (pyftsubset's --text-file): printable ASCII, and each other
character of the data's texts (the tips, the levels' names, the credits)
and of the game's sources (the menus, the status line, the editor's and
the packs' words), so that a character added to any of them is kept.

    drawn_text.py OUT FILE...

A file that is not UTF-8 is read as Latin-1, as a byte is a character
there. Control characters are left out; the text is written in UTF-8.
"""
import sys
import unicodedata


def characters(path):
    with open(path, "rb") as f:
        raw = f.read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        text = raw.decode("latin-1")
    return {c for c in text if not unicodedata.category(c).startswith("C")}


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: drawn_text.py OUT FILE...\n")
        return 2
    drawn = {chr(c) for c in range(0x20, 0x7F)}
    for path in argv[2:]:
        drawn |= characters(path)
    with open(argv[1], "w", encoding="utf-8") as f:
        f.write("".join(sorted(drawn)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
