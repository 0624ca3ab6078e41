#!/usr/bin/python3
"""The browser build's figures in headless Chromium: the time from opening
the page to the splash on the canvas, and the game's work for one frame of
play (input, ticks, drawing, presenting) with its median and 99th percentile.

    web_bench.py SITE [SECONDS]
"""
import os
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


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    site = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30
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
