#!/usr/bin/python3
"""Share links in headless Chromium: a link to a level (#level=, the level
file's bytes in raw DEFLATE and base64url) plays that level, its first frame
the desktop game's, and leaves the title menu's Continue and Levels working
after it, and in the original flow too; a link with a demo (&demo=), made
here or by the desktop game's --share-link, plays the demo and shows its
digest on the page, the one the desktop's replay tool prints; a broken link
says what is wrong with it on the page, and the game starts as usual.

    links_test.py SITE DESKTOP_BUILD DATA
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import (LIST_MENU, TITLE_MENU, base64url, deflated, desktop_first_frame, first_frame,  # noqa: E402
                     getready, is_uniform, map_area, menu_rows, message, press_until, share_link, shown, until)
from game_session import PATIENCE, check, is_getready, report  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
LEVEL = os.path.join(FIXTURES, "shared_level.txt")
DEMO = os.path.join(FIXTURES, "shared_level.demo")
LEVELS = 2  # the title's rows with progress: Continue, New game, Levels, Options
TIP_TOP = 150  # where "Get Ready..." shows a tip


def read(path):
    with open(path, "rb") as f:
        return f.read()


def above_tip(shot):
    """ "Get Ready..." above its tip, which changes: the level's coins, rings
    and name."""
    return shot.crop(0, 0, shot.width, TIP_TOP).pixels


def digest(b):
    return b.js("const d = document.getElementById('digest'); return d.hidden ? null : d.querySelector('.line')"
                ".textContent;")


def console_errors(b):
    return "".join("\n  " + m["message"] for m in b.console() if m["level"] == "SEVERE")


def started(b, url):
    """The page opened afresh at the address, once the game draws."""
    b.open("about:blank")
    b.open(url)
    return not is_uniform(b.shot_until(lambda s: not is_uniform(s), timeout=2 * PATIENCE))


def to_title(b):
    """Past the splash, on the title menu (P leaves the splash; on the title
    it is Back, which does nothing)."""
    return press_until(b, "p", lambda s: TITLE_MENU.selected(s) is not None)


def level_played(server, desktop):
    b = browser.Browser()
    level = read(LEVEL)
    try:
        # Progress first: level 1 of the game started, so that the title offers to continue it.
        check(started(b, server.url) and to_title(b), "the page shows the title menu")
        b.tap("return")
        level1 = shown(b, getready)
        check(getready(level1), 'New game leads to level 1\'s "Get Ready..."')

        check(started(b, server.url + share_link(level)), "a page opened by a link to a level starts")
        frame = first_frame(b, desktop)
        check(frame is not None and map_area(frame) == map_area(desktop),
              "the link's level plays: a press leads to its \"Get Ready...\", and its first frame's map is the "
              "desktop game's")
        check(message(b) is None, "a good link shows no message")

        # Holding Right runs over the coins to the exit.
        b.key("right", True)
        done = b.shot_until(is_getready, timeout=2 * PATIENCE)
        b.key("right", False)
        check(is_getready(done), 'the hero runs to the exit: "Level Completed!"')
        time.sleep(browser.MENU_GUARD)
        check(press_until(b, "up", lambda s: TITLE_MENU.selected(s) is not None),
              "after the link's level the game goes back to the title menu")
        check(menu_rows(b, TITLE_MENU) == 4, "the title still offers to continue the game's own level")
        b.click(*TITLE_MENU.middle(LEVELS))
        check(LIST_MENU.selected(shown(b, lambda s: LIST_MENU.selected(s) is not None)) == 0,
              "Levels still opens the list")
        b.tap("escape")
        shown(b, lambda s: TITLE_MENU.selected(s) is not None)
        b.click(*TITLE_MENU.middle(0))
        again = shown(b, getready)
        check(getready(again) and above_tip(again) == above_tip(level1),
              "Continue still leads to level 1 of the game, where the progress was")

        # The original flow has no title menu: it plays the link's level as a level file.
        check(started(b, server.url + "?classic" + share_link(level)), "a link after ?classic starts the page")
        frame = first_frame(b, desktop)
        check(frame is not None and map_area(frame) == map_area(desktop), "the original flow plays the link's level")
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console" + errors)
        b.quit()


def demo_played(server, game, replay, data):
    expected = subprocess.run([replay, "--level-file", LEVEL, DEMO], cwd=data, capture_output=True, text=True,
                              timeout=60).stdout.strip()
    check(expected.startswith("digest: level 1 "), "the desktop's replay of the demo ends in level 1 (%s)" % expected)
    # The same link made here and by the desktop game, whose DEFLATE is zlib's at its level 9.
    made = subprocess.run([game, "--data", data, "--share-link", LEVEL, "--share-demo", DEMO, "--site", server.url],
                          capture_output=True, text=True, timeout=60).stdout.strip()
    b = browser.Browser()
    try:
        for what, link in (("a link with a demo", server.url + share_link(read(LEVEL), read(DEMO))),
                           ("the desktop game's link with the demo", made)):
            check(link.startswith(server.url + "#level=") and started(b, link), "a page opened by %s starts" % what)
            check(press_until(b, "up", getready) and press_until(b, "up", lambda s: not getready(s)),
                  "with %s a press leads to the level's \"Get Ready...\", another starts the demo" % what)
            shown_digest = until(lambda: digest(b), lambda d: d is not None, timeout=4 * PATIENCE)
            check(shown_digest == expected, "with %s the page shows the demo's digest, the desktop's replay's (%s)"
                  % (what, shown_digest))
            check(message(b) is None, "and no message")
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console with a demo" + errors)
        b.quit()


def cut_short(data):
    return data[:len(data) // 2]


# Links that the page refuses: each shows the page's message, which names
# the fault, and the game starts as it does with no link.
level = read(LEVEL)
BAD_LINKS = [
    ("not base64url", "#level=" + base64url(deflated(level))[:40] + "*+/" + "A" * 8, "not base64url"),
    ("base64url of one character too many", "#level=" + "A" * 41, "not base64url"),
    ("bits past the last byte", "#level=AB", "bits past its last byte"),  # "AA" is the byte 0
    ("no DEFLATE data", "#level=" + base64url(b"no DEFLATE stream starts like this"), "not one whole raw DEFLATE"),
    ("DEFLATE data cut short", "#level=" + base64url(cut_short(deflated(level))), "not one whole raw DEFLATE"),
    ("bytes after the DEFLATE data", "#level=" + base64url(deflated(level) + b"more"), "not one whole raw DEFLATE"),
    ("two levels", share_link(level) + "&level=" + base64url(deflated(level)), "twice"),
    ("a level inflating past 64 MB", "#level=" + base64url(deflated(b" " * (64 * 2**20 + 1))), "more than 64 MB"),
    ("a binary file", "#level=" + base64url(deflated(bytes(range(256)) * 16)), "plain text"),
    ("text with no hero's start", "#level=" + base64url(deflated(b'"Name: No start\n####\n')), "no start"),
    ("nothing", "#level=", "holds no level"),
]
# Links whose level plays without their demo, saying why.
BAD_DEMOS = [
    ("a demo that is not text", share_link(level, b"\x00\x01demo 1"), "not a demo"),
    ("a demo without its first line", share_link(level, b"start 1\nframes 4\n"), "demo 1"),
    ("a demo inflating past 4 MB", share_link(level, b"demo 1\n" + b"#" * (4 * 2**20)), "more than 4 MB"),
    # The game itself refuses this one: the page then plays the level alone.
    ("a demo of the game's own levels", share_link(level, b"demo 1\nstart 1\nframes 4\n"), "game's own levels"),
]


def bad_links(server):
    b = browser.Browser()
    try:
        for what, fragment, why in BAD_LINKS:
            check(started(b, server.url + fragment), "with %s the game starts" % what)
            said = until(lambda: message(b), lambda m: m is not None)
            check(said is not None and why in said and "starts as usual" in said,
                  "with %s the page says why (%r)" % (what, said))
            check(to_title(b) and b.js("return Module.arguments") == [],
                  "with %s the game starts as usual, on its title menu" % what)
        for what, fragment, why in BAD_DEMOS:
            check(started(b, server.url + fragment), "with %s the game starts" % what)
            said = until(lambda: message(b), lambda m: m is not None and why in m)
            check(said is not None and why in said and "plays without it" in said,
                  "with %s the page says why (%r)" % (what, said))
            check(press_until(b, "up", getready) and b.js("return Module.arguments.length") == 1,
                  "with %s the link's level plays, without the demo" % what)
        # The message goes when closed.
        b.js("document.querySelector('#message button').click()")
        check(message(b) is None, "the message's button closes it")
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console with broken links" + errors)
        b.quit()


def main():
    site, desktop_build, data = (os.path.abspath(a) for a in sys.argv[1:4])
    server = browser.Server(site)
    try:
        desktop = desktop_first_frame(os.path.join(desktop_build, "brakkel"), data, LEVEL)
        check(getready(desktop) is False and desktop.distinct() > 8, "the desktop game shows the level's first frame")
        level_played(server, desktop)
        demo_played(server, os.path.join(desktop_build, "brakkel"), os.path.join(desktop_build, "tools", "replay"),
                    data)
        bad_links(server)
    finally:
        server.stop()
    return report()


if __name__ == "__main__":
    sys.exit(main())
