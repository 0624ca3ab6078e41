#!/usr/bin/env python3
"""A scripted session of the real game checked for leaks: splash, title,
"Get Ready...", a few seconds of play holding Right, Escape, under Xvfb with
real key presses. Nothing may be definitely lost in the game's own code, and
no invalid memory access may happen.

    leak_check.py --game build/brakkel --data data [--keep REPORT]

The program runs under valgrind's memcheck. Leaks and false reports inside
the third-party libraries are suppressed by valgrind.supp beside this
script, each entry with its reason.

Exit status 0 when the session is clean, 1 otherwise, 77 when a tool it
needs is missing.
"""

import argparse
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "support"))
import game_session as gs  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", required=True, help="the game program")
    parser.add_argument("--data", required=True, help="the game's data directory")
    parser.add_argument("--keep", help="copy the tool's report to this file")
    args = parser.parse_args()

    missing = gs.missing_tools(("valgrind",))
    if missing:
        print("skipped: missing", ", ".join(missing))
        return 77
    if not os.path.isfile(os.path.join(args.data, "gfx.png")):
        print("FAILED: the game's made data is needed")
        return 1

    workdir = gs.copy_data(os.path.abspath(args.data), "brakkel-leak-")
    report = os.path.join(workdir, "leak-report.txt")
    game_path = os.path.abspath(args.game)
    command = ["valgrind", "--leak-check=full", "--errors-for-leak-kinds=definite",
               "--show-leak-kinds=definite", "--error-exitcode=3", "--num-callers=40",
               "--suppressions=" + os.path.join(HERE, "valgrind.supp"),
               "--log-file=" + report, game_path]
    expected = {0: "clean", 3: "memory errors or definite leaks"}

    display = gs.Display()
    game = None
    status = None
    try:
        for attempt in (1, 2):
            game = gs.Game(display, command, workdir, slow=8.0)
            try:
                _, _, _, status = gs.play_session(game, run_seconds=2.0)
                break
            except gs.MissedScreen as missed:
                print("attempt %d: %s" % (attempt, missed))
                game.kill()
                if attempt == 2:
                    raise
    except RuntimeError as error:
        print("FAILED:", error)
    finally:
        if game:
            game.kill()
        display.close()
        text = ""
        for name in sorted(os.listdir(workdir)):
            if name.startswith("leak-report"):
                with open(os.path.join(workdir, name), errors="replace") as f:
                    text += f.read()
        if args.keep:
            with open(args.keep, "w") as f:
                f.write(text)
        shutil.rmtree(workdir, ignore_errors=True)

    print("exit status %s: %s" % (status, expected.get(status, "unexpected")))
    if status != 0:
        print(text[-20000:])
        return 1
    summary = [line for line in text.splitlines()
               if "definitely lost" in line or "ERROR SUMMARY" in line]
    print("\n".join(summary))
    print("no leak in the game's own code")
    return 0


if __name__ == "__main__":
    sys.exit(main())
