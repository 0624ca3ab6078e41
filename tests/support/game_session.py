"""Runs the real game under Xvfb and drives it with real key events
(xdotool): the X server, the game's window, screenshots of it (xwd), and a
scripted session through the splash, the title and "Get Ready..." into play.

Used by the end-to-end test, the missing-asset matrix and the leak check.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                os.pardir, os.pardir, "tools", "gfx"))
import png  # noqa: E402  (the tile sheet's own reader and writer)

CAPTION = "Brakkel SDL by Tolvenor"
WIDTH, HEIGHT = 480, 272
SKY = (136, 204, 255)
PANEL = (0, 127, 127)
TOOLS = ("Xvfb", "xdotool", "xwd")
# Seconds to wait for what must happen. A busy machine may take a while to
# draw or answer, so a wait ends early only on what it waits for: the limit
# is there to end a test that hangs, not to say how fast the game must be.
PATIENCE = 10
SOUNDS = ["coin", "jump", "trampoline", "shoot", "spin", "start", "powerup", "checkpoint",
          "end", "die", "bomb", "empty", "teleport", "locked", "key", "door"]


def missing_tools(extra=()):
    return [tool for tool in TOOLS + tuple(extra) if not shutil.which(tool)]


# ---------------------------------------------------------------------------
# Checks: each is printed, and the script fails at its end if any did
# ---------------------------------------------------------------------------

failures = []


def check(condition, message):
    print("ok:" if condition else "FAILED:", message)
    if not condition:
        failures.append(message)
    return condition


def report():
    """Prints the last line; the script's exit status."""
    print("%d failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


# ---------------------------------------------------------------------------
# Pictures
# ---------------------------------------------------------------------------

class Shot:
    """A picture as a flat list of pixel tuples, with the few measurements
    the checks need."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def region(self, x0, y0, w, h):
        for y in range(y0, min(y0 + h, self.height)):
            row = y * self.width
            for x in range(x0, min(x0 + w, self.width)):
                yield self.pixels[row + x]

    def crop(self, x0, y0, w, h):
        return Shot(w, h, list(self.region(x0, y0, w, h)))

    def count(self, test, x0=0, y0=0, w=None, h=None):
        """Pixels in the rectangle that equal a colour or pass a test."""
        w = self.width if w is None else w
        h = self.height if h is None else h
        if callable(test):
            return sum(1 for p in self.region(x0, y0, w, h) if test(p))
        return sum(1 for p in self.region(x0, y0, w, h) if p == test)

    def distinct(self):
        return len(set(self.pixels))

    def save_png(self, path):
        rows = [self.pixels[y * self.width:(y + 1) * self.width] for y in range(self.height)]
        with open(path, "wb") as f:
            f.write(png.encode(self.width, self.height, rows, alpha=False))


def read_png(path):
    """A PNG file of ours as a Shot of (r, g, b, a) pixels."""
    image = png.read(path)
    return Shot(image.width, image.height, [p for row in image.rows for p in row])


def _shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def xwd_size(data):
    """The (width, height) of an xwd picture."""
    return struct.unpack(">2I", data[16:24])


def decode_xwd(data, step=1):
    """The picture of an xwd file. With a step, only the middle pixel of each
    step x step block: a magnified picture at its own size."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("unexpected xwd format %d/%d" % (pixmap_format, bits_per_pixel))
    offset = header_size + ncolors * 12
    size = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    shifts = [_shift(m) for m in masks]
    pixels = []
    first = step // 2
    ys = range(first, height - height % step, step)
    if size == 4 and order == "little" and masks == (0xff0000, 0xff00, 0xff):
        stride = 4 * step
        for y in ys:
            start = offset + y * bytes_per_line + 4 * first
            row = data[start:offset + y * bytes_per_line + 4 * (width - width % step)]
            pixels.extend(zip(row[2::stride], row[1::stride], row[0::stride]))
        return Shot(width // step, height // step, pixels)
    for y in ys:
        row = data[offset + y * bytes_per_line:offset + y * bytes_per_line + size * width]
        for i in range(size * first, size * (width - width % step), size * step):
            v = int.from_bytes(row[i:i + size], order)
            pixels.append(tuple((v & m) >> s for m, s in zip(masks, shifts)))
    return Shot(width // step, height // step, pixels)


# ---------------------------------------------------------------------------
# The X server and the game
# ---------------------------------------------------------------------------

class Display:
    """An Xvfb server of its own: Xvfb picks a free display number itself and
    tells it once it is ready, so that tests running side by side never
    share a server.

    The server must not reset when its last client leaves: every xdotool
    and xwd run is a client of its own, and a game that connects while the
    server resets after one of them can be left with no window at all (seen
    with the game slowed down by valgrind).

    `size` is the screen's (width, height), at 24 bits a pixel. A window
    manager (a program such as "openbox") runs on it when named: without
    one a window cannot go to the full screen. It counts as ready once it
    has announced itself on the root window, which needs xprop."""

    def __init__(self, size=(640, 480), window_manager=None):
        self.size = tuple(size)
        self.manager = None
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end),
                 "-screen", "0", "%dx%dx24" % self.size, "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            os.close(write_end)
        with os.fdopen(read_end, "rb") as ready:
            number = ready.readline().strip()
        if not number.isdigit():
            self.process.kill()
            self.process.wait()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number.decode()
        if window_manager:
            try:
                self._start_manager(window_manager)
            except BaseException:
                self.close()
                raise

    def _start_manager(self, program, timeout=30):
        self.manager = subprocess.Popen([program], env=self.env(), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.manager.poll() is not None:
                raise RuntimeError("%s ended with status %s" % (program, self.manager.returncode))
            # A window manager names its own window here once it manages the screen.
            if "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout:
                return
            time.sleep(0.1)
        raise RuntimeError("%s did not start managing the screen" % program)

    def env(self):
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("XAUTHORITY", None)
        return env

    def run(self, *args):
        return subprocess.run(list(args), env=self.env(), capture_output=True, text=True,
                              timeout=30)

    def close(self):
        if self.manager and self.manager.poll() is None:
            self.manager.terminate()
            try:
                self.manager.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.manager.kill()
                self.manager.wait()
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Game:
    """The game program started in a working directory on the display; its
    standard output and error go to files there. `slow` stretches every wait
    (for a run under valgrind). `env` sets variables of its environment
    (SDL_AUDIODRIVER, for one, else "dummy"; XDG_CONFIG_HOME and
    XDG_DATA_HOME, else "config" and "share" in the working directory), or
    removes those set to None."""

    def __init__(self, display, command, workdir, slow=1.0, env=None, classic=True):
        """The game as the command starts it; with --classic unless told
        otherwise, since most tests check the original flow."""
        self.display, self.workdir, self.slow = display, workdir, slow
        if classic:
            command = list(command) + ["--classic"]
        run_env = display.env()
        run_env["SDL_AUDIODRIVER"] = "dummy"  # no sound card here: mix into nothing
        # The player's flow keeps settings and progress: in the working
        # directory, never in the home of whoever runs the tests.
        run_env["XDG_CONFIG_HOME"] = os.path.join(workdir, "config")
        run_env["XDG_DATA_HOME"] = os.path.join(workdir, "share")
        for name, value in (env or {}).items():
            if value is None:
                run_env.pop(name, None)
            else:
                run_env[name] = value
        self.out_path = os.path.join(workdir, "stdout.txt")
        self.err_path = os.path.join(workdir, "stderr.txt")
        with open(self.out_path, "w") as out, open(self.err_path, "w") as err:
            self.process = subprocess.Popen(command, cwd=workdir, env=run_env,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        try:
            self.window = self.find_window()
        except RuntimeError:
            self.kill()
            raise

    def find_window(self):
        deadline = time.time() + 30 * self.slow
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("the game ended with status %s before its window appeared"
                                   % self.process.returncode)
            found = self.display.run("xdotool", "search", "--onlyvisible", "--name",
                                     "^%s$" % CAPTION).stdout.split()
            if found:
                return found[-1]
            time.sleep(0.1)
        raise RuntimeError("the game's window did not appear")

    def geometry(self):
        """The window's (x, y, width, height), its place on the screen."""
        out = self.display.run("xdotool", "getwindowgeometry", "--shell", self.window).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def size(self):
        return self.geometry()[2:]

    def capture(self):
        """The window's picture as an xwd file."""
        return subprocess.run(["xwd", "-id", self.window, "-silent"], env=self.display.env(),
                              capture_output=True, timeout=30).stdout

    def shot(self):
        return decode_xwd(self.capture())

    def shot_until(self, condition, timeout=PATIENCE):
        """The first screenshot that meets the condition, or the last one."""
        deadline = time.time() + timeout * self.slow
        while True:
            shot = self.shot()
            if condition(shot) or time.time() > deadline:
                return shot
            time.sleep(0.1)

    def shot_after_change(self, before, timeout=PATIENCE):
        return self.shot_until(lambda shot: shot.pixels != before.pixels, timeout)

    def key(self, *args):
        self.display.run("xdotool", "windowfocus", "--sync", self.window)
        self.display.run("xdotool", *args)

    def wait(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout * self.slow)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None

    def output(self):
        with open(self.out_path, errors="replace") as out, \
                open(self.err_path, errors="replace") as err:
            return out.read().splitlines(), err.read().splitlines()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


# ---------------------------------------------------------------------------
# A session: splash, title, "Get Ready...", play
# ---------------------------------------------------------------------------

def is_getready(shot):
    """The interstitial screens: sky around the teal panel."""
    return (shot.at(2, 2) == SKY and shot.at(470, 262) == SKY and
            shot.at(30, 60) == PANEL and shot.at(450, 240) == PANEL)


class MissedScreen(RuntimeError):
    """The screen looked for never showed: a run that missed it is tried
    again."""


def press_until(game, condition, what, timeout=20, send=None):
    """Sends the halves of Space presses (or of whatever `send(held)` sends),
    one event at a time, until a screenshot meets the condition. Returns
    that shot and whether the button is still held down.

    A press and a release each end one of the screens' waits, and a wait
    drains what was queued before it began. So an event goes out only once
    the answer to the one before it is on screen and has stopped changing,
    or after a patient look (a missing splash or title image shows nothing
    new): an event that came while the game was still getting to "Get
    Ready..." would end it before it was seen, and a screenshot taken while
    a screen is being drawn shows neither the old screen nor the new one."""
    if send is None:
        def send(held):
            game.key("keydown" if held else "keyup", "space")
    shot = game.shot()
    held = False
    give_up = time.time() + timeout * game.slow
    while not condition(shot) and time.time() < give_up and game.process.poll() is None:
        held = not held
        send(held)
        before = shot.pixels
        shot = steady(game, game.shot_until(lambda s: condition(s) or s.pixels != before, 2))
    if condition(shot):
        return shot, held
    if held:
        send(False)
    raise MissedScreen("%s did not come within %d seconds" % (what, timeout * game.slow))


def steady(game, shot, timeout=1.0):
    """The picture once two screenshots in a row agree (a screen waiting for
    a button stands still), or the last one after the timeout."""
    deadline = time.time() + timeout * game.slow
    while time.time() < deadline:
        again = game.shot()
        if again.pixels == shot.pixels:
            return again
        shot = again
    return shot


def play_session(game, run_seconds=1.0):
    """Splash, title, "Get Ready...", play holding Right, Escape. Returns the
    shots of "Get Ready...", of the first frame of play and after the run,
    and the exit status."""
    ready, held = press_until(game, is_getready, '"Get Ready..."')
    # The screen stays until a key: make sure nothing else has ended it.
    time.sleep(0.3 * game.slow)
    if not is_getready(game.shot()):
        raise RuntimeError('"Get Ready..." went away without a key')
    game.key("keyup" if held else "key", "space")
    game.shot_until(lambda s: not is_getready(s))
    time.sleep(0.2 * game.slow)
    start = game.shot()
    game.key("keydown", "Right")
    time.sleep(run_seconds * game.slow)
    # Right stays down until the picture has changed: a game kept from
    # drawing for the whole run only shows the change later.
    moved = game.shot_after_change(start)
    game.key("keyup", "Right")
    game.key("key", "Escape")
    status = game.wait()
    return ready, start, moved, status


def copy_data(data, prefix):
    workdir = tempfile.mkdtemp(prefix=prefix)
    if data and os.path.isdir(data):
        shutil.copytree(data, workdir, dirs_exist_ok=True)
    return workdir
