#!/usr/bin/python3
"""The page on a phone, and on the desktop beside it, in headless Chromium
with the browser's own rule for sound (none before the player has pressed
something): on a 390 x 844 phone held upright and an 844 x 340 one held
sideways (the browser's bar showing), three device pixels to the page's
pixel, with touch, the picture fills the screen as far as it can, the
controls lie beside it or below it and not on it, a tap on the picture
passes the splash (and in the original flow the title and "Get Ready..."
too), the status line reads at least 8 CSS pixels high, and the tips and
the options speak of the on-screen controls; on an 844 x 390 phone the
picture keeps its whole factor and the controls that must lie on it are
see-through; the Full screen button is a thumb's size and shows its state;
at 1280 x 720 the desktop's picture is twice magnified as ever; and no
console has a warning or an error, the sound's neither.

    phone_test.py SITE DATA
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import LIST_MENU, TITLE_MENU, getready, hero, is_uniform, press_until, shown  # noqa: E402
from game_session import PATIENCE, check, is_getready, report  # noqa: E402

SILENT = 0.001  # the loudest peak that counts as silence
READABLE = 8    # CSS pixels: the status line's letters at least this high
NEW_GAME, OPTIONS = 0, 2  # the title's rows with no progress yet

# Every text the game draws (its SDL draws text with the canvas's fillText),
# and the font it was drawn in.
TEXTS = r"""
(() => {
  window.__texts = new Map();
  const fill = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
    if (window.__texts.size < 5000) window.__texts.set(String(text), this.font);
    return fill.call(this, text, ...rest);
  };
})();
"""

BOXES = """
const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
const shown = (e) => getComputedStyle(e).display !== "none" && e.getClientRects().length > 0;
const controls = Array.from(document.querySelectorAll("#touch.on .control")).filter(shown)
  .map((e) => [e.textContent.trim() || e.className, box(e), e.classList.contains("over")]);
const tools = Array.from(document.querySelectorAll("#tools button")).filter(shown)
  .map((e) => [e.id, box(e), e.classList.contains("over")]);
const turn = document.getElementById("turn");
return { canvas: box(document.getElementById("canvas")), controls: controls, tools: tools,
         screen: [innerWidth, innerHeight],
         turn: shown(turn) ? [turn.textContent, box(turn)] : null };
"""


def keep_shot(b, name):
    """The page as it looks, kept in the folder BRAKKEL_SHOTS names, for a
    person to look at; nothing without it."""
    folder = os.environ.get("BRAKKEL_SHOTS")
    if folder:
        b.driver.save_screenshot(os.path.join(folder, name))


def phone(width, height, autoplay=False):
    b = browser.Browser(width=width, height=height, touch=True, pixel_ratio=3, autoplay=autoplay)
    b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": TEXTS})
    return b


def overlap(a, b):
    return a[0] < b[2] - 0.5 and b[0] < a[2] - 0.5 and a[1] < b[3] - 0.5 and b[1] < a[3] - 0.5


def inside(a, screen):
    return a[0] >= -0.5 and a[1] >= -0.5 and a[2] <= screen[0] + 0.5 and a[3] <= screen[1] + 0.5


def size(box):
    return [round(box[2] - box[0], 2), round(box[3] - box[1], 2)]


def texts(b):
    return b.js("return Array.from(window.__texts.keys())")


def drawn(b, wording):
    """Whether the game drew the start of the wording (a tip breaks into
    lines, each drawn apart)."""
    start = wording[:24]
    return any(text.startswith(start) for text in texts(b))


def tip_text(line):
    """A tip as drawn: after its icon, if it has one."""
    return line[3:] if line.startswith("'") else line


def read_tips(data, name):
    with open(os.path.join(data, name), encoding="utf-8") as f:
        return f.read().splitlines()


def status_letters(shot):
    """How many rows of the picture the status line's first line inks, on a
    screen between levels: its black letters on the sky above the panel."""
    rows = [y for y in range(25) if any(max(shot.at(x, y)) < 70 for x in range(4, 300))]
    if not rows:
        return 0
    height = 1
    while rows[0] + height in rows:
        height += 1
    return height


def tap(b, x=240, y=60):
    """A tap on the picture, above the title's menu (a tap there would
    choose its row)."""
    return lambda: b.tap_at(x, y)


def console_problems(b):
    return "".join("\n  " + m["message"] for m in b.console() if m["level"] in ("WARNING", "SEVERE"))


def audible(b):
    """Whether the page's sound is heard for a second, once it has started."""
    deadline = time.time() + PATIENCE
    while b.js("return window.__audioLevel()") <= SILENT and time.time() < deadline:
        time.sleep(0.1)
    levels = []
    for _ in range(5):
        levels.append(b.js("return window.__audioLevel()"))
        time.sleep(0.2)
    return min(levels) > SILENT, levels


