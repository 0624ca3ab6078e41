#!/usr/bin/env python3
"""The same game in both builds: every shipped level's replays, run by the
desktop replay tool and by the WebAssembly one under Node, must print the
same trace (the hero every 25 ticks, every sound) and the same end state.

    replays_match.py NATIVE_REPLAY WEB_REPLAY_JS DATA_DIR REPLAY_DIR
"""
import pathlib
import re
import subprocess
import sys


def run(command, data_dir):
    result = subprocess.run(command, cwd=data_dir, capture_output=True, text=True, timeout=600)
    return result.returncode, result.stdout


def main():
    native, web, data_dir, replay_dir = sys.argv[1:5]
    node = "node"
    failures = 0
    compared = 0
    for level in sorted(pathlib.Path(data_dir, "map").glob("level*.txt")):
        number = str(int(re.sub(r"\D", "", level.stem)))
        for script in sorted(pathlib.Path(replay_dir).glob(level.stem + "*.replay")):
            args = ["--trace", "25", "--level", number, str(level.resolve()), str(script.resolve())]
            want = run([native] + args, data_dir)
            got = run([node, web] + args, data_dir)
            compared += 1
            if want != got:
                failures += 1
                print(f"FAIL {script.name}: the WebAssembly run differs")
                for a, b in zip(want[1].splitlines(), got[1].splitlines()):
                    if a != b:
                        print(f"  desktop: {a}\n  browser: {b}")
                        break
                else:
                    print(f"  exit status {want[0]} / {got[0]}, {len(want[1])} / {len(got[1])} bytes of output")
            else:
                end = dict(line.split(": ", 1) for line in want[1].splitlines() if ": " in line)
                print(f"ok   {script.name}: ticks {end.get('ticks')}, score {end.get('score')}, "
                      f"exit {end.get('exit')}")
    if compared == 0:
        print("no replays found")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
