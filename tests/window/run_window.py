#!/usr/bin/env python3
"""Plays the real game on Xvfb screens of desktop sizes and checks its
window: the magnified size it picks, sharp pixels, the full screen, and the
pause, by key and by the window losing focus, with the sound silent while
paused.

One screen at a time, since the biggest take a good deal of memory:

1. 1366 x 768, 2560 x 1440 and 3840 x 2160 without a window manager: the
   window's size with no option;
2. 1920 x 1080, 1366 x 768 and 3840 x 2160 with openbox: `--fullscreen`
   shows the splash magnified by the largest whole factor that fits (3, 2
   and 7), centred on black, pixel for pixel; with "Fill the screen" set
   (fill_screen = yes) it fills the height with the aspect kept, each of
   the splash's pixels under its centre;
3. 1920 x 1080 with openbox: `--scale 1` gives 480 x 272 and the title as it
   is; with no option 1440 x 816 and the title magnified 3 times, pixel for
   pixel; F11 and Alt+Enter at the title, and Alt+Enter in play, go to the
   full screen (the picture magnified 3 times, centred on black) and back;
   P pauses and resumes, the window losing focus pauses and Space resumes,
   and Escape quits while paused.

The sound goes to a file through SDL's "disk" audio driver, which writes
the mixed output as it is played: what it wrote while the game was paused
must be silence, what it wrote before and after not.

Exit status 0 when every check passes, 1 on a failure, 77 when a tool it
needs (Xvfb, xdotool, xwd, xprop, openbox, xclock) is missing.
"""

import argparse
import array
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                "support"))
import game_session as gs  # noqa: E402
from game_session import HEIGHT, WIDTH, check  # noqa: E402

EXTRA_TOOLS = ("xprop", "openbox", "xclock")

# Screens and the window the game must open on them with no option: the
# largest whole magnification that fits.
DESKTOPS = [
    ((1366, 768), (960, 544)),
    ((2560, 1440), (2400, 1360)),
    ((3840, 2160), (3360, 1904)),
]
MAIN_DESKTOP, MAIN_SCALE = (1920, 1080), 3
# Screens and the whole factor of the full screen on them.
FULL_SCREENS = [((1920, 1080), 3), ((1366, 768), 2), ((3840, 2160), 7)]

# Flat ground, the hero at the left between two walls, nothing else: play
# stands still while the hero does, and the hero cannot run out of sight.
WALL_COLUMN = 16
LEVEL = "\n".join(
    ['"window test level'] + [" " * 60] * 12 +
    ["#!!!" + " " * (WALL_COLUMN - 4) + "#" + " " * (59 - WALL_COLUMN)] * 3 +
    ["#" * 60] * 2) + "\n"
HERO_TOP = 192  # the hero's sprite covers rows 12 to 14 of that level
HERO_START = 16

HEADLINE = (208, 208, 208)
HEADLINE_FONT = "Anaconda Regular.ttf"
BLACK = (0, 0, 0)
PAUSE_SECONDS = 2.0

# The mixer's output: 44100 frames a second of two 16-bit samples.
AUDIO_BYTES_PER_SECOND = 44100 * 4
AUDIO_CHUNK = 2048 * 4

# A player's own settings of sdl12-compat and SDL would override the game's.
GAME_ENV = {"SDL12COMPAT_WINDOW_SCALING": None, "SDL12COMPAT_SCALE_METHOD": None,
            "SDL12COMPAT_OPENGL_SCALING": None, "SDL_RENDER_DRIVER": None,
            "SDL_FRAMEBUFFER_ACCELERATION": None, "SDL_RENDER_VSYNC": None,
            "SDL12COMPAT_SYNC_TO_VBLANK": None}

kept = None  # where pictures and the sound are kept, if anywhere


def keep(name, shot):
    if kept:
        shot.save_png(os.path.join(kept, name + ".png"))



# ---------------------------------------------------------------------------
# Pictures
# ---------------------------------------------------------------------------

