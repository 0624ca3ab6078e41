#!/usr/bin/python3
"""The level editor in headless Chromium at 1280 x 720:

1. "#edit" starts the editor on a new level kept in the page's storage,
   magnified as the game is; the palette's search (Tab, a name, Enter), the
   mouse's clicks, the wheel (which scrolls the map, not the page), Ctrl+Z
   and Delete edit it, and Ctrl+S saves it and downloads it: the download
   holds the bytes of the file the page keeps, in IndexedDB too; the editor's
   keys are kept from the browser and the right button opens no menu over
   the picture;
2. unsaved work is autosaved into IndexedDB, and after a reload the editor
   offers it back (R), and saves it;
3. Edit on a link's level (#edit&level=) writes it over the level edited,
   the autosave of unsaved work staying and offered back (D drops it); P
   play-tests from the cell under the mouse and Escape comes back to the
   editor as it was; the download is named by the level's Name: line; Play
   leaves the editor for the game, asking first about unsaved work, and Edit
   comes back to the level as it was saved; a level file opened in the
   editor takes the level's place;
4. a link that cannot be edited, the original flow, and a browser without
   IndexedDB each say so on the page, and the editor still edits and saves.

    editor_test.py SITE

With BRAKKEL_EDITOR_SHOTS=FOLDER it leaves screenshots of the page there.
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import HOME, message, share_link, until  # noqa: E402
from game_session import PATIENCE, check, report  # noqa: E402
from selenium.common.exceptions import WebDriverException  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
SAVED = HOME + "/.local/share/brakkel"  # the folder mounted from IndexedDB
EDITED = SAVED + "/edit/level.txt"
AUTOSAVE = EDITED + ".autosave"
TILE = 16
WHEEL_STEP = 3  # cells the wheel scrolls the map by
PANEL = (232, 232, 216)  # the editor's status bar, problem list and dialogs
START = (0, 200, 0)  # the frame of the hero's start
BAR = 13  # the status bar's rows
SHOTS = os.environ.get("BRAKKEL_EDITOR_SHOTS")

with open(os.path.join(FIXTURES, "shared_level.txt"), "rb") as f:
    LINKED = f.read()

# Records, from before the page's own scripts, what became of each key
# pressed, right click and wheel turn: whether something kept the browser
# from doing its own thing with it.
PROBE = r"""
window.__prevented = [];
for (const type of ["keydown", "contextmenu", "wheel"])
  addEventListener(type, (e) => setTimeout(() => window.__prevented.push(
    [type, type === "keydown" ? (e.ctrlKey ? "Ctrl+" : "") + e.key : "", e.defaultPrevented]), 0), {passive: true});
"""

DROP = """
const dropped = new DataTransfer();
for (const [name, text] of arguments[0]) dropped.items.add(new File([atob(text)], name));
document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: dropped, bubbles: true, cancelable: true}));
"""

# The keys the tests press: the DOM's key and code, and the key code.
KEYS = {
    "Tab": ("Tab", 9), "Enter": ("Enter", 13), "Escape": ("Escape", 27), "Delete": ("Delete", 46),
    "Home": ("Home", 36), "F1": ("F1", 112), "Control": ("ControlLeft", 17),
}
CTRL = 2  # the DevTools protocol's modifier bit


def key_event(b, kind, key, modifiers=0, text=None):
    if len(key) == 1:
        code, number = "Key" + key.upper(), ord(key.upper())
    else:
        code, number = KEYS[key]
    event = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": number, "modifiers": modifiers}
    if text:
        event["text"] = text
    b.cdp("Input.dispatchKeyEvent", event)


def press(b, key, settle=0.3):
    """A key pressed and let go; a letter as typed, its character with it."""
    key_event(b, "keyDown", key, text=key if len(key) == 1 else None)
    key_event(b, "keyUp", key)
    time.sleep(settle)


def ctrl(b, key, settle=0.3):
    key_event(b, "rawKeyDown", "Control", CTRL)
    key_event(b, "rawKeyDown", key, CTRL)
    key_event(b, "keyUp", key, CTRL)
    key_event(b, "keyUp", "Control")
    time.sleep(settle)


def typed(b, text):
    for c in text:
        press(b, c, settle=0.05)
    time.sleep(0.3)


def mouse(b, kind, x, y, button="none", **more):
    b.cdp("Input.dispatchMouseEvent", dict(b.point(x, y), type=kind, button=button, **more))


def click(b, x, y, button="left"):
    mouse(b, "mouseMoved", x, y)
    for kind in ("mousePressed", "mouseReleased"):
        mouse(b, kind, x, y, button, clickCount=1)
    time.sleep(0.3)


def hover(b, x, y):
    mouse(b, "mouseMoved", x, y)
    time.sleep(0.3)


def wheel_down(b, x, y):
    mouse(b, "mouseWheel", x, y, deltaX=0, deltaY=100)
    time.sleep(0.3)


def choose(b, name):
    """The object the left button places, found by the palette's search."""
    press(b, "Tab")
    typed(b, name)
    press(b, "Enter")


