#!/usr/bin/env python3
"""Plays the player's flow of the real game under Xvfb with real key events:
the title's menu, the saved progress and records, the options' key
bindings, the volumes, the pause menu, and quit requests on the menus.

Every run has a fresh copy of the game's data directory with two small
levels of its own, and fresh folders for the settings and the progress
(XDG_CONFIG_HOME and XDG_DATA_HOME in the working directory):

1. a new game: Space at the title starts level 1, and progress.txt says so;
   with level 2 recorded as the last one, the title's first item continues
   there;
2. a level finished with Right and Space held: "Level Completed!" shows this
   run's result and the best, letting go of the keys does not pass it, the
   record is saved and the list of levels shows it; the Return that chose
   "Quit to title" in the pause menu, let go on the title, chooses nothing;
   a quit request on the title's menu ends the game;
3. Right bound to another key in Options, Keys: the hero runs with that key
   and not with the arrow, before and after a restart; a key of another
   action is refused;
4. music and sound at volume 0: what the game writes to the audio device
   (SDL's disk driver) is silence, and with the default volumes it is not;
   a quit request in the pause menu ends the game;
5. the pause menu: Escape, P and Pause open it over the dimmed frame,
   Continue, Escape and Backspace go back to play, "Quit to title" to the
   title's menu; a level chosen in the list of levels is played and then
   continued;
6. the original flow (--classic) writes no settings or progress.

Text on the screen is read with tesseract where it is installed; without it
those checks are skipped. Exit status 0 when every check passes, 1 on a
failure, 77 when Xvfb, xdotool or xwd is missing.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "support"))
sys.path.insert(0, HERE)
import game_session as gs  # noqa: E402
from game_session import PATIENCE, check  # noqa: E402
from run_game import find_hero  # noqa: E402

# ---------------------------------------------------------------------------
# The levels
# ---------------------------------------------------------------------------


def level_text(name, ground, cells, width=40):
    """A level of one screen's height: two rows of ground under the hero's
    start at the left, with the cells given as (row, column, text)."""
    rows = [[" "] * width for _ in range(17)]
    rows[15] = rows[16] = [ground] * width
    for row, column, text in cells:
        rows[row][column:column + len(text)] = list(text)
    return '"Name: %s\n' % name + "\n".join("".join(r) for r in rows) + "\n"


def block(row, column, text, height=3):
    return [(row + i, column, text) for i in range(height)]


# Holding Right ends level 1 at its exit in about two seconds of play, with
# or without a jump on the way: a ring, then four coins of five (the fifth is
# out of reach), then the exit.
LEVEL_1 = level_text("Meadow Run", "#", block(12, 1, "!!!") + block(12, 16, "OOO") +
                     [(14, 22, "++++"), (3, 36, "+"), (14, 30, "???")])
# Stone ground: the other level looks different.
LEVEL_2 = level_text("Stone Path", "M", block(12, 1, "!!!") + [(14, 22, "++++"), (14, 30, "???")])
LEVEL_1_COINS = (4, 5)
LEVEL_1_RINGS = 1


def make_workdir(data):
    """The data directory's copy with only our two levels."""
    workdir = gs.copy_data(data, "brakkel-player-")
    maps = os.path.join(workdir, "map")
    shutil.rmtree(maps, ignore_errors=True)
    os.makedirs(maps)
    for number, text in ((1, LEVEL_1), (2, LEVEL_2)):
        with open(os.path.join(maps, "level%03d.txt" % number), "w") as f:
            f.write(text)
    return workdir


def settings_path(workdir):
    return os.path.join(workdir, "config", "brakkel", "settings.txt")


def progress_path(workdir):
    return os.path.join(workdir, "share", "brakkel", "progress.txt")


def read_entries(path):
    """The "key = value" lines of a saved file, as a list of pairs."""
    if not os.path.exists(path):
        return []
    entries = []
    with open(path) as f:
        for line in f:
            if "=" in line and not line.lstrip().startswith("#"):
                key, value = line.split("=", 1)
                entries.append((key.strip(), value.strip()))
    return entries


