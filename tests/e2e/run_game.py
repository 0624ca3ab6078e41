#!/usr/bin/env python3
"""Plays the real game under Xvfb with real key events and checks what it
shows, prints and returns.

Runs in a temporary copy of the game's data directory (or an empty one),
with a small level 1 of its own so that what the hero meets does not depend
on the shipped levels. Four runs:

1. an unknown video driver: exit status 1;
2. splash, title, then a quit request at the title: exit status 0;
3. splash, title, "Get Ready...", a few seconds of play with the hero running
   right, Escape: exit status 0, the screens and the frames as they must look;
4. the same with no audio device: one line saying why, no false warnings;
5. the player's flow (the runs above are the original's, --classic): a key
   let go on the title does not pass it, the next press does; a quit
   request on "Get Ready..." ends the game, and one on the splash too.

Exit status 0 when every check passes, 1 on a failure, 77 when the tools it
needs (Xvfb, xdotool, xwd) are missing.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                "support"))
import game_session as gs  # noqa: E402
from game_session import HEIGHT, PANEL, SKY, SOUNDS, WIDTH, check  # noqa: E402

HEADLINE = (208, 208, 208)

# Flat ground, the hero at the left, nothing else in the way.
LEVEL = "\n".join(
    ['"end-to-end test level'] + [" " * 60] * 12 +
    [" !!!" + " " * 56] * 3 + ["#" * 60] * 2) + "\n"


def make_workdir(data):
    workdir = gs.copy_data(data, "brakkel-e2e-")
    os.makedirs(os.path.join(workdir, "map"), exist_ok=True)
    with open(os.path.join(workdir, "map", "level001.txt"), "w") as f:
        f.write(LEVEL)
    return workdir


def has(workdir, name):
    return os.path.exists(os.path.join(workdir, name))


# ---------------------------------------------------------------------------
# What the game must print
# ---------------------------------------------------------------------------

def check_startup_output(workdir, out, err, level_started):
    expected_warnings = ["Warning: missing sound file 'sounds/%s.wav'" % s for s in SOUNDS
                         if not has(workdir, "sounds/%s.wav" % s)]
    warnings = [line for line in out if line.startswith("Warning: missing sound file")]
    check(warnings == expected_warnings, "a warning for each missing sound file, in order (%d)"
          % len(expected_warnings))

    attempts = [line for line in out if line.startswith("Attempting to load music")]
    loaded = [line for line in out if line.startswith("loaded music")]
    check(len(attempts) <= 5 or len(loaded) < 5, "the playlist stops after five tracks")
    if not has(workdir, "playlist.txt"):
        check(not attempts, "no playlist, no music loaded from it")

    if level_started:
        check("Starting level song as requested" in out, "level 1 asks for its music")
        if loaded:
            check("Starting level song %d of %d" % (1 % len(loaded), len(loaded)) in out,
                  "level 1 plays track 1 mod %d of the playlist" % len(loaded))
    check(not any(line.startswith(("Could not", "Loading default level")) for line in err),
          "level 1 loaded from its file, nothing on standard error about it")


# ---------------------------------------------------------------------------
# The runs
# ---------------------------------------------------------------------------

def run_unknown_driver(binary, data):
    workdir = make_workdir(data)
    try:
        env = dict(os.environ, SDL_VIDEODRIVER="no-such-video-driver")
        result = subprocess.run([binary], cwd=workdir, env=env, capture_output=True,
                                timeout=20)
        check(result.returncode == 1, "an unknown video driver ends the game with status 1 (got %s)"
              % result.returncode)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def run_quit_at_title(display, binary, data, shots):
    workdir = make_workdir(data)
    game = None
    try:
        game = gs.Game(display, [binary], workdir)
        splash = game.shot_until(lambda shot: shot.distinct() > 4)
        # A press ends the splash; its release would end the title.
        game.key("keydown", "space")
        title = game.shot_after_change(splash)
        if has(workdir, "1.png") and has(workdir, "title.png"):
            check(title.pixels != splash.pixels, "the title replaces the splash after a key")
        if shots:
            title.save_png(os.path.join(shots, "title.png"))
        # SDL turns SIGTERM into a quit event. One that comes before the
        # title's wait has begun is drained by it and ends it at the next
        # event of any kind: the mouse moving over the window.
        game.process.send_signal(signal.SIGTERM)
        deadline = time.time() + 10
        while game.process.poll() is None and time.time() < deadline:
            time.sleep(0.5)
            game.display.run("xdotool", "mousemove", "--window", game.window,
                             str(int(time.time() * 10) % 100), "50")
        # Had the main loop begun, "Get Ready..." would now wait for a button
        # that never comes, and the game would not end.
        status = game.wait()
        display.run("xdotool", "keyup", "space")
        check(status == 0, "a quit request at the title ends the game with status 0 (got %s)"
              % status)
        out, err = game.output()
        check_startup_output(workdir, out, err, level_started=True)
    finally:
        if game:
            game.kill()
        shutil.rmtree(workdir, ignore_errors=True)


HERO_TOP = 192  # the fixture level's hero stands with its sprite on rows 12 to 14


def hero_templates(workdir):
    """The opaque pixels of the hero's five right-facing frames (tile 0 + 3f,
    3 x 3 cells), as (dx, dy, colour) lists; None without a tile sheet."""
    if not has(workdir, "gfx.png"):
        return None
    sheet = gs.read_png(os.path.join(workdir, "gfx.png"))
    templates = []
    for frame in range(5):
        left = 48 * frame
        templates.append([(dx, dy, sheet.at(left + dx, dy)[:3]) for dy in range(48)
                          for dx in range(48) if sheet.at(left + dx, dy)[3] == 255])
    return templates


def find_hero(shot, templates):
    """Screen x of the hero's sprite standing on the ground, or None."""
    for x in range(0, shot.width - 47):
        if templates is None:
            # Without a tile sheet the hero is a solid 48 x 48 block.
            colour = shot.at(x, HERO_TOP)
            if colour != shot.at(x, HERO_TOP - 1) and all(
                    shot.at(x + dx, HERO_TOP + dy) == colour
                    for dx in range(0, 48, 4) for dy in range(0, 48, 4)):
                return x
            continue
        for template in templates:
            if template and all(shot.at(x + dx, HERO_TOP + dy) == colour
                                for dx, dy, colour in template):
                return x
    return None