def panel_pixels(shot, y0, y1):
    return shot.count(lambda p: p == PANEL, 0, y0, shot.width, y1 - y0)


def editing(shot):
    """The editor's picture: its status bar across the top."""
    return panel_pixels(shot, 0, 12) > shot.width * 6


def asks(shot):
    """A dialog of the editor's over the middle of the map (the recovery
    prompt, the question before quitting)."""
    return panel_pixels(shot, 100, 172) > 4000


def arguments(b):
    return b.js("return Module.arguments")


def fragment(b):
    return b.js("return location.hash")


def console_lines(b):
    return [m["message"] for m in b.console()]


def console_errors(b):
    return "".join("\n  " + m["message"] for m in b.console() if m["level"] == "SEVERE")


def prevented(b):
    return b.js("return window.__prevented")


def started(b, url, condition=editing):
    """The page opened afresh at the address, once its picture meets the
    condition."""
    b.open("about:blank")
    b.open(url)
    return condition(b.shot_until(condition, timeout=3 * PATIENCE))


def reloaded(b, action, condition=editing):
    """Whether the page loads itself again after the action, and then shows
    a picture that meets the condition."""
    def new_page():
        try:
            return b.js("return window.__before === undefined && document.readyState === 'complete'")
        except WebDriverException:  # a script run as the page goes
            return False

    b.js("window.__before = true")
    action()
    if not until(new_page, bool, timeout=3 * PATIENCE):
        return False
    return condition(b.shot_until(condition, timeout=3 * PATIENCE))


def shot_of_page(b, name):
    if SHOTS:
        b.driver.save_screenshot(os.path.join(SHOTS, name + ".png"))


class Downloads:
    """The browser's downloads, in a folder of their own. Headless Chromium
    writes a download over one of the same name there."""

    def __init__(self, b, folder):
        self.folder = folder
        os.makedirs(folder)
        b.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})

    def files(self):
        found = {}
        for name in os.listdir(self.folder):
            if not name.endswith(".crdownload"):
                found[name] = os.stat(os.path.join(self.folder, name)).st_mtime_ns
        return found

    def of(self, action):
        """(name, bytes) of the file that the action downloads, once it is
        whole; None if none comes."""
        before = self.files()
        action()
        names = until(lambda: [n for n, t in self.files().items() if before.get(n) != t], bool)
        if not names:
            return None
        with open(os.path.join(self.folder, names[0]), "rb") as f:
            return names[0], f.read()


def stored(b, path):
    """The file as IndexedDB keeps it, once it has the page's copy of it
    (None if it is not there)."""
    return until(lambda: b.stored_file(path, SAVED), lambda kept: kept == b.saved_file(path))


