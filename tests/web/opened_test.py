#!/usr/bin/python3
"""Files opened in headless Chromium: a level file opened with the Open
button plays, its first frame the desktop game's, and stays in the page's
IndexedDB as a pack that the list of levels shows after a reload; several
level files dropped on the page make a pack in the order of their names; a
pack's .zip is unpacked into one, and a pack's folder dropped is copied, each
in place of a pack of the same name; files that are no level or no pack say
why on the page, and the game plays on; and a browser without IndexedDB
still plays what it opens.

    opened_test.py SITE DESKTOP_BUILD DATA
"""
import base64
import io
import os
import shutil
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import (HOME, LIST_MENU, TITLE_MENU, desktop_first_frame, first_frame, getready,  # noqa: E402
                     is_uniform, map_area, menu_rows, message, press_until, shown, until)
from game_session import PATIENCE, check, report  # noqa: E402
from selenium.common.exceptions import WebDriverException  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
LEVEL = os.path.join(FIXTURES, "shared_level.txt")
SAVED = HOME + "/.local/share/brakkel"  # the folder of the progress, mounted from IndexedDB
PACKS = SAVED + "/packs"
LEVELS = 1  # the title's rows with no progress: New game, Levels, Options

DROP = """
const dropped = new DataTransfer();
for (const [name, text] of arguments[0]) dropped.items.add(new File([Uint8Array.from(atob(text), (c) => c.charCodeAt(0))], name));
document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: dropped, bubbles: true, cancelable: true}));
"""


def read(path):
    with open(path, "rb") as f:
        return f.read()


LEVEL_BYTES = read(LEVEL)


def named(name):
    """The test level under another name, which its header gives too."""
    return LEVEL_BYTES.replace(b'"Name: Shared Level', b'"Name: ' + name.encode())


def zipped(files):
    """A .zip of (name, bytes), deflated."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in files:
            z.writestr(name, data)
    return out.getvalue()


def console_errors(b):
    return "".join("\n  " + m["message"] for m in b.console() if m["level"] == "SEVERE")


def folder(b, path):
    """The names in a folder of the page's file system, None if none."""
    return b.js("try { return FS.readdir(arguments[0]).filter((n) => n[0] !== '.').sort(); }"
                "catch (e) { return null; }", path)


def arguments(b):
    return b.js("return Module.arguments")


def on_title(b, url=None):
    if url:
        b.open("about:blank")
        b.open(url)
    b.shot_until(lambda s: not is_uniform(s), timeout=2 * PATIENCE)
    # P leaves the splash; on the title it is Back, which does nothing.
    return press_until(b, "p", lambda s: TITLE_MENU.selected(s) is not None)


def reloads(b, action):
    """Whether the page loads itself again after the action, and draws."""
    def new_page():
        try:
            return b.js("return window.__before === undefined && document.readyState === 'complete'")
        except WebDriverException:  # a script run as the page goes
            return False

    b.js("window.__before = true")
    action()
    if not until(new_page, bool):
        return False
    return not is_uniform(b.shot_until(lambda s: not is_uniform(s), timeout=2 * PATIENCE))


def open_with_button(b, path):
    b.driver.find_element(By.ID, "open-file").send_keys(path)


def drop(b, files):
    """Files of (name, bytes) dropped on the page, as a script makes them."""
    b.js(DROP, [[name, base64.b64encode(data).decode()] for name, data in files])


def drop_paths(b, paths):
    """Files or folders dragged onto the page and dropped, as the browser
    delivers them from a file manager."""
    data = {"items": [], "files": paths, "dragOperationsMask": 1}
    for kind in ("dragEnter", "dragOver", "drop"):
        b.cdp("Input.dispatchDragEvent", {"type": kind, "x": 200, "y": 200, "data": data})


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def opened_by_button(server, desktop, profile, scratch):
    b = browser.Browser(profile=profile)
    path = os.path.join(scratch, "Shared Level.txt")
    shutil.copy(LEVEL, path)
    pack = PACKS + "/Shared Level"
    try:
        check(on_title(b, server.url), "the page shows the title menu")
        check(reloads(b, lambda: open_with_button(b, path)) and b.driver.current_url.endswith("#open=Shared%20Level"),
              "a level file opened with the Open button starts the page again with it")
        check(arguments(b) == [pack + "/level001.txt"], "the game is started with the level file (%s)" % arguments(b))
        frame = first_frame(b, desktop)
        check(frame is not None and map_area(frame) == map_area(desktop),
              "the opened level plays: its first frame's map is the desktop game's")
        check(b.stored_file(pack + "/level001.txt", SAVED) == LEVEL_BYTES.decode()
              and b.stored_file(pack + "/pack.txt", SAVED) == "Name: Opened: Shared Level\n",
              "the level is kept in IndexedDB, as a pack of one level named after the file")

        # A visit with no fragment: the pack is listed after the game's own levels.
        check(on_title(b, server.url) and arguments(b) == [], "the page without a fragment shows the title menu")
        b.click(*TITLE_MENU.middle(LEVELS))
        shown(b, lambda s: LIST_MENU.selected(s) == 0)
        check(menu_rows(b, LIST_MENU) == 3, "Levels lists the game's levels, the opened pack and Back")
        b.tap("down")
        shown(b, lambda s: LIST_MENU.selected(s) == 1)
        b.tap("return")
        shown(b, lambda s: LIST_MENU.selected(s) == 0)
        b.tap("return")
        check(first_frame(b, desktop) is not None, "the opened level chosen in the list plays")
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console" + errors)
        b.quit()


