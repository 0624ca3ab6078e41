#!/usr/bin/env python3
"""Plays the real game under Xvfb with virtual joysticks and checks that the
pads' buttons, hats and sticks do what they must.

pad_hooks (LD_PRELOAD) plugs the pads in before the game starts SDL, moves
them as this script asks, and logs the events the game takes, the sound
effects it starts and what each frame shows (see pad_hooks.cpp). The game
runs in a temporary copy of its data directory with a one-screen level of
our own (the hero in the middle of flat ground), no background image and
silent sound files of our own, so that nothing but the pads moves the hero
and every sound comes from a button.

Three runs:

1. a handheld pad (a plain joystick, by its button numbers);
2. a desktop pad SDL2 knows (its layout by the controller mapping, the d-pad
   on buttons);
3. both at once, the desktop pad second with its d-pad on the hat: each pad
   keeps its own layout, and the second pad is heard at all.

Exit status 0 when every check passes, 1 on a failure, 77 when Xvfb,
xdotool, xwd or SDL2's library is missing.
"""

import argparse
import bisect
import ctypes
import os
import shutil
import subprocess
import sys
import time
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                "support"))
import game_session as gs  # noqa: E402
from game_session import SKY, SOUNDS, check, failures  # noqa: E402

# One screen wide, so the picture never scrolls and the hero's place on the
# screen is its place in the level.
LEVEL = "\n".join(
    ['"gamepad test level'] + [" " * 30] * 12 + [" " * 13 + "!!!" + " " * 14] * 3 +
    ["#" * 30] * 2) + "\n"

SND_JUMP, SND_SHOOT, SND_START, SND_EMPTY = 1, 3, 5, 11
HEADLINE = (208, 208, 208)  # the colour of "Get Ready..."

MOVED = 24        # pixels the hero must cover while a direction is held
STILL = 4         # pixels the hero may seem to move when it must not
HELD_RISE = 60    # a held jump rises about 81 pixels, a tapped one about 40
TAP_MARGIN = 12   # a tapped jump stays at least this much lower than a held one
SLIDE = 100       # let go, the hero slides to a stop within this
QUIET = 0.4       # seconds to wait for what must not happen
DEADLINE = gs.PATIENCE  # seconds to wait for what must happen

HAT_RIGHT, HAT_LEFT = 2, 8
AXIS_FAR = 30000  # a stick pushed all but fully
AXIS_NEAR = 4000  # a stick barely off centre: inside the dead zone
CENTRE = 216      # the hero's head starts at x 220, the middle of the screen


def sdl2_missing():
    try:
        ctypes.CDLL("libSDL2-2.0.so.0").SDL_JoystickAttachVirtual
    except (OSError, AttributeError):
        return True
    return False


# ---------------------------------------------------------------------------
# The pads' layouts: the inputs the cases use, as (kind, number, on, off)
# ---------------------------------------------------------------------------

def button(n):
    return ("button", n, 1, 0)


def hat(value):
    return ("hat", 0, value, 0)


def axis(n, value):
    return ("axis", n, value, 0)


HANDHELD = {
    "bomb": button(0), "shot": button(1), "jump": button(2), "teleport": button(3),
    "left": button(7), "right": button(9),
    "restart": button(10), "quit": button(11),
    "hat left": hat(HAT_LEFT), "hat right": hat(HAT_RIGHT),
}
DESKTOP = {
    "south": button(0), "east": button(1), "west": button(2), "north": button(3),
    "back": button(4), "guide": button(5), "start": button(6),
    "left stick click": button(7), "right stick click": button(8),
    "left shoulder": button(9), "right shoulder": button(10),
    "d-pad left": button(13), "d-pad right": button(14),
    "hat left": hat(HAT_LEFT), "hat right": hat(HAT_RIGHT),
}


# ---------------------------------------------------------------------------
# The game with its pads
# ---------------------------------------------------------------------------

