#!/usr/bin/python3
"""The browser build played in headless Chromium, as a player would: the
splash, the title and "Get Ready..." each wait for a key; in play the hero
runs right on the arrow key and on the on-screen d-pad, jumps on the
on-screen button while the d-pad is held, the status line changes, music
plays and pauses with the game (P, or leaving the page), Escape ends the
game with an offer to start again, and the console shows no error.

    browser_test.py SITE
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import hero, is_uniform  # noqa: E402
from game_session import PATIENCE, check, is_getready, report  # noqa: E402

STATUS_ROWS = 12  # the status line across the top of the picture
SILENT = 0.001  # the loudest peak that counts as silence


def status(shot):
    return shot.crop(0, 0, shot.width, STATUS_ROWS).pixels


def steady(b, seconds=1.0):
    """The picture stays the same for a while: the game waits."""
    first = b.canvas()
    time.sleep(seconds)
    return b.canvas().pixels == first.pixels


class Presser:
    """Presses a button in halves, as the game counts them: a screen ends on
    a press or a release alike, so the next half goes out only once the
    picture stands still."""

    def __init__(self, down, up):
        self.halves = (down, up)
        self.next = 0

    def until(self, b, condition, timeout=10):
        deadline = time.time() + timeout
        shot = b.canvas()
        while time.time() < deadline:
            if condition(shot):
                return True
            self.halves[self.next]()
            self.next ^= 1
            shot = b.shot_until(condition, timeout=1.0)
        return condition(shot)

    def release(self):
        if self.next:
            self.halves[1]()
            self.next = 0


def audio_levels(b):
    levels = []
    for _ in range(5):
        levels.append(b.js("return window.__audioLevel()"))
        time.sleep(0.2)
    return levels


def until(value, condition):
    """value() once it meets the condition, or as it is after a patient wait:
    a busy machine only makes the page answer later."""
    deadline = time.time() + PATIENCE
    while True:
        got = value()
        if condition(got) or time.time() > deadline:
            return got
        time.sleep(0.05)


def audio_level(b):
    return b.js("return window.__audioLevel()")


def pause_and_resume(b, pause):
    """The audio levels while paused, from when the music has stopped, then
    after P, from when it has started again."""
    pause()
    until(lambda: audio_level(b), lambda level: level < SILENT)
    paused = audio_levels(b)
    b.tap("p")
    until(lambda: audio_level(b), lambda level: level > SILENT)
    return paused, audio_levels(b)


def standing_hero(b):
    """Where the hero is once two pictures in a row agree on it."""
    last = None
    deadline = time.time() + PATIENCE
    while True:
        now = hero(b.canvas())
        if now is not None and last is not None and abs(now[0] - last[0]) + abs(now[1] - last[1]) < 1:
            return now
        if time.time() > deadline:
            return now
        last = now
        time.sleep(0.2)


def music_playing(b):
    sources = b.js("return window.__sources")
    music = [s for s in sources if s["loop"] and s["duration"] > 20 and not s["ended"]]
    levels = audio_levels(b)
    return bool(music) and min(levels) > SILENT, sources, levels


def keyboard_session(server):
    b = browser.Browser()
    try:
        started = time.time()
        b.open(server.url + "?classic")
        splash = b.shot_until(lambda s: not is_uniform(s), timeout=10)
        check(not is_uniform(splash), "the splash is drawn within 10 s (%.1f s)" % (time.time() - started))
        check(steady(b), "the splash waits for a key")
        check(b.driver.title == "Brakkel SDL by Tolvenor", "the page's title is the game's caption")
        width = b.js("return document.getElementById('canvas').getBoundingClientRect().width")
        check(width == 960, "the canvas is magnified twice in a 1280 x 720 window (%s px wide)" % width)

        space = Presser(lambda: b.key("space", True), lambda: b.key("space", False))
        check(space.until(b, lambda s: s.pixels != splash.pixels), "a key leaves the splash for the title")
        check(steady(b), "the title waits for a key")
        check(space.until(b, is_getready), '"Get Ready..." comes after the title')
        check(steady(b), '"Get Ready..." waits for a key')
        check(space.until(b, lambda s: not is_getready(s) and hero(s)), "a key starts the level")
        space.release()

        start = b.canvas()

        def ran(shot):
            return hero(shot) is not None and shot.pixels != start.pixels and status(shot) != status(start)

        b.key("right", True)
        time.sleep(2.0)
        # Right stays down until the run shows, however long a busy machine
        # takes to draw it.
        moved = b.shot_until(ran, timeout=PATIENCE)
        b.key("right", False)
        check(ran(moved), "holding Right moves the hero and changes the status line")
        playing, sources, levels = music_playing(b)
        check(playing, "music is playing during the level (%d sources, peak levels %s)"
              % (len(sources), ", ".join("%.3f" % v for v in levels)))

        for what, pause in (("P", lambda: b.tap("p")),
                            ("leaving the page", lambda: b.js("window.dispatchEvent(new Event('blur'))"))):
            paused, resumed = pause_and_resume(b, pause)
            check(max(paused) < SILENT < min(resumed), "%s pauses the game and its music, and P resumes them "
                  "(peaks %.3f while paused, at least %.3f after)" % (what, max(paused), min(resumed)))

        b.tap("escape")
        ended = until(lambda: b.js("return getComputedStyle(document.getElementById('ended')).display"),
                      lambda display: display == "block")
        check(ended == "block", "Escape ends the game, and the page offers to start it again")
    finally:
        errors = [m for m in b.console() if m["level"] == "SEVERE"]
        check(not errors, "no error in the console%s" % "".join("\n  " + m["message"] for m in errors))
        b.quit()


def touch_session(server):
    b = browser.Browser(width=844, height=390, touch=True)
    try:
        b.open(server.url + "?classic")
        b.shot_until(lambda s: not is_uniform(s), timeout=10)
        check(b.js("return document.getElementById('touch').classList.contains('on')"),
              "a touch screen shows the on-screen controls")
        check(b.js("return document.querySelector('.control.menu') === null"),
              "the original flow has no Menu control, since its Escape ends the game")
        jump = b.control("jump")
        right = b.control("right")
        splash = b.canvas()
        press = Presser(lambda: b.touch("touchStart", [(1, jump)]), lambda: b.touch("touchEnd", []))
        for what, condition in (("title", lambda s: s.pixels != splash.pixels), ("Get Ready...", is_getready),
                                ("level", lambda s: not is_getready(s) and hero(s))):
            check(press.until(b, condition), "touching Jump leads to the " + what)
        press.release()

        x0, y0 = standing_hero(b)
        b.touch("touchStart", [(0, right)])
        # The d-pad held until the hero has run, and Jump until it has risen:
        # a busy machine only makes either take longer.
        moved = hero(b.shot_until(lambda s: hero(s) is not None and hero(s)[0] > x0 + 16, timeout=PATIENCE))
        x1 = moved[0] if moved else x0
        b.touch("touchStart", [(0, right), (1, jump)])  # a second finger while the first holds
        highest = y0
        deadline = time.time() + PATIENCE
        while highest >= y0 - 8 and time.time() < deadline:
            position = hero(b.canvas())
            if position:
                highest = min(highest, position[1])
        b.touch("touchMove", [(0, right)])  # the jump finger lifts
        b.touch("touchEnd", [])
        check(x1 > x0 + 16, "holding the d-pad's Right moves the hero (x %.0f to %.0f)" % (x0, x1))
        check(highest < y0 - 8, "Jump touched with Right held makes the hero jump (y %.0f up to %.0f)"
              % (y0, highest))

        layout = "return [...document.querySelectorAll('.control')].map(e => [e.className, e.offsetLeft, e.offsetTop])"
        before = b.js(layout)
        b.touch("touchStart", [(0, b.control("up")), (1, b.control("down"))])
        held = b.js(layout)
        b.touch("touchEnd", [])
        after = b.js(layout)
        check([h[1:] for h in held] == [a[1:] for a in before] and after == before
              and [h[0].split()[1] for h in held if "held" in h[0].split()] == ["up", "down"],
              "held controls light up and stay in place, and let go they look as before")
    finally:
        errors = [m for m in b.console() if m["level"] == "SEVERE"]
        check(not errors, "no error in the console with touch%s" % "".join("\n  " + m["message"] for m in errors))
        b.quit()


def main():
    server = browser.Server(sys.argv[1])
    try:
        keyboard_session(server)
        touch_session(server)
    finally:
        server.stop()
    return report()


if __name__ == "__main__":
    sys.exit(main())