def run_play(display, binary, data, shots):
    workdir = make_workdir(data)
    game = None
    try:
        game = gs.Game(display, [binary], workdir)
        w, h = game.size()
        check((w, h) == (WIDTH, HEIGHT), "the window is 480 x 272 (got %d x %d)" % (w, h))

        splash = game.shot_until(lambda shot: shot.distinct() > 4) \
            if has(workdir, "1.png") else game.shot()
        if has(workdir, "1.png"):
            check(splash.distinct() > 4, "the splash image shows")
        if shots:
            splash.save_png(os.path.join(shots, "splash.png"))
        # The press ends the splash, the release the title: each goes out
        # once the screen before has answered, so neither is drained.
        game.key("keydown", "space")
        title = game.shot_after_change(splash)
        game.key("keyup", "space")
        ready = game.shot_after_change(title)
        if shots:
            ready.save_png(os.path.join(shots, "getready.png"))
        check(ready.at(2, 2) == SKY and ready.at(470, 262) == SKY, "Get Ready: the sky around")
        check(ready.at(30, 30) == PANEL and ready.at(450, 240) == PANEL,
              "Get Ready: the panel from (25, 25) to (454, 246)")
        if has(workdir, "Anaconda Regular.ttf"):
            check(ready.count(HEADLINE, 57, 27, 400, 60) > 50, "Get Ready: the headline")
        if has(workdir, "BoomBox.ttf"):
            check(ready.count((0, 0, 0), 7, 7, 446, 14) > 30, "Get Ready: the status line")

        game.key("key", "Return")
        game.shot_after_change(ready)
        templates = hero_templates(workdir)
        # Play has begun once the hero stands on the ground.
        standing = game.shot_until(lambda shot: find_hero(shot, templates) is not None)
        if shots:
            standing.save_png(os.path.join(shots, "play-start.png"))
        check(standing.count(PANEL) < 1000, "play: the screen has gone")
        if not has(workdir, "bg.png"):
            check(standing.at(470, 100) == SKY, "play: the sky")
        else:
            check(standing.distinct() > 20, "play: the background image")
        if has(workdir, "BoomBox.ttf"):
            check(standing.count((0, 0, 0), 7, 7, 446, 14) > 30, "play: the status line")
        ground = standing.crop(0, 240, 480, 32)
        check(ground.distinct() > 1 or ground.at(0, 0) != standing.at(470, 100),
              "play: the ground is drawn")

        # Where the camera follows, the hero stays 160 to 320 pixels from the
        # left edge; either way it ends up further right on the screen.
        start_x = find_hero(standing, templates)

        def ran_right(shot):
            x = find_hero(shot, templates)
            return x is not None and start_x is not None and x > start_x + 16

        # Right is held until the hero has run; a second after it is let go
        # the hero is looked for again, further right. A busy machine only
        # makes either take longer.
        game.key("keydown", "Right")
        game.shot_until(ran_right)
        game.key("keyup", "Right")
        time.sleep(1.0)
        moved = game.shot_until(ran_right)
        if shots:
            moved.save_png(os.path.join(shots, "play-moved.png"))
        moved_x = find_hero(moved, templates)
        check(start_x == 16, "play: the hero stands at the start (x %s)" % start_x)
        check(moved_x is not None and start_x is not None and moved_x > start_x + 16,
              "play: the hero ran right (x %s)" % moved_x)
        if has(workdir, "BoomBox.ttf"):
            check(moved.count((0, 0, 0), 7, 7, 446, 14) > 30, "play: the status line after the run")

        game.key("key", "Escape")
        status = game.wait()
        check(status == 0, "Escape ends the game with status 0 (got %s)" % status)
        out, err = game.output()
        check_startup_output(workdir, out, err, level_started=True)
    finally:
        if game:
            game.kill()
        shutil.rmtree(workdir, ignore_errors=True)