class Frame:
    def __init__(self, ms, words):
        self.ms = ms
        self.words = words
        self.kind = words[0]
        self.hero = None
        if self.kind == "play" and len(words) == 4:
            self.hero = tuple(int(w) for w in words[1:])  # top, left, right

    @property
    def top(self):
        return self.hero[0]

    @property
    def left(self):
        return self.hero[1]


def event_words(pad, control, on):
    """The log's words for the game taking the event of that change. The
    game reads the sticks' positions each frame instead of their events: for
    an axis, the words of the command that moved it."""
    kind, number, on_value, off_value = control
    value = str(on_value if on else off_value)
    if kind == "axis":
        return ["pad", str(pad), kind, str(number), value, "ok"]
    name = {"button": "jbutton", "hat": "jhat"}[kind]
    return [name, str(pad), str(number), value]


def is_taken(words, pad, control, on):
    return words[0] == ("C" if control[0] == "axis" else "E") and \
        words[2:] == event_words(pad, control, on)


class PadGame:
    """The game started with pad_hooks and the pads it asks for."""

    def __init__(self, display, binary, hooks, workdir, pads):
        self.workdir = workdir
        self.input_path = os.path.join(workdir, "pad-input.txt")
        self.log_path = os.path.join(workdir, "pad-log.txt")
        open(self.input_path, "w").close()
        open(self.log_path, "w").close()
        self.lines = []
        self.frame_lines = []  # the indexes in lines of the frames, and the frames
        self.frame_list = []
        self.partial = ""
        self.log = open(self.log_path)
        extra = {"LD_PRELOAD": hooks, "BRAKKEL_PADS": ",".join(pads),
                 "BRAKKEL_PAD_INPUT": self.input_path, "BRAKKEL_PAD_LOG": self.log_path,
                 # SDL2 drops joystick input while the window has no focus.
                 "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS": "1"}

        class GameDisplay:
            """The display as the game sees it: the hooks go into the game's
            environment, not into xdotool's or xwd's."""
            name = display.name

            def env(self):
                return dict(display.env(), **extra)

            def run(self, *args):
                return display.run(*args)

        self.headlines = False  # whether the game has its headline font
        self.game = gs.Game(GameDisplay(), [binary], workdir)
        self.game.display = display

    # The log -----------------------------------------------------------

    def read(self):
        self.partial += self.log.read()
        *complete, self.partial = self.partial.split("\n")
        for line in complete:
            words = line.split()
            if not words:
                continue
            if words[0] == "F":
                self.frame_lines.append(len(self.lines))
                self.frame_list.append(Frame(int(words[1]), words[2:]))
            self.lines.append(words)

    def mark(self):
        self.read()
        return len(self.lines)

    def find(self, test, since=0, timeout=DEADLINE):
        """The first log line from `since` on that passes the test, waiting
        for it until the timeout; None if none came."""
        deadline = time.monotonic() + timeout
        while True:
            self.read()
            for words in self.lines[since:]:
                if test(words):
                    return words
            if time.monotonic() > deadline or self.game.process.poll() is not None:
                return None
            since = len(self.lines)
            time.sleep(0.01)

    def sounds(self, since):
        self.read()
        return [int(w[2]) for w in self.lines[since:] if w[0] == "S"]

    def frames(self, since=0):
        self.read()
        return self.frame_list[bisect.bisect_left(self.frame_lines, since):]

    def wait_frame(self, test, since, timeout=DEADLINE):
        """The first frame from log line `since` on that passes the test,
        waiting for it until the timeout; None if none came."""
        deadline = time.monotonic() + timeout
        while True:
            for frame in self.frames(since):
                if test(frame):
                    return frame
            if time.monotonic() > deadline or self.game.process.poll() is not None:
                return None
            since = len(self.lines)
            time.sleep(0.01)

    def tail(self, count=25):
        self.read()
        return [" ".join(w) for w in self.lines[-count:]]

    # The pads ----------------------------------------------------------

    def send(self, pad, control, on):
        kind, number, on_value, off_value = control
        with open(self.input_path, "a") as f:
            f.write("pad %d %s %d %d\n" % (pad, kind, number, on_value if on else off_value))

    def taken(self, pad, control, on, since):
        """Waits until the game has taken the event of that change; returns
        the log line that tells, or None."""
        return self.find(lambda w: is_taken(w, pad, control, on), since)

    def settle(self, count=10, timeout=DEADLINE):
        """Waits until the game has shown the same picture `count` frames
        running (the hero stands still); returns the last frame."""
        deadline = time.monotonic() + timeout
        while True:
            self.read()
            last = self.frame_list[-count:]
            if len(last) == count and all(f.words == last[0].words for f in last):
                return last[-1]
            if time.monotonic() > deadline or self.game.process.poll() is not None:
                return self.frame_list[-1] if self.frame_list else None
            time.sleep(0.02)

    def close(self):
        self.game.kill()
        self.log.close()


