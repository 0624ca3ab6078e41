#!/usr/bin/python3
"""The player's flow in headless Chromium: the title menu and the pause menu
by keys, by mouse clicks on their items and by taps on a touch screen, with
no Quit item in a page; the options' Full screen is the page's; and the
on-screen controls still play the game between the menus.

    menus_test.py SITE
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import (LIST_MENU, PAUSE_MENU, TITLE_MENU, getready, hero, is_uniform, menu_rows,  # noqa: E402
                     press_until, shown)
from game_session import PATIENCE, check, is_getready, report  # noqa: E402

NEW_GAME, LEVELS, OPTIONS = 0, 1, 2  # the title's rows with no progress yet
QUIT_TO_TITLE = 3  # the pause menu's: Continue, Restart level, Options, Quit to title
FULL_SCREEN = 2  # the options': Music volume, Sound volume, Full screen, ...
FULL_SCREEN_STATE = ("const c = document.getElementById('canvas');"
                     "return [document.fullscreenElement === document.documentElement, c.width, c.height];")


def on(look):
    return lambda shot: look.selected(shot) is not None


def playing(shot):
    return hero(shot) is not None and not is_getready(shot) and PAUSE_MENU.selected(shot) is None


def until(value, condition):
    """value() once it meets the condition, or as it is after a patient wait."""
    deadline = time.time() + PATIENCE
    got = value()
    while not condition(got) and time.time() < deadline:
        time.sleep(0.05)
        got = value()
    return got


def runs(b, hold, let_go, step):
    """Whether the hero, in sight, runs more than 16 pixels the way of `step`
    (1 right, -1 left) while the d-pad or the arrow key is held: the game
    plays and takes its input. The key stays down until the run shows,
    however long a busy machine takes to draw it."""
    start = hero(shown(b, playing))
    if start is None:
        return False

    def ran(shot):
        now = hero(shot)
        return now is not None and (now[0] - start[0]) * step > 16

    hold()
    moved = b.shot_until(ran, timeout=PATIENCE)
    let_go()
    return ran(moved)


def console_errors(b):
    return "".join("\n  " + m["message"] for m in b.console() if m["level"] == "SEVERE")


def keys_and_clicks(server):
    b = browser.Browser()
    try:
        b.open(server.url)
        b.shot_until(lambda s: not is_uniform(s), timeout=PATIENCE)
        # P leaves the splash; on the title it is Back, which does nothing.
        check(press_until(b, "p", on(TITLE_MENU)), "a key leaves the splash for the title menu")
        title = b.canvas()
        check(TITLE_MENU.selected(title) == NEW_GAME, "with no progress the title menu starts on New game")
        b.tap("down")
        moved = shown(b, lambda s: TITLE_MENU.selected(s) == LEVELS)
        b.tap("up")
        back = shown(b, lambda s: TITLE_MENU.selected(s) == NEW_GAME)
        check(TITLE_MENU.selected(moved) == LEVELS and TITLE_MENU.selected(back) == NEW_GAME,
              "Down and Up move the title menu's selection")
        check(menu_rows(b, TITLE_MENU) == 3, "the title menu has New game, Levels and Options, and no Quit")

        # Chosen by keys, then by a click: each opens the list and Escape goes back.
        b.tap("down")
        shown(b, lambda s: TITLE_MENU.selected(s) == LEVELS)
        b.tap("return")
        by_keys = shown(b, on(LIST_MENU))
        check(LIST_MENU.selected(by_keys) == 0 and is_getready(by_keys), "Down and Enter open the list of levels")
        b.tap("escape")
        check(TITLE_MENU.selected(shown(b, on(TITLE_MENU))) == NEW_GAME,
              "Escape goes back from the levels to the title menu")
        b.click(*TITLE_MENU.middle(LEVELS))
        by_click = shown(b, on(LIST_MENU))
        check(by_click.pixels == by_keys.pixels, "a click on Levels opens the same list of levels")
        b.tap("escape")
        shown(b, on(TITLE_MENU))
        b.click(*TITLE_MENU.middle(OPTIONS))
        options = shown(b, on(LIST_MENU))
        check(LIST_MENU.selected(options) == 0 and options.pixels != by_keys.pixels,
              "a click on Options opens the options")
        for row in (1, FULL_SCREEN):
            b.tap("down")
            b.shot_until(lambda s: LIST_MENU.selected(s) == row, timeout=PATIENCE)
        for full, what in ((True, "puts the page in the full screen"), (False, "again leaves it")):
            b.tap("return")
            page = until(lambda: b.js(FULL_SCREEN_STATE), lambda state: state[0] == full)
            check(page == [full, 480, 272] and LIST_MENU.selected(b.canvas()) == FULL_SCREEN,
                  "Full screen in the options %s, with the picture as it was (%s)" % (what, page))
        b.tap("escape")
        shown(b, on(TITLE_MENU))
        b.click(*TITLE_MENU.middle(NEW_GAME))
        check(getready(shown(b, getready)), 'a click on New game leads to "Get Ready..."')

        # Up is a press that play takes for nothing much.
        check(press_until(b, "up", playing), 'a key ends "Get Ready..." and the level starts')
        b.tap("escape")
        paused = shown(b, on(PAUSE_MENU))
        check(PAUSE_MENU.selected(paused) == 0, "Escape in play opens the pause menu, on Continue")
        check(menu_rows(b, PAUSE_MENU) == 4, "the pause menu has Continue, Restart level, Options and Quit to "
              "title, and no Quit")
        b.tap("escape")
        check(runs(b, lambda: b.key("right", True), lambda: b.key("right", False), 1),
              "Escape on the pause menu goes back to play")
        b.tap("escape")
        shown(b, on(PAUSE_MENU))
        b.click(*PAUSE_MENU.middle(QUIT_TO_TITLE))
        check(TITLE_MENU.selected(shown(b, on(TITLE_MENU))) == 0
              and menu_rows(b, TITLE_MENU) == 4,
              "a click on Quit to title goes back to the title menu, which now offers to continue")
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console" + errors)
        b.quit()


def taps(server):
    # A phone's screen: three device pixels to the page's pixel, so the page
    # shows the picture four times magnified, 640 x 363 of its pixels.
    b = browser.Browser(width=844, height=390, touch=True, pixel_ratio=3)
    try:
        b.open(server.url)
        b.shot_until(lambda s: not is_uniform(s), timeout=PATIENCE)
        check(b.js("return getComputedStyle(document.querySelector('.control.menu')).display") != "none",
              "a touch screen shows the Menu control")
        left, jump, right, menu = (b.control(name) for name in ("left", "jump", "right", "menu"))

        def touch(point):
            def press():
                b.touch("touchStart", [(0, point)])
                time.sleep(0.1)
                b.touch("touchEnd", [])
            return press

        # The d-pad's Left leaves the splash; on the title it does nothing.
        check(press_until(b, touch(left), on(TITLE_MENU)), "touching a control leaves the splash for the title menu")
        title = b.canvas()
        b.tap_at(*TITLE_MENU.middle(LEVELS))
        levels = shown(b, on(LIST_MENU))
        check(LIST_MENU.selected(levels) == 0, "a tap on Levels opens the list of levels")
        touch(menu)()
        back = shown(b, on(TITLE_MENU))
        check(back.pixels == title.pixels, "the Menu control goes back from the levels to the title menu")
        b.tap_at(*TITLE_MENU.middle(NEW_GAME))
        check(getready(shown(b, getready)), 'a tap on New game leads to "Get Ready..."')
        check(press_until(b, touch(jump), playing), 'touching Jump ends "Get Ready..." and the level starts')

        # The d-pad still runs the hero, a tap on the picture in play asks
        # nothing, and Menu opens the pause menu, whose items take taps.
        def run(control, step):
            # Right, then back left, then right: the hero stays near its
            # start, however far a busy machine lets it run.
            return runs(b, lambda: b.touch("touchStart", [(0, control)]), lambda: b.touch("touchEnd", []), step)

        check(run(right, 1), "holding the d-pad's Right runs the hero in the player's flow")
        b.tap_at(240, 136)
        check(run(left, -1) and PAUSE_MENU.selected(b.canvas()) is None,
              "a tap on the picture in play opens no menu, and the d-pad still runs the hero")
        touch(menu)()
        check(PAUSE_MENU.selected(shown(b, on(PAUSE_MENU))) == 0, "the Menu control in play opens the pause menu")
        b.tap_at(*PAUSE_MENU.middle(0))
        check(run(right, 1), "a tap on Continue goes back to play")
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console with touch" + errors)
        b.quit()


def main():
    server = browser.Server(sys.argv[1])
    try:
        keys_and_clicks(server)
        taps(server)
    finally:
        server.stop()
    return report()


if __name__ == "__main__":
    sys.exit(main())
