#!/usr/bin/python3
"""The browser build's figures in headless Chromium: the site's files and
their sizes; a first visit over a slow network (DevTools' emulation of
1.6 Mbit/s down, 750 kbit/s up and 150 ms of latency, an empty cache, the
site served with gzip as README recommends): when the splash is drawn, when
the first press is taken, and how many bytes came before it; the time from
opening the page to the splash on a local server; and the game's work for
one frame of play (input, ticks, drawing, presenting) with its median and
99th percentile.

    web_bench.py SITE [SECONDS]
"""
import glob
import gzip
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests", "web"))
import browser  # noqa: E402
from browser import is_uniform  # noqa: E402
from game_session import is_getready  # noqa: E402

LOADS = 5
MEDIAN_GOAL = 4.0  # ms: a quarter of a 60 Hz frame
P99_GOAL = 8.0     # ms: half of it

# The first visit over a slow network.
SLOW_LOADS = 3
SLOW_DOWN_KBIT, SLOW_UP_KBIT, SLOW_LATENCY_MS = 1600, 750, 150
FIRST_PRESS_GOAL = 5.0     # s from the navigation to the first press taken
FIRST_BYTES_GOAL = 800e3   # bytes (gzipped, on the wire) before it
HASHED = re.compile(r"\.[0-9a-f]{10}\.[A-Za-z0-9]+$")

# The canvas's pixels as a number, in the page.
CHECKSUM = """
window.__checksum = () => {
  const source = document.getElementById("canvas");
  const copy = document.createElement("canvas");
  copy.width = source.width; copy.height = source.height;
  const context = copy.getContext("2d");
  context.drawImage(source, 0, 0);
  const data = context.getImageData(0, 0, copy.width, copy.height).data;
  let sum = 0;
  for (let i = 0; i < data.length; i += 12) sum = (sum * 31 + data[i] + data[i + 1] * 7 + data[i + 2] * 13) | 0;
  return sum;
};
"""
# Waits a while for the picture to change from what it was at the press;
# answers the time then (ms from the navigation), or null.
TAKEN = """
const done = arguments[arguments.length - 1];
const until = performance.now() + arguments[0];
const look = () => {
  if (window.__checksum() !== window.__atPress) return done(performance.now());
  if (performance.now() > until) return done(null);
  requestAnimationFrame(look);
};
look();
"""
PRESS_EVERY_MS = 100  # a player who cannot wait presses again and again
# When the last of the music had come (ms from the navigation), or null.
MUSIC_IN = """
const music = BRAKKEL_BUILD.later;
if (!music.every((f) => FS.analyzePath(f.name).exists)) return null;
const ends = performance.getEntriesByType("resource").filter((e) => /\\.ogg$/.test(e.name)).map((e) => e.responseEnd);
return Math.max(...ends);
"""


def site_files(site):
    """(name, bytes, gzipped bytes) of every file of the site."""
    files = []
    for path in sorted(glob.glob(os.path.join(site, "**", "*"), recursive=True)):
        if os.path.isfile(path):
            with open(path, "rb") as f:
                data = f.read()
            files.append((os.path.relpath(path, site), len(data), len(gzip.compress(data, 9))))
    return files


def print_sizes(site):
    files = site_files(site)
    print("the site's files (bytes, gzip -9):")
    for name, size, packed in files:
        print("  %-36s %9d %9d" % (name, size, packed))
    later = [f for f in files if f[0].endswith(".ogg")]
    first = [f for f in files if re.match(r"(index\.html|open\.js|loader\.js|brakkel\..*)$", f[0])]
    for what, group in (("first start (page, scripts, WebAssembly, data)", first), ("later (music)", later),
                        ("whole site", files)):
        print("  %-48s %9d %9d" % (what, sum(f[1] for f in group), sum(f[2] for f in group)))


def bytes_before(events, moment):
    """The bytes on the wire (headers and gzipped bodies) of every request,
    up to a moment on DevTools' clock: a finished request's own count, and
    what had come of one under way."""
    sent, finished, partial = {}, {}, {}
    for method, params in events:
        rid = params.get("requestId")
        if method == "Network.requestWillBeSent":
            sent[rid] = params["request"]["url"]
        elif method == "Network.dataReceived" and params["timestamp"] <= moment:
            partial[rid] = partial.get(rid, 0) + params["encodedDataLength"]
        elif method == "Network.loadingFinished" and params["timestamp"] <= moment:
            finished[rid] = params["encodedDataLength"]
    return sum(finished.get(rid, partial.get(rid, 0)) for rid in sent)