def make_workdir(data):
    workdir = gs.copy_data(data, "brakkel-pads-")
    # The plain sky behind everything: what is not sky is the hero or the
    # ground.
    for name in ("bg.png", "playlist.txt"):
        if os.path.exists(os.path.join(workdir, name)):
            os.remove(os.path.join(workdir, name))
    os.makedirs(os.path.join(workdir, "map"), exist_ok=True)
    with open(os.path.join(workdir, "map", "level001.txt"), "w") as f:
        f.write(LEVEL)
    # Every sound loads, whatever the data holds; the log tells them apart.
    os.makedirs(os.path.join(workdir, "sounds"), exist_ok=True)
    for name in SOUNDS:
        with wave.open(os.path.join(workdir, "sounds", name + ".wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(1)
            w.setframerate(22050)
            w.writeframes(b"\x80" * 220)
    return workdir


# ---------------------------------------------------------------------------
# Screens
# ---------------------------------------------------------------------------

def is_dimmed(shot):
    """The sky darker than it is in play, everywhere around."""
    return all(sum(shot.at(x, y)) < sum(SKY) - 90 for x, y in ((1, 30), (478, 30), (1, 180)))


def has_caption(shot):
    """Something bright drawn over the dimmed sky above the hero: the
    "Paused" caption."""
    sky = sum(shot.at(1, 30))
    return shot.count(lambda p: sum(p) > sky + 150, 0, 24, shot.width, 160) >= 20


def pass_screens(pg, pad, control, what):
    """Pad presses, one half at a time, through the splash and the title to
    "Get Ready...", and on into play, sent as game_session.press_until sends
    keys."""
    game = pg.game
    try:
        shot, held = gs.press_until(game, gs.is_getready, '"Get Ready..."',
                                    send=lambda on: pg.send(pad, control, on))
    except gs.MissedScreen:
        shot, held = game.shot(), False
    if not check(gs.is_getready(shot), '%s: "Get Ready..." after the splash and the title'
                 % what):
        raise RuntimeError('no "Get Ready..."')
    time.sleep(0.3)
    ready = game.shot()
    check(gs.is_getready(ready), '%s: "Get Ready..." stays until a button' % what)
    # The caption of the pause is written as this headline is.
    pg.headlines = ready.count(HEADLINE, 57, 27, 400, 60) > 50
    # The other half of the press ends it.
    since = pg.mark()
    pg.send(pad, control, not held)
    frame = enter_play(pg, since, what)
    if not held:
        pg.send(pad, control, False)
    return frame


def enter_play(pg, since, what):
    frame = pg.wait_frame(lambda f: f.kind == "play", since)
    if not check(frame is not None, "%s: a pad button ends \"Get Ready...\"" % what):
        raise RuntimeError("play did not begin")
    return pg.settle()


# ---------------------------------------------------------------------------
# The cases
# ---------------------------------------------------------------------------

def standing(pg, what):
    frame = pg.settle()
    if frame is None or frame.hero is None:
        check(False, "%s: the hero stands on the plain sky (last frame %s)"
              % (what, frame and frame.kind))
        return None
    return frame


def roomier_side(frame):
    """The way with more room before the wall: 1 right, -1 left."""
    return 1 if frame.left < CENTRE else -1


def run_away(pg, pad, control, start, distance, since):
    """Holds the control until the hero has run that far; returns the frame
    that shows it, or None."""
    pg.send(pad, control, True)
    moved = pg.wait_frame(lambda f: f.hero is not None and
                          (f.left - start.left) * (1 if distance > 0 else -1) >= abs(distance),
                          since)
    pg.send(pad, control, False)
    return moved


def case_move(pg, pad, control, direction, what):
    """Held, the control runs the hero that way; let go, the hero stops."""
    start = standing(pg, what)
    if not start:
        return
    since = pg.mark()
    moved = run_away(pg, pad, control, start, direction * MOVED, since)
    check(moved is not None, "%s runs the hero %s (from x %d)"
          % (what, "right" if direction > 0 else "left", start.left))
    let_go = moved and pg.taken(pad, control, False, since)
    if let_go:
        # Where the hero was when the game took the release.
        at = [f for f in pg.frames(since) if f.hero is not None and f.ms <= int(let_go[1])][-1]
        end = standing(pg, what)
        check(end is not None and abs(end.left - at.left) <= SLIDE,
              "%s let go: the hero stops (x %d let go, %s at rest)"
              % (what, at.left, end and end.left))
    check(pg.sounds(since) == [], "%s: no sound (got %s)" % (what, pg.sounds(since)))


def case_nothing(pg, pad, control, what):
    """The control does nothing in play: no sound, no step, no other screen."""
    start = standing(pg, what)
    if not start:
        return
    since = pg.mark()
    pg.send(pad, control, True)
    taken = pg.taken(pad, control, True, since)
    time.sleep(QUIET)
    pg.send(pad, control, False)
    pg.taken(pad, control, False, since)
    time.sleep(QUIET)
    frames = pg.frames(since)
    check(taken, "%s reaches the game" % what)
    check(all(f.hero is not None and abs(f.left - start.left) <= STILL and
              abs(f.top - start.top) <= STILL for f in frames),
          "%s does nothing: the hero stays where it stands, in play (saw %s)"
          % (what, sorted({(f.kind, f.hero) for f in frames}, key=str)[:4]))
    check(pg.sounds(since) == [], "%s does nothing: no sound (got %s)" % (what, pg.sounds(since)))


def case_sound(pg, pad, control, sound, what):
    """The control's press plays its sound, and only that."""
    if not standing(pg, what):
        return
    since = pg.mark()
    pg.send(pad, control, True)
    pg.find(lambda w: w[0] == "S", since)
    pg.send(pad, control, False)
    pg.taken(pad, control, False, since)
    time.sleep(QUIET)
    check(pg.sounds(since) == [sound], "%s plays sound %d (%s), nothing else (got %s)"
          % (what, sound, SOUNDS[sound], pg.sounds(since)))


def jump(pg, pad, control, tap, what):
    """Jumps once, holding the button until the hero is down again or
    tapping it (up as soon as the game has taken the press); returns how
    high the hero rose, or None."""
    start = standing(pg, what)
    if not start:
        return None
    since = pg.mark()
    pg.send(pad, ("tap",) + control[1:] if tap else control, True)
    up = pg.wait_frame(lambda f: f.hero is not None and f.top < start.top - 8, since)
    down = up and pg.wait_frame(lambda f: f.hero is not None and f.top >= start.top - 2,
                                pg.mark())
    if not tap:
        pg.send(pad, control, False)
    pg.taken(pad, control, False, since)
    check(pg.sounds(since) == [SND_JUMP], "%s: the jump sound, nothing else (got %s)"
          % (what, pg.sounds(since)))
    if not check(up is not None and down is not None, "%s: the hero leaves the ground and lands"
                 % what):
        return None
    return start.top - min(f.top for f in pg.frames(since) if f.hero is not None)


def case_jump(pg, pad, control, what):
    held = jump(pg, pad, control, False, what + " held")
    if held is None:
        return
    check(held >= HELD_RISE, "%s held: a high jump (rose %d px)" % (what, held))
    tapped = jump(pg, pad, control, True, what + " tapped")
    if tapped is None:
        return
    check(tapped <= held - TAP_MARGIN, "%s let go at once: the high jump ends (rose %d px, "
          "held %d px)" % (what, tapped, held))


def press(pg, pad, control):
    """A press the game has taken; a key's name is typed instead."""
    if isinstance(control, str):
        pg.game.key("key", control)
        return
    since = pg.mark()
    pg.send(pad, control, True)
    pg.taken(pad, control, True, since)


def case_pause(pg, pad, runs, pause, resume, what):
    """While the hero runs (`runs`: the controls for left and right),
    `pause` (a pad control or a key's name) stops everything under the
    dimmed picture and its caption; `resume` goes on from there, the time
    paused not played. The direction stays held throughout."""
    game = pg.game
    start = standing(pg, what)
    if not start:
        return
    direction = roomier_side(start)
    run = runs[direction > 0]
    since = pg.mark()
    pg.send(pad, run, True)
    running = pg.wait_frame(lambda f: f.hero is not None and
                            (f.left - start.left) * direction >= MOVED, since)
    if not check(running is not None, "%s: the hero runs before the pause" % what):
        pg.send(pad, run, False)
        return
    paused_at = pg.mark()
    press(pg, pad, pause)
    if not isinstance(pause, str):
        pg.send(pad, pause, False)
    dim = game.shot_until(is_dimmed, DEADLINE)
    check(is_dimmed(dim), "%s: the picture dims" % what)
    if pg.headlines:
        check(has_caption(dim), "%s: a caption over the dimmed picture" % what)
    time.sleep(2 * QUIET)
    later = game.shot()
    check(later.pixels == dim.pixels, "%s: nothing moves while paused, a direction held" % what)
    since = pg.mark()
    pg.send(pad, resume, True)
    back = pg.wait_frame(lambda f: f.hero is not None, since)
    pg.send(pad, resume, False)
    pg.send(pad, run, False)
    check(pg.sounds(paused_at) == [], "%s: no sound (got %s)" % (what, pg.sounds(paused_at)))
    if not check(back is not None and not is_dimmed(game.shot()),
                 "%s: the pad resumes play" % what):
        return
    # The last frame before the pause: had the time paused been played, the
    # hero would have run on by hundreds of pixels, or into the wall.
    frames = pg.frames(paused_at)
    first_other = next((i for i, f in enumerate(frames) if f.kind != "play"), len(frames))
    before = ([running] + [f for f in frames[:first_other] if f.hero])[-1]
    check(abs(back.left - before.left) <= 2 * MOVED,
          "%s: the hero goes on from where it was (x %d, paused at x %d)"
          % (what, back.left, before.left))


def case_restart(pg, pad, control, runs, home, pass_control, what):
    """Away from its start (`runs`: the controls for left and right), the
    control starts the level again: "Get Ready..." and the start jingle,
    then the hero back at its start."""
    start = standing(pg, what)
    if not start:
        return
    direction = roomier_side(start)
    away = run_away(pg, pad, runs[direction > 0], start, direction * 2 * MOVED, pg.mark())
    if not check(away is not None, "%s: the hero runs away from its start" % what):
        return
    standing(pg, what)
    since = pg.mark()
    pg.send(pad, control, True)
    ready = pg.wait_frame(lambda f: f.kind == "ready", since)
    shot = pg.game.shot_until(gs.is_getready, DEADLINE)
    check(ready is not None and gs.is_getready(shot), '%s: "Get Ready..." again' % what)
    check(SND_START in pg.sounds(since), "%s: the start jingle" % what)
    # The release may end the screen, as a key's does; if not, a press does.
    after = pg.mark()
    pg.send(pad, control, False)
    play = pg.wait_frame(lambda f: f.kind == "play", after, 1.5)
    if play is None:
        pg.send(pad, pass_control, True)
        pg.wait_frame(lambda f: f.kind == "play", after)
        pg.send(pad, pass_control, False)
    frame = pg.settle()
    # The pose the hero stood in may differ by a few pixels.
    check(frame is not None and frame.hero is not None and
          abs(frame.left - home.left) <= STILL and abs(frame.top - home.top) <= STILL,
          "%s: the hero at its start again (%s, start %s)" % (what, frame and frame.hero,
                                                              home.hero))


def case_quit(pg, pad, pause, quit, what):
    """`quit` ends the game with status 0; played after `pause`, if any."""
    standing(pg, what)
    if pause:
        press(pg, pad, pause)
        pg.send(pad, pause, False)
        check(is_dimmed(pg.game.shot_until(is_dimmed)), "%s: paused" % what)
    press(pg, pad, quit)
    status = pg.game.wait(10)
    check(status == 0, "%s: the game ends with status 0 (got %s)" % (what, status))


# ---------------------------------------------------------------------------
# The runs
# ---------------------------------------------------------------------------

def moves(pg, pad, layout, name, controls):
    for control, direction in controls:
        case_move(pg, pad, layout[control], direction, "%s %s" % (name, control))


def run_handheld(pg):
    h = HANDHELD
    home = pass_screens(pg, 0, h["jump"], "handheld")
    moves(pg, 0, h, "handheld", [("hat right", 1), ("hat left", -1), ("right", 1), ("left", -1)])
    for value, direction in ((AXIS_FAR, 1), (-AXIS_FAR, -1)):
        case_move(pg, 0, axis(0, value), direction, "handheld stick x %d" % value)
    case_nothing(pg, 0, axis(0, AXIS_NEAR), "handheld stick x %d (dead zone)" % AXIS_NEAR)
    case_jump(pg, 0, h["jump"], "handheld button 2")
    for control, sound in (("shot", SND_SHOOT), ("bomb", SND_EMPTY), ("teleport", SND_EMPTY)):
        case_sound(pg, 0, h[control], sound, "handheld %s button %d" % (control, h[control][1]))
    for n in (4, 5, 6, 12, 13):
        case_nothing(pg, 0, button(n), "handheld button %d" % n)
    case_pause(pg, 0, (h["hat left"], h["hat right"]), "p", h["jump"],
               "handheld P key, button 2")
    case_restart(pg, 0, h["restart"], (h["left"], h["right"]), home, h["jump"],
                 "handheld button 10")
    case_quit(pg, 0, None, h["quit"], "handheld button 11")


def run_desktop(pg):
    d = DESKTOP
    home = pass_screens(pg, 0, d["south"], "desktop")
    moves(pg, 0, d, "desktop", [("d-pad right", 1), ("d-pad left", -1)])
    for value, direction in ((AXIS_FAR, 1), (-AXIS_FAR, -1)):
        case_move(pg, 0, axis(0, value), direction, "desktop left stick x %d" % value)
    case_nothing(pg, 0, axis(0, -AXIS_NEAR), "desktop left stick x %d (dead zone)" % -AXIS_NEAR)
    case_jump(pg, 0, d["south"], "desktop south")
    for control, sound in (("west", SND_SHOOT), ("east", SND_EMPTY), ("north", SND_EMPTY)):
        case_sound(pg, 0, d[control], sound, "desktop " + control)
    # Buttons the handheld would take for directions, restart and quit.
    for control in ("left stick click", "right stick click", "left shoulder", "right shoulder",
                    "guide"):
        case_nothing(pg, 0, d[control], "desktop " + control)
    dpad = (d["d-pad left"], d["d-pad right"])
    case_pause(pg, 0, dpad, d["start"], d["south"], "desktop start, south")
    case_restart(pg, 0, d["back"], dpad, home, d["south"], "desktop back")
    case_quit(pg, 0, d["start"], d["back"], "desktop start, back")


def run_both(pg):
    h, d = HANDHELD, DESKTOP
    home = pass_screens(pg, 1, d["south"], "both pads")
    moves(pg, 1, d, "second pad (desktop)", [("hat right", 1), ("hat left", -1)])
    moves(pg, 0, h, "first pad (handheld)", [("hat right", 1), ("hat left", -1)])
    case_sound(pg, 1, button(2), SND_SHOOT, "second pad (desktop) button 2, west")
    case_sound(pg, 0, button(0), SND_EMPTY, "first pad (handheld) button 0, bomb")
    case_jump(pg, 0, button(2), "first pad (handheld) button 2")
    case_jump(pg, 1, button(0), "second pad (desktop) button 0, south")
    hats = (d["hat left"], d["hat right"])
    case_pause(pg, 1, hats, d["start"], d["start"], "second pad (desktop) start, start")
    case_restart(pg, 1, d["back"], hats, home, d["south"], "second pad (desktop) back")
    case_quit(pg, 1, d["start"], "Escape", "second pad (desktop) start, Escape key")


RUNS = [
    ("handheld", ["handheld"], run_handheld),
    ("desktop", ["desktop"], run_desktop),
    ("both pads", ["handheld", "desktop-hat"], run_both),
]


def check_pads(pg, pads, what):
    """The pads as SDL2 sees them: the layouts the runs rely on."""
    for pad, kind in enumerate(pads):
        words = pg.find(lambda w: w[0] == "P" and (w[2:4] == ["pad", str(pad)] or
                                                   w[2] != "pad"), 0)
        if not words or "controller" not in words:
            raise RuntimeError("%s: pad %d was not plugged in: %s"
                               % (what, pad, words and " ".join(words[2:])))
        known = words[words.index("controller") + 1] == "1"
        if known != (kind != "handheld"):
            raise RuntimeError("%s: SDL2 takes pad %d (%s) for %s" % (
                what, pad, kind, "a controller it knows" if known else "an unknown joystick"))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", required=True, help="the game program")
    parser.add_argument("--hooks", required=True, help="the pad_hooks module")
    parser.add_argument("--data", help="the game's data directory, copied for each run")
    parser.add_argument("--only", help="run only the run of this name")
    parser.add_argument("--logs", help="keep the hooks' log of each run in this directory")
    args = parser.parse_args()

    missing = gs.missing_tools()
    if sdl2_missing():
        missing.append("SDL2 with virtual joysticks")
    if missing:
        print("skipped: missing", ", ".join(missing))
        return 77
    binary, hooks = os.path.abspath(args.game), os.path.abspath(args.hooks)

    display = gs.Display()
    try:
        for name, pads, run in RUNS:
            if args.only and args.only != name:
                continue
            print("--", name)
            workdir = make_workdir(args.data)
            pg = None
            failed_before = len(failures)
            try:
                pg = PadGame(display, binary, hooks, workdir, pads)
                check_pads(pg, pads, name)
                run(pg)
            except (RuntimeError, subprocess.TimeoutExpired) as error:
                check(False, "%s: %s" % (name, error))
            finally:
                if pg:
                    if len(failures) > failed_before:
                        print("   the hooks' log ended:\n     " + "\n     ".join(pg.tail()))
                    pg.close()
                    if args.logs:
                        os.makedirs(args.logs, exist_ok=True)
                        shutil.copy(pg.log_path, os.path.join(
                            args.logs, name.replace(" ", "-") + ".log"))
                shutil.rmtree(workdir, ignore_errors=True)
    finally:
        display.close()

    return gs.report()


if __name__ == "__main__":
    sys.exit(main())