def packs_made(server, desktop, scratch):
    b = browser.Browser()
    try:
        check(on_title(b, server.url), "the page shows the title menu")
        levels = [("b10.txt", named("Ten")), ("b2.txt", named("Two")), ("b1.txt", named("One"))]
        check(reloads(b, lambda: drop(b, levels)), "level files dropped on the page start it again with them")
        made = PACKS + "/b1 +2"
        check(arguments(b) == [made], "the game is started with the pack they make (%s)" % arguments(b))
        check(folder(b, made) == ["level001.txt", "level002.txt", "level003.txt", "pack.txt"]
              and [b.saved_file(made + "/level%03d.txt" % n) for n in (1, 2, 3)]
              == [named(n).decode() for n in ("One", "Two", "Ten")]
              and b.saved_file(made + "/pack.txt") == "Name: Opened: b1 +2\n",
              "the pack has the levels in the order of their names, numbers counted (%s)" % folder(b, made))
        check(first_frame(b, desktop) is not None, "the pack plays from its first level")

        # A pack's .zip, its files in one folder, with more than a pack holds.
        trail = zipped([("Trail/pack.txt", b"Name: Forest Trail\nAuthor: Brakkel developers\n"),
                        ("Trail/level001.txt", named("First")), ("Trail/level002.txt", named("Second")),
                        ("Trail/tips.txt", b"Run.\n"), ("Trail/notes/level003.txt", named("Deep")),
                        ("Trail/readme.md", b"# Trail\n")])
        path = os.path.join(scratch, "forest-trail.zip")
        with open(path, "wb") as f:
            f.write(trail)
        # Opened in play, as the game goes on.
        check(reloads(b, lambda: open_with_button(b, path)),
              "a pack's .zip opened with the Open button in play starts the page again with it")
        unpacked = PACKS + "/forest-trail"
        check(arguments(b) == [unpacked], "the game is started with the pack unpacked (%s)" % arguments(b))
        check(folder(b, unpacked) == ["level001.txt", "level002.txt", "pack.txt", "tips.txt"]
              and b.saved_file(unpacked + "/level002.txt") == named("Second").decode()
              and b.saved_file(unpacked + "/pack.txt").startswith("Name: Forest Trail\n"),
              "the zip's pack is unpacked from its folder, its pack.txt kept, nothing else taken (%s)"
              % folder(b, unpacked))
        check(first_frame(b, desktop) is not None, "the unpacked pack plays from its first level")

        # A pack's folder dropped: what a pack has, from its top.
        meadow = os.path.join(scratch, "Meadow")
        for name, data in (("pack.txt", b"Name: Meadow Walk\n"), ("level001.txt", named("Near")),
                           ("level002.txt", named("Far")), ("readme.md", b"# Meadow\n"),
                           ("more/level003.txt", named("Deep"))):
            write(os.path.join(meadow, name), data)
        check(reloads(b, lambda: drop_paths(b, [meadow])), "a pack's folder dropped starts the page again with it")
        copied = PACKS + "/Meadow"
        check(arguments(b) == [copied] and folder(b, copied) == ["level001.txt", "level002.txt", "pack.txt"]
              and b.saved_file(copied + "/level002.txt") == named("Far").decode()
              and b.saved_file(copied + "/pack.txt") == "Name: Meadow Walk\n",
              "the game is started with the folder's pack, copied without what a pack does not have (%s)"
              % folder(b, copied))

        # The same name again, with one level: nothing of the first is left.
        check(reloads(b, lambda: drop(b, [("forest-trail.zip", zipped([("level001.txt", named("Only"))]))])),
              "a zip of the same name dropped starts the page again")
        check(folder(b, unpacked) == ["level001.txt", "pack.txt"] and arguments(b) == [unpacked + "/level001.txt"]
              and b.saved_file(unpacked + "/pack.txt") == "Name: Opened: forest-trail\n",
              "it takes the place of the pack of that name, and its one level is played as a level file (%s)"
              % folder(b, unpacked))
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console" + errors)
        b.quit()