def cells(level, ch):
    """Where the level's map has the character: (column, row) from its top
    left."""
    rows = [r for r in level.decode("latin-1").replace("\r", "").split("\n") if r[:1] not in ('"', "=")]
    return sorted((c, r) for r, row in enumerate(rows) for c, x in enumerate(row) if x == ch)


def new_level(b, server, downloads):
    check(started(b, server.url + "#edit"), "#edit starts the editor")
    check(arguments(b) == ["--edit", EDITED], "on the level kept in the page's storage (%s)" % arguments(b))
    box = b.js("const r = document.getElementById('canvas').getBoundingClientRect(); return [r.width, r.height];")
    check(box == [960, 544], "its picture is magnified twice, as the game's is at 1280 x 720 (%s)" % box)
    focused = b.js("return document.activeElement.tagName + '#' + document.activeElement.id")
    check(focused == "BODY#", "no button of the page has the keyboard, which would press it (%s)" % focused)
    shot_of_page(b, "new-level")

    # Three coins: one, one three cells to its right, and after the wheel
    # has scrolled the map, one where the first was on the screen.
    press(b, "Home")
    choose(b, "coin")
    x, y = 8 * TILE + 8, 8 * TILE + 8
    click(b, x, y)
    click(b, x + 3 * TILE, y)
    before = b.canvas()
    wheel_down(b, x, y)
    check(b.shot_until(lambda s: s.pixels != before.pixels).pixels != before.pixels and b.js("return scrollY") == 0,
          "the wheel scrolls the map, not the page")
    click(b, x, y)
    got = downloads.of(lambda: ctrl(b, "s"))
    check(got is not None and got[0] == "level.txt", "Ctrl+S downloads the level as level.txt (%s)"
          % (got and got[0]))
    if got is None:
        return
    saved = got[1]
    coins = cells(saved, "+")
    if not check(len(coins) == 3, "three coins placed (%s)" % coins):
        return
    first = min(coins, key=lambda cell: (cell[1], cell[0]))
    c, r = first
    check(set(coins) == {(c, r), (c + 3, r), (c, r + WHEEL_STEP)},
          "where the clicks were, the wheel moving the map by %d rows (%s)" % (WHEEL_STEP, coins))
    check(saved.decode("latin-1").replace("+", " ").strip() == "", "and nothing else on the new level")
    check(saved.decode("latin-1") == b.saved_file(EDITED), "the download holds the saved file's bytes")
    check(stored(b, EDITED) == saved.decode("latin-1"), "and IndexedDB keeps them")

    # Ctrl+Z takes the last coin away, Delete the one under the mouse.
    ctrl(b, "z")
    hover(b, x + 3 * TILE, y - WHEEL_STEP * TILE)
    press(b, "Delete")
    got = downloads.of(lambda: ctrl(b, "s"))
    check(got is not None and cells(got[1], "+") == [first], "Ctrl+Z and Delete take coins away, and the next "
          "save downloads what is left (%s)" % (got and cells(got[1], "+")))

    # The right button picks the object under the mouse, with no menu;
    # Escape closes the palette.
    click(b, x, y - WHEEL_STEP * TILE, button="right")
    press(b, "Tab")
    press(b, "Escape")

    keys = {name: kept for kind, name, kept in prevented(b) if kind == "keydown"}
    for name in ("Tab", "Enter", "Escape", "Delete", "Home", "Ctrl+s", "Ctrl+z"):
        check(keys.get(name) is True, "%s reaches the editor and not the browser" % name)
    check(keys.get("c") is False, "a letter typed is left for the browser's keypress, which the search reads")
    check([kept for kind, _, kept in prevented(b) if kind == "contextmenu"] == [True],
          "the right button opens no menu of the browser's over the picture")
    check(all(kept for kind, _, kept in prevented(b) if kind == "wheel"), "the wheel scrolls no page")


