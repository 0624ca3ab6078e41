"""The browser build in headless Chromium: our own web server on 127.0.0.1,
a browser driven through Selenium and the DevTools protocol, and the game's
canvas read back as a picture.

Used by the browser tests and the browser benchmark: besides the page, the
game's pixels, keys, clicks and touches, the menus of the player's flow as
their pictures show them, and the saved state in the page's file system and
in its IndexedDB. Run with Debian's own python3, which has Selenium.
"""

import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
import game_session  # noqa: E402
from game_session import PATIENCE, Shot, is_getready  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.options import Options  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

# Watches the page from the inside, installed before the page's own scripts:
# every audio source started (music is a long looping one), the level of
# everything sent to the speakers, when the first picture came, and how long
# each frame of the game's work takes: the game gives the browser its turn by
# sleeping on a timer, and ends every frame with a sleep of 1 ms, so the
# timer callbacks up to the one that asks for that sleep are one frame.
PROBE = r"""
(() => {
  window.__sources = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    const record = { loop: this.loop, duration: this.buffer ? this.buffer.duration : 0, ended: false };
    this.addEventListener("ended", () => { record.ended = true; });
    window.__sources.push(record);
    return start.apply(this, args);
  };
  const analysers = new Map();
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      let analyser = analysers.get(this.context);
      if (!analyser) {
        analyser = this.context.createAnalyser();
        analyser.fftSize = 2048;
        analysers.set(this.context, analyser);
      }
      connect.call(this, analyser);
    }
    return connect.call(this, target, ...rest);
  };
  window.__audioLevel = () => {
    let peak = 0;
    for (const analyser of analysers.values()) {
      const data = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(data);
      for (const v of data) peak = Math.max(peak, Math.abs(v));
    }
    return peak;
  };
  window.__frames = [];
  let work = 0, frameEnds = false;
  const wrap = window.setTimeout;
  window.setTimeout = function (callback, delay, ...rest) {
    if (typeof callback !== "function") return wrap(callback, delay, ...rest);
    if (delay === 1) frameEnds = true;
    return wrap(function (...args) {
      const t = performance.now();
      try {
        return callback.apply(this, args);
      } finally {
        work += performance.now() - t;
        if (frameEnds) { window.__frames.push(work); work = 0; frameEnds = false; }
      }
    }, delay, ...rest);
  };
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function (...args) {
    if (window.__firstPicture === undefined && this.canvas.id === "canvas") window.__firstPicture = performance.now();
    return draw.apply(this, args);
  };
})();
"""

READ_CANVAS = """
const source = document.getElementById("canvas");
const copy = document.createElement("canvas");
copy.width = source.width; copy.height = source.height;
const context = copy.getContext("2d");
context.drawImage(source, 0, 0);
const data = context.getImageData(0, 0, copy.width, copy.height).data;
let text = "";
for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
return [copy.width, copy.height, btoa(text)];
"""

STORED_FILE = """
const [folder, path, done] = arguments;
const request = indexedDB.open(folder);
request.onerror = () => done(null);
request.onsuccess = () => {
  const db = request.result;
  if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); return done(null); }
  const get = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").get(path);
  get.onerror = () => { db.close(); done(null); };
  get.onsuccess = () => {
    db.close();
    done(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
  };
};
"""

