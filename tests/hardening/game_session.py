"""Runs the real game under Xvfb and drives it with real key events
(xdotool): the X server, the game's window, screenshots of it (xwd), and a
scripted session through the splash, the title and "Get Ready..." into play.

Used by the missing-asset matrix and the leak check.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib

CAPTION = "Brakkel SDL by Tolvenor"
WIDTH, HEIGHT = 480, 272
SKY = (136, 204, 255)
PANEL = (0, 127, 127)
TOOLS = ("Xvfb", "xdotool", "xwd")


def missing_tools(extra=()):
    return [tool for tool in TOOLS + tuple(extra) if not shutil.which(tool)]


# ---------------------------------------------------------------------------
# Pictures
# ---------------------------------------------------------------------------

def _shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


class Shot:
    """An RGB picture with the few measurements the checks need."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def region(self, x0, y0, w, h):
        for y in range(y0, min(y0 + h, self.height)):
            row = y * self.width
            for x in range(x0, min(x0 + w, self.width)):
                yield self.pixels[row + x]

    def count(self, test, x0=0, y0=0, w=None, h=None):
        """Pixels in the rectangle that equal a colour or pass a test."""
        w = self.width if w is None else w
        h = self.height if h is None else h
        if callable(test):
            return sum(1 for p in self.region(x0, y0, w, h) if test(p))
        return sum(1 for p in self.region(x0, y0, w, h) if p == test)

    def save_png(self, path):
        raw = b"".join(b"\0" + bytes(c for p in self.pixels[y * self.width:(y + 1) * self.width]
                                     for c in p) for y in range(self.height))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw)))
            f.write(chunk(b"IEND", b""))


def decode_xwd(data):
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
    if size == 4 and order == "little" and masks == (0xff0000, 0xff00, 0xff):
        for y in range(height):
            row = data[offset + y * bytes_per_line:offset + y * bytes_per_line + 4 * width]
            pixels.extend(zip(row[2::4], row[1::4], row[0::4]))
        return Shot(width, height, pixels)
    for y in range(height):
        row = data[offset + y * bytes_per_line:offset + y * bytes_per_line + size * width]
        for i in range(0, size * width, size):
            v = int.from_bytes(row[i:i + size], order)
            pixels.append(tuple((v & m) >> s for m, s in zip(masks, shifts)))
    return Shot(width, height, pixels)


def decode_png_rows(path, rows):
    """The first `rows` rows of an 8-bit RGB or RGBA PNG that is not
    interlaced, as a Shot of (r, g, b, a) pixels."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("unsupported PNG %s" % path)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    pixels = []
    for y in range(min(rows, height)):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xff
            elif kind == 2:
                line[i] = (line[i] + b) & 0xff
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xff
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xff
        previous = line
        for x in range(width):
            px = tuple(line[x * channels:(x + 1) * channels])
            pixels.append(px if channels == 4 else px + (255,))
    return Shot(width, min(rows, height), pixels)


# ---------------------------------------------------------------------------
# The X server and the game
# ---------------------------------------------------------------------------

class Display:
    """An Xvfb server of its own: Xvfb picks a free display number itself and
    tells it once it is ready, so that tests running side by side never
    share a server."""

    def __init__(self):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24",
                 "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as ready:
            number = ready.readline().strip()
        if not number.isdigit():
            self.process.kill()
            self.process.wait()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number.decode()

    def env(self):
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("XAUTHORITY", None)
        return env

    def run(self, *args):
        return subprocess.run(list(args), env=self.env(), capture_output=True, text=True,
                              timeout=30)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Game:
    """The game program started in a working directory on the display; its
    standard output and error go to files there. `slow` stretches every wait
    (for a run under valgrind)."""

    def __init__(self, display, command, workdir, slow=1.0, env=None):
        self.display, self.workdir, self.slow = display, workdir, slow
        run_env = display.env()
        run_env["SDL_AUDIODRIVER"] = "dummy"  # no sound card here: mix into nothing
        run_env.update(env or {})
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

    def shot(self):
        data = subprocess.run(["xwd", "-id", self.window, "-silent"], env=self.display.env(),
                              capture_output=True, timeout=30).stdout
        return decode_xwd(data)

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


def is_getready(shot):
    """The interstitial screens: sky around the teal panel."""
    return (shot.at(2, 2) == SKY and shot.at(470, 262) == SKY and
            shot.at(30, 60) == PANEL and shot.at(450, 240) == PANEL)


def press_until(game, condition, what, timeout=40):
    """Presses Space until a screenshot meets the condition, looking after
    each press for as long as the game may take to answer. A press that comes
    before the game waits is dropped by it (the wait drains what was queued),
    and a missing splash or title image shows nothing new, so the answer
    decides, not a count of presses. Returns the shot that met it."""
    shot = game.shot()
    give_up = time.time() + timeout * game.slow
    while not condition(shot) and time.time() < give_up and game.process.poll() is None:
        game.key("key", "space")
        deadline = time.time() + 0.8 * game.slow
        before = shot.pixels
        while time.time() < deadline:
            time.sleep(0.1)
            shot = game.shot()
            if condition(shot) or shot.pixels != before:
                break
    if condition(shot):
        return shot
    raise MissedScreen("%s did not come within %d seconds" % (what, timeout * game.slow))


class MissedScreen(RuntimeError):
    """The screen looked for never showed. A release ends a wait just as a
    press does, so when the game is slow to draw "Get Ready..." the release
    of the press that ended the title can end it too before it is seen: a
    run that missed it is tried again."""


def play_session(game, run_seconds=1.0):
    """Splash, title, "Get Ready...", play holding Right, Escape. Returns the
    shots of "Get Ready...", of the first frame of play and after the run,
    and the exit status."""
    time.sleep(0.3 * game.slow)
    ready = press_until(game, is_getready, '"Get Ready..."')
    # The screen stays until a key: make sure no late press has ended it.
    time.sleep(0.3 * game.slow)
    if not is_getready(game.shot()):
        raise RuntimeError('"Get Ready..." went away without a key')
    game.key("key", "Return")
    deadline = time.time() + 5 * game.slow
    start = game.shot()
    while is_getready(start) and time.time() < deadline:
        time.sleep(0.1)
        start = game.shot()
    time.sleep(0.2 * game.slow)
    start = game.shot()
    game.key("keydown", "Right")
    time.sleep(run_seconds * game.slow)
    game.key("keyup", "Right")
    moved = game.shot()
    game.key("key", "Escape")
    status = game.wait()
    return ready, start, moved, status


def copy_data(data, prefix):
    workdir = tempfile.mkdtemp(prefix=prefix)
    shutil.copytree(data, workdir, dirs_exist_ok=True)
    return workdir
