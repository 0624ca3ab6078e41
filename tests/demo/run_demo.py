#!/usr/bin/env python3
"""Records a session of the real game under Xvfb with real key events, and
plays it again headless and in the window: all three must end in the same
state.

Runs in a temporary copy of the game's data directory with a level 1 and a
level 2 of its own:

1. `brakkel --record DEMO`: splash, title, "Get Ready...", two hops, a run
   into the pit of level 1 and its "Get Ready...", a hop, Right Ctrl to
   level 2 and its "Get Ready...", a run there, Escape. The game prints one
   digest line; the demo names both level files and holds the inputs;
2. `replay DEMO` in the same directory prints the same digest, exit 0;
3. `brakkel --play DEMO`: Space only for the screens, each of which waits
   for it; the game ends by itself with the same digest;
4. level 1 changed by a comment line: replay says so and exits 1, and
   `--play` says so too.

Every wait polls with a deadline, never a fixed time, so that a busy
machine only makes it slower. Exit status 0 when every check passes, 1 on a
failure, 77 when Xvfb, xdotool or xwd is missing.
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                "support"))
import game_session as gs  # noqa: E402
from game_session import check  # noqa: E402

DEMO = "session.demo"
DIGEST = re.compile(r"digest: level (\d+) score (\d+) coins (\d+)/(\d+) lives (\d+) "
                    r"health (-?\d+) x -?\d+\.\d{3} y -?\d+\.\d{3}")
CHANGED = "The level file map/level001.txt is not the one recorded"


def level(rows):
    """40 x 17 cells: sky, the rows given, which end at row 14, and two rows
    of ground (the last row given)."""
    rows = [" " * 40] * (16 - len(rows)) + list(rows[:-1]) + [rows[-1]] * 2
    return '"demo test level\n' + "\n".join(row.ljust(40) for row in rows) + "\n"


# The hero on a ledge of 8 cells with a coin ahead, then a pit as wide as
# the rest of the map: running right, no hop clears it.
LEVEL_1 = level([" !!!", " !!! +", " !!!", "#" * 8])
# Walls at both ends, three coins on the way right.
WALL = "#" + " " * 38 + "#"
LEVEL_2 = level([WALL, WALL, "#  !!!".ljust(39) + "#", "#  !!!   +++".ljust(39) + "#",
                 "#  !!!".ljust(39) + "#", "#" * 40])


def make_workdir(data):
    workdir = gs.copy_data(data, "brakkel-demo-")
    os.makedirs(os.path.join(workdir, "map"), exist_ok=True)
    for name, text in (("level001.txt", LEVEL_1), ("level002.txt", LEVEL_2)):
        with open(os.path.join(workdir, "map", name), "w") as f:
            f.write(text)
    return workdir


def digests(lines):
    return [line for line in lines if line.startswith("digest:")]


def not_ready(shot):
    return not gs.is_getready(shot)


class Space:
    """The Space key, one half of a press at a time: a press and a release
    each end one of the screens' waits."""

    def __init__(self, game):
        self.game, self.down = game, False

    def toggle(self):
        self.down = not self.down
        self.game.key("keydown" if self.down else "keyup", "space")

    def release(self):
        if self.down:
            self.toggle()

    def until(self, condition, what, timeout=30):
        """Halves of presses until a screenshot meets the condition, each
        sent once the screen has answered the one before (or after a
        patient look): one that came before a screen's wait began would be
        drained by it. Returns the shot."""
        game = self.game
        shot = game.shot()
        give_up = time.time() + timeout
        while not condition(shot):
            if time.time() > give_up or game.process.poll() is not None:
                raise gs.MissedScreen("%s did not come within %d seconds" % (what, timeout))
            self.toggle()
            before = shot.pixels
            shot = game.shot_until(lambda s: condition(s) or s.pixels != before, 3)
        return shot


def hold_until_ready(game, key, what, timeout=20):
    """Holds a key until "Get Ready..." shows, then lets it go (which may end
    the screen, or be drained by its wait)."""
    game.key("keydown", key)
    shot = game.shot_until(gs.is_getready, timeout)
    game.key("keyup", key)
    return check(gs.is_getready(shot), what)