def rows_of(shot):
    return [shot.pixels[y * shot.width:(y + 1) * shot.width] for y in range(shot.height)]


def rgb(shot):
    return gs.Shot(shot.width, shot.height, [p[:3] for p in shot.pixels])


def magnify(shot, factor):
    """The picture with each pixel a factor x factor block."""
    pixels = []
    for row in rows_of(shot):
        wide = [p for p in row for _ in range(factor)]
        for _ in range(factor):
            pixels.extend(wide)
    return gs.Shot(shot.width * factor, shot.height * factor, pixels)


def uneven_block(shot, factor):
    """(x, y) in game pixels of the first block that is not of one colour,
    or None."""
    rows = rows_of(shot)
    for top in range(0, shot.height, factor):
        first = rows[top]
        for dy in range(factor):
            row = rows[top + dy]
            for dx in range(factor):
                if row[dx::factor] != first[0::factor]:
                    for x, (a, b) in enumerate(zip(row[dx::factor], first[0::factor])):
                        if a != b:
                            return x, top // factor
    return None


def first_difference(a, b):
    if (a.width, a.height) != (b.width, b.height):
        return "%dx%d, not %dx%d" % (a.width, a.height, b.width, b.height)
    for i, (p, q) in enumerate(zip(a.pixels, b.pixels)):
        if p != q:
            return "at (%d, %d) %s, not %s" % (i % a.width, i // a.width, p, q)
    return "the same"


def letterbox_faults(shot, picture=None):
    """What is wrong with a full-screen shot that should show the game's
    picture as large as fits with its aspect kept, centred, on black. With
    the picture given, its pixels are looked at too."""
    faults = []
    middle = shot.height // 2
    row = shot.pixels[middle * shot.width:(middle + 1) * shot.width]
    lit = [x for x, p in enumerate(row) if p != BLACK]
    if not lit:
        return ["the middle row is black"]
    left, right = lit[0], shot.width - 1 - lit[-1]
    width = shot.width - left - right
    expected = shot.height * WIDTH / HEIGHT
    if abs(width - expected) > 2:
        faults.append("the picture is %d wide, not %.0f" % (width, expected))
    if abs(left - right) > 1:
        faults.append("the bars are %d and %d wide" % (left, right))
    for x0, w in ((0, left), (shot.width - right, right)):
        if shot.count(BLACK, x0, 0, w, shot.height) != w * shot.height:
            faults.append("the bar at x %d is not all black" % x0)
    for y in (0, shot.height - 1):
        if shot.count(BLACK, left, y, width, 1) == width:
            faults.append("row %d is black: the picture does not fill the height" % y)
    if picture is None:
        return faults
    # The centre of each of the picture's pixels shows that pixel.
    wrong = 0
    for y in range(picture.height):
        sy = int((y + 0.5) * shot.height / picture.height)
        for x in range(picture.width):
            sx = left + int((x + 0.5) * width / picture.width)
            if shot.at(sx, sy) != picture.at(x, y):
                wrong += 1
    if wrong:
        faults.append("%d of the picture's pixels are not where they belong" % wrong)
    return faults


def whole_factor_faults(shot, factor, picture=None):
    """What is wrong with a full-screen shot that should show the game's
    picture magnified `factor` times, centred on black: with the picture
    given, every pixel of it as a block of its colour."""
    w, h = WIDTH * factor, HEIGHT * factor
    left, top = (shot.width - w) // 2, (shot.height - h) // 2
    faults = []
    middle = shot.height // 2
    lit = [x for x, p in enumerate(shot.pixels[middle * shot.width:(middle + 1) * shot.width])
           if p != BLACK]
    column = [y for y in range(shot.height) if shot.at(shot.width // 2, y) != BLACK]
    if not lit or not column:
        return ["the middle is black"]
    # The picture's own edges may be black: the lit span lies within it.
    if lit[0] < left or lit[-1] >= left + w or column[0] < top or column[-1] >= top + h:
        faults.append("the picture reaches %d..%d x %d..%d, beyond %dx%d at (%d, %d)"
                      % (lit[0], lit[-1], column[0], column[-1], w, h, left, top))
    black = (shot.count(BLACK, 0, 0, shot.width, top) + shot.count(BLACK, 0, top + h, shot.width, shot.height - top - h) +
             shot.count(BLACK, 0, top, left, h) + shot.count(BLACK, left + w, top, shot.width - left - w, h))
    if black != shot.width * shot.height - w * h:
        faults.append("%d pixels around the picture are not black" % (shot.width * shot.height - w * h - black))
    if picture is None or faults:
        return faults
    inside = shot.crop(left, top, w, h)
    uneven = uneven_block(inside, factor)
    if uneven is not None:
        faults.append("the block of the picture's pixel %s is not of one colour" % (uneven,))
    shown = gs.Shot(WIDTH, HEIGHT, [inside.at(x * factor, y * factor) for y in range(HEIGHT)
                                    for x in range(WIDTH)])
    if shown.pixels != picture.pixels:
        faults.append("the picture differs %s" % first_difference(shown, picture))
    return faults


def hero_templates(workdir):
    """The opaque pixels of the hero's frames, five facing right then five
    facing left, as (dx, dy, colour) lists."""
    sheet = gs.read_png(os.path.join(workdir, "gfx.png"))
    return [[(dx, dy, sheet.at(left + dx, top + dy)[:3]) for dy in range(48) for dx in range(48)
             if sheet.at(left + dx, top + dy)[3] == 255]
            for top in (0, 48) for left in range(0, 240, 48)]


def find_hero(shot, templates):
    """Screen x of the hero standing on the ground, or None."""
    for x in range(0, shot.width - 47):
        for template in templates:
            if all(shot.at(x + dx, HERO_TOP + dy) == colour for dx, dy, colour in template):
                return x
    return None


def is_paused_over(frame, word):
    """Whether a shot is the frame dimmed, with "Paused" over its middle if
    the word is to be there, and nothing else changed."""
    def test(shot):
        changed = [i for i, (p, q) in enumerate(zip(shot.pixels, frame.pixels))
                   if any(abs(a - (b >> 1)) > 1 for a, b in zip(p, q))]
        if not word:
            return shot.pixels != frame.pixels and not changed
        if len(changed) < 300:
            return False
        xs = [i % WIDTH for i in changed]
        ys = [i // WIDTH for i in changed]
        centre = ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2)
        return (abs(centre[0] - WIDTH / 2) <= 8 and abs(centre[1] - HEIGHT / 2) <= 12 and
                max(xs) - min(xs) < 240 and max(ys) - min(ys) < 80 and
                shot.count(HEADLINE, min(xs), min(ys), max(xs) - min(xs) + 1,
                           max(ys) - min(ys) + 1) > 300)
    return test


# ---------------------------------------------------------------------------
# The game
# ---------------------------------------------------------------------------

class Window(gs.Game):
    """The game, its screenshots given as the 480 x 272 picture while the
    window is that picture magnified; picture() gives the whole window.
    headline: whether the data has the font that writes "Paused"."""

    def __init__(self, display, command, workdir, env, classic=True):
        self.headline = os.path.exists(os.path.join(workdir, HEADLINE_FONT))
        gs.Game.__init__(self, display, command, workdir, env=env, classic=classic)

    def picture(self):
        return gs.Game.shot(self)

    def picture_until(self, condition, timeout=gs.PATIENCE):
        deadline = time.time() + timeout
        while True:
            shot = self.picture()
            if condition(shot) or time.time() > deadline:
                return shot
            time.sleep(0.1)

    def shot(self):
        data = self.capture()
        width, height = gs.xwd_size(data)
        factor = width // WIDTH
        if factor > 1 and (width, height) == (WIDTH * factor, HEIGHT * factor):
            return gs.decode_xwd(data, factor)
        return gs.decode_xwd(data)

    def wait_geometry(self, condition, timeout=gs.PATIENCE):
        """The window's geometry once it meets the condition, or the last seen."""
        deadline = time.time() + timeout
        while True:
            geometry = self.geometry()
            if condition(geometry) or time.time() > deadline:
                return geometry
            time.sleep(0.1)

    def press(self, *keys):
        self.key("key", *keys)


def make_workdir(data):
    workdir = gs.copy_data(data, "brakkel-window-")
    os.makedirs(os.path.join(workdir, "map"), exist_ok=True)
    with open(os.path.join(workdir, "map", "level001.txt"), "w") as f:
        f.write(LEVEL)
    return workdir


def start(display, binary, workdir, *options, audio=None):
    env = dict(GAME_ENV)
    if audio:
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
    return Window(display, [binary] + list(options), workdir, env=env)


# A key held down ends the splash, its release the title. Not Space: the
# window manager opens its window menu when Space repeats with Alt down.
TITLE_KEY = "x"


def show_title(game, splash_timeout=10):
    """Holds a key down once the splash shows: the title comes, and stays
    while the key is held."""
    game.shot_until(lambda shot: shot.distinct() > 4, splash_timeout)
    game.key("keydown", TITLE_KEY)


def wait_for_picture(game, expected, timeout=gs.PATIENCE):
    return game.shot_until(lambda shot: shot.pixels == expected.pixels, timeout)


# ---------------------------------------------------------------------------
# The sound written to a file
# ---------------------------------------------------------------------------

class Sound:
    def __init__(self, path):
        self.path = path

    def written(self):
        try:
            return os.path.getsize(self.path)
        except OSError:
            return 0

    def wait_for(self, size, timeout=10):
        deadline = time.time() + timeout
        while self.written() < size and time.time() < deadline:
            time.sleep(0.1)
        return self.written()

    def samples(self, start, end):
        with open(self.path, "rb") as f:
            f.seek(start)
            return f.read(max(0, end - start))

    def loud_share(self, start, end):
        """The share of the 16-bit samples in the stretch that are not zero,
        and its length in seconds."""
        samples = array.array("h", self.samples(start - start % 2, end - end % 2))
        share = 1 - samples.count(0) / len(samples) if samples else 0.0
        return share, 2 * len(samples) / AUDIO_BYTES_PER_SECOND


# ---------------------------------------------------------------------------
# The runs
# ---------------------------------------------------------------------------

def run_desktop_sizes(binary, data):
    for screen, window in DESKTOPS:
        display = gs.Display(screen)
        workdir = make_workdir(data)
        game = None
        try:
            game = start(display, binary, workdir)
            geometry = game.wait_geometry(lambda g: g[2:] == window)
            check(geometry[2:] == window, "on a %dx%d screen the window is %dx%d (got %dx%d)"
                  % (screen + window + geometry[2:]))
        finally:
            if game:
                game.kill()
            display.close()
            shutil.rmtree(workdir, ignore_errors=True)


def run_full_screens(binary, data):
    """The splash on the full screen of each size: by the whole factor, and
    filled when the settings say so (the player's flow, which reads them)."""
    splash = rgb(gs.read_png(os.path.join(data, "1.png")))
    for screen, factor in FULL_SCREENS:
        display = gs.Display(screen, "openbox")
        try:
            for fill in (False, True):
                workdir = make_workdir(data)
                game = None
                try:
                    if fill:
                        os.makedirs(os.path.join(workdir, "config", "brakkel"))
                        with open(os.path.join(workdir, "config", "brakkel", "settings.txt"), "w") as f:
                            f.write("version = 1\nfill_screen = yes\n")
                    env = dict(GAME_ENV)
                    game = Window(display, [binary, "--fullscreen"], workdir, env=env,
                                  classic=not fill)
                    full = (0, 0) + screen
                    geometry = game.wait_geometry(lambda g: g == full)
                    what = "%dx%d%s" % (screen + (", filled" if fill else "",))
                    check(geometry == full, "%s: --fullscreen fills the screen (got %s)" % (what, geometry))

                    def faults(shot):
                        return (letterbox_faults(shot, splash) if fill
                                else whole_factor_faults(shot, factor, splash))
                    shot = game.picture_until(lambda s: not faults(s), 30)
                    keep("full-screen-%dx%d%s" % (screen + ("-filled" if fill else "",)), shot)
                    problems = faults(shot)
                    check(not problems, "%s: the splash %s (%s)" % (
                        what, "fills the height with its aspect kept, centred" if fill else
                        "magnified %d times, centred on black" % factor,
                        "; ".join(problems) or "as it should"))
                finally:
                    if game:
                        game.kill()
                    shutil.rmtree(workdir, ignore_errors=True)
        finally:
            display.close()


def run_unmagnified(display, binary, data, title):
    workdir = make_workdir(data)
    game = None
    try:
        game = start(display, binary, workdir, "--scale", "1")
        geometry = game.wait_geometry(lambda g: g[2:] == (WIDTH, HEIGHT))
        check(geometry[2:] == (WIDTH, HEIGHT), "--scale 1: the window is 480x272 (got %dx%d)"
              % geometry[2:])
        show_title(game)
        shot = wait_for_picture(game, title)
        check(shot.pixels == title.pixels, "--scale 1: the title shows as it is (%s)"
              % first_difference(shot, title))
        game.key("keyup", TITLE_KEY)
    finally:
        if game:
            game.kill()
        shutil.rmtree(workdir, ignore_errors=True)


# The full screen's keys as xdotool sends them: a name and its steps.
F11 = ("F11", [("key", "F11")])
ALT_ENTER = ("Alt+Enter", [("keydown", "alt"), ("keydown", "Return"), ("keyup", "Return"),
                           ("keyup", "alt")])
ALT_ENTER_ALT_UP_FIRST = ("Alt+Enter, Alt let go first", [("key", "alt+Return")])


def check_fullscreen_toggle(game, keys, where, picture=None, windowed_picture=None):
    """The keys to the full screen and back. The picture is what the full
    screen must show magnified 3 times (None: only the black around it is
    looked at), windowed_picture what the window must show once back."""
    label, steps = keys

    def press():
        for step in steps:
            game.key(*step)

    full = (0, 0) + MAIN_DESKTOP
    windowed = (WIDTH * MAIN_SCALE, HEIGHT * MAIN_SCALE)
    press()
    geometry = game.wait_geometry(lambda g: g == full)
    check(geometry == full, "%s, %s: the window fills the screen (got %s)"
          % (where, label, geometry))
    if geometry == full:
        # The window manager resizes the window first; the picture follows.
        shot = game.picture_until(lambda s: not whole_factor_faults(s, MAIN_SCALE, picture), 30)
        keep("full-screen-" + where.split()[-1], shot)
        faults = whole_factor_faults(shot, MAIN_SCALE, picture)
        check(not faults, "%s, full screen: the picture magnified %d times, centred on black "
              "(%s)" % (where, MAIN_SCALE, "; ".join(faults) or "as it should"))
    press()
    geometry = game.wait_geometry(lambda g: g[2:] == windowed)
    check(geometry[2:] == windowed, "%s, %s again: the %dx window is back (got %dx%d)"
          % (where, label, MAIN_SCALE, geometry[2], geometry[3]))
    if windowed_picture and geometry[2:] == windowed:
        shot = game.picture_until(lambda s: s.pixels == windowed_picture.pixels, 30)
        check(shot.pixels == windowed_picture.pixels, "%s, back from the full screen: the "
              "picture as before (%s)" % (where, first_difference(shot, windowed_picture)))


def enter_play(game):
    """From the title, its key held, to play."""
    game.key("keyup", TITLE_KEY)
    ready = game.shot_until(gs.is_getready)
    if not gs.is_getready(ready):
        raise RuntimeError('"Get Ready..." did not come after the title')
    game.press("space")
    game.shot_until(lambda shot: not gs.is_getready(shot))


def settle(game, timeout=10):
    """The first shot that equals the one before it: play standing still."""
    shot = game.shot()
    deadline = time.time() + timeout
    while time.time() < deadline:
        time.sleep(0.2)
        last, shot = shot, game.shot()
        if shot.pixels == last.pixels:
            return shot
    raise RuntimeError("play did not stand still within %d seconds" % timeout)


def check_pause(game, sound, templates, how, pause, resume, run):
    """Pauses standing play one way, watches it stand still, resumes another
    way and runs the hero: run is the key held and where the hero must get
    to."""
    frame = settle(game)
    keep("before-" + how.replace(" ", "-"), frame)
    hero = find_hero(frame, templates)
    if not check(hero is not None, "%s: the hero stands on the ground before the pause" % how):
        return
    played = sound.written()

    pause()
    paused = game.shot_until(is_paused_over(frame, game.headline))
    paused_at = sound.written()
    keep("paused-" + how.replace(" ", "-"), paused)
    if not check(is_paused_over(frame, game.headline)(paused),
                 '%s: play dims%s' % (how, ' under "Paused"' if game.headline else "")):
        return

    loud, seconds = sound.loud_share(max(0, played - AUDIO_BYTES_PER_SECOND), played)
    check(loud > 0.5, "%s: the music plays before the pause (%.0f%% of %.1f s not silent)"
          % (how, 100 * loud, seconds))

    moved = 0
    until = time.time() + PAUSE_SECONDS
    while time.time() < until:
        time.sleep(0.3)
        if game.shot().pixels != paused.pixels:
            moved += 1
    check(moved == 0, "%s: nothing moves for %.0f s while paused (%d shots differ)"
          % (how, PAUSE_SECONDS, moved))
    # The mixer writes in real time on its own thread: a busy machine may
    # leave it behind the clock, so the silence to look at is waited for.
    silence = int(AUDIO_BYTES_PER_SECOND * PAUSE_SECONDS / 2)
    resumed_at = sound.wait_for(paused_at + AUDIO_CHUNK + silence)
    # What the mixer had begun before the pause may still come out.
    loud, seconds = sound.loud_share(paused_at + AUDIO_CHUNK, resumed_at)
    check(loud == 0 and seconds >= PAUSE_SECONDS / 2,
          "%s: silence while paused (%.2f%% of %.1f s not silent)" % (how, 100 * loud, seconds))

    resume()
    back = game.shot_until(lambda shot: shot.pixels == frame.pixels)
    check(back.pixels == frame.pixels, "%s: play comes back as it was paused (%s)"
          % (how, first_difference(back, frame)))
    after = sound.written()
    sound.wait_for(after + AUDIO_BYTES_PER_SECOND // 2)
    loud, seconds = sound.loud_share(after, sound.written())
    check(loud > 0.5, "%s: the music plays again (%.0f%% of %.1f s not silent)"
          % (how, 100 * loud, seconds))

    key, goal = run

    def arrived(shot):
        x = find_hero(shot, templates)
        return x is not None and (x >= goal if key == "Right" else x <= goal)

    game.key("keydown", key)
    ran = game.shot_until(arrived)
    game.key("keyup", key)
    check(arrived(ran), "%s: then the hero runs with %s from x %d to x %d or beyond (got %s)"
          % (how, key, hero, goal, find_hero(ran, templates)))


def focus_elsewhere(display):
    """Starts a clock beside the game's window and gives it the keyboard."""
    clock = subprocess.Popen(["xclock", "-geometry", "120x120+0+0"], env=display.env(),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    found = []
    deadline = time.time() + 10
    while not found and time.time() < deadline:
        found = display.run("xdotool", "search", "--onlyvisible", "--class",
                            "^XClock$").stdout.split()
        time.sleep(0.1)
    if not found:
        clock.kill()
        clock.wait()
        raise RuntimeError("xclock's window did not appear")
    display.run("xdotool", "windowfocus", "--sync", found[-1])
    return clock


def run_main(display, binary, data, title):
    workdir = make_workdir(data)
    sound = Sound(os.path.join(workdir, "sound.raw"))
    templates = hero_templates(workdir)
    game = clock = None
    try:
        game = start(display, binary, workdir, audio=sound.path)
        if not game.headline:
            print('note: the data has no %s: the pause is not looked for "Paused"'
                  % HEADLINE_FONT)
        windowed = (WIDTH * MAIN_SCALE, HEIGHT * MAIN_SCALE)
        geometry = game.wait_geometry(lambda g: g[2:] == windowed)
        check(geometry[2:] == windowed, "on a %dx%d screen the window is %dx%d (got %dx%d)"
              % (MAIN_DESKTOP + windowed + geometry[2:]))

        show_title(game)
        wait_for_picture(game, title)
        magnified = magnify(title, MAIN_SCALE)
        whole = game.picture()
        check(whole.pixels == magnified.pixels, "the title is title.png magnified %d times, "
              "pixel for pixel (%s)" % (MAIN_SCALE, first_difference(whole, magnified)))

        check_fullscreen_toggle(game, F11, "at the title", title, magnified)
        check_fullscreen_toggle(game, ALT_ENTER, "at the title", title)
        shot = game.shot()
        check(shot.pixels == title.pixels, "the title stays through the window keys (%s)"
              % first_difference(shot, title))

        enter_play(game)
        check_fullscreen_toggle(game, ALT_ENTER_ALT_UP_FIRST, "in play")
        frame = game.picture()
        uneven = uneven_block(frame, MAIN_SCALE)
        check(uneven is None, "in play, every pixel is a uniform %dx%d block%s"
              % (MAIN_SCALE, MAIN_SCALE, " (not the one at %s)" % (uneven,) if uneven else ""))

        check_pause(game, sound, templates, "P", lambda: game.press("p"),
                    lambda: game.press("p"), ("Right", 16 * WALL_COLUMN - 64))

        def lose_focus():
            nonlocal clock
            clock = focus_elsewhere(display)

        check_pause(game, sound, templates, "focus loss", lose_focus,
                    lambda: game.press("space"), ("Left", HERO_START + 8))

        frame = settle(game)
        game.press("p")
        paused = game.shot_until(is_paused_over(frame, game.headline))
        check(is_paused_over(frame, game.headline)(paused), "P pauses once more")
        game.press("Escape")
        status = game.wait()
        check(status == 0, "Escape while paused ends the game with status 0 (got %s)" % status)
    finally:
        if kept and os.path.exists(sound.path):
            shutil.copy(sound.path, kept)
        if clock:
            clock.kill()
            clock.wait()
        if game:
            game.kill()
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", required=True, help="the game program")
    parser.add_argument("--data", required=True, help="the game's data directory")
    parser.add_argument("--keep", help="keep pictures and the sound (sound.raw: 44100 Hz, "
                        "16-bit stereo) in this directory")
    args = parser.parse_args()
    global kept
    if args.keep:
        kept = os.path.abspath(args.keep)
        os.makedirs(kept, exist_ok=True)

    missing = gs.missing_tools(EXTRA_TOOLS)
    if missing:
        print("skipped: missing", ", ".join(missing))
        return 77
    for name in ("title.png", "1.png", "gfx.png", "playlist.txt"):
        if not os.path.exists(os.path.join(args.data, name)):
            print("FAILED: the data has no %s (make data)" % name)
            return 1
    binary = os.path.abspath(args.game)
    title = rgb(gs.read_png(os.path.join(args.data, "title.png")))

    started = time.time()
    try:
        run_desktop_sizes(binary, args.data)
        run_full_screens(binary, args.data)
        display = gs.Display(MAIN_DESKTOP, "openbox")
        try:
            run_unmagnified(display, binary, args.data, title)
            run_main(display, binary, args.data, title)
        finally:
            display.close()
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        check(False, str(error))

    print("took %.0f s" % (time.time() - started))
    return gs.report()


if __name__ == "__main__":
    sys.exit(main())