def upright(server, data):
    b = phone(390, 844)
    try:
        b.open(server.url)
        b.shot_until(lambda s: not is_uniform(s), timeout=PATIENCE)
        page = b.js(BOXES)
        canvas = page["canvas"]
        check(size(canvas) == [390, 221], "upright, the picture spans the phone's width: %s CSS px (it was 320 x 181)"
              % size(canvas))
        below = [c for c in page["controls"] if c[0] != "Menu"]
        check(len(below) == 8 and all(box[1] >= canvas[3] and inside(box, page["screen"]) for _, box, _ in below),
              "upright, the d-pad and the four buttons lie below the picture, on the screen: %s"
              % [(name, [round(v) for v in box]) for name, box, _ in below])
        above = [c for c in page["controls"] + page["tools"] if c not in below]
        check(len(above) == 4 and all(box[3] <= canvas[1] for _, box, _ in above),
              "upright, Menu and the page's buttons lie above the picture: %s"
              % [(name, [round(v) for v in box]) for name, box, _ in above])
        check(not any(over for _, _, over in page["controls"] + page["tools"]), "none of them is see-through")
        turn = page["turn"]
        check(turn is not None and "sideways" in turn[0] and turn[1][1] >= canvas[3]
              and all(not overlap(turn[1], box) for _, box, _ in below),
              "a word below the picture says that sideways it is larger: %s" % (turn,))
        fullscreen = [box for name, box, _ in page["tools"] if name == "fullscreen"]
        check(fullscreen and min(size(fullscreen[0])) >= 44, "the Full screen button is at least 44 x 44 CSS px: %s"
              % (size(fullscreen[0]) if fullscreen else None))

        check(press_until(b, tap(b), lambda s: TITLE_MENU.selected(s) is not None),
              "a tap on the picture passes the splash")
        b.tap_at(*TITLE_MENU.middle(OPTIONS))
        shown(b, lambda s: LIST_MENU.selected(s) is not None)
        check(drawn(b, "A tap, or the pad's left and right, changes a value")
              and not drawn(b, "Left and right change a value"),
              "the options' foot speaks of a tap and the d-pad, not of keys")
        menu = b.control("menu")
        b.touch("touchStart", [(0, menu)])
        time.sleep(0.1)
        b.touch("touchEnd", [])
        shown(b, lambda s: TITLE_MENU.selected(s) is not None)
        b.tap_at(*TITLE_MENU.middle(NEW_GAME))
        ready = shown(b, getready)
        tips, touch_tips = read_tips(data, "tips.txt"), read_tips(data, "tips-touch.txt")
        check(len(tips) == len(touch_tips) and tip_text(tips[0]) != tip_text(touch_tips[0]),
              "the first tip has a touch wording of its own")
        check(drawn(b, tip_text(touch_tips[0])) and not drawn(b, tip_text(tips[0])),
              'with the controls shown "Get Ready..." shows the touch wording of its tip, not the keys\': "%s"'
              % tip_text(touch_tips[0]))
        scale = size(canvas)[0] / 480
        letters = status_letters(ready)
        check(letters * scale >= READABLE, "upright, the status line's letters are %d pixels high, %.1f CSS px "
              "(at least %d; its usual font's would be 7, %.1f CSS px)" % (letters, letters * scale, READABLE,
                                                                           7 * scale))
        check(press_until(b, tap(b), lambda s: hero(s) is not None and not is_getready(s)),
              'a tap on the picture ends "Get Ready..."')
        heard, levels = audible(b)
        check(heard, "the level's music is heard after the taps (peaks %s)" % ", ".join("%.3f" % v for v in levels))
        keep_shot(b, "phone-upright.png")
    finally:
        problems = console_problems(b)
        check(not problems, "upright, no warning or error in the console" + problems)
        b.quit()


def sideways(server):
    b = phone(844, 340)
    try:
        b.open(server.url)
        b.shot_until(lambda s: not is_uniform(s), timeout=PATIENCE)
        page = b.js(BOXES)
        canvas = page["canvas"]
        check(size(canvas) == [600, 340], "sideways with the browser's bar, the picture fills the height: %s CSS px "
              "(it was 480 x 272)" % size(canvas))
        everything = page["controls"] + page["tools"]
        check(len(everything) == 12 and all(not overlap(box, canvas) and inside(box, page["screen"])
                                            for _, box, _ in everything),
              "the controls, Menu and the page's buttons lie in the bars beside the picture, none on it: %s"
              % [(name, [round(v) for v in box]) for name, box, _ in everything if overlap(box, canvas)])
        check(page["turn"] is None, "sideways, no word about turning the phone")
        check(press_until(b, tap(b), lambda s: TITLE_MENU.selected(s) is not None),
              "a tap on the picture passes the splash")
        b.tap_at(*TITLE_MENU.middle(NEW_GAME))
        ready = shown(b, getready)
        letters = status_letters(ready)
        check(letters * 1.25 >= READABLE, "sideways, the status line's usual letters are %.1f CSS px high"
              % (letters * 1.25))
        keep_shot(b, "phone-sideways.png")
    finally:
        problems = console_problems(b)
        check(not problems, "sideways, no warning or error in the console" + problems)
        b.quit()

    # The original flow: its title waits for a button, and a tap is one.
    b = phone(844, 340)
    try:
        b.open(server.url + "?classic")
        splash = b.shot_until(lambda s: not is_uniform(s), timeout=PATIENCE)
        check(press_until(b, tap(b), lambda s: s.pixels != splash.pixels), "in the original flow a tap on the "
              "picture passes the splash")
        check(press_until(b, tap(b), is_getready), '... and the title, for "Get Ready..."')
        check(press_until(b, tap(b), lambda s: hero(s) is not None and not is_getready(s)),
              '... and "Get Ready...", for the level')
    finally:
        problems = console_problems(b)
        check(not problems, "in the original flow, no warning or error in the console" + problems)
        b.quit()


