#!/usr/bin/env python3
"""Plays the real game under Xvfb with real key events and checks what it
shows, prints and returns.

Runs in a temporary copy of the game's data directory (or an empty one),
with a small level 1 of its own so that what the hero meets does not depend
on the shipped levels. Three runs:

1. an unknown video driver: exit status 1;
2. splash, title, then a quit request at the title: exit status 0;
3. splash, title, "Get Ready...", a few seconds of play with the hero running
   right, Escape: exit status 0, the screens and the frames as they must look.

Exit status 0 when every check passes, 1 on a failure, 77 when the tools it
needs (Xvfb, xdotool, xwd) are missing.
"""

import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

CAPTION = "Brakkel SDL by Tolvenor"
WIDTH, HEIGHT = 480, 272
SKY = (136, 204, 255)
PANEL = (0, 127, 127)
HEADLINE = (208, 208, 208)
SOUNDS = ["coin", "jump", "trampoline", "shoot", "spin", "start", "powerup", "checkpoint",
          "end", "die", "bomb", "empty", "teleport", "locked", "key", "door"]

# Flat ground, the hero at the left, nothing else in the way.
LEVEL = "\n".join(
    ['"end-to-end test level'] + [" " * 60] * 12 +
    [" !!!" + " " * 56] * 3 + ["#" * 60] * 2) + "\n"

failures = []


def check(condition, message):
    if condition:
        print("ok:", message)
    else:
        print("FAILED:", message)
        failures.append(message)
    return condition


# ---------------------------------------------------------------------------
# Screenshots: xwd of the root window, decoded here
# ---------------------------------------------------------------------------

class Shot:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def crop(self, x0, y0, w, h):
        rows = [self.pixels[(y0 + y) * self.width + x0:(y0 + y) * self.width + x0 + w]
                for y in range(h)]
        return Shot(w, h, [p for row in rows for p in row])

    def count(self, colour, x0=0, y0=0, w=None, h=None):
        w = self.width - x0 if w is None else w
        h = self.height - y0 if h is None else h
        return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                   if self.at(x, y) == colour)

    def distinct(self):
        return len(set(self.pixels))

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


def mask_shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def decode_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("unexpected xwd format %d/%d" % (pixmap_format, bits_per_pixel))
    offset = header_size + ncolors * 12
    size = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    shifts = [mask_shift(m) for m in (red_mask, green_mask, blue_mask)]
    pixels = []
    for y in range(height):
        row = data[offset + y * bytes_per_line:offset + y * bytes_per_line + size * width]
        for i in range(0, size * width, size):
            v = int.from_bytes(row[i:i + size], order)
            pixels.append(((v & red_mask) >> shifts[0], (v & green_mask) >> shifts[1],
                           (v & blue_mask) >> shifts[2]))
    return Shot(width, height, pixels)