def entry(path, key):
    values = [v for k, v in read_entries(path) if k == key]
    return values[-1] if values else None


def write_file(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def time_text(ticks):
    """A time of ticks (5 ms) as the records show it: m:ss.cc."""
    centiseconds = ticks // 2
    return "%d:%02d.%02d" % (centiseconds // 6000, centiseconds // 100 % 60, centiseconds % 100)


# ---------------------------------------------------------------------------
# Reading the screen
# ---------------------------------------------------------------------------

def hero_templates(workdir):
    """The opaque pixels of the hero's frames facing right (the tile sheet's
    top 3 x 3 cells, five of them) and left (the five below), as find_hero
    takes them; None without a tile sheet."""
    sheet_path = os.path.join(workdir, "gfx.png")
    if not os.path.exists(sheet_path):
        return None
    sheet = gs.read_png(sheet_path)
    return [[(dx, dy, sheet.at(left + dx, top + dy)[:3]) for dy in range(48) for dx in range(48)
             if sheet.at(left + dx, top + dy)[3] == 255]
            for top in (0, 48) for left in range(0, 240, 48)]


BAR = (0, 64, 64)        # the selected row of a menu
RESULT = (192, 192, 255)  # the result lines and the tips
HEADLINE = (208, 208, 208)


class Look:
    """Where a menu's rows are: its left edge, first row and width."""

    def __init__(self, x, y, w, rows):
        self.x, self.y, self.w, self.rows = x, y, w, rows

    def row_box(self, row):
        return self.x - 6, self.y + 22 * row, self.w + 12, 22


TITLE = Look(70, 128, 340, 5)
PAUSE = Look(140, 120, 200, 5)
LIST = Look(40, 62, 400, 7)  # the levels, the options, the keys


def selected_row(shot, look):
    """The screen row of the menu drawn with the selection bar, or None."""
    for row in range(look.rows):
        x, y, w, h = look.row_box(row)
        # The bar's left end, before any text, and its right end.
        if all(shot.at(x + 2, y + dy) == BAR for dy in (2, 11, 19)) and shot.at(x + w - 3, y + 11) == BAR:
            return row
    return None


def screen_row(look, item, count):
    """Where a menu of `count` rows shows its item `item` when selected: a
    long list scrolls to keep the selection in its middle."""
    first = min(max(item - look.rows // 2, 0), max(count - look.rows, 0))
    return item - first


def panel(shot):
    """The sky around the teal panel: the screens between levels and the
    menus of the options and the levels."""
    return gs.is_getready(shot)


def title_menu(shot):
    return not panel(shot) and selected_row(shot, TITLE) is not None


def pause_menu(shot):
    return not panel(shot) and selected_row(shot, PAUSE) is not None and selected_row(shot, TITLE) is None


def list_menu(shot):
    return panel(shot) and selected_row(shot, LIST) is not None


def get_ready(shot):
    return panel(shot) and selected_row(shot, LIST) is None and shot.count(HEADLINE, 57, 27, 400, 25) > 50


def level_completed(shot):
    return (panel(shot) and selected_row(shot, LIST) is None and shot.count(HEADLINE, 57, 27, 400, 25) < 10
            and shot.count(HEADLINE, 57, 57, 400, 45) > 50)


def in_play(shot):
    return not panel(shot) and selected_row(shot, TITLE) is None and selected_row(shot, PAUSE) is None


def brightness(shot, box):
    pixels = list(shot.region(*box))
    return sum(sum(p[:3]) for p in pixels) / (3.0 * len(pixels))


TESSERACT = shutil.which("tesseract")
STATUS_BOX = (4, 4, 110, 18)  # the status line's start: "Level N  Score"


def ocr(shot, box, scratch, magnify):
    """The text tesseract reads in the box (x, y, w, h) of the shot, made
    grey, dark on light and magnified, with its lines joined by spaces."""
    x0, y0, w, h = box
    grey = [sum(p[:3]) // 3 for p in shot.region(x0, y0, w, h)]
    if sum(grey) / len(grey) < 128:
        grey = [255 - v for v in grey]
    pixels = []
    for y in range(h):
        row = [(v, v, v) for v in grey[y * w:(y + 1) * w] for _ in range(magnify)]
        for _ in range(magnify):
            pixels.extend(row)
    path = os.path.join(scratch, "ocr.png")
    gs.Shot(w * magnify, h * magnify, pixels).save_png(path)
    run = subprocess.run([TESSERACT, path, "stdout", "--psm", "6"], capture_output=True, text=True,
                         timeout=120)
    return " ".join(run.stdout.split())


def check_text(shot, box, pattern, message, scratch):
    """Checks that the text in the box of the shot matches the pattern; the
    match, or None. OCR may misread a character at one magnification and not
    at another, so each is tried: only the right text matches. Without
    tesseract the check is skipped."""
    if not TESSERACT:
        print("skipped (no tesseract):", message)
        return None
    readings = []
    for magnify in (2, 3, 4):
        readings.append(ocr(shot, box, scratch, magnify))
        match = re.search(pattern, readings[-1])
        if match:
            check(True, "%s (read %r)" % (message, readings[-1]))
            return match
    check(False, "%s (read %s)" % (message, " / ".join(repr(r) for r in readings)))
    return None


# ---------------------------------------------------------------------------
# Driving the game
# ---------------------------------------------------------------------------

GUARD = 0.4  # seconds: a screen or menu takes no press in its first quarter second


class Session:
    """The game in the player's flow, with the moves the runs make. Every
    key goes out once the screen has answered the one before: a menu or a
    screen drops what comes in its first moments."""

    def __init__(self, display, binary, workdir, env=None, args=()):
        self.workdir, self.scratch = workdir, workdir
        self.game = gs.Game(display, [binary] + list(args), workdir, env=env, classic=False)
        self.templates = hero_templates(workdir)

    def shot(self):
        return self.game.shot()

    def key(self, *args):
        self.game.key(*args)

    def wait_for(self, condition, what, timeout=PATIENCE):
        """The screen once it meets the condition and stands still; a screen
        that never comes ends the run."""
        deadline = time.time() + timeout * self.game.slow
        while True:
            shot = gs.steady(self.game, self.game.shot_until(condition, timeout))
            if condition(shot):
                time.sleep(GUARD)
                return shot
            if time.time() > deadline or self.game.process.poll() is not None:
                raise gs.MissedScreen("%s did not show" % what)

    def press(self, key, condition, what, hold=False):
        """A key pressed (and let go unless `hold`); the screen it brings."""
        before = self.shot().pixels
        self.key("keydown" if hold else "key", key)
        return self.wait_for(lambda s: s.pixels != before and condition(s), what)

    def to_title(self):
        """Past the splash with a press, to the title's menu; the key is let
        go once the menu shows."""
        splash = self.game.shot_until(lambda s: s.distinct() > 4)
        time.sleep(GUARD)
        for _ in range(3):
            self.key("keydown", "space")
            if self.game.shot_until(lambda s: s.pixels != splash.pixels).pixels != splash.pixels:
                break
            self.key("keyup", "space")
        shot = self.wait_for(title_menu, "the title's menu")
        self.key("keyup", "space")
        return shot

    def select(self, look, item, count, start=0):
        """Moves the selection of the menu on the screen from item `start`
        down to `item`, one press at a time."""
        shot = self.shot()
        for _ in range(item - start):
            before = shot.pixels
            self.key("key", "Down")
            shot = gs.steady(self.game, self.game.shot_until(lambda s: s.pixels != before))
        if selected_row(shot, look) != screen_row(look, item, count):
            raise gs.MissedScreen("item %d of the menu is not selected (row %s)" % (item, selected_row(shot, look)))
        return shot

    def choose(self, look, item, count, condition, what, start=0, hold=False):
        """Chooses the item of the menu with Return; the screen that comes."""
        self.select(look, item, count, start)
        return self.press("Return", condition, what, hold)

    def play(self):
        """From the title's selected "New game" or "Continue" into play:
        returns the shots of "Get Ready..." and of the first frame."""
        ready = self.press("space", get_ready, '"Get Ready..."')
        start = self.press("space", self.standing, "the hero at the start")
        return ready, start

    def hero_x(self, shot):
        return find_hero(shot, self.templates)

    def standing(self, shot):
        return in_play(shot) and self.hero_x(shot) is not None

    def run(self, key, shot, step=16):
        """Holds the key until the hero has moved `step` pixels (to the left
        for a negative step) from where the shot shows it; the hero's x."""
        x0 = self.hero_x(shot)

        def moved(s):
            x = self.hero_x(s)
            return x is not None and x0 is not None and (x - x0) * step >= step * step

        self.key("keydown", key)
        after = self.game.shot_until(moved)
        self.key("keyup", key)
        return self.hero_x(after) if moved(after) else None

    def quit_from_pause(self):
        """Escape, and "Quit" in the pause menu: the exit status."""
        self.press("Escape", pause_menu, "the pause menu")
        self.select(PAUSE, 4, 5)
        self.key("key", "Return")
        return self.game.wait()

    def quit_by_signal(self, where):
        self.game.process.send_signal(signal.SIGTERM)
        status = self.game.wait()
        check(status == 0, "a quit request %s ends the game with status 0 (got %s)" % (where, status))

    def close(self):
        self.game.kill()


def session_run(function):
    """A run with its own working directory and game; a screen that does not
    come fails the run, and the game is ended whatever happens."""
    def run(display, binary, data):
        workdir = make_workdir(data)
        sessions = []

        def start(env=None):
            sessions.append(Session(display, binary, workdir, env))
            return sessions[-1]

        try:
            function(start, workdir)
        except (gs.MissedScreen, RuntimeError, subprocess.TimeoutExpired) as error:
            check(False, "%s: %s" % (function.__name__, error))
        finally:
            for s in sessions:
                s.close()
            shutil.rmtree(workdir, ignore_errors=True)
    run.__name__ = function.__name__
    return run


# ---------------------------------------------------------------------------
# The runs
# ---------------------------------------------------------------------------

@session_run
def run_new_game_and_continue(start, workdir):
    s = start()
    title = s.to_title()
    check(selected_row(title, TITLE) == 0, "first start: the title's first item is selected")
    check_text(title, TITLE.row_box(0), r"^New game$", "first start: the first item is New game", workdir)
    ready, first_play = s.play()
    check_text(ready, STATUS_BOX, r"Level\s*1\b", 'Space at the title: "Get Ready..." for level 1', workdir)
    status = s.quit_from_pause()
    check(status == 0, '"Quit" in the pause menu ends the game with status 0 (got %s)' % status)
    check(entry(progress_path(workdir), "last_level") == "1", "progress.txt: last_level = 1 (got %s)"
          % entry(progress_path(workdir), "last_level"))

    # Level 2 as the last one played: the title continues there.
    with open(progress_path(workdir)) as f:
        progress = f.read()
    write_file(progress_path(workdir), progress.replace("last_level = 1", "last_level = 2"))
    s = start()
    title = s.to_title()
    check(selected_row(title, TITLE) == 0, "second start: the title's first item is selected")
    check_text(title, TITLE.row_box(0), r"Continue.*2.*Stone Path",
               "second start: the first item continues level 2, with its name", workdir)
    ready, play = s.play()
    check_text(ready, STATUS_BOX, r"Level\s*2\b", '"Continue": "Get Ready..." for level 2', workdir)
    # Level 2's stone ground is not level 1's.
    check(play.crop(0, 240, 480, 32).pixels != first_play.crop(0, 240, 480, 32).pixels,
          '"Continue": the level played is level 2')
    status = s.quit_from_pause()
    check(status == 0, "after continuing, the game ends with status 0 (got %s)" % status)
    check(entry(progress_path(workdir), "last_level") == "2", "progress.txt still: last_level = 2 (got %s)"
          % entry(progress_path(workdir), "last_level"))



def record_of(workdir, level_file):
    """The record progress.txt keeps of the level: (ticks, coins, total,
    rings), or None."""
    for key, value in read_entries(progress_path(workdir)):
        fields = value.split()
        if key == "record" and len(fields) == 7 and fields[0] == level_file and fields[2] == "yes":
            return tuple(int(v) for v in fields[3:])
    return None


@session_run
def run_level_completed(start, workdir):
    s = start()
    s.to_title()
    s.press("space", get_ready, '"Get Ready..."')
    # Space passes "Get Ready..." and stays down; Right is held from the
    # start of play. Both are let go once "Level Completed!" shows.
    s.key("keydown", "space")
    s.wait_for(in_play, "play")
    s.key("keydown", "Right")
    done = s.wait_for(level_completed, '"Level Completed!"', timeout=3 * PATIENCE)
    s.key("keyup", "Right")
    s.key("keyup", "space")
    time.sleep(1.0)
    check(s.shot().pixels == done.pixels, 'letting go of Right and Space does not pass "Level Completed!"')

    record = record_of(workdir, "map/level001.txt")
    check(record is not None, "progress.txt has the record of level 1 (%s)" % (record,))
    if record:
        ticks, coins, total, rings = record
        check((coins, total, rings) == LEVEL_1_COINS + (LEVEL_1_RINGS,),
              "the record: 4 of 5 coins, 1 ring (got %d/%d, %d)" % (coins, total, rings))
        # Running all the way takes well over a second of the game's time.
        check(ticks > 200, "the record's time is that of the run (%d ticks)" % ticks)
        check(entry(progress_path(workdir), "last_level") == "2", "progress.txt: last_level = 2 after level 1")
    check(done.count(RESULT, 57, 107, 397, 44) > 200, '"Level Completed!" shows lines under its headline')
    if record:
        result = r"%d/%d coins, %d(/3)? rings?, %s" % (coins, total, rings, re.escape(time_text(ticks)))
        check_text(done, (54, 104, 400, 24), r"This time: " + result,
                   '"Level Completed!" shows this time: coins, rings, time', workdir)
        check_text(done, (54, 126, 400, 24), r"Best:? " + result, '"Level Completed!" shows the best, the same',
                   workdir)

    # The next press plays level 2.
    play = s.press("space", s.standing, "level 2")
    check_text(play, STATUS_BOX, r"Level\s*2\b", 'after "Level Completed!" level 2 is played', workdir)
    # "Quit to title" chosen with Return held: letting go of it on the
    # title's menu chooses nothing.
    s.press("Escape", pause_menu, "the pause menu")
    title = s.choose(PAUSE, 3, 5, title_menu, "the title's menu", hold=True)
    s.key("keyup", "Return")
    time.sleep(1.0)
    check(s.shot().pixels == title.pixels, "letting go of Return on the title's menu chooses nothing")
    check_text(title, TITLE.row_box(0), r"Continue.*2", "the title continues level 2 now", workdir)

    s.choose(TITLE, 2, 5, list_menu, "the lists of levels: the game's own and the packs")
    levels = s.choose(LIST, 0, 2, list_menu, "the list of the game's levels")
    if record:
        check_text(levels, LIST.row_box(0), r"Meadow Run.*%s.*%d/%d" % (re.escape(time_text(ticks)), coins, total),
                   "the list of levels shows the best time and the most coins", workdir)
    check(levels.count(lambda p: p[:3] != gs.SKY, 455, 25, 25, 222) == 0,
          "the list of levels stays within its panel")
    s.press("Escape", list_menu, "the lists of levels again")
    s.press("Escape", title_menu, "the title's menu again")
    s.quit_by_signal("on the title's menu")


@session_run
def run_bindings(start, workdir):
    settings = settings_path(workdir)
    s = start()
    s.to_title()
    s.choose(TITLE, 2, 4, list_menu, "the options")
    s.choose(LIST, 6, 11, list_menu, "the keys")
    # Right is the keys' third row, its second key the fourth.
    prompt = s.choose(LIST, 2, 23, list_menu, "the prompt for a key")
    s.press("d", lambda shot: shot.pixels != prompt.pixels, "the new key")
    check(entry(settings, "key.right.1") == "d", "settings.txt: key.right.1 = d (got %s)"
          % entry(settings, "key.right.1"))
    prompt = s.choose(LIST, 3, 23, list_menu, "the prompt for a second key", start=2)
    refused = s.press("space", lambda shot: shot.pixels != prompt.pixels, "the refusal")
    check((entry(settings, "key.right.2"), entry(settings, "key.jump.1")) == ("none", "space"),
          "Space, the key of Jump, is refused for Right (got %s, %s)"
          % (entry(settings, "key.right.2"), entry(settings, "key.jump.1")))
    check_text(refused, (34, 218, 420, 24), r"Space is the key of Jump",
               "the foot says whose key it is", workdir)
    s.press("Escape", list_menu, "the options again")
    s.press("Escape", title_menu, "the title again")

    for when, new_game in (("after binding", 1), ("after a restart", 2)):
        if new_game == 2:
            check(s.quit_from_pause() == 0, "the game ends")
            s = start()
            s.to_title()
            s.select(TITLE, 1, 5)  # New game, under Continue
        _, play = s.play()
        x0 = s.hero_x(play)
        s.key("keydown", "Right")
        time.sleep(1.5)
        s.key("keyup", "Right")
        time.sleep(0.5)
        check(s.hero_x(s.shot()) == x0, "%s: the arrow Right no longer moves the hero" % when)
        check(s.run("d", play) is not None, "%s: d moves the hero right" % when)
    check(s.quit_from_pause() == 0, "the game ends with status 0 after the bindings")



SETTINGS_HEADER = "version = 1\n"
SECOND_OF_AUDIO = 44100 * 2 * 2  # the mixer's 16-bit stereo at 44.1 kHz


@session_run
def run_volumes(start, workdir):
    """The game's sound as SDL's disk driver writes it to a file: level 1
    run through (its music, the ring, the coins, the end) and level 2
    begun."""
    cases = (
        ("music and sound at 0", "music_volume = 0\nsound_volume = 0\n", True),
        ("the default volumes", None, False),
    )
    for name, settings, silent in cases:
        for folder in ("config", "share"):
            shutil.rmtree(os.path.join(workdir, folder), ignore_errors=True)
        if settings:
            write_file(settings_path(workdir), SETTINGS_HEADER + settings)
        audio = os.path.join(workdir, "audio.raw")
        if os.path.exists(audio):
            os.remove(audio)
        s = start({"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": audio})
        s.to_title()
        s.play()
        s.key("keydown", "Right")
        s.wait_for(level_completed, '"Level Completed!"', timeout=3 * PATIENCE)
        s.key("keyup", "Right")
        s.press("space", s.standing, "level 2")
        s.press("Escape", pause_menu, "the pause menu")
        s.quit_by_signal("in the pause menu")
        _, err = s.game.output()
        if any(line.startswith("No sound:") for line in err):
            print("skipped: no disk audio driver:", [l for l in err if l.startswith("No sound:")])
            return
        if not check(os.path.exists(audio), "%s: SDL's disk driver wrote the sound to its file" % name):
            continue
        with open(audio, "rb") as f:
            samples = f.read()
        check(len(samples) >= SECOND_OF_AUDIO, "%s: the game wrote its sound (%d bytes)" % (name, len(samples)))
        loud = len(samples) - samples.count(0)
        if silent:
            check(loud == 0, "%s: the sound is all silence (%d bytes not)" % (name, loud))
        else:
            check(loud > len(samples) // 100, "%s: the sound is not silence (%d bytes not)" % (name, loud))


# Regions of the screen clear of the pause menu and its headline.
CLEAR_OF_MENU = ((0, 236, 120, 36), (362, 120, 118, 110))


@session_run
def run_pause(start, workdir):
    s = start()
    s.to_title()
    _, shot = s.play()
    # How each opening of the pause menu is left for play, and which way
    # the hero runs after.
    cases = (
        ("Escape", "Return", "Right", 16),  # on Continue
        ("p", "Escape", "Left", -16),
        ("Pause", "BackSpace", "Right", 16),
    )
    for opener, back, run, step in cases:
        paused = s.press(opener, pause_menu, "the pause menu after %s" % opener)
        check(selected_row(paused, PAUSE) == 0, "%s opens the pause menu on Continue" % opener)
        dimmer = [brightness(paused, box) / max(brightness(shot, box), 1) for box in CLEAR_OF_MENU]
        check(all(0.3 < d < 0.7 for d in dimmer), "%s: the frame under the pause menu is dimmed (%s)"
              % (opener, ", ".join("%.2f" % d for d in dimmer)))
        shot = s.press(back, lambda sh: in_play(sh) and s.hero_x(sh) is not None, "play after %s" % back)
        brighter = [brightness(shot, box) / max(brightness(paused, box), 1) for box in CLEAR_OF_MENU]
        check(all(b > 1.5 for b in brighter), "%s goes back to play, the frame bright again" % back)
        check(s.run(run, shot, step) is not None, "after %s the hero runs %s" % (back, run.lower()))
        shot = gs.steady(s.game, s.shot(), timeout=3.0)

    s.press("Escape", pause_menu, "the pause menu")
    title = s.choose(PAUSE, 3, 5, title_menu, 'the title after "Quit to title"')
    check_text(title, TITLE.row_box(0), r"Continue.*1", "the title continues level 1", workdir)

    # Level 2 chosen in the list of levels is played, and continued later.
    s.choose(TITLE, 2, 5, list_menu, "the lists of levels")
    s.choose(LIST, 0, 2, list_menu, "the list of the game's levels")
    ready = s.choose(LIST, 1, 3, get_ready, '"Get Ready..." for the level chosen')
    check_text(ready, STATUS_BOX, r"Level\s*2\b", "the level chosen in the list is played", workdir)
    s.press("space", s.standing, "level 2")
    s.press("Escape", pause_menu, "the pause menu")
    title = s.choose(PAUSE, 3, 5, title_menu, 'the title after "Quit to title"')
    check_text(title, TITLE.row_box(0), r"Continue.*2", "the title continues the level chosen", workdir)
    s.select(TITLE, 4, 5)
    s.key("key", "Return")
    status = s.game.wait()
    check(status == 0, '"Quit" on the title ends the game with status 0 (got %s)' % status)


def run_classic(display, binary, data):
    """The original flow keeps no settings and no progress."""
    workdir = make_workdir(data)
    game = None
    try:
        game = gs.Game(display, [binary], workdir)
        _, start, moved, status = gs.play_session(game)
        check(status == 0 and moved.pixels != start.pixels, "--classic: the game plays and ends with status 0")
        made = [f for f in ("config", "share") if os.path.exists(os.path.join(workdir, f))]
        check(not made, "--classic: no folder for settings or progress is made (%s)" % made)
    except (gs.MissedScreen, RuntimeError, subprocess.TimeoutExpired) as error:
        check(False, "run_classic: %s" % error)
    finally:
        if game:
            game.kill()
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", required=True, help="the game program")
    parser.add_argument("--data", required=True, help="the game's data directory, copied for each run")
    parser.add_argument("--only", help="run only the runs whose names hold this")
    args = parser.parse_args()

    missing = gs.missing_tools()
    if missing:
        print("skipped: missing", ", ".join(missing))
        return 77
    binary = os.path.abspath(args.game)
    runs = [run_new_game_and_continue, run_level_completed, run_bindings, run_volumes, run_pause,
            run_classic]
    display = gs.Display()
    try:
        for run in runs:
            if not args.only or args.only in run.__name__:
                print("--", run.__name__)
                run(display, binary, args.data)
    finally:
        display.close()
    return gs.report()


if __name__ == "__main__":
    sys.exit(main())