def play_test(b):
    """P from the cell ten to the right of the hero's start, where the
    ground holds the hero up; Escape comes back."""
    shot = b.shot_until(lambda s: not asks(s))
    marker = [(i % shot.width, i // shot.width) for i, p in enumerate(shot.pixels) if p == START]
    if not check(marker, "the editor frames the hero's start"):
        return
    sc, sr = min(cells(LINKED, "!"))
    x, y = min(x for x, _ in marker), min(y for _, y in marker)
    hover(b, x + 10 * TILE + 8, y + 8)
    before = b.canvas()
    press(b, "p")
    line = "play-test from cell %d,%d" % (sc + 10, sr)
    lines = until(lambda: console_lines(b), lambda ls: any(line in m for m in ls))
    check(any(line in m for m in lines), "P play-tests from the cell under the mouse")
    playing = b.shot_until(lambda s: s.pixels != before.pixels)
    shot_of_page(b, "play-test")
    check(browser.hero(playing) is not None, "the hero plays there")
    press(b, "Escape")
    lines = until(lambda: console_lines(b), lambda ls: any("play-test ended" in m for m in ls))
    check(any("play-test ended" in m for m in lines), "Escape ends the play-test")
    below_bar = lambda s: s.crop(0, BAR, s.width, s.height - BAR).pixels  # noqa: E731
    back = b.shot_until(lambda s: below_bar(s) == below_bar(before))
    check(below_bar(back) == below_bar(before), "the editor comes back as it was")


def autosaved(b, downloads):
    # A heart, unsaved: the autosave reaches IndexedDB, and a reload offers it back.
    choose(b, "heart")
    click(b, 4 * TILE + 8, 6 * TILE + 8)
    kept = until(lambda: b.stored_file(AUTOSAVE, SAVED), lambda text: text is not None and "H" in text)
    check(kept is not None and "H" in kept, "unsaved work is autosaved into IndexedDB")
    press(b, "F1")
    check(any(name == "F1" and kept for kind, name, kept in prevented(b)), "F1 reaches the editor and not the browser")
    check(reloaded(b, lambda: b.driver.refresh(), asks), "after a reload the editor offers the unsaved work back")
    shot_of_page(b, "recovery")
    press(b, "r")
    got = downloads.of(lambda: ctrl(b, "s"))
    check(got is not None and len(cells(got[1], "H")) == 1 and len(cells(got[1], "+")) == 1,
          "R takes it back, and Ctrl+S saves it (%s)" % (got and got[0]))


def linked(b, server, downloads, scratch):
    # Unsaved work again, then a link's level, played: Edit opens it in the
    # editor in the level's place, and the work is offered back.
    choose(b, "coin")
    click(b, 20 * TILE + 8, 6 * TILE + 8)
    until(lambda: b.stored_file(AUTOSAVE, SAVED), lambda text: text is not None and len(cells(text.encode(), "+")) == 2)
    check(started(b, server.url + share_link(LINKED), lambda s: not editing(s) and not browser.is_uniform(s)),
          "a link's level plays")
    check(reloaded(b, lambda: b.js("document.getElementById('editor').click()"), asks),
          "Edit starts the editor on it (#edit&level=), which offers the unsaved work of before")
    check(b.saved_file(EDITED) == LINKED.decode("latin-1"), "the link's level is written over the level edited")
    check(b.stored_file(AUTOSAVE, SAVED) is not None, "and the autosave stays")
    check(fragment(b) == "#edit", "the address is #edit then, which a reload edits as it stands (%s)" % fragment(b))
    check(stored(b, EDITED) == LINKED.decode("latin-1"), "IndexedDB keeps the link's level at once")
    shot_of_page(b, "linked")
    press(b, "d")
    play_test(b)
    got = downloads.of(lambda: ctrl(b, "s"))
    check(got == ("Shared Level.txt", LINKED), "D drops the work, and Ctrl+S downloads the link's level, "
          "named by its Name: line (%s)" % (got and got[0]))

    # Play leaves the editor for the game, asking first about unsaved work,
    # which D drops, autosave and all; Edit comes back to the level saved.
    choose(b, "coin")
    click(b, 100, 60)
    until(lambda: b.stored_file(AUTOSAVE, SAVED), bool)
    b.js("document.getElementById('editor').click()")
    check(asks(b.shot_until(asks)), "Play with unsaved work: the editor asks first")
    check(reloaded(b, lambda: press(b, "d"), lambda s: not editing(s)),
          "D quits without saving, and the page starts the game")
    check(fragment(b) == "" and arguments(b) == [], "the game, as the page without an address starts it")
    check(reloaded(b, lambda: b.js("document.getElementById('editor').click()")), "Edit starts the editor again")
    shot = b.shot_until(editing)
    check(fragment(b) == "#edit" and not asks(shot), "on the level as it was saved, with no work to offer back")
    check(b.stored_file(AUTOSAVE, SAVED) is None, "the dropped autosave is gone from IndexedDB too")

    # Open in the editor: one level file takes the level's place; more are refused.
    other = os.path.join(scratch, "Other.txt")
    with open(other, "wb") as f:
        f.write(LINKED.replace(b'"Name: Shared Level', b'"Name: Other'))
    check(reloaded(b, lambda: b.driver.find_element(By.ID, "open-file").send_keys(other)),
          "a level file opened in the editor starts it again")
    check(fragment(b) == "#edit" and b.saved_file(EDITED) == LINKED.decode("latin-1").replace("Shared Level", "Other"),
          "on that file, in the level's place")
    b.js(DROP, [["a.txt", "IA=="], ["b.txt", "IA=="]])
    text = until(lambda: message(b), lambda m: m is not None)
    check(text is not None and "one level file at a time" in text, "two files dropped on the editor: the page "
          "says why (%r)" % text)


NO_STORAGE = ("Object.defineProperty(window, 'indexedDB', "
              "{ get() { throw new DOMException('denied', 'SecurityError'); } });")


# Addresses the editor cannot take as they are: what the page says.
REFUSED = [
    ("a link that is no base64url", "#edit&level=!!!", "cannot be edited", ["--edit", EDITED]),
    ("the original flow", "?classic#edit", "has no editor", ["--classic"]),
]


def refused(b, server):
    for what, address, said, expected in REFUSED:
        check(started(b, server.url + address, lambda s: not browser.is_uniform(s)),
              "the page with %s starts" % what)
        text = until(lambda: message(b), lambda m: m is not None)
        check(text is not None and said in text, "with %s the page says why (%r)" % (what, text))
        check(arguments(b) == expected, "with %s the game starts with %s" % (what, arguments(b)))


def without_storage(server, scratch):
    b = browser.Browser()
    b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": NO_STORAGE})
    downloads = Downloads(b, os.path.join(scratch, "downloads-without-storage"))
    try:
        check(started(b, server.url + "#edit"), "without IndexedDB #edit starts the editor")
        text = message(b)
        check(text is not None and "keeps nothing" in text and "download" in text,
              "and the page says that the level is kept only as a download (%r)" % text)
        choose(b, "coin")
        click(b, 100, 100)
        got = downloads.of(lambda: ctrl(b, "s"))
        check(got is not None and len(cells(got[1], "+")) == 1, "Ctrl+S downloads the level")
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console without IndexedDB" + errors)
        b.quit()


def main():
    server = browser.Server(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="brakkel-editor-")
    try:
        b = browser.Browser()
        b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
        downloads = Downloads(b, os.path.join(scratch, "downloads"))
        try:
            new_level(b, server, downloads)
            autosaved(b, downloads)
            linked(b, server, downloads, scratch)
            refused(b, server)
        finally:
            errors = console_errors(b)
            check(not errors, "no error in the console" + errors)
            b.quit()
        without_storage(server, scratch)
    finally:
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    return report()


if __name__ == "__main__":
    sys.exit(main())