def decode_png(path):
    """8-bit RGB or RGBA, not interlaced: enough for the tile sheet. Returns
    a Shot of (r, g, b, a) pixels."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width = 8, b"", 0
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
    rows, previous = [], bytearray(stride)
    for y in range(height):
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
        rows.append(line)
        previous = line
    pixels = []
    for line in rows:
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            pixels.append(tuple(px) if channels == 4 else tuple(px) + (255,))
    return Shot(width, height, pixels)


# ---------------------------------------------------------------------------
# The X server and the game's window
# ---------------------------------------------------------------------------

class Display:
    def __init__(self):
        self.process = None
        for number in range(91, 160):
            if os.path.exists("/tmp/.X%d-lock" % number) or \
                    os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            process = subprocess.Popen(
                ["Xvfb", ":%d" % number, "-screen", "0", "640x480x24", "-nolisten", "tcp"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.time() + 10
            while time.time() < deadline and process.poll() is None:
                if os.path.exists("/tmp/.X11-unix/X%d" % number):
                    self.process, self.name = process, ":%d" % number
                    time.sleep(0.2)
                    return
                time.sleep(0.05)
            process.kill()
            process.wait()
        raise RuntimeError("no free display for Xvfb")

    def env(self):
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("XAUTHORITY", None)
        return env

    def run(self, *args):
        return subprocess.run(list(args), env=self.env(), capture_output=True, text=True,
                              timeout=20)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Game:
    def __init__(self, display, binary, workdir):
        self.display, self.workdir = display, workdir
        env = display.env()
        env["SDL_AUDIODRIVER"] = "dummy"  # no sound card here: mix into nothing
        self.out = open(os.path.join(workdir, "stdout.txt"), "w+")
        self.err = open(os.path.join(workdir, "stderr.txt"), "w+")
        self.process = subprocess.Popen([binary], cwd=workdir, env=env,
                                        stdout=self.out, stderr=self.err)
        self.window = self.find_window()

    def find_window(self):
        deadline = time.time() + 15
        while time.time() < deadline:
            if self.process.poll() is not None:
                break
            found = self.display.run("xdotool", "search", "--onlyvisible", "--name",
                                     "^%s$" % CAPTION).stdout.split()
            if found:
                return found[-1]
            time.sleep(0.2)
        raise RuntimeError("the game's window did not appear")

    def geometry(self):
        out = self.display.run("xdotool", "getwindowgeometry", "--shell", self.window).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def shot(self):
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.display.env(),
                              capture_output=True, timeout=20).stdout
        x, y, w, h = self.geometry()
        return decode_xwd(data).crop(x, y, w, h)

    def focus(self):
        self.display.run("xdotool", "windowfocus", "--sync", self.window)

    def key(self, *args):
        self.focus()
        self.display.run("xdotool", *args)

    def shot_until(self, condition, timeout=8):
        """The first screenshot that meets the condition, or the last one."""
        deadline = time.time() + timeout
        while True:
            shot = self.shot()
            if condition(shot) or time.time() > deadline:
                return shot
            time.sleep(0.2)

    def shot_after_change(self, before, timeout=8):
        return self.shot_until(lambda shot: shot.pixels != before.pixels, timeout)

    def wait(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None

    def output(self):
        self.out.flush()
        self.err.flush()
        self.out.seek(0)
        self.err.seek(0)
        return self.out.read().splitlines(), self.err.read().splitlines()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def make_workdir(data):
    workdir = tempfile.mkdtemp(prefix="brakkel-e2e-")
    if data and os.path.isdir(data):
        shutil.copytree(data, workdir, dirs_exist_ok=True)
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
        game = Game(display, binary, workdir)
        splash = game.shot_until(lambda shot: shot.distinct() > 4, 3)
        game.key("key", "space")
        title = game.shot_after_change(splash, 3)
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
    sheet = decode_png(os.path.join(workdir, "gfx.png"))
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
        game = Game(display, binary, workdir)
        x, y, w, h = game.geometry()
        check((w, h) == (WIDTH, HEIGHT), "the window is 480 x 272 (got %d x %d)" % (w, h))

        splash = game.shot_until(lambda shot: shot.distinct() > 4) \
            if has(workdir, "1.png") else game.shot()
        if has(workdir, "1.png"):
            check(splash.distinct() > 4, "the splash image shows")
        if shots:
            splash.save_png(os.path.join(shots, "splash.png"))
        game.key("key", "space")
        title = game.shot_after_change(splash)
        game.key("key", "space")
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
        time.sleep(1.0)
        standing = game.shot()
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

        game.key("keydown", "Right")
        time.sleep(0.4)
        game.key("keyup", "Right")
        time.sleep(1.0)
        moved = game.shot()
        if shots:
            moved.save_png(os.path.join(shots, "play-moved.png"))
        # Where the camera follows, the hero stays 160 to 320 pixels from the
        # left edge; either way it ends up further right on the screen.
        templates = hero_templates(workdir)
        start_x, moved_x = find_hero(standing, templates), find_hero(moved, templates)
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


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", required=True, help="the game program")
    parser.add_argument("--data", help="the game's data directory, copied for each run")
    parser.add_argument("--shots", help="keep the screenshots as PNG files in this directory")
    args = parser.parse_args()

    missing = [tool for tool in ("Xvfb", "xdotool", "xwd") if not shutil.which(tool)]
    if missing:
        print("skipped: missing", ", ".join(missing))
        return 77
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    binary = os.path.abspath(args.game)

    run_unknown_driver(binary, args.data)
    display = Display()
    try:
        run_quit_at_title(display, binary, args.data, args.shots)
        run_play(display, binary, args.data, args.shots)
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        check(False, str(error))
    finally:
        display.close()

    print("%d failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