def slow_first_visit(site):
    """One first visit over the slow network, in a new browser (an empty
    cache, no service worker): seconds to the splash and to the first press
    taken, the bytes before that press, and seconds until all the music
    had come."""
    server = browser.Server(site, hosted=True)
    b = browser.Browser(network_log=True)
    try:
        b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": CHECKSUM})
        b.network(SLOW_DOWN_KBIT, SLOW_UP_KBIT, SLOW_LATENCY_MS)
        b.open(server.url)
        b.shot_until(lambda s: not is_uniform(s), timeout=60)
        splash = b.js("return window.__firstPicture")
        taken, deadline = None, time.time() + 30
        while taken is None and time.time() < deadline:
            b.js("window.__atPress = window.__checksum()")
            b.key("space", True)
            b.key("space", False)
            taken = b.driver.execute_async_script(TAKEN, PRESS_EVERY_MS)
        events = b.network_events()
        start = next(p["timestamp"] for m, p in events if m == "Network.requestWillBeSent")
        fetch_start = b.js("return performance.getEntriesByType('navigation')[0].fetchStart")
        moment = start + (taken - fetch_start) / 1000 if taken is not None else float("inf")
        before = bytes_before(events, moment)
        landed, deadline = None, time.time() + 120
        while landed is None and time.time() < deadline:
            time.sleep(0.25)
            landed = b.js(MUSIC_IN)
        return splash / 1000, (taken / 1000 if taken is not None else None), before, \
            (landed / 1000 if landed is not None else None)
    finally:
        b.quit()
        server.stop()


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    site = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    print_sizes(site)

    visits = [slow_first_visit(site) for _ in range(SLOW_LOADS)]
    for splash, taken, before, landed in visits:
        print("first visit at %d kbit/s, %d ms: splash at %.2f s, first press taken at %s, %.0f KB before it, "
              "all the music in at %s" % (SLOW_DOWN_KBIT, SLOW_LATENCY_MS, splash,
                                          "%.2f s" % taken if taken is not None else "NEVER", before / 1000,
                                          "%.1f s" % landed if landed is not None else "NEVER"))
    slowest = max(float("inf") if t is None else t for _, t, _, _ in visits)
    most = max(before for _, _, before, _ in visits)
    print("goal: first press taken within %.0f s of the navigation (slowest of %d: %.2f s): %s"
          % (FIRST_PRESS_GOAL, SLOW_LOADS, slowest, "met" if slowest <= FIRST_PRESS_GOAL else "MISSED"))
    print("goal: at most %.0f KB on the wire before it (most of %d: %.0f KB): %s"
          % (FIRST_BYTES_GOAL / 1000, SLOW_LOADS, most / 1000, "met" if most <= FIRST_BYTES_GOAL else "MISSED"))

    server = browser.Server(site)
    b = browser.Browser()
    try:
        loads = []
        for _ in range(LOADS):
            b.open(server.url + "?classic&" + str(time.time()))
            b.shot_until(lambda s: not is_uniform(s), timeout=20)
            loads.append(b.js("return window.__firstPicture"))
        print("page load to the splash: median %.0f ms, slowest %.0f ms (%d loads)"
              % (statistics.median(loads), max(loads), LOADS))

        # Into level 1: each half of a press ends a screen.
        down = True
        deadline = time.time() + 30
        while time.time() < deadline:
            b.key("space", down)
            down = not down
            time.sleep(0.5)
            if not down and not is_getready(b.canvas()) and b.js("return window.__frames.length") > 3:
                shot = b.canvas()
                if browser.hero(shot):
                    break
        b.key("space", False)
        b.js("window.__frames.length = 0")
        end = time.time() + seconds
        b.key("right", True)
        while time.time() < end:
            b.tap("space", 0.3)
            time.sleep(0.7)
        b.key("right", False)
        frames = b.js("return window.__frames")[2:]
        median, p99 = statistics.median(frames), percentile(frames, 99)
        print("one frame of play: median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms (%d frames in %.0f s)"
              % (median, p99, max(frames), len(frames), seconds))
        for what, figure, goal in (("median", median, MEDIAN_GOAL), ("99th percentile", p99, P99_GOAL)):
            print("goal: browser frame %s %.2f ms, at most %.0f ms: %s"
                  % (what, figure, goal, "met" if figure <= goal else "MISSED"))
    finally:
        b.quit()
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
