#!/usr/bin/env python3
"""Draws Brakkel's images: the tile sheet, the background, the title and the
splash screen, and on request the level author's contact sheet and tile list.

    make_graphics.py --out data            gfx.png, bg.png, title.png, 1.png
    make_graphics.py --docs docs           contact-sheet.png, tiles.md

Every run draws the same pixels and writes the same bytes.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import contact  # noqa: E402
import screens  # noqa: E402
import sheet  # noqa: E402

DATA_FILES = ("gfx.png", "bg.png", "title.png", "1.png")
DOC_FILES = ("contact-sheet.png", "tiles.md")


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", help="directory for the game's images")
    parser.add_argument("--docs", help="directory for the contact sheet and tiles.md")
    args = parser.parse_args(argv)
    if not args.out and not args.docs:
        parser.error("give --out, --docs or both")

    tiles = sheet.build()
    if args.out:
        os.makedirs(args.out, exist_ok=True)
        backdrop = screens.background()
        write(os.path.join(args.out, "gfx.png"), tiles.png_bytes())
        write(os.path.join(args.out, "bg.png"), backdrop.png_bytes(alpha=False))
        write(os.path.join(args.out, "title.png"), screens.title(backdrop, tiles).png_bytes(alpha=False))
        write(os.path.join(args.out, "1.png"), screens.splash(tiles).png_bytes(alpha=False))
    if args.docs:
        os.makedirs(args.docs, exist_ok=True)
        write(os.path.join(args.docs, "contact-sheet.png"), contact.contact_sheet(tiles).png_bytes(alpha=False))
        write(os.path.join(args.docs, "tiles.md"), contact.tiles_markdown().encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