def record(display, binary, workdir):
    """The recorded session; its digest, or None."""
    game = gs.Game(display, [binary, "--record", DEMO], workdir)
    space = Space(game)
    try:
        space.until(gs.is_getready, '"Get Ready..." of level 1')
        time.sleep(0.3)
        check(gs.is_getready(game.shot()), 'recording: "Get Ready..." waits for a key')
        space.until(not_ready, "play")
        space.release()
        for _ in range(2):
            game.key("key", "space")
            time.sleep(0.4)
        hold_until_ready(game, "Right", 'recording: the run into the pit ends in "Get Ready..."')
        space.until(not_ready, "play after the fall")
        space.release()
        game.key("key", "space")
        time.sleep(0.5)
        # xdotool presses Left Ctrl with Right Ctrl, for the Control
        # modifier: the demo holds a shot just before the skip.
        hold_until_ready(game, "Control_R", 'recording: Right Ctrl goes to "Get Ready..." of level 2')
        space.until(not_ready, "play on level 2")
        space.release()
        # The held Right was let go during a screen, which the game never
        # saw: a change of direction gets the hero going again.
        for key, seconds in (("Left", 0.3), ("Right", 0.8)):
            game.key("keydown", key)
            time.sleep(seconds)
            game.key("keyup", key)
        time.sleep(0.3)
        game.key("key", "Escape")
        status = game.wait(30)
    finally:
        game.kill()
    check(status == 0, "recording: Escape ends the game with status 0 (got %s)" % status)
    out, err = game.output()
    found = digests(out)
    check(len(found) == 1 and DIGEST.fullmatch(found[0]) is not None,
          "recording: one digest line at the end (%s)" % found)
    check(not err, "recording: nothing on standard error (%s)" % err[:3])
    if len(found) != 1:
        return None
    digest = found[0]
    match = DIGEST.fullmatch(digest)
    if match:
        check(match.group(1) == "2" and match.group(5) == "4",
              "recording: on level 2 with a life lost in the pit (%s)" % digest)

    path = os.path.join(workdir, DEMO)
    if not check(os.path.exists(path), "recording: the demo file is written"):
        return None
    with open(path) as f:
        lines = [line.split("#")[0].split() for line in f]
    lines = [words for words in lines if words]
    check(lines and lines[0] == ["demo", "1"], "the demo begins with its version")
    check(["start", "1"] in lines, "the demo starts at level 1")
    levels = [words[1] for words in lines if words[0] == "level"]
    check(levels == ["map/level001.txt", "map/level002.txt"],
          "the demo lists both level files (%s)" % levels)
    inputs = [" ".join(words[1:]) for words in lines if words[0].isdigit()]
    for wanted in ("press jump", "release jump", "press right", "skip", "press left", "quit"):
        check(wanted in inputs, "the demo holds '%s'" % wanted)
    check(inputs[-1:] == ["quit"], "the demo ends with the quit")
    return digest


def replay(tool, workdir):
    return subprocess.run([tool, DEMO], cwd=workdir, capture_output=True, text=True, timeout=120)


def shot_or_none(game):
    """A screenshot, or None when there was no window to take: the game is
    ending (if it is not, the caller's deadline tells)."""
    try:
        return game.shot()
    except (struct.error, ValueError):
        return None


def play(display, binary, workdir, timeout=120):
    """The demo played in the window; its output lines, exit status and the
    number of "Get Ready..." screens that waited for Space."""
    game = gs.Game(display, [binary, "--play", DEMO], workdir)
    space = Space(game)
    screens = 0
    try:
        space.until(gs.is_getready, '"Get Ready..." of level 1')
        give_up = time.time() + timeout
        in_play = True
        while game.process.poll() is None and time.time() < give_up:
            shot = shot_or_none(game)
            if shot is None:
                time.sleep(0.1)
                continue
            if not gs.is_getready(shot):
                in_play = True
                space.release()
                time.sleep(0.1)
                continue
            if in_play:
                screens += 1
                in_play = False
            space.toggle()
            answer = time.time() + gs.PATIENCE
            while time.time() < answer and game.process.poll() is None:
                now = shot_or_none(game)
                if now is None or now.pixels != shot.pixels:
                    break
                time.sleep(0.1)
        status = game.wait(10)
    finally:
        game.kill()
    out, err = game.output()
    return out, err, status, screens


def run(display, binary, tool, data):
    workdir = make_workdir(data)
    try:
        digest = record(display, binary, workdir)
        if not digest:
            return

        result = replay(tool, workdir)
        check(result.returncode == 0, "replay: exit status 0 (got %s)" % result.returncode)
        check(digests(result.stdout.splitlines()) == [digest],
              "replay: the recorded digest (%s)" % result.stdout.strip())
        check(not result.stderr, "replay: nothing on standard error (%s)" % result.stderr.strip())

        out, err, status, screens = play(display, binary, workdir)
        check(status == 0, "--play: the game ends by itself with status 0 (got %s)" % status)
        check(digests(out) == [digest], "--play: the recorded digest (%s)" % digests(out))
        check(not err, "--play: nothing on standard error (%s)" % err[:3])
        check(screens == 3, '--play: three "Get Ready..." screens waited for a key (%d)' % screens)

        with open(os.path.join(workdir, "map", "level001.txt"), "a") as f:
            f.write('"changed after the recording\n')
        result = replay(tool, workdir)
        check(result.returncode == 1, "replay, level 1 changed: exit status 1 (got %s)"
              % result.returncode)
        check(result.stderr.startswith(CHANGED),
              "replay, level 1 changed: says so (%s)" % result.stderr.strip())

        game = gs.Game(display, [binary, "--play", DEMO], workdir)
        try:
            deadline = time.time() + 10
            while time.time() < deadline and CHANGED not in "\n".join(game.output()[1]):
                time.sleep(0.1)
        finally:
            game.kill()
        _, err = game.output()
        check(any(line.startswith(CHANGED) for line in err),
              "--play, level 1 changed: says so (%s)" % err[:3])
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--replay", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args()
    game, tool = os.path.abspath(args.game), os.path.abspath(args.replay)

    missing = gs.missing_tools()
    if missing:
        print("skipped: missing", ", ".join(missing))
        return 77

    display = gs.Display()
    try:
        run(display, game, tool, args.data)
    except (gs.MissedScreen, RuntimeError) as error:
        check(False, str(error))
    finally:
        display.close()
    return gs.report()


if __name__ == "__main__":
    sys.exit(main())