SCREEN_W, SCREEN_H = 480, 272
WEB_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tools", "web_server.py")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """A web server on 127.0.0.1, stopped by its process id: Python's own
    http.server, which sends no cache headers and compresses nothing (as a
    plain static host), or with hosted=True the project's web_server.py, as
    README recommends a host to serve the site (gzip, cache headers), under
    a sub-folder if one is given, over https with tls=(CERT, KEY)."""

    def __init__(self, site, hosted=False, folder="", tls=None):
        self.port = free_port()
        self.folder = "/" + folder.strip("/") + "/" if folder.strip("/") else "/"
        self.scheme = "https" if tls else "http"
        if hosted:
            command = [sys.executable, WEB_SERVER, site, "--port", str(self.port), "--prefix", self.folder]
            command += ["--tls"] + list(tls) if tls else []
        else:
            command = [sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "--directory", site,
                       str(self.port)]
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("the web server did not start")

    @property
    def url(self):
        return "%s://127.0.0.1:%d%s" % (self.scheme, self.port, self.folder)

    def stop(self):
        os.kill(self.process.pid, signal.SIGTERM)
        self.process.wait(timeout=10)


class Browser:
    """Headless Chromium at a window size and pixel ratio, with touch if
    asked; with a profile folder its storage outlives the browser, as a
    player's does; with any_certificate it takes a server's certificate
    that no authority signed (a test's own, for https)."""

    def __init__(self, width=1280, height=720, touch=False, profile=None, pixel_ratio=1, network_log=False,
                 any_certificate=False, autoplay=True):
        options = Options()
        # autoplay=False keeps the browser's own rule: no sound before the
        # player has pressed something on the page.
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu") + (
                ("--autoplay-policy=no-user-gesture-required",) if autoplay else ()):
            options.add_argument(flag)
        if any_certificate:
            options.add_argument("--ignore-certificate-errors")
        if profile:
            options.add_argument("--user-data-dir=" + profile)
        self.profile = profile
        logs = {"browser": "ALL", "performance": "ALL"} if network_log else {"browser": "ALL"}
        options.set_capability("goog:loggingPrefs", logs)
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": pixel_ratio, "mobile": touch})
        if touch:
            self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
        self.messages = []

    def cdp(self, command, args):
        return self.driver.execute_cdp_cmd(command, args)

    def network(self, down_kbit=-1, up_kbit=-1, latency_ms=0, offline=False):
        """The page's network as DevTools emulates it: throughput in kbit/s
        (-1 for no limit) and a latency added to every request, or none."""
        self.cdp("Network.enable", {})
        self.cdp("Network.emulateNetworkConditions", {
            "offline": offline, "latency": latency_ms,
            "downloadThroughput": down_kbit * 1000 / 8 if down_kbit > 0 else -1,
            "uploadThroughput": up_kbit * 1000 / 8 if up_kbit > 0 else -1})

    def network_events(self):
        """The DevTools events of the network since the last call (with
        network_log=True): (method, params) in order."""
        events = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"].startswith("Network."):
                events.append((message["method"], message["params"]))
        return events

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, url):
        self.driver.get(url)

    def canvas(self):
        width, height, data = self.js(READ_CANVAS)
        raw = base64.b64decode(data)
        return Shot(width, height, [tuple(raw[i:i + 3]) for i in range(0, len(raw), 4)])

    def shot_until(self, condition, timeout=10):
        deadline = time.time() + timeout
        while True:
            shot = self.canvas()
            if condition(shot) or time.time() > deadline:
                return shot
            time.sleep(0.05)

    def key(self, name, down):
        """A key pressed or let go, as the browser delivers it."""
        self.cdp("Input.dispatchKeyEvent", {
            "type": "keyDown" if down else "keyUp", "key": name_of(name),
            "code": code_of(name), "windowsVirtualKeyCode": key_code(name)})

    def tap(self, name, hold=0.1):
        self.key(name, True)
        time.sleep(hold)
        self.key(name, False)

    def control(self, name):
        """The middle of an on-screen control, in page pixels."""
        box = self.js("const r = document.querySelector('.control.' + arguments[0]).getBoundingClientRect();"
                      "return [r.left + r.width / 2, r.top + r.height / 2];", name)
        return {"x": box[0], "y": box[1]}

    def touch(self, kind, points):
        """touchStart / touchMove / touchEnd with the points still down."""
        self.cdp("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [dict(p, id=i) for i, p in points]})

    def point(self, x, y):
        """The middle of the game's pixel (x, y) in page pixels, wherever and
        however large the page shows the canvas."""
        left, top, width, height = self.js(
            "const r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        return {"x": left + (x + 0.5) * width / SCREEN_W, "y": top + (y + 0.5) * height / SCREEN_H}

    def click(self, x, y):
        """A left click on the game's pixel (x, y)."""
        for kind in ("mousePressed", "mouseReleased"):
            self.cdp("Input.dispatchMouseEvent", dict(self.point(x, y), type=kind, button="left", clickCount=1))

    def tap_at(self, x, y):
        """A finger put down on the game's pixel (x, y) and lifted."""
        self.touch("touchStart", [(0, self.point(x, y))])
        self.touch("touchEnd", [])

    def saved_file(self, path):
        """The text of a file in the page's own file system, None if none."""
        return self.js("try { return FS.readFile(arguments[0], {encoding: 'utf8'}); } catch (e) { return null; }",
                       path)

    def stored_file(self, path, mount=None):
        """The text of a file as the page's IndexedDB keeps it (Emscripten's
        IDBFS: one database for each folder mounted, by default the file's
        own), None if none."""
        folder = mount or path.rsplit("/", 1)[0]
        return self.driver.execute_async_script(STORED_FILE, folder, path)

    def databases(self):
        """The names of the page's IndexedDB databases."""
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "indexedDB.databases().then((list) => done(list.map((d) => d.name)), () => done(null));")

    def console(self):
        self.messages += self.driver.get_log("browser")
        return self.messages

    def quit(self):
        self.driver.quit()
        if not self.profile:
            return
        # The next browser on the same profile waits until this one has let go of it.
        deadline = time.time() + 30
        while os.path.lexists(os.path.join(self.profile, "SingletonLock")) and time.time() < deadline:
            time.sleep(0.1)


_NAMES = {"space": (" ", "Space", 32), "right": ("ArrowRight", "ArrowRight", 39),
          "left": ("ArrowLeft", "ArrowLeft", 37), "up": ("ArrowUp", "ArrowUp", 38),
          "down": ("ArrowDown", "ArrowDown", 40), "p": ("p", "KeyP", 80),
          "escape": ("Escape", "Escape", 27), "return": ("Enter", "Enter", 13)}


def name_of(name):
    return _NAMES[name][0]


def code_of(name):
    return _NAMES[name][1]


def key_code(name):
    return _NAMES[name][2]


def is_uniform(shot):
    return shot.distinct() <= 1


HERO_SHIRT = (62, 112, 206)


def hero(shot):
    """Where the hero is: the middle of its shirt's pixels, or None."""
    points = [(i % shot.width, i // shot.width) for i, p in enumerate(shot.pixels) if p == HERO_SHIRT]
    if not points:
        return None
    return (sum(x for x, _ in points) / len(points), sum(y for _, y in points) / len(points))


# ---------------------------------------------------------------------------
# The menus of the player's flow
# ---------------------------------------------------------------------------

class Look:
    """Where a menu's rows are, as the game places them (its MenuLook): the
    selected row's bar reaches 6 pixels past both ends of the row."""

    ROW_H = 22
    BAR = (0, 64, 64)

    def __init__(self, x, y, w, rows):
        self.x, self.y, self.w, self.rows = x, y, w, rows

    def middle(self, row):
        """The game's pixel in the middle of a shown row."""
        return self.x + self.w // 2, self.y + row * self.ROW_H + self.ROW_H // 2

    def selected(self, shot):
        """The shown row whose bar is there, or None: the bar's colour must
        fill both of its ends, where no text is drawn."""
        for row in range(self.rows):
            y = self.y + row * self.ROW_H + 2
            ends = [(x, y + dy) for dy in (0, 1) for x in
                    list(range(self.x - 6, self.x - 2)) + list(range(self.x + self.w + 2, self.x + self.w + 6))]
            if y + 1 < shot.height and all(shot.at(x, yy) == self.BAR for x, yy in ends):
                return row
        return None


TITLE_MENU = Look(70, 128, 340, 5)
PAUSE_MENU = Look(140, 120, 200, 5)
LIST_MENU = Look(40, 62, 400, 7)  # the levels, the options

def getready(shot):
    """ "Get Ready...": the panel of the screens between levels, with no menu
    on it (the lists of levels and options share that panel)."""
    return is_getready(shot) and LIST_MENU.selected(shot) is None


# Where the page keeps the saved state: the desktop's places under its home.
HOME = "/home/web_user"
PROGRESS = HOME + "/.local/share/brakkel/progress.txt"
SETTINGS = HOME + "/.config/brakkel/settings.txt"


# A menu takes no press in its first quarter second (the game's
# SCREEN_GUARD_MS, counted from before it is drawn): a press waits this long
# after the menu is seen.
MENU_GUARD = 0.5


def shown(b, condition):
    """The picture once it meets the condition (or as it is after a patient
    wait), once a new menu on it takes presses."""
    shot = b.shot_until(condition, timeout=PATIENCE)
    time.sleep(MENU_GUARD)
    return shot


def until(value, condition, timeout=PATIENCE):
    """The first value that meets the condition, or the last one."""
    deadline = time.time() + timeout
    got = value()
    while not condition(got) and time.time() < deadline:
        time.sleep(0.1)
        got = value()
    return got


def message(b):
    """The page's message, if it shows one."""
    return b.js("const m = document.getElementById('message'); return m.hidden ? null : m.textContent;")


def press_until(b, press, condition, timeout=2 * PATIENCE):
    """Presses (a function, or a key's name) until a picture meets the
    condition, waiting a while after each, then waits out a menu's guard:
    the press must be one that the next screen takes for nothing, since a
    busy machine may show that screen only after another press has gone
    out."""
    if isinstance(press, str):
        name = press
        press = lambda: b.tap(name)  # noqa: E731
    deadline = time.time() + timeout
    shot = b.canvas()
    while not condition(shot) and time.time() < deadline:
        press()
        shot = b.shot_until(condition, timeout=1.0)
    time.sleep(MENU_GUARD)
    return condition(shot)


def menu_rows(b, look):
    """How many rows a menu shows: Down until its bar is back where it began
    (menus wrap around). None if the bar did not move."""
    start = look.selected(b.canvas())
    if start is None:
        return None
    count, row = 1, start
    while count <= 2 * look.rows:
        before = row
        b.tap("down")
        row = look.selected(b.shot_until(lambda s: look.selected(s) not in (None, before), timeout=PATIENCE))
        if row in (None, before):
            return None
        if row == start:
            return count
        count += 1
    return None


# ---------------------------------------------------------------------------
# Levels from outside the game: share links, and the desktop's picture of
# a level to compare the page's with
# ---------------------------------------------------------------------------

def base64url(data):
    """RFC 4648's base64url, without the padding."""
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def deflated(data):
    """Raw DEFLATE (RFC 1951), as share links carry their files."""
    compressor = zlib.compressobj(wbits=-15)
    return compressor.compress(data) + compressor.flush()


def share_link(level, demo=None):
    """The fragment of a share link to the level's bytes, with a demo's."""
    fragment = "#level=" + base64url(deflated(level))
    return fragment + ("&demo=" + base64url(deflated(demo)) if demo is not None else "")


# The status line takes the top two rows of cells, where the desktop's and
# the browser's fonts draw differently; the map below is the same picture.
MAP_TOP = 32


def map_area(shot):
    return shot.crop(0, MAP_TOP, shot.width, shot.height - MAP_TOP).pixels


def desktop_first_frame(game, data, level):
    """The desktop game's first frame of play of a level file, under Xvfb:
    its title and "Get Ready..." each end on a press of Space."""
    display = game_session.Display()
    workdir = tempfile.mkdtemp(prefix="brakkel-desktop-")
    try:
        run = game_session.Game(display, [game, "--data", data, "--level-file", level], workdir, classic=False)
        try:
            _, held = game_session.press_until(run, game_session.is_getready, '"Get Ready..."')
            if held:
                run.key("keyup", "space")
            # A screen takes no press in its first quarter second.
            time.sleep(MENU_GUARD)
            run.key("key", "space")
            run.shot_until(lambda s: not game_session.is_getready(s))
            return game_session.steady(run, run.shot())
        finally:
            run.kill()
    finally:
        display.close()
        shutil.rmtree(workdir, ignore_errors=True)


def first_frame(b, expected=None):
    """The page's first frame of play, from a screen before "Get Ready..."
    that a press ends (Up, which play takes for nothing much); with an
    expected picture, the first one whose map is that one's, if any."""
    if not press_until(b, "up", getready) or not press_until(b, "up", lambda s: not getready(s)):
        return None
    if expected is None:
        return b.canvas()
    return b.shot_until(lambda s: map_area(s) == map_area(expected), timeout=PATIENCE)

# ---------------------------------------------------------------------------
# Playing in the original flow
# ---------------------------------------------------------------------------

SILENT = 0.001  # the audio level below which the page is still
STATUS_ROWS = 12  # the status line across the top of the picture


def music_playing(b):
    sources = b.js("return window.__sources")
    return any(s["loop"] and s["duration"] > 20 and not s["ended"] for s in sources) and \
        b.js("return window.__audioLevel()") > SILENT


def to_level(b):
    """From the splash of the original flow to level 1: each half of a
    press of Space ends a screen. Space is let go of at the end."""
    down, deadline = True, time.time() + 2 * PATIENCE
    shown = b.canvas()
    try:
        while time.time() < deadline:
            b.key("space", down)
            down = not down
            shown = b.shot_until(lambda s: s.pixels != shown.pixels, timeout=1.0)
            if not is_getready(shown) and hero(shown):
                return True
        return False
    finally:
        b.key("space", False)


def runs(b):
    """Holding Right changes the picture and the status line at its top,
    with the hero in sight: the game plays."""
    time.sleep(1.0)
    start = b.canvas()

    def ran(shot):
        return hero(shot) is not None and shot.pixels != start.pixels and \
            shot.crop(0, 0, shot.width, STATUS_ROWS).pixels != start.crop(0, 0, start.width, STATUS_ROWS).pixels

    b.key("right", True)
    moved = b.shot_until(ran, timeout=PATIENCE)
    b.key("right", False)
    return ran(moved)
