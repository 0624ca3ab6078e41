"""The browser build in headless Chromium: our own web server on 127.0.0.1,
a browser driven through Selenium and the DevTools protocol, and the game's
canvas read back as a picture.

Used by the browser test and the browser benchmark. Run with Debian's own
python3, which has Selenium.
"""

import base64
import os
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from game_session import Shot  # noqa: E402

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

def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """python3 -m http.server on 127.0.0.1, stopped by its process id."""

    def __init__(self, site):
        self.port = free_port()
        self.process = subprocess.Popen(
            [sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "--directory", site, str(self.port)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
        return "http://127.0.0.1:%d/" % self.port

    def stop(self):
        os.kill(self.process.pid, signal.SIGTERM)
        self.process.wait(timeout=10)


class Browser:
    def __init__(self, width=1280, height=720, touch=False):
        options = Options()
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--autoplay-policy=no-user-gesture-required"):
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": touch})
        if touch:
            self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
        self.messages = []

    def cdp(self, command, args):
        return self.driver.execute_cdp_cmd(command, args)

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

    def console(self):
        self.messages += self.driver.get_log("browser")
        return self.messages

    def quit(self):
        self.driver.quit()


_NAMES = {"space": (" ", "Space", 32), "right": ("ArrowRight", "ArrowRight", 39),
          "left": ("ArrowLeft", "ArrowLeft", 37), "up": ("ArrowUp", "ArrowUp", 38),
          "down": ("ArrowDown", "ArrowDown", 40), "p": ("p", "KeyP", 80),
          "escape": ("Escape", "Escape", 27)}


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
