#!/usr/bin/env python3
"""The game without one of its data files at a time: it must start, get
through the splash, the title and "Get Ready...", play, quit with Escape and
end with status 0, say what the missing file is where it says so, and show
the fallback where there is one to see.

Each case runs the real program under Xvfb in a temporary copy of the data
directory without that file, driven with real key presses.

    missing_assets.py --game build/brakkel --data data [--case NAME ...]
                      [--list] [--shots DIR]

Exit status 0 when every check passes, 1 on a failure, 77 when Xvfb,
xdotool or xwd is missing.
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                "support"))
import game_session as gs  # noqa: E402

FONTS = {"prompt": "BoomBox.ttf", "headline": "Anaconda Regular.ttf", "text": "Arial.ttf"}
LEVEL_MISSING = ["Could not find needed file map/level001.txt", "Loading default level"]
PIPED = ["gfx.png", "playlist.txt", "tips.txt", "map/level001.txt"]
PIPES_REFUSED = ["Could not read playlist.txt: is a named pipe, not a file",
                 "Could not read tips.txt: is a named pipe, not a file",
                 "Could not load level file map/level001.txt: is a named pipe, not a file",
                 "Loading default level"]

# The tip text of the screens starts at (27, 185) in the panel, whose last
# row is 246; "Tip:" is drawn at (27, 155).
TIP_AREA = (27, 183, 427, 63)
TIP_HEADING = (27, 155, 60, 26)
TIP_COLOUR = (192, 192, 255)  # the tips' text
HEADLINE_AREA = (57, 27, 397, 55)
STATUS_AREA = (7, 7, 446, 14)
# Colours of the blocks that stand in for the tile sheet.
# Black and white are left out: the status line is black and clouds are white.
BLOCK_COLOURS = {(r, g, b) for r in (0, 255) for g in (0, 255) for b in (0, 255)} - {
    (0, 0, 0), (255, 255, 255)}


def case_table():
    """(name, paths removed, extra checks) for each data file and the
    folder of the levels, and one with everything there."""
    cases = [("nothing", [], ["complete"])]
    cases += [("gfx.png", ["gfx.png"], ["blocks"]),
              ("bg.png", ["bg.png"], ["sky"]),
              ("title.png", ["title.png"], []),
              ("1.png", ["1.png"], [])]
    # Case names are the paths with no spaces, for test names.
    cases += [(name.replace(" ", "_"), [name], ["no-" + role]) for role, name in FONTS.items()]
    cases += [("sounds/%s.wav" % s, ["sounds/%s.wav" % s], []) for s in gs.SOUNDS]
    cases += [("rush.it", ["rush.it"], []),
              ("playlist.txt", ["playlist.txt"], ["no-playlist"]),
              # No music at all: the levels are silent.
              ("rush.it+playlist.txt", ["rush.it", "playlist.txt"], ["no-playlist"]),
              ("tips.txt", ["tips.txt"], ["no-tips"]),
              ("map/level001.txt", ["map/level001.txt"], ["builtin"]),
              ("map", ["map"], ["builtin"]),
              # Named pipes in the files' places: refused, never opened.
              ("pipes", PIPED, ["blocks", "no-tips", "no-playlist", "pipes"])]
    return cases


class Checks:
    def __init__(self, case):
        self.case, self.failures = case, []

    def __call__(self, condition, message):
        print("%s: %s: %s" % ("ok" if condition else "FAILED", self.case, message))
        if not condition:
            self.failures.append(message)
        return condition


def remove(workdir, path):
    full = os.path.join(workdir, path)
    if os.path.isdir(full):
        shutil.rmtree(full)
    elif os.path.exists(full):
        os.remove(full)


def has(workdir, path):
    return os.path.exists(os.path.join(workdir, path))


def tile_matches(shot, sheet, tile, x0, y0):
    """Whether the screen at (x0, y0) shows the opaque pixels of a tile."""
    tx, ty = 16 * (tile % 16), 16 * (tile // 16)
    opaque = [(dx, dy) for dy in range(16) for dx in range(16)
              if sheet.at(tx + dx, ty + dy)[3] == 255]
    return bool(opaque) and all(shot.at(x0 + dx, y0 + dy) == sheet.at(tx + dx, ty + dy)[:3]
                                for dx, dy in opaque)


def check_output(check, workdir, out, err, extras):
    missing = ["Warning: missing sound file 'sounds/%s.wav'" % s for s in gs.SOUNDS
               if not has(workdir, "sounds/%s.wav" % s)]
    warnings = [line for line in out if line.startswith("Warning:")]
    check(warnings == missing, "the warnings name exactly the missing sound files %s (got %s)"
          % (missing, warnings))
    check("Starting level song as requested" in out, "level 1 asks for its music")
    attempts = [line for line in out if line.startswith("Attempting to load music")]
    if "no-playlist" in extras:
        check(not attempts, "no playlist: no music loaded from one")
        check(not any(line.startswith("Starting level song ") and " of " in line for line in out),
              "no playlist: no track of a playlist chosen")
    else:
        check(len(attempts) > 0, "the playlist is read")
    level_lines = [line for line in err if line in LEVEL_MISSING or line.startswith("Could not")]
    if "pipes" in extras:
        check(level_lines[:4] == PIPES_REFUSED,
              "each named pipe refused, and the built-in level (got %s)" % level_lines[:4])
    elif "builtin" in extras:
        check(level_lines[:2] == LEVEL_MISSING,
              "the missing level and the switch to the built-in one on standard error (got %s)"
              % level_lines[:2])
        check(not any(line in LEVEL_MISSING for line in out),
              "nothing about the level file on standard output")
    else:
        check(not level_lines and "Loading default level" not in err,
              "level 1 comes from its file (standard error: %s)" % err[:3])


def check_shots(check, workdir, data, ready, start, moved, extras):
    tip_pixels = ready.count(lambda p: p != gs.PANEL, *TIP_AREA)
    if "no-tips" in extras:
        check(tip_pixels == 0, "no tips: the tip area below the heading is empty (%d pixels)"
              % tip_pixels)
    elif has(workdir, "Arial.ttf"):
        text = ready.count(TIP_COLOUR, *TIP_AREA)
        check(tip_pixels > 100 and text > 50, "a tip shows below the heading (%d pixels, %d of its text)"
              % (tip_pixels, text))
    heading = ready.count(lambda p: p != gs.PANEL, *TIP_HEADING)
    if has(workdir, "Arial.ttf"):
        check(heading > 30, '"Tip:" shows (%d pixels)' % heading)
    else:
        # A tip's icon is a picture from the tile sheet: it shows all the same.
        tip_text = ready.count(TIP_COLOUR, *TIP_AREA)
        check(heading == 0 and tip_text == 0, "no text font: neither heading nor tip text (%d, %d pixels)"
              % (heading, tip_text))
    headline = ready.count(lambda p: p != gs.PANEL, *HEADLINE_AREA)
    if "no-headline" in extras:
        check(headline == 0, "no headline font: no headline (%d pixels)" % headline)
    else:
        check(headline > 50, "the headline shows (%d pixels)" % headline)
    status = start.count((0, 0, 0), *STATUS_AREA)
    if "no-prompt" in extras:
        check(status == 0, "no status font: no status line (%d black pixels)" % status)
    else:
        check(status > 30, "the status line shows (%d black pixels)" % status)

    sky = start.count(gs.SKY)
    if "sky" in extras:
        check(sky > gs.WIDTH * gs.HEIGHT // 2, "no background: the sky colour fills the back (%d)"
              % sky)
    else:
        check(sky < gs.WIDTH * gs.HEIGHT // 2, "the background image is drawn (%d sky pixels)"
              % sky)
    blocks = start.count(lambda p: p in BLOCK_COLOURS)
    if "blocks" in extras:
        check(blocks > 20 * 256, "no tile sheet: coloured blocks (%d pixels)" % blocks)
    else:
        check(blocks < 5 * 256, "tiles from the sheet, no coloured blocks (%d pixels)" % blocks)
    check(moved.pixels != start.pixels, "the frame changes while the hero runs")

    if "builtin" in extras:
        # The built-in level's ground starts at row 9 of its first columns:
        # tiles 220, 221 and then 236 below; the camera starts at (0, 0).
        sheet = gs.read_png(os.path.join(data, "gfx.png"))
        check(all(tile_matches(start, sheet, t, x, y)
                  for t, x, y in ((220, 0, 144), (221, 16, 144), (236, 0, 160))),
              "the built-in level shows its ground in the first columns")


def run_case(display, game_path, data, case, shots):
    name, removed, extras = case
    check = Checks(name)
    workdir = gs.copy_data(data, "brakkel-matrix-")
    game = None
    try:
        for path in removed:
            remove(workdir, path)
            if "pipes" in extras:
                os.mkfifo(os.path.join(workdir, path))
        # A copy of the program, away from the checkout whose data/ a
        # program in its build folder would find instead of the missing file.
        program = os.path.join(workdir, "program", "brakkel")
        os.makedirs(os.path.dirname(program))
        shutil.copy2(game_path, program)
        for attempt in (1, 2):
            game = gs.Game(display, [program], workdir)
            try:
                ready, start, moved, status = gs.play_session(game)
                break
            except gs.MissedScreen as missed:
                print("%s: attempt %d: %s" % (name, attempt, missed))
                game.kill()
                if attempt == 2:
                    raise
        check(status == 0, "Escape ends the game with status 0 (got %s)" % status)
        out, err = game.output()
        check_output(check, workdir, out, err, extras)
        check_shots(check, workdir, data, ready, start, moved, extras)
        if shots:
            stem = os.path.join(shots, name.replace("/", "_").replace(" ", "_"))
            ready.save_png(stem + "-getready.png")
            start.save_png(stem + "-play.png")
    except (RuntimeError, OSError, ValueError) as error:
        check(False, str(error))
    finally:
        if game:
            game.kill()
        shutil.rmtree(workdir, ignore_errors=True)
    return check.failures


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", help="the game program")
    parser.add_argument("--data", help="the game's data directory")
    parser.add_argument("--case", action="append", help="run only this case (repeatable)")
    parser.add_argument("--list", action="store_true", help="list the cases and stop")
    parser.add_argument("--shots", help="keep the screenshots as PNG files in this directory")
    args = parser.parse_args()

    cases = case_table()
    if args.list:
        for name, _, _ in cases:
            print(name)
        return 0
    if args.case:
        unknown = set(args.case) - {c[0] for c in cases}
        if unknown:
            print("unknown case:", ", ".join(sorted(unknown)))
            return 1
        cases = [c for c in cases if c[0] in args.case]
    missing = gs.missing_tools()
    if missing:
        print("skipped: missing", ", ".join(missing))
        return 77
    if not args.game or not args.data or not os.path.isfile(os.path.join(args.data, "gfx.png")):
        print("FAILED: the game program and its made data are needed")
        return 1
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    failures = []
    display = gs.Display()
    try:
        for case in cases:
            failures += ["%s: %s" % (case[0], f)
                         for f in run_case(display, os.path.abspath(args.game),
                                           os.path.abspath(args.data), case, args.shots)]
    finally:
        display.close()
    print("%d failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