def run_without_audio(display, binary, data):
    """No audio device: one line with SDL's reason, and warnings only for a
    sound file that is really missing; the game plays in silence."""
    workdir = make_workdir(data)
    game = None
    try:
        missing = os.path.join(workdir, "sounds", "jump.wav")
        if os.path.exists(missing):
            os.remove(missing)
        game = gs.Game(display, ["env", "SDL_AUDIODRIVER=no-such-audio-driver", binary], workdir)
        _, start, moved, status = gs.play_session(game)
        check(status == 0, "without audio: the game plays and ends with status 0 (got %s)" % status)
        check(moved.pixels != start.pixels, "without audio: the hero ran")
        out, err = game.output()
        reasons = [line for line in err if line.startswith("No sound:")]
        check(len(reasons) == 1 and "no-such-audio-driver" in reasons[0],
              "without audio: one line with SDL's reason (got %s)" % reasons)
        warnings = [line for line in out if line.startswith("Warning: missing sound file")]
        check(warnings == ["Warning: missing sound file 'sounds/jump.wav'"],
              "without audio: a warning only for the missing file (got %s)" % warnings)
        check(not any(line.startswith("could not load music") for line in out),
              "without audio: no music reported missing")
    finally:
        if game:
            game.kill()
        shutil.rmtree(workdir, ignore_errors=True)


def run_player_flow(display, binary, data):
    """Without --classic: screens end on a press only, and a quit request
    ends the game on any screen."""
    workdir = make_workdir(data)
    game = None
    try:
        game = gs.Game(display, [binary], workdir, classic=False)
        splash = game.shot_until(lambda shot: shot.distinct() > 4)
        # A press in the splash's first moment is not taken: pressed again
        # until one is, and then held.
        title = splash
        for _ in range(10):
            game.key("keydown", "space")
            title = game.shot_after_change(splash, timeout=1.0)
            if title.pixels != splash.pixels:
                break
            game.key("keyup", "space")
        check(title.pixels != splash.pixels, "player's flow: a press ends the splash")
        title = gs.steady(game, title, timeout=gs.PATIENCE)  # the title's menu is drawn
        game.key("keyup", "space")
        time.sleep(1.0 * game.slow)
        check(game.shot().pixels == title.pixels, "player's flow: letting go of the key does not pass the title")
        game.key("key", "space")
        ready = game.shot_until(gs.is_getready)
        check(gs.is_getready(ready), 'player\'s flow: the next press passes the title to "Get Ready..."')
        game.process.send_signal(signal.SIGTERM)
        status = game.wait()
        check(status == 0, 'player\'s flow: a quit request on "Get Ready..." ends the game with status 0 '
              "(got %s)" % status)
        game.kill()

        game = gs.Game(display, [binary], workdir, classic=False)
        game.shot_until(lambda shot: shot.distinct() > 4)
        game.process.send_signal(signal.SIGTERM)
        status = game.wait()
        check(status == 0, "player's flow: a quit request on the splash ends the game with status 0 "
              "(got %s)" % status)
    finally:
        if game:
            game.kill()
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", required=True, help="the game program")
    parser.add_argument("--data", help="the game's data directory, copied for each run")
    parser.add_argument("--shots", help="keep the screenshots as PNG files in this directory")
    args = parser.parse_args()

    missing = gs.missing_tools()
    if missing:
        print("skipped: missing", ", ".join(missing))
        return 77
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    binary = os.path.abspath(args.game)

    run_unknown_driver(binary, args.data)
    display = gs.Display()
    try:
        run_quit_at_title(display, binary, args.data, args.shots)
        run_play(display, binary, args.data, args.shots)
        if args.data:
            run_without_audio(display, binary, args.data)
        run_player_flow(display, binary, args.data)
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        check(False, str(error))
    finally:
        display.close()

    return gs.report()


if __name__ == "__main__":
    sys.exit(main())
