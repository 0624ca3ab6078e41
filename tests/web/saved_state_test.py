#!/usr/bin/python3
"""The saved progress and settings in headless Chromium: kept in the page's
IndexedDB, they outlive a reload and the browser itself, and Continue starts
the level the last visit reached; a page whose browser has no working
IndexedDB still plays and keeps nothing; the original flow (?classic)
neither reads nor writes anything.

    saved_state_test.py SITE
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import (LIST_MENU, PROGRESS, SETTINGS, TITLE_MENU, getready, is_uniform, menu_rows,  # noqa: E402
                     press_until, shown)
from game_session import PATIENCE, check, report  # noqa: E402

STATUS_ROWS = 12  # the status line across the top of the picture: "Level 3  Score ..."
OPTIONS_WITH_CONTINUE = 3  # Continue, New game, Levels, Options
LEVELS_WITH_CONTINUE = 2
# How long the page waits for an IndexedDB that does not answer.
STORAGE_PATIENCE = 15


def status(shot):
    return shot.crop(0, 0, shot.width, STATUS_ROWS).pixels


def to_title(b, url=None, patience=PATIENCE):
    """The page opened (or reloaded), past its splash, on the title menu."""
    if url:
        b.open(url)
    else:
        b.driver.refresh()
    b.shot_until(lambda s: not is_uniform(s), timeout=patience + PATIENCE)
    # P leaves the splash; on the title it is Back, which does nothing.
    return press_until(b, "p", lambda s: TITLE_MENU.selected(s) is not None)


def stored(b, path, line):
    """Whether the line reaches the file in IndexedDB, which the page
    writes a moment after the game has saved."""
    deadline = time.time() + PATIENCE
    while line not in (b.stored_file(path) or "") and time.time() < deadline:
        time.sleep(0.1)
    return line in (b.stored_file(path) or "")


def console_errors(b):
    return "".join("\n  " + m["message"] for m in b.console() if m["level"] == "SEVERE")


def new_game(b):
    """New game chosen on a title menu without Continue."""
    b.tap("return")
    return getready(shown(b, getready))


def kept(server, profile):
    b = browser.Browser(profile=profile)
    try:
        check(to_title(b, server.url), "the page shows the title menu")
        check(b.saved_file(PROGRESS) is None and menu_rows(b, TITLE_MENU) == 3,
              "a first visit has no progress and no Continue")
        check(new_game(b), 'New game leads to "Get Ready..."')
        level1 = b.canvas()
        check("last_level = 1\n" in (b.saved_file(PROGRESS) or ""), "level 1 started is the progress in the page")
        check(stored(b, PROGRESS, "last_level = 1\n"), "and the progress reaches IndexedDB")

        check(to_title(b), "a reload shows the title menu again")
        check("last_level = 1\n" in (b.saved_file(PROGRESS) or "") and menu_rows(b, TITLE_MENU) == 4,
              "after a reload the progress is read back from IndexedDB, and the title menu offers Continue")

        # A setting changed: the music one step softer.
        b.click(*TITLE_MENU.middle(OPTIONS_WITH_CONTINUE))
        shown(b, lambda s: LIST_MENU.selected(s) == 0)
        b.tap("left")
        check(stored(b, SETTINGS, "music_volume = 9\n"), "a setting changed in Options reaches IndexedDB")
        b.tap("escape")
        shown(b, lambda s: TITLE_MENU.selected(s) is not None)

        # Level 3 from the list of levels: Levels lists the game's own
        # levels first, above the packs.
        b.click(*TITLE_MENU.middle(LEVELS_WITH_CONTINUE))
        packs = shown(b, lambda s: LIST_MENU.selected(s) == 0)
        b.tap("return")
        shown(b, lambda s: LIST_MENU.selected(s) == 0 and s.pixels != packs.pixels)
        for row in (1, 2):
            b.tap("down")
            b.shot_until(lambda s: LIST_MENU.selected(s) == row, timeout=PATIENCE)
        b.tap("return")
        level3 = shown(b, getready)
        check(getready(level3) and status(level3) != status(level1), 'level 3 chosen from the list shows its '
              '"Get Ready..."')
        check(stored(b, PROGRESS, "last_level = 3\n"), "level 3 started reaches IndexedDB")
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console" + errors)
        b.quit()

    # The browser closed and started again on the same profile.
    b = browser.Browser(profile=profile)
    try:
        check(to_title(b, server.url), "a new browser shows the title menu")
        check("music_volume = 9\n" in (b.saved_file(SETTINGS) or ""), "a new browser reads the settings kept")
        check(TITLE_MENU.selected(b.canvas()) == 0 and menu_rows(b, TITLE_MENU) == 4,
              "a new browser's title menu offers Continue, first")
        b.tap("return")
        again = shown(b, getready)
        check(getready(again) and status(again) == status(level3), 'Continue shows level 3\'s "Get Ready..." again')
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console of the new browser" + errors)
        b.quit()


# Browsers whose IndexedDB does not work, as some private windows have it,
# each made by a script that runs before the page's own.
BROKEN_STORAGE = [
    ("no IndexedDB", PATIENCE,
     "Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('denied', 'SecurityError'); } });"),
    ("an IndexedDB that refuses to open", PATIENCE,
     "IDBFactory.prototype.open = function () { throw new DOMException('refused', 'InvalidStateError'); };"),
    ("an IndexedDB that fails to open", PATIENCE,
     "IDBFactory.prototype.open = function () {"
     "  const request = {};"
     "  setTimeout(() => request.onerror && request.onerror({ target: request, preventDefault() {} }), 0);"
     "  return request;"
     "};"),
    ("an IndexedDB that never answers", STORAGE_PATIENCE + PATIENCE,
     "IDBFactory.prototype.open = function () { return {}; };"),
]


def without_storage(server):
    b = browser.Browser()
    try:
        # The original flow first, in a browser that has no database yet.
        b.open(server.url + "?classic")
        b.shot_until(lambda s: not is_uniform(s), timeout=2 * PATIENCE)
        check(press_until(b, "space", getready), 'the original flow reaches "Get Ready..."')
        check(b.saved_file(PROGRESS) is None and b.databases() == [],
              "the original flow writes no progress and opens no IndexedDB")
        check(not console_errors(b), "no error in the console of the original flow" + console_errors(b))

        for what, patience, script in BROKEN_STORAGE:
            broken = b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": script})["identifier"]
            seen = len(b.console())
            check(to_title(b, server.url, patience) and menu_rows(b, TITLE_MENU) == 3,
                  "with %s the game starts on the title menu" % what)
            check(new_game(b), 'with %s New game leads to "Get Ready..."' % what)
            said = [m["message"] for m in b.console()[seen:]]
            check(any("keeps no progress or settings" in m for m in said), "with %s the console says that "
                  "nothing is kept" % what)
            errors = "".join("\n  " + m["message"] for m in b.console()[seen:] if m["level"] == "SEVERE")
            check(not errors, "with %s no error in the console%s" % (what, errors))
            b.cdp("Page.removeScriptToEvaluateOnNewDocument", {"identifier": broken})
    finally:
        b.quit()


def main():
    server = browser.Server(sys.argv[1])
    profile = tempfile.mkdtemp(prefix="brakkel-browser-")
    try:
        kept(server, profile)
        without_storage(server)
    finally:
        server.stop()
        shutil.rmtree(profile, ignore_errors=True)
    return report()


if __name__ == "__main__":
    sys.exit(main())