# Files the page refuses, dropped: each shows the page's message naming the
# fault, and the game plays on.
BAD_FILES = [
    ("a binary file", [("level.txt", bytes(range(256)) * 4)], "plain text"),
    ("a text with no hero's start", [("notes.txt", b"Nothing to play here.\n")], "no start for the hero"),
    ("a level among binary files", [("a.txt", LEVEL_BYTES), ("b.txt", b"\x00" * 64)], "b.txt cannot be played"),
    ("a zip with other files", [("a.txt", LEVEL_BYTES), ("pack.zip", zipped([("level001.txt", LEVEL_BYTES)]))],
     "opened alone"),
    ("a zip with no first level", [("p.zip", zipped([("pack.txt", b"Name: P\n"), ("level002.txt", LEVEL_BYTES)]))],
     "no level001.txt"),
    ("a zip with a level missing", [("p.zip", zipped([("level001.txt", LEVEL_BYTES), ("level003.txt", LEVEL_BYTES)]))],
     "level002.txt is missing"),
    ("a zip with a level that is none", [("p.zip", zipped([("level001.txt", b"\x00\x01")]))],
     "level001.txt cannot be played"),
    ("a broken zip", [("p.zip", b"PK\x03\x04" + bytes(200))], "cannot be unpacked"),
    ("a zip unpacking past 64 MB", [("p.zip", zipped([("level001.txt", LEVEL_BYTES),
                                                      ("level002.txt", b" " * (64 * 2**20))]))], "more than 64 MB"),
]


def bad_files(server, scratch):
    b = browser.Browser()
    try:
        # An address naming a pack that the browser does not keep.
        check(on_title(b, server.url + "#open=Gone") and arguments(b) == [],
              "a pack the browser does not keep: the game starts as usual")
        said = message(b)
        check(said is not None and "not kept in this browser" in said, "and the page says so (%r)" % said)
        address = b.driver.current_url
        for what, files, why in BAD_FILES:
            b.js("document.querySelector('#message button').click()")
            drop(b, files)
            said = until(lambda: message(b), lambda m: m is not None)
            check(said is not None and why in said, "%s dropped: the page says why (%r)" % (what, said))
            check(b.driver.current_url == address and TITLE_MENU.selected(b.canvas()) is not None,
                  "%s dropped: the page stays as it was, on the title menu" % what)
        lone = os.path.join(scratch, "lone")
        write(os.path.join(lone, "level001.txt"), LEVEL_BYTES)
        b.js("document.querySelector('#message button').click()")
        drop_paths(b, [lone, LEVEL])
        said = until(lambda: message(b), lambda m: m is not None)
        check(said is not None and "dropped alone" in said, "a folder dropped with a file: the page says why (%r)"
              % said)
        check(folder(b, PACKS) in (None, []), "nothing refused is kept (%s)" % folder(b, PACKS))
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console with refused files" + errors)
        b.quit()


def on_a_phone(server):
    # The touch controls take the touches on the page, but not the Open button's.
    b = browser.Browser(width=844, height=390, touch=True, pixel_ratio=3)
    try:
        check(on_title(b, server.url), "a phone shows the title menu")
        b.js("document.getElementById('open-file').addEventListener('click', () => { window.__chooser = true; });")
        box = b.js("const r = document.getElementById('open').getBoundingClientRect();"
                   "return {x: r.left + r.width / 2, y: r.top + r.height / 2};")
        b.touch("touchStart", [(0, box)])
        b.touch("touchEnd", [])
        check(until(lambda: b.js("return window.__chooser === true"), bool), "a tap on Open asks for files")
    finally:
        b.quit()


def without_storage(server, desktop):
    b = browser.Browser()
    b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source":
          "Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('denied', 'SecurityError'); } });"})
    try:
        check(on_title(b, server.url), "without IndexedDB the page shows the title menu")
        check(reloads(b, lambda: drop(b, [("Shared Level.txt", LEVEL_BYTES)])),
              "without IndexedDB a level file dropped starts the page again")
        frame = first_frame(b, desktop)
        check(frame is not None and map_area(frame) == map_area(desktop),
              "without IndexedDB the level dropped plays, carried over in the tab")
    finally:
        errors = console_errors(b)
        check(not errors, "no error in the console without IndexedDB" + errors)
        b.quit()


def main():
    site, desktop_build, data = (os.path.abspath(a) for a in sys.argv[1:4])
    scratch = tempfile.mkdtemp(prefix="brakkel-opened-")
    server = browser.Server(site)
    try:
        desktop = desktop_first_frame(os.path.join(desktop_build, "brakkel"), data, LEVEL)
        check(not getready(desktop) and desktop.distinct() > 8, "the desktop game shows the level's first frame")
        opened_by_button(server, desktop, os.path.join(scratch, "profile"), scratch)
        packs_made(server, desktop, scratch)
        bad_files(server, scratch)
        on_a_phone(server)
        without_storage(server, desktop)
    finally:
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    return report()


if __name__ == "__main__":
    sys.exit(main())
