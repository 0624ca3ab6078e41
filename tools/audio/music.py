#!/usr/bin/env python3
"""Writes one of Brakkel's tunes as an Impulse Tracker module.

Usage: music.py TUNE OUTFILE   (TUNE: rush, meadow, cave, ice, fortress)
"""

import importlib
import os
import sys

TUNES = ("rush", "meadow", "cave", "ice", "fortress")


def main(argv):
    if len(argv) != 3 or argv[1] not in TUNES:
        sys.stderr.write("usage: music.py {%s} OUTFILE\n" % ",".join(TUNES))
        return 2
    song = importlib.import_module("song_" + argv[1]).build()
    out = argv[2]
    if os.path.dirname(out):
        os.makedirs(os.path.dirname(out), exist_ok=True)
    song.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
