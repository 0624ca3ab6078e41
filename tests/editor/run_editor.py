#!/usr/bin/env python3
"""Drives the level editor (brakkel --edit) under Xvfb with xdotool's mouse
and keys, on a small level of its own:

1. a click places a coin, a right click on the ground picks ground, a click
   places it, Ctrl+Z takes it away and Ctrl+Y puts it back, a Ctrl+drag
   fills a rectangle with ground, Ctrl+S saves: the file holds exactly the
   expected bytes, its comment and its CR LF line ends kept; L prints the
   link to the level at the page --site names, which Python's zlib and
   base64 read back as those bytes;
2. P play-tests from the cell under the mouse: the hero stands there, not at
   the file's start; Escape comes back to the editor, which looks as before;
3. Escape quits at once, as nothing is unsaved, and leaves no autosave;
4. unsaved work is autosaved beside the level; after the editor is killed
   and started again it is offered back (R), Escape then asks before
   quitting, and S saves it and quits;
5. a level made from nothing with the mouse (ground, the hero, coins, an
   exit) and saved passes levelcheck, and replay walks the hero to its exit.

Then the tools, each on a small level of its own, the file saved after each
step compared with the cells it should hold:

6. the buttons, the wheel and drags over the status bar and the problem
   list change no cell under them;
7. F1, '?' and the bar's "F1: help" show the help, any key or click closes it;
8. without the tile sheet (no data at all, or the data without gfx.png) the
   map's place says so;
9. a drag paints the whole line between two motion events, one undo step;
10. a ring's ghost over coins and stone frames those cells in red, the
    status bar names them, the click replaces them and Ctrl+Z brings them back;
11. selections, copy, cut, paste, delete, moves and flood fill;
12. the size dialog (R) and 13. the name and author form (N);
14. the palette's groups, its search and its clicks.

Exit status 0 when every check passes, 1 on a failure, 77 when the tools it
needs (Xvfb, xdotool, xwd) are missing.
"""

import argparse
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                "support"))
import game_session as gs  # noqa: E402
from game_session import SKY, check  # noqa: E402

TILE = 16
BAR = 13  # the editor's status bar at the top
SITE = "https://example.org/brakkel/"

# 30 x 17: a comment, the hero at cells 2..4 x 12..14, two rows of ground.
ROWS = [" " * 30] * 12 + [" " * 2 + "!!!" + " " * 25] * 3 + ["#" * 30] * 2
LEVEL = "\r\n".join(['"Editor test level'] + ROWS) + "\r\n"


def expected_level():
    rows = [list(r) for r in ROWS]
    rows[10][10] = "+"      # the coin
    rows[10][12] = "#"      # the picked ground, undone and redone
    for r in (8, 9):        # the filled rectangle
        for c in (15, 16, 17):
            rows[r][c] = "#"
    return "\r\n".join(['"Editor test level'] + ["".join(r) for r in rows]) + "\r\n"