def sideways_full(server):
    """Without the browser's bar the whole factor fits: 640 x 363, four
    device pixels to the game's; the bars are too narrow for the controls."""
    b = phone(844, 390)
    try:
        b.open(server.url)
        b.shot_until(lambda s: not is_uniform(s), timeout=PATIENCE)
        page = b.js(BOXES)
        canvas = page["canvas"]
        w, h = size(canvas)
        check(abs(w - 640) < 0.1 and abs(h - 272 * 4 / 3) < 0.1,
              "844 x 390: the picture is magnified four device pixels to one: %s" % size(canvas))
        everything = page["controls"] + page["tools"]
        check(all(over == overlap(box, canvas) for _, box, over in everything)
              and any(over for _, _, over in everything),
              "the controls that must lie on the picture are see-through, and only those: %s"
              % [(name, over) for name, _, over in everything])
    finally:
        problems = console_problems(b)
        check(not problems, "844 x 390, no warning or error in the console" + problems)
        b.quit()


FULLSCREEN = """
const b = document.getElementById("fullscreen");
return [b.getAttribute("aria-pressed"), b.title, !!document.fullscreenElement, getComputedStyle(b).display];
"""

# The rule that hides the button in an installed page started full screen:
# Chromium's display-mode cannot be emulated, so the rule is looked up.
INSTALLED_RULE = """
const b = document.getElementById("fullscreen");
for (const sheet of document.styleSheets)
  for (const rule of sheet.cssRules)
    if (rule.conditionText && rule.conditionText.includes("display-mode: fullscreen"))
      for (const inner of rule.cssRules)
        if (b.matches(inner.selectorText) && inner.style.display === "none") {
          b.setAttribute("aria-pressed", "true");
          const pressed = b.matches(inner.selectorText);
          b.setAttribute("aria-pressed", "false");
          return !pressed;
        }
return false;
"""


def desktop(server):
    b = browser.Browser(autoplay=False)
    try:
        b.open(server.url)
        b.shot_until(lambda s: not is_uniform(s), timeout=PATIENCE)
        page = b.js(BOXES)
        check(size(page["canvas"]) == [960, 544] and page["controls"] == [],
              "at 1280 x 720 the picture is magnified twice, with no touch controls: %s" % size(page["canvas"]))
        check(b.js("return getComputedStyle(document.getElementById('canvas')).imageRendering") == "pixelated",
              "its pixels are sharp")
        button = [box for name, box, _ in page["tools"] if name == "fullscreen"][0]
        check(min(size(button)) >= 44, "the Full screen button is at least 44 x 44 CSS px: %s" % size(button))
        check(b.js(FULLSCREEN)[:3] == ["false", "Full screen", False], "it says Full screen, not pressed")

        def click():
            middle = {"x": (button[0] + button[2]) / 2, "y": (button[1] + button[3]) / 2}
            for kind in ("mousePressed", "mouseReleased"):
                b.cdp("Input.dispatchMouseEvent", dict(middle, type=kind, button="left", clickCount=1))

        click()
        state = browser.until(lambda: b.js(FULLSCREEN), lambda s: s[2] and s[0] == "true")
        check(state == ["true", "Leave full screen", True, "flex"],
              "pressed, the page is full screen and the button says Leave full screen (%s)" % state)
        click()
        state = browser.until(lambda: b.js(FULLSCREEN), lambda s: not s[2] and s[0] == "false")
        check(state[:3] == ["false", "Full screen", False], "pressed again, it leaves the full screen (%s)" % state)
        check(b.js(INSTALLED_RULE), "a page started full screen (display-mode: fullscreen) hides the button, "
              "unless the page asked for the full screen itself")
        b.click(240, 136)
        check(b.js("return liveAudio !== null && liveAudio.state === 'running'"),
              "the first click starts the sound")
    finally:
        problems = console_problems(b)
        check(not problems, "on the desktop, no warning or error in the console" + problems)
        b.quit()


def main():
    server = browser.Server(sys.argv[1])
    try:
        upright(server, sys.argv[2])
        sideways(server)
        sideways_full(server)
        desktop(server)
    finally:
        server.stop()
    return report()


if __name__ == "__main__":
    sys.exit(main())