class Editor:
    def __init__(self, display, game_path, data, workdir, level, extra=()):
        self.game = gs.Game(display, [game_path, "--scale", "1", "--data", data, "--edit", level,
                                      *extra], workdir)
        self.run = display.run
        self.top = None  # where row 0 is drawn, once home() has put the camera there

    def home(self, down=3):
        """Home puts row 0 just below the status bar; then `down` rows
        scrolled, so that the bottom rows of a 17-row map stand above the
        problem list."""
        self.act("key", "Home")
        for _ in range(down):
            self.act("key", "Down", settle=0.1)
        self.top = BAR - down * TILE

    def xy(self, col, row):
        """The window's pixel at a cell's top-left corner."""
        return col * TILE, self.top + row * TILE

    def at_cell(self, col, row):
        x, y = self.xy(col, row)
        return str(x + TILE // 2), str(y + TILE // 2)

    def act(self, *args, settle=0.4):
        self.game.key(*args)
        time.sleep(settle)

    def move(self, col, row):
        self.act("mousemove", "--window", self.game.window, *self.at_cell(col, row), settle=0.2)

    def click(self, col, row, button="1"):
        self.move(col, row)
        self.act("click", button)


def non_sky_colour(p):
    return abs(p[0] - SKY[0]) + abs(p[1] - SKY[1]) + abs(p[2] - SKY[2]) > 60


def until(value, condition):
    """value() once it meets the condition, or as it is after a patient wait:
    a busy machine only makes the editor answer later."""
    deadline = time.time() + gs.PATIENCE
    while True:
        got = value()
        if condition(got) or time.time() > deadline:
            return got
        time.sleep(0.1)


def read_level(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def non_sky_in_cell(ed, shot, col, row):
    x, y = ed.xy(col, row)
    return shot.count(non_sky_colour, x + 1, y + 1, TILE - 2, TILE - 2)


def edit_and_save(ed, level):
    ground_at_12_10 = lambda shot: non_sky_in_cell(ed, shot, 12, 10)
    ed.home()
    ed.act("key", "Tab")
    ed.act("type", "coin")
    ed.act("key", "Return")
    ed.click(10, 10)
    ed.click(5, 15, button="3")   # the eyedropper on the ground
    ed.click(12, 10)
    ed.act("key", "ctrl+z")
    ed.move(25, 3)  # the object under the mouse is drawn there: away from the cell
    check(ground_at_12_10(ed.game.shot_until(lambda s: ground_at_12_10(s) == 0)) == 0,
          "Ctrl+Z takes the ground away")
    ed.act("key", "ctrl+y")
    check(ground_at_12_10(ed.game.shot_until(lambda s: ground_at_12_10(s) > 100)) > 100,
          "Ctrl+Y puts it back")
    ed.move(15, 8)
    ed.act("keydown", "ctrl", settle=0.2)
    ed.act("mousedown", "1", settle=0.2)
    ed.move(17, 9)
    ed.act("mouseup", "1", settle=0.2)
    ed.act("keyup", "ctrl")
    ed.act("key", "ctrl+s", settle=0.8)
    saved = until(lambda: read_level(level), lambda text: text == expected_level())
    check(saved == expected_level(), "the saved file holds exactly the edits, comment and CR LF kept")
    if saved != expected_level():
        print(saved.replace("\r", "<CR>"))


def share(ed):
    ed.act("key", "l")
    prefix = "share link: "
    out = until(lambda: ed.game.output()[0], lambda lines: any(l.startswith(prefix) for l in lines))
    links = [l[len(prefix):] for l in out if l.startswith(prefix)]
    if not check(len(links) == 1, "L prints one link"):
        return
    site, _, fragment = links[0].partition("#")
    check(site == SITE, "the link is to the page --site names (%s)" % site)
    name, _, value = fragment.partition("=")
    raw = base64.urlsafe_b64decode(value + "=" * (-len(value) % 4))
    level = zlib.decompressobj(wbits=-15).decompress(raw).decode("latin-1")
    check(name == "level" and level == expected_level(),
          "the link holds the level's bytes exactly, comment and CR LF kept")


def play_test(ed, workdir):
    ed.move(20, 12)
    # The object under the mouse drawn on the sky of that cell: the editor
    # has taken the move.
    before = ed.game.shot_until(lambda s: non_sky_in_cell(ed, s, 20, 12) > 0)
    ed.act("key", "p", settle=1.0)
    out = until(lambda: ed.game.output()[0], lambda lines: "play-test from cell 20,12" in lines)
    check("play-test from cell 20,12" in out, "the play-test starts from the cell under the mouse")
    # The hero's colours: those in the editor's start marker that are no sky.
    start_x, start_y = ed.xy(2, 12)
    hero = set(before.crop(start_x + 2, start_y + 2, 3 * TILE - 4, 3 * TILE - 4).pixels)
    hero = {p for p in hero if non_sky_colour(p)}

    # The map is one screen: the game's camera stays at the top left, and
    # the editor's bar is gone.
    def hero_pixels(shot):
        return (shot.count(lambda p: p in hero, 20 * TILE, 12 * TILE, 3 * TILE, 3 * TILE),
                shot.count(lambda p: p in hero, 2 * TILE, 12 * TILE, 3 * TILE, 3 * TILE))

    def hero_at_cell(shot):
        here, start = hero_pixels(shot)
        return here > 3 * start + 100

    playing = ed.game.shot_until(hero_at_cell)
    check(hero_at_cell(playing), "the hero stands at the cell, not at the file's start "
          "(%d and %d pixels)" % hero_pixels(playing))
    ed.act("key", "Escape", settle=1.0)
    out = until(lambda: ed.game.output()[0], lambda lines: "play-test ended" in lines)
    check("play-test ended" in out, "Escape ends the play-test")
    below_bar = lambda s: s.crop(0, BAR, s.width, s.height - BAR).pixels
    back = ed.game.shot_until(lambda s: below_bar(s) == below_bar(before))
    same = below_bar(back) == below_bar(before)
    check(same, "the editor comes back as it was: camera, object, map")
    if not same and os.environ.get("EDITOR_TEST_SHOTS"):
        before.save_png(os.path.join(os.environ["EDITOR_TEST_SHOTS"], "before.png"))
        back.save_png(os.path.join(os.environ["EDITOR_TEST_SHOTS"], "back.png"))
        playing.save_png(os.path.join(os.environ["EDITOR_TEST_SHOTS"], "playing.png"))


def recover_after_a_crash(display, args, workdir, level):
    ed = Editor(display, args.game, args.data, workdir, level)
    try:
        ed.home()
        ed.act("key", "Tab")
        ed.act("type", "heart")
        ed.act("key", "Return")
        ed.click(6, 6)
        autosave = level + ".autosave"
        deadline = time.time() + 10
        while not os.path.exists(autosave) and time.time() < deadline:
            time.sleep(0.1)
        check(os.path.exists(autosave), "unsaved work is written beside the level")
    finally:
        ed.game.kill()  # as a crash would end it
    with open(level, "rb") as f:
        check(f.read().decode("latin-1") == expected_level(), "the level file itself is untouched")

    ed = Editor(display, args.game, args.data, workdir, level)
    try:
        ed.act("key", "r")
        ed.act("key", "Escape")
        check(ed.game.process.poll() is None, "with unsaved work Escape asks instead of quitting")
        ed.act("key", "s", settle=0.8)
        check(ed.game.wait(10) == 0, "S saves and quits")
    finally:
        ed.game.kill()
    rows = expected_level().split("\r\n")
    rows[1 + 6] = rows[1 + 6][:6] + "H" + rows[1 + 6][7:]
    with open(level, "rb") as f:
        check(f.read().decode("latin-1") == "\r\n".join(rows), "the work taken back is what was saved")
    check(not os.path.exists(level + ".autosave"), "saving removes the autosave")


def choose(ed, words):
    ed.act("key", "Tab")
    ed.act("type", words)
    ed.act("key", "Return")


def fill(ed, corner, other):
    ed.move(*corner)
    ed.act("keydown", "ctrl", settle=0.2)
    ed.act("mousedown", "1", settle=0.2)
    ed.move(*other)
    ed.act("mouseup", "1", settle=0.2)
    ed.act("keyup", "ctrl")


def new_level_from_nothing(display, args, workdir):
    level = os.path.join(workdir, "new.txt")
    ed = Editor(display, args.game, args.data, workdir, level)
    try:
        ed.home()
        choose(ed, "ground")
        fill(ed, (0, 15), (29, 16))
        choose(ed, "hero")
        ed.click(2, 12)
        choose(ed, "coin")
        fill(ed, (8, 14), (12, 14))
        choose(ed, "exit")
        ed.click(25, 14)
        ed.act("key", "ctrl+s", settle=0.8)
        ed.act("key", "Escape")
        check(ed.game.wait(10) == 0, "the new level is saved and the editor quits")
    finally:
        ed.game.kill()
    check(os.path.exists(level), "the new level's file is written")
    checked = subprocess.run([args.levelcheck, level], capture_output=True, text=True)
    check(checked.returncode == 0, "levelcheck finds nothing wrong with it: " + checked.stdout.strip())
    script = os.path.join(workdir, "walk.replay")
    with open(script, "w") as f:
        f.write("0 press right\n1200 end\n")
    played = subprocess.run([args.replay, "--expect-exit", level, script], cwd=args.data,
                            capture_output=True, text=True)
    check(played.returncode == 0, "the game plays it: the hero walks to its exit")


# ---------------------------------------------------------------------------
# The tools, each on a small level of its own
# ---------------------------------------------------------------------------

def grid_level(rows):
    return "\n".join(['"Name: Tools', '"Author: Tests'] + rows) + "\n"


def level_rows(path):
    """The map rows of a level written by grid_level."""
    return read_level(path).split("\n")[2:-1]


def with_cells(rows, cells):
    """The rows with some cells changed: {(col, row): char}."""
    rows = [list(r) for r in rows]
    for (col, row), ch in cells.items():
        rows[row][col] = ch
    return ["".join(r) for r in rows]


class Session:
    """The editor on a level of its own, written from its map rows."""

    def __init__(self, display, args, workdir, name, rows):
        self.path = os.path.join(workdir, name + ".txt")
        with open(self.path, "w") as f:
            f.write(grid_level(rows))
        self.rows = rows
        self.ed = Editor(display, args.game, args.data, workdir, self.path)

    def saved(self, expected, what):
        """Ctrl+S, then the map rows saved compared with the expected ones."""
        self.ed.act("key", "ctrl+s", settle=0.5)
        got = until(lambda: level_rows(self.path), lambda rows: rows == expected)
        if not check(got == expected, what):
            for row, (a, b) in enumerate(zip(got, expected)):
                if a != b:
                    print("  row %d: %r, expected %r" % (row, a, b))
        return got == expected


# Ground along the top row and the bottom two, the hero between them: the
# panels stand over ground at the top (the status bar, once the camera is a
# row down) and at the bottom (the problem list, at Home). No exit: the
# problem list has a line.
PANEL_ROWS = (["#" * 30] + [" " * 30] * 11 + ["  !!!" + " " * 25] * 3 + ["#" * 30] * 2)
STATUS_BAR_Y = 6
PROBLEM_LIST_Y = gs.HEIGHT - 5


def presses_over(ed, x, y):
    """Every button, the wheel and a drag at the window's pixel."""
    ed.act("mousemove", "--window", ed.game.window, str(x), str(y), settle=0.2)
    for button in ("1", "3", "2", "4", "5"):
        ed.act("click", button, settle=0.2)
    ed.act("mousedown", "1", settle=0.2)
    ed.act("mousemove", "--window", ed.game.window, str(x + 3 * TILE), str(y), settle=0.2)
    ed.act("mouseup", "1", settle=0.2)


def panels_edit_nothing(display, args, workdir):
    """With the eraser on, the buttons, the wheel and a drag over the status
    bar and over the problem list change no cell under them; a click on row
    0 at Home then erases its cell (the eraser was on, and Home shows row 0
    below the bar), and the file saved holds that cell's change alone."""
    s = Session(display, args, workdir, "panels", PANEL_ROWS)
    ed = s.ed
    try:
        ed.act("key", "e")
        expected = PANEL_ROWS
        cases = [("the status bar over row 0", 1, STATUS_BAR_Y),
                 ("the problem list over the last row", 0, PROBLEM_LIST_Y)]
        for i, (panel, down, y) in enumerate(cases):
            ed.home(down)
            check(PANEL_ROWS[(y - ed.top) // TILE][8] == "#", "the cells under %s are ground" % panel)
            presses_over(ed, 8 * TILE + 8, y)
            ed.home(0)
            ed.click(10 + i, 0)  # the map itself: erased
            expected = with_cells(expected, {(10 + i, 0): " "})
            s.saved(expected, "a press, the wheel and a drag over %s change nothing" % panel)
        ed.act("key", "Escape")
        check(ed.game.wait(10) == 0, "the editor quits")
    finally:
        ed.game.kill()


HELP_BOX = (0, 127, 127)  # the help's panel, the colour of the game's screens


def help_shown(shot):
    return shot.count(HELP_BOX) > shot.width * shot.height // 2


def help_opens_and_closes(display, args, workdir):
    """F1 and '?' show the help over the map; any key or a click closes it,
    and the click changes no cell; "F1: help" on the status bar opens it
    too."""
    s = Session(display, args, workdir, "help", PANEL_ROWS)
    ed = s.ed
    try:
        ed.home()
        ed.move(8, 15)
        for opener, closer in (("F1", ("key", "a")), ("question", ("click", "1"))):
            ed.act("key", opener)
            shot = ed.game.shot_until(help_shown)
            check(help_shown(shot), "%s shows the help" % opener)
            if os.environ.get("EDITOR_TEST_SHOTS"):
                shot.save_png(os.path.join(os.environ["EDITOR_TEST_SHOTS"], "help.png"))
            ed.act(*closer)
            check(not help_shown(ed.game.shot_until(lambda s: not help_shown(s))),
                  "%s closes the help" % " ".join(closer))
        ed.act("mousemove", "--window", ed.game.window, str(gs.WIDTH - 10), str(STATUS_BAR_Y))
        ed.act("click", "1")
        check(help_shown(ed.game.shot_until(help_shown)), "a click on the bar's \"F1: help\" shows it")
        ed.act("key", "Escape")
        check(not help_shown(ed.game.shot_until(lambda s: not help_shown(s))), "Escape closes it")
        s.saved(PANEL_ROWS, "the click that closed the help changed no cell")
        ed.act("key", "Escape")
        check(ed.game.wait(10) == 0, "Escape, the help closed, quits")
    finally:
        ed.game.kill()


INK = (0, 0, 0)
PANEL = (232, 232, 216)  # the editor's panels, and the strip of its message


def without_tile_sheet(display, args, workdir):
    """Without the tile sheet the editor says so in the map's place, in the
    status font, or in its own where no font was found either: the program
    copied away from the checkout, started in an empty folder (no data at
    all) and in a copy of the data without gfx.png."""
    program = os.path.join(workdir, "bin", "brakkel")
    os.makedirs(os.path.dirname(program), exist_ok=True)
    shutil.copy2(args.game, program)
    empty = os.path.join(workdir, "empty")
    os.makedirs(empty, exist_ok=True)
    no_sheet = gs.copy_data(args.data, "brakkel-editor-data-")
    os.remove(os.path.join(no_sheet, "gfx.png"))
    try:
        for case, folder in (("no data", empty), ("the data without gfx.png", no_sheet)):
            game = gs.Game(display, [program, "--scale", "1", "--edit", "level.txt"], folder,
                           env={"BRAKKEL_DATA_DIR": None})
            try:
                strip = lambda s: s.count(INK, 0, gs.HEIGHT // 2 - 12, gs.WIDTH, 24)
                shot = game.shot_until(lambda s: strip(s) > 200)
                err = until(lambda: game.output()[1], lambda lines: any("gfx.png" in l for l in lines))
                found_elsewhere = not any("no game data found" in l for l in err)
                if found_elsewhere:
                    print("skipped: %s: the program finds installed data" % case)
                    continue
                check(any("no tile sheet (gfx.png) was found: the map cannot be drawn" in l for l in err),
                      "%s: standard error says the map cannot be drawn" % case)
                check(strip(shot) > 200 and shot.at(4, gs.HEIGHT // 2 - 12) == PANEL,
                      "%s: the line stands in the map's place (%d pixels of ink)" % (case, strip(shot)))
                if os.environ.get("EDITOR_TEST_SHOTS"):
                    shot.save_png(os.path.join(os.environ["EDITOR_TEST_SHOTS"],
                                               "no-sheet-%s.png" % case.replace(" ", "-")))
            finally:
                game.kill()
    finally:
        shutil.rmtree(no_sheet, ignore_errors=True)


SKY_ROWS = [" " * 30] * 15 + ["#" * 30] * 2


def drag(ed, start, end):
    """A press at one cell, one jump of the mouse to the other (a single
    motion event, however far), and the release."""
    ed.move(*start)
    ed.act("mousedown", "1", settle=0.2)
    ed.act("mousemove", "--window", ed.game.window, *ed.at_cell(*end), settle=0.2)
    ed.act("mouseup", "1", settle=0.2)


def one_cell_a_column(rows, char, start, end):
    """The cells holding char form a line from start to end: one in each
    column between them, each a row at most from the one before."""
    cells = sorted((c, r) for r, row in enumerate(rows) for c, ch in enumerate(row) if ch == char)
    columns = [c for c, _ in cells]
    steps = all(abs(b[1] - a[1]) <= 1 for a, b in zip(cells, cells[1:]))
    return (columns == list(range(start[0], end[0] + 1)) and cells[0] == start and cells[-1] == end
            and steps)


def strokes(display, args, workdir):
    """A drag paints the whole line between two motion events, however far
    apart, as one undo step; a drag that runs onto the status bar paints up
    to the map's edge of the screen and nothing under the bar."""
    s = Session(display, args, workdir, "strokes", SKY_ROWS)
    ed = s.ed
    try:
        ed.home()
        choose(ed, "coin")
        drag(ed, (5, 6), (13, 9))
        ed.act("key", "ctrl+s", settle=0.5)
        rows = until(lambda: level_rows(s.path), lambda rows: "+" in "".join(rows))
        check(one_cell_a_column(rows, "+", (5, 6), (13, 9)),
              "a jump of nine columns and three rows paints a coin in each cell of the line")
        ed.act("key", "ctrl+z")
        s.saved(SKY_ROWS, "one Ctrl+Z takes the whole stroke away")
        # Row 2 is under the bar, row 3 the first below it.
        drag(ed, (20, 8), (20, 2))
        s.saved(with_cells(SKY_ROWS, {(20, r): "+" for r in range(3, 9)}),
                "a drag onto the bar paints the column up to row 3, not under the bar")
        ed.act("key", "ctrl+z")
        s.saved(SKY_ROWS, "and is one undo step")
    finally:
        ed.game.kill()


# A ledge: three coins on three cells of stone, sky around them.
LEDGE_ROWS = with_cells(SKY_ROWS, {(c, r): ch for c in (10, 11, 12) for r, ch in ((9, "+"), (10, "M"))})
REPLACED = (255, 0, 0)


def red_in_cell(ed, shot, col, row):
    x, y = ed.xy(col, row)
    return shot.count(REPLACED, x, y, TILE, TILE)


def bar_words(shot):
    """The words tesseract reads on the status bar; None without it."""
    return read_words(shot, 0, 0, shot.width, BAR)


def read_words(shot, x0, y0, w, h, lines=False):
    """The words tesseract reads in the rectangle, magnified four times in
    black and white: a list, or one for each line; None without
    tesseract."""
    if not shutil.which("tesseract"):
        return None
    scale = 4
    rows = []
    for y in range(y0, y0 + h):
        row = []
        for x in range(x0, x0 + w):
            ink = sum(shot.at(x, y)[:3]) < 200
            row.extend([(0, 0, 0) if ink else (255, 255, 255)] * scale)
        rows.extend([row] * scale)
    blank = [(255, 255, 255)] * len(rows[0])
    rows = [blank] * 8 + rows + [blank] * 8
    path = os.path.join(tempfile.mkdtemp(prefix="brakkel-bar-"), "bar.png")
    try:
        with open(path, "wb") as f:
            f.write(gs.png.encode(len(rows[0]), len(rows), rows, alpha=False))
        out = subprocess.run(["tesseract", path, "-", "--psm", "6" if lines else "7"],
                             capture_output=True, text=True)
        if lines:
            return [line.split() for line in out.stdout.splitlines() if line.strip()]
        return out.stdout.split()
    finally:
        shutil.rmtree(os.path.dirname(path), ignore_errors=True)


def what_a_placement_replaces(display, args, workdir):
    """A ring (3 x 3) over the ledge: the ghost shows in red the six cells
    it would take away and none of the sky it covers, the status bar names
    them, the click places it without asking and says what it replaced,
    and Ctrl+Z brings the coins and the stone back."""
    s = Session(display, args, workdir, "replaced", LEDGE_ROWS)
    ed = s.ed
    try:
        ed.home()
        choose(ed, "ring")
        taken = [(c, r) for c in (10, 11, 12) for r in (9, 10)]
        kept = [(c, 8) for c in (10, 11, 12)] + [(13, 9), (9, 10), (20, 10)]
        ed.move(10, 8)
        shot = ed.game.shot_until(lambda s: all(red_in_cell(ed, s, *c) >= 4 * TILE - 4 for c in taken))
        check(all(red_in_cell(ed, shot, *c) >= 4 * TILE - 4 for c in taken),
              "the six cells of coin and stone under the ring are framed in red (%s)"
              % [red_in_cell(ed, shot, *c) for c in taken])
        check(not any(red_in_cell(ed, shot, *c) for c in kept),
              "the sky under the ring and the cells beside it are not (%s)"
              % [red_in_cell(ed, shot, *c) for c in kept])
        if os.environ.get("EDITOR_TEST_SHOTS"):
            shot.save_png(os.path.join(os.environ["EDITOR_TEST_SHOTS"], "replaced.png"))
        words = bar_words(shot)
        if words is not None:
            check(all(w in words for w in ("replaces", "stone,", "coin")),
                  "the status bar names what the ring replaces: %s" % " ".join(words))
        ed.act("click", "1")
        out = until(lambda: ed.game.output()[0], lambda lines: any("replaces" in l for l in lines))
        check("placed 'O' at 10,8: replaces 3 stone, 3 coin" in out,
              "the click says what it replaced: %s" % [l for l in out if "replaces" in l])
        ring = {(c, r): "O" for c in (10, 11, 12) for r in (8, 9, 10)}
        s.saved(with_cells(LEDGE_ROWS, ring), "the ring is placed over them, nothing asked")
        ed.act("key", "ctrl+z")
        s.saved(LEDGE_ROWS, "Ctrl+Z brings the coins and the stone back")
    finally:
        ed.game.kill()


# A block of two coins, a heart and three stones at cells 4..6 x 8..9.
BLOCK = {(4, 8): "+", (5, 8): "H", (6, 8): "+", (4, 9): "M", (5, 9): "M", (6, 9): "M"}
REGION_ROWS = with_cells(SKY_ROWS, BLOCK)
CLEARED = SKY_ROWS


def block_at(col, row, rows=REGION_ROWS):
    """The rows with the block moved to (col, row): sky where it was."""
    cells = {cell: " " for cell in BLOCK}
    cells.update({(c - 4 + col, r - 8 + row): ch for (c, r), ch in BLOCK.items()})
    return with_cells(rows, cells)


def copy_of_block_at(col, row):
    return with_cells(REGION_ROWS, {(c - 4 + col, r - 8 + row): ch for (c, r), ch in BLOCK.items()})


def regions(display, args, workdir):
    """The select tool (S) and Shift+drag select a region; Ctrl+C and
    Ctrl+V copy it where a click puts the paste, which follows the mouse
    until then; Ctrl+X cuts, Delete clears, a drag from inside the
    selection and Alt+arrows move it; F flood-fills; each is one undo step.
    Escape drops the paste, then the selection, then quits."""
    s = Session(display, args, workdir, "regions", REGION_ROWS)
    ed = s.ed
    try:
        ed.home()
        ed.act("key", "s")
        drag(ed, (4, 8), (6, 9))
        ed.act("key", "ctrl+c")
        ed.move(12, 4)
        ed.act("key", "ctrl+v")
        shot = ed.game.shot_until(lambda s: non_sky_in_cell(ed, s, 13, 4) > 50)
        check(non_sky_in_cell(ed, shot, 13, 4) > 50, "the paste follows the mouse, drawn where it would go")
        ed.act("click", "1")
        s.saved(copy_of_block_at(12, 4), "Ctrl+C, Ctrl+V and a click copy the block there")
        ed.act("key", "ctrl+z")
        s.saved(REGION_ROWS, "the paste is one undo step")

        drag(ed, (4, 8), (6, 9))
        ed.act("key", "ctrl+x")
        s.saved(CLEARED, "Ctrl+X leaves sky")
        ed.move(20, 3)
        ed.act("key", "ctrl+v")
        ed.act("click", "1")
        s.saved(block_at(20, 3), "and Ctrl+V puts the cut cells where the click is")
        ed.act("key", "ctrl+z")
        ed.act("key", "ctrl+z")
        s.saved(REGION_ROWS, "the cut and the paste are an undo step each")

        drag(ed, (4, 8), (6, 9))
        ed.act("key", "Delete")
        s.saved(CLEARED, "Delete clears the selection")
        ed.act("key", "ctrl+z")
        drag(ed, (5, 8), (11, 6))
        s.saved(block_at(10, 6), "a drag from inside the selection moves it, sky left behind")
        ed.act("key", "ctrl+z")
        s.saved(REGION_ROWS, "in one undo step")

        drag(ed, (4, 8), (6, 9))
        ed.act("key", "alt+Right")
        ed.act("key", "alt+Right")
        ed.act("key", "alt+Down")
        s.saved(block_at(6, 9), "Alt+arrows move the selection a cell at a time")
        ed.act("key", "ctrl+z")
        s.saved(block_at(6, 8), "each move one undo step")
        ed.act("key", "ctrl+z")
        ed.act("key", "ctrl+z")

        ed.act("key", "ctrl+c")
        ed.move(15, 3)
        ed.act("key", "ctrl+v")
        ed.act("key", "Escape")
        ed.act("click", "1")
        s.saved(REGION_ROWS, "Escape drops the paste: the click places nothing")

        ed.act("key", "s")  # the left button paints again
        choose(ed, "stone")
        ed.move(3, 15)
        ed.act("key", "f")
        s.saved(REGION_ROWS[:15] + ["M" * 30] * 2, "F fills the ground it touches with stone")
        ed.act("key", "ctrl+z")
        s.saved(REGION_ROWS, "in one undo step")

        ed.move(4, 8)
        ed.act("keydown", "shift", settle=0.2)
        drag(ed, (4, 8), (6, 9))
        ed.act("keyup", "shift")
        ed.act("key", "Delete")
        s.saved(CLEARED, "Shift+drag selects with the paint tool on")
        ed.act("key", "ctrl+z")
        s.saved(REGION_ROWS, "and Ctrl+Z brings the block back")

        ed.act("key", "Escape")
        check(ed.game.process.poll() is None, "Escape drops the selection first")
        ed.act("key", "Escape")
        check(ed.game.wait(10) == 0, "then quits")
    finally:
        ed.game.kill()


# The size dialog: the width and height typed, the sides picked with the
# arrows, and the map that Enter makes of SKY_ROWS.
SIZE_CASES = [
    ("40 x 20, grown at the left and the top", "40", "20", ("Left", "Up"),
     [" " * 40] * 3 + [" " * 10 + r for r in SKY_ROWS]),
    ("34 x 17, grown at the right", "34", "17", ("Right", "Down"), [r + " " * 4 for r in SKY_ROWS]),
    ("30 x 18, a row at the bottom", "30", "18", ("Down",), SKY_ROWS + [" " * 30]),
]


def size_dialog(display, args, workdir):
    """R opens the size dialog: a width and height typed, the sides picked,
    Enter resizes at once, as one undo step; a size below the loader's
    smallest map changes nothing."""
    s = Session(display, args, workdir, "size", SKY_ROWS)
    ed = s.ed
    try:
        ed.home()

        def type_size(width, height, sides):
            ed.act("key", "r")
            for field in (width, height):
                for _ in range(4):
                    ed.act("key", "BackSpace", settle=0.05)
                ed.act("type", field)
                ed.act("key", "Tab")
            for side in sides:
                ed.act("key", side)
            ed.act("key", "Return")

        for case, width, height, sides, expected in SIZE_CASES:
            type_size(width, height, sides)
            s.saved(expected, "R, %s" % case)
            ed.act("key", "ctrl+z")
            s.saved(SKY_ROWS, "%s: one undo step" % case)
        type_size("20", "17", ())
        ed.act("key", "Escape")
        s.saved(SKY_ROWS, "20 x 17 is refused: the map stays 30 x 17")
    finally:
        ed.game.kill()


def header_form(display, args, workdir):
    """N opens the name and author form: the fields typed over, Tab to the
    other, Enter writes the "Name: and "Author: lines, every other line
    kept as written (CR LF, the third header line, the map); Escape
    cancels, and Ctrl+Z takes the lines back."""
    def level_text(name, author):
        return "\r\n".join(['"Name: ' + name, '"Author: ' + author, '"Teaches: the form'] + SKY_ROWS) + "\r\n"

    path = os.path.join(workdir, "header.txt")
    with open(path, "wb") as f:
        f.write(level_text("Tools", "Tests").encode())
    ed = Editor(display, args.game, args.data, workdir, path)
    try:
        def save_and_read(expected):
            ed.act("key", "ctrl+s", settle=0.5)
            return until(lambda: read_level(path), lambda text: text == expected)

        ed.act("key", "n")
        ed.act("type", "X")
        ed.act("key", "Escape")
        check(save_and_read(level_text("Tools", "Tests")) == level_text("Tools", "Tests"),
              "Escape leaves the lines as they were")
        ed.act("key", "n")
        for _ in range(len("Tools")):
            ed.act("key", "BackSpace", settle=0.05)
        ed.act("type", "Cave Run")
        ed.act("key", "Tab")
        for _ in range(len("Tests")):
            ed.act("key", "BackSpace", settle=0.05)
        ed.act("type", "Ann")
        ed.act("key", "Return")
        expected = level_text("Cave Run", "Ann")
        got = save_and_read(expected)
        check(got == expected, "Enter writes the name and the author, the rest kept as written: %r"
              % got[:60])
        ed.act("key", "ctrl+z")
        ed.act("key", "ctrl+z")
        check(save_and_read(level_text("Tools", "Tests")) == level_text("Tools", "Tests"),
              "two undo steps take them back")
    finally:
        ed.game.kill()


GROUPS = ["terrain", "platforms", "items", "keys and doors", "enemies", "devices", "scenery"]


FIRST_SLOT = (4 + 88 + 11, BAR + 2 + 4 + 11)  # the middle of the palette's first slot


def palette_groups(display, args, workdir):
    """Tab's palette shows the objects in their groups, each group's name
    beside its row (read with tesseract, where there is one), and a search
    for a group's name keeps that group alone; with the eraser on, a click
    outside the palette closes it and erases nothing; a click on a slot
    chooses its object (the eraser off)."""
    s = Session(display, args, workdir, "palette", PANEL_ROWS)
    ed = s.ed
    try:
        ed.home()
        ed.act("key", "e")
        ed.act("key", "Tab")
        shot = ed.game.shot()
        if os.environ.get("EDITOR_TEST_SHOTS"):
            shot.save_png(os.path.join(os.environ["EDITOR_TEST_SHOTS"], "palette.png"))
        headings = read_words(shot, 4, BAR, 88, 2 + 4 + 22 * len(GROUPS), lines=True)
        if headings is not None:
            check([" ".join(words) for words in headings] == GROUPS,
                  "the palette names its groups in order: %s" % headings)
        ed.act("type", "keys")
        headings = read_words(ed.game.shot(), 4, BAR, 88, 2 + 4 + 22, lines=True)
        if headings is not None:
            check([" ".join(words) for words in headings] == ["keys and doors"],
                  "a search for \"keys\" keeps the keys and doors: %s" % headings)
        ed.click(8, 15)  # below the palette, on the ground
        s.saved(PANEL_ROWS, "a click outside the palette closes it and erases nothing")
        ed.click(9, 15)  # the palette closed: the eraser has the map again
        expected = with_cells(PANEL_ROWS, {(9, 15): " "})
        s.saved(expected, "the palette closed, the eraser erases")
        ed.act("key", "Tab")
        ed.act("type", "coin")
        ed.act("mousemove", "--window", ed.game.window, *map(str, FIRST_SLOT))
        ed.act("click", "1")
        ed.click(8, 8)
        s.saved(with_cells(expected, {(8, 8): "+"}), "a click on the coin's slot chooses the coin")
    finally:
        ed.game.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--levelcheck", required=True)
    parser.add_argument("--replay", required=True)
    args = parser.parse_args()
    missing = gs.missing_tools()
    if missing:
        print("skipped: missing", " ".join(missing))
        return 77

    workdir = tempfile.mkdtemp(prefix="brakkel-editor-")
    level = os.path.join(workdir, "test.txt")
    with open(level, "wb") as f:
        f.write(LEVEL.encode())
    display = gs.Display(size=(640, 480))
    try:
        ed = Editor(display, args.game, args.data, workdir, level, extra=("--site", SITE))
        try:
            edit_and_save(ed, level)
            share(ed)
            play_test(ed, workdir)
            ed.act("key", "Escape")
            check(ed.game.wait(10) == 0, "Escape quits at once when nothing is unsaved")
            check(not os.path.exists(level + ".autosave"), "no autosave is left behind")
        finally:
            ed.game.kill()
        recover_after_a_crash(display, args, workdir, level)
        new_level_from_nothing(display, args, workdir)
        panels_edit_nothing(display, args, workdir)
        help_opens_and_closes(display, args, workdir)
        without_tile_sheet(display, args, workdir)
        strokes(display, args, workdir)
        what_a_placement_replaces(display, args, workdir)
        regions(display, args, workdir)
        size_dialog(display, args, workdir)
        header_form(display, args, workdir)
        palette_groups(display, args, workdir)
    finally:
        display.close()
        shutil.rmtree(workdir, ignore_errors=True)
    return gs.report()


if __name__ == "__main__":
    sys.exit(main())
