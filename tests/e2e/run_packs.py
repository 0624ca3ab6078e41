#!/usr/bin/env python3
"""Plays level packs through the real game under Xvfb with real key events.

Every run has a fresh copy of the game's data directory with the two small
levels of the player's-flow test, fresh folders for the settings and the
progress, and a TMPDIR of its own (where zips are unpacked). The packs
folder, $XDG_DATA_HOME/brakkel/packs, holds:

    amber/       "Green Hills" by Ada Pine: two levels
    birch.zip    "Blue Hills" by Bo Reed: the same two levels, zipped in
                 one top folder
    cedar/       a pack.txt far over its limit
    dune/        level001.txt and level003.txt: level002.txt is missing
    elm/         level002.txt a sparse file over the level loader's limit
    fern.zip     a name that climbs out with "../"
    grove.zip    one entry of 70 MB of zeros

1. the title's Levels lists the game's own levels, then every pack, each
   with its name, author and number of levels or with what is wrong with
   it, all within the panel; choosing a pack that cannot be played does
   nothing; nothing is written beside the packs or out of the unpacking
   folder, which is gone when the game ends with status 0;
2. a pack chosen there, the folder and the zip, is played from its level 1
   to its last, level after level, and then the title's menu shows; the
   records in progress.txt are named by the pack's folder or zip, and the
   pack's list of levels shows them;
3. `brakkel FILE`, `brakkel PACK` and `brakkel PACK.zip` wait at the title
   for a press and play the right level: its first frame is that of
   --level-file on the same file, and "Get Ready..." names it; a level file
   and a zipped pack played through lead back to the title's menu; a file
   or pack that cannot be played is one line on standard error and exit
   status 64, before any window.

Text on the screen is read with tesseract where it is installed; without it
those checks are skipped. Exit status 0 when every check passes, 1 on a
failure, 77 when Xvfb, xdotool or xwd is missing.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "support"))
sys.path.insert(0, HERE)
import game_session as gs  # noqa: E402
import run_player as rp  # noqa: E402
from game_session import PATIENCE, check  # noqa: E402
from run_player import LIST, TITLE  # noqa: E402

# ---------------------------------------------------------------------------
# The levels and the packs
# ---------------------------------------------------------------------------

# Both run like the player's-flow levels: holding Right reaches the exit in
# about two seconds with four coins of five. Scenery in the sky (3 x 3
# blocks of '0', 'j' or 'k') tells them from the game's own two levels and
# from each other at the first frame.
AMBER_1 = rp.level_text("Amber Run", "#", rp.block(12, 1, "!!!") + rp.block(5, 12, "000") +
                        [(14, 22, "++++"), (3, 36, "+"), (14, 30, "???")])
AMBER_2 = rp.level_text("Birch Walk", "M", rp.block(12, 1, "!!!") + rp.block(4, 8, "jjj") +
                        [(14, 22, "++++"), (3, 36, "+"), (14, 30, "???")])
LONE = rp.level_text("Lone Ridge", "#", rp.block(12, 1, "!!!") + rp.block(6, 18, "kkk") +
                     [(14, 22, "++++"), (3, 36, "+"), (14, 30, "???")])
COINS = (4, 5)
LEVEL_LIMIT = 64 << 20  # the level loader's, in bytes


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


def write_zip(path, entries, method=zipfile.ZIP_STORED):
    """A zip of (name, bytes) entries, the names as given: zipfile keeps
    "../" in a name it is handed."""
    with zipfile.ZipFile(path, "w", method) as z:
        for name, data in entries:
            z.writestr(name, data)


def hills(name, author):
    return [("pack.txt", "Name: %s\nAuthor: %s\nDescription: two short runs\n" % (name, author)),
            ("level001.txt", AMBER_1), ("level002.txt", AMBER_2)]


def folder_pack(folder, entries):
    for name, data in entries:
        write(os.path.join(folder, name), data)


def oversized_pack(folder):
    folder_pack(folder, [("level001.txt", AMBER_1)])
    with open(os.path.join(folder, "level002.txt"), "w") as f:
        f.truncate(LEVEL_LIMIT + 1)  # sparse: no disk taken


def read_level_file(n):
    """A level file's name as OCR reads it: a zero may come out as an o,
    the dot as a space."""
    return "".join("[0oO]" if c == "0" else c for c in "%03d" % n) + r"\W?\s?txt"


# Each pack as it is made in the packs folder, and what its row in Levels
# says: the title, then the author and the number of levels or the reason it
# cannot be played (cut short to fit the panel).
PACKS = (
    ("amber", lambda p: folder_pack(p, hills("Green Hills", "Ada Pine")),
     r"Green Hills\s+by Ada\s*Pine\s+2 levels"),
    ("birch.zip", lambda p: write_zip(p, [("hills/" + n, d) for n, d in hills("Blue Hills", "Bo Reed")]),
     r"Blue Hills\s+by Bo\s*Reed\s+2 levels"),
    ("cedar", lambda p: folder_pack(p, [("pack.txt", "Name: Too Long\n" * 20000), ("level001.txt", AMBER_1)]),
     r"cedar\s+pack\.txt:? is larger"),
    ("dune", lambda p: folder_pack(p, [("level001.txt", AMBER_1), ("level003.txt", AMBER_2)]),
     r"dune\s+level%s is missing" % read_level_file(2)),
    ("elm", oversized_pack, r"elm\s+level%s:? is larger" % read_level_file(2)),
    ("fern.zip", lambda p: write_zip(p, [("fern/level001.txt", AMBER_1), ("fern/../../../escaped.txt", "out")]),
     r"fern\s+unsafe name"),
    ("grove.zip", lambda p: write_zip(p, [("grove/level001.txt", bytes(70 << 20))], zipfile.ZIP_DEFLATED),
     r"grove\s+unpacks to more than"),
)


def make_workdir(data):
    """The player's-flow working directory, its packs, a level file of its
    own and a TMPDIR; returns the folder."""
    workdir = rp.make_workdir(data)
    folder = packs_folder(workdir)
    for name, make, _ in PACKS:
        os.makedirs(folder, exist_ok=True)
        make(os.path.join(folder, name))
    write(os.path.join(workdir, "lone.txt"), LONE)
    os.makedirs(os.path.join(workdir, "tmp"))
    return workdir


def packs_folder(workdir):
    return os.path.join(workdir, "share", "brakkel", "packs")


def files_under(folder):
    """Every file and folder under the folder, with a file's size and time
    of change: what the game must leave as it is."""
    found = {}
    for top, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(top, name)
            st = os.lstat(path)
            found[os.path.relpath(path, folder)] = (st.st_size, st.st_mtime_ns) if name in files else "folder"
    return found


def game_env(workdir):
    return {"TMPDIR": os.path.join(workdir, "tmp")}


# ---------------------------------------------------------------------------
# The screens
# ---------------------------------------------------------------------------

NAME_BOX = (54, 129, 400, 24)  # "Get Ready..."'s line under the rings line
RESULT_BOX = (54, 104, 400, 24)  # "Level Completed!"'s "This time:" line
HEADING_BOX = (36, 26, 400, 26)
PLAY_AREA = (0, 26, gs.WIDTH, gs.HEIGHT - 26)  # below the status line


def title_picture(shot):
    """The title's picture waiting for a press: neither a panel nor a menu."""
    return not rp.panel(shot) and rp.selected_row(shot, TITLE) is None and shot.distinct() > 100


def trees(shot):
    """The green pixels where AMBER_2 has its tree ('j' at rows 4 to 6,
    columns 8 to 10): none in the sky of the other levels."""
    return shot.count(lambda p: p[1] > p[0] + 40 and p[1] > p[2] + 40, 128, 64, 48, 48)


def outside_panel(shot):
    """Pixels drawn on the sky right of the panel (from x = 455)."""
    return shot.count(lambda p: p[:3] != gs.SKY, 455, 25, 25, 222)


class Run:
    """One run's working directory, its scratch folder for OCR (outside it)
    and its games."""

    def __init__(self, display, binary, data):
        self.display, self.binary = display, binary
        self.workdir = make_workdir(data)
        self.scratch = tempfile.mkdtemp(prefix="brakkel-packs-ocr-")
        self.sessions = []

    def start(self, *args):
        self.sessions.append(rp.Session(self.display, self.binary, self.workdir, game_env(self.workdir), args))
        self.sessions[-1].scratch = self.scratch
        return self.sessions[-1]

    def text(self, shot, box, pattern, message):
        return rp.check_text(shot, box, pattern, message, self.scratch)

    def close(self):
        for s in self.sessions:
            s.close()
        shutil.rmtree(self.workdir, ignore_errors=True)
        shutil.rmtree(self.scratch, ignore_errors=True)


def pack_run(function):
    """A run with its own working directory and games; a screen that does
    not come fails the run, and the games are ended whatever happens."""
    def run(display, binary, data):
        r = Run(display, binary, data)
        try:
            function(r)
        except (gs.MissedScreen, RuntimeError, subprocess.TimeoutExpired) as error:
            check(False, "%s: %s" % (function.__name__, error))
        finally:
            r.close()
    run.__name__ = function.__name__
    return run


def levels_list(s):
    """From the title's menu (New game selected, no Continue) to Levels."""
    return s.choose(TITLE, 1, 4, rp.list_menu, "the list of the game's levels and the packs")


PACK_ITEMS = len(PACKS) + 2  # Brakkel, the packs, Back


def pack_item(name):
    return 1 + [p[0] for p in PACKS].index(name)


def play_to_title(r, s, play, levels, what):
    """From the first frame of level 1: each level played holding Right to
    "Level Completed!", its status line and result checked, and passed, the
    next level coming straight into play; the title's menu after the last.
    Returns that menu."""
    for level in range(1, levels + 1):
        r.text(play, rp.STATUS_BOX, r"Level\s*%d\b" % level, "%s: level %d is played" % (what, level))
        s.key("keydown", "Right")
        try:
            done = s.wait_for(rp.level_completed, '"Level Completed!" of level %d' % level, timeout=3 * PATIENCE)
        finally:
            s.key("keyup", "Right")
        r.text(done, RESULT_BOX, r"This time: %d/%d coins" % COINS,
               '%s: "Level Completed!" shows the result of level %d' % (what, level))
        if level < levels:
            play = s.press("space", s.standing, "level %d" % (level + 1))
            # The tree in the sky of the pack's level 2, which the game's own has not.
            check(trees(play) > 200, "%s: level 2 is the pack's (%d pixels of its tree)" % (what, trees(play)))
    return s.press("space", rp.title_menu, "the title's menu after the last level")


def check_records(workdir, source, what):
    """progress.txt's records of the pack's two levels, named by its source."""
    for level in (1, 2):
        name = "%s/level%03d.txt" % (source, level)
        record = rp.record_of(workdir, name)
        check(record is not None and record[1:3] == COINS,
              "%s: progress.txt has the record of level %d as %s (%s)" % (what, level, name, record))


def quit_on_title(s):
    """"Quit", the title's last item with no Continue: the exit status."""
    s.select(TITLE, 3, 4)
    s.key("key", "Return")
    return s.game.wait()


# ---------------------------------------------------------------------------
# The runs
# ---------------------------------------------------------------------------

@pack_run
def run_pack_list(r):
    tmp = os.path.join(r.workdir, "tmp")
    # The climbing zip's name, were it unpacked, would land in the working
    # directory, which holds the packs folder and TMPDIR.
    before = files_under(r.workdir)
    s = r.start()
    s.to_title()
    top = levels_list(s)
    r.text(top, HEADING_BOX, r"^Levels$", "the Levels heading")
    r.text(top, LIST.row_box(0), r"^Brakkel\s+2 levels$", "the first row is the game's own levels")
    # Seven rows show: the first with the first item selected, the last with
    # Back; the packs in the order of their names, whatever sort they are.
    bottom = s.select(LIST, PACK_ITEMS - 1, PACK_ITEMS)
    for item in range(1, PACK_ITEMS - 1):
        name, _, pattern = PACKS[item - 1]
        shot, row = (top, item) if item < LIST.rows else (bottom, item - (PACK_ITEMS - LIST.rows))
        r.text(shot, LIST.row_box(row), pattern, "Levels lists %s" % name)
    r.text(bottom, LIST.row_box(LIST.rows - 1), r"^Back$", "the last row is Back")
    r.text(top, (34, 218, 420, 24), r"^Packs go in \S+\s?[.,]{2,3}.*brakkel\Wpacks\b",
           "the foot says where packs go, the folder cut in its middle to fit")
    check(outside_panel(top) == 0 and outside_panel(bottom) == 0,
          "the rows and the foot stay within the panel (%d, %d pixels past it)"
          % (outside_panel(top), outside_panel(bottom)))

    # A pack that cannot be played is not opened.
    shot = s.shot()
    for _ in range(PACK_ITEMS - 1 - pack_item("dune")):
        before_up = shot.pixels
        s.key("key", "Up")
        shot = gs.steady(s.game, s.game.shot_until(lambda sh: sh.pixels != before_up))
    check(rp.selected_row(shot, LIST) == rp.screen_row(LIST, pack_item("dune"), PACK_ITEMS),
          "the pack with a missing level is selected")
    s.key("key", "Return")
    time.sleep(1.0)
    check(s.shot().pixels == shot.pixels and s.game.process.poll() is None,
          "choosing the pack with a missing level leaves the list as it is")

    # Only the zip that could be unpacked is there while the game runs.
    unpacked = files_under(tmp)
    roots = {p.split(os.sep)[0] for p in unpacked}
    sizes = sum(entry[0] for entry in unpacked.values() if entry != "folder")
    check(len(roots) == 1 and all(root.startswith("brakkel-packs-") for root in roots),
          "zips are unpacked in one folder of the game's in TMPDIR (%s)" % sorted(roots))
    check(sizes < 1 << 20, "nothing of the zip bomb is left unpacked (%d bytes in TMPDIR)" % sizes)
    check(not any("escaped" in p for p in unpacked), "the climbing zip's file was not written")

    s.press("Escape", rp.title_menu, "the title's menu again")
    status = quit_on_title(s)
    check(status == 0, "after listing the packs the game ends with status 0 (got %s)" % status)
    after = files_under(r.workdir)
    changed = sorted(p for p in set(before) | set(after)
                     if before.get(p) != after.get(p) and p not in ("stdout.txt", "stderr.txt"))
    check(not changed, "nothing in the packs, beside them or elsewhere in the working directory changed (%s)"
          % changed)
    check(not os.listdir(tmp), "the unpacked zips are removed at the end (%s)" % os.listdir(tmp))


@pack_run
def run_packs_played(r):
    folder = packs_folder(r.workdir)
    s = r.start()
    s.to_title()
    for name, title, source in (("amber", "Green Hills", os.path.join(folder, "amber")),
                                ("birch.zip", "Blue Hills", os.path.join(folder, "birch.zip"))):
        levels_list(s)
        own = s.choose(LIST, pack_item(name), PACK_ITEMS, rp.list_menu, "the levels of %s" % title)
        r.text(own, HEADING_BOX, re.escape(title), "%s: its list of levels is headed with its name" % name)
        r.text(own, LIST.row_box(0), r"1\s+Amber Run\s+not finished", "%s: its level 1, not finished" % name)
        r.text(own, LIST.row_box(2), r"^Back$", "%s: two levels, then Back" % name)
        ready = s.choose(LIST, 0, 3, rp.get_ready, '"Get Ready..." for %s\'s level 1' % name)
        r.text(ready, rp.STATUS_BOX, r"Level\s*1\b", '%s: "Get Ready..." for level 1' % name)
        r.text(ready, NAME_BOX, r"Amber Run", '%s: "Get Ready..." names its level 1' % name)
        play = s.press("space", s.standing, "play of level 1")
        title_shot = play_to_title(r, s, play, 2, name)
        r.text(title_shot, TITLE.row_box(0), r"^New game$",
               "%s played: the title's menu, which does not continue the pack" % name)
        check_records(r.workdir, source, name)

    # The records show in the pack's list.
    levels_list(s)
    own = s.choose(LIST, pack_item("birch.zip"), PACK_ITEMS, rp.list_menu, "the levels of Blue Hills")
    r.text(own, LIST.row_box(1), r"2\s+Birch Walk\s+\d:\d\d\.\d\d\s+4/5",
           "the zipped pack's list shows the record of its level 2")
    s.press("Escape", rp.list_menu, "Levels again")
    s.press("Escape", rp.title_menu, "the title's menu again")
    status = quit_on_title(s)
    check(status == 0, "after the packs the game ends with status 0 (got %s)" % status)
    check(rp.entry(rp.progress_path(r.workdir), "last_level") in (None, "0"),
          "progress.txt: a pack played is not where the game goes on (last_level %s)"
          % rp.entry(rp.progress_path(r.workdir), "last_level"))


def first_frame(r, args, what):
    """The game started with the arguments, through its splash and the
    title's picture (no menu) to "Get Ready...", and on into play: the
    session, "Get Ready..." and the first frame once it stands still."""
    s = r.start(*args)
    shot = s.game.shot_until(lambda sh: sh.distinct() > 4)
    screens = []
    for _ in range(6):
        if rp.get_ready(shot):
            break
        time.sleep(rp.GUARD)
        before = shot.pixels
        s.key("key", "space")
        shot = gs.steady(s.game, s.game.shot_until(lambda sh: sh.pixels != before, 3))
        screens.append("menu" if rp.title_menu(shot) else "picture" if title_picture(shot) else "other")
    if not rp.get_ready(shot):
        raise gs.MissedScreen('%s: "Get Ready..." did not show (%s)' % (what, screens))
    check("picture" in screens and "menu" not in screens,
          "%s: the title's picture waits for a press, with no menu (%s)" % (what, screens))
    time.sleep(rp.GUARD)
    s.key("key", "space")
    s.game.shot_until(s.standing)
    play = gs.steady(s.game, s.shot(), timeout=5.0)
    return s, shot, play


def same_first_frame(r, path, reference, what):
    """`brakkel PATH` and `brakkel --level-file REFERENCE`: their first
    frames below the status line are the same. Returns the session of PATH
    in play, its "Get Ready..." and its first frame."""
    given, _, expected = first_frame(r, ["--level-file", reference], "--level-file for %s" % what)
    given.quit_by_signal("in play of --level-file")
    s, ready, play = first_frame(r, [path], what)
    check(play.crop(*PLAY_AREA).pixels == expected.crop(*PLAY_AREA).pixels,
          "%s: the first frame is that of --level-file on its level" % what)
    return s, ready, play


@pack_run
def run_opened(r):
    folder = packs_folder(r.workdir)
    lone = os.path.join(r.workdir, "lone.txt")

    # A level file: played once, then the title's menu.
    s, ready, play = same_first_frame(r, lone, lone, "brakkel FILE")
    r.text(ready, NAME_BOX, r"Lone Ridge", 'brakkel FILE: "Get Ready..." names the level')
    play_to_title(r, s, play, 1, "brakkel FILE")
    check(rp.record_of(r.workdir, lone) is not None, "brakkel FILE: its record is kept by its path")
    status = quit_on_title(s)
    check(status == 0, "brakkel FILE: the game ends with status 0 (got %s)" % status)

    # A pack folder: its level 1, not the game's.
    amber = os.path.join(folder, "amber")
    s, ready, play = same_first_frame(r, amber, os.path.join(amber, "level001.txt"), "brakkel PACK")
    r.text(ready, NAME_BOX, r"Amber Run", 'brakkel PACK: "Get Ready..." names its level 1')
    r.text(play, rp.STATUS_BOX, r"Level\s*1\b", "brakkel PACK: level 1 is played")
    s.quit_by_signal("in play of brakkel PACK")

    # A zipped pack: its levels in order, then the title's menu.
    zipped = os.path.join(folder, "birch.zip")
    s, ready, play = same_first_frame(r, zipped, os.path.join(amber, "level001.txt"), "brakkel PACK.zip")
    r.text(ready, NAME_BOX, r"Amber Run", 'brakkel PACK.zip: "Get Ready..." names its level 1')
    play_to_title(r, s, play, 2, "brakkel PACK.zip")
    check_records(r.workdir, zipped, "brakkel PACK.zip")
    status = quit_on_title(s)
    check(status == 0, "brakkel PACK.zip: the game ends with status 0 (got %s)" % status)
    check(not os.listdir(os.path.join(r.workdir, "tmp")), "brakkel PACK.zip: the unpacked zip is removed at the end")


@pack_run
def run_opened_refused(r):
    """What cannot be played is refused at once: no window waits for a key."""
    folder = packs_folder(r.workdir)
    empty = os.path.join(r.workdir, "empty")
    os.makedirs(empty)
    not_zip = os.path.join(r.workdir, "notes.zip")
    write(not_zip, "not a zip\n")
    cases = (
        ("a missing file", os.path.join(r.workdir, "missing.txt")),
        ("a folder with no levels", empty),
        ("a pack with a missing level", os.path.join(folder, "dune")),
        ("a pack with an oversized level", os.path.join(folder, "elm")),
        ("a level file over the limit", os.path.join(folder, "elm", "level002.txt")),
        ("a zip that is none", not_zip),
        ("a zip that climbs out", os.path.join(folder, "fern.zip")),
        ("a zip bomb", os.path.join(folder, "grove.zip")),
    )
    env = dict(r.display.env(), SDL_AUDIODRIVER="dummy", XDG_CONFIG_HOME=os.path.join(r.workdir, "config"),
               XDG_DATA_HOME=os.path.join(r.workdir, "share"), **game_env(r.workdir))
    for what, path in cases:
        try:
            run = subprocess.run([r.binary, path], cwd=r.workdir, env=env, stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, timeout=2 * PATIENCE)
        except subprocess.TimeoutExpired:
            check(False, "brakkel with %s: refused without waiting for a key" % what)
            continue
        lines = run.stderr.splitlines()
        check(run.returncode == 64, "brakkel with %s: exit status 64 (got %s)" % (what, run.returncode))
        check(len(lines) == 1 and path in lines[0], "brakkel with %s: one line on standard error naming it (%s)"
              % (what, lines))
    check(not os.listdir(os.path.join(r.workdir, "tmp")), "the refused zips left nothing in TMPDIR")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", required=True, help="the game program")
    parser.add_argument("--data", required=True, help="the game's data directory, copied for each run")
    parser.add_argument("--only", help="run only the runs whose names hold this")
    args = parser.parse_args()

    missing = gs.missing_tools()
    if missing:
        print("skipped: missing", ", ".join(missing))
        return 77
    binary = os.path.abspath(args.game)
    runs = [run_pack_list, run_packs_played, run_opened, run_opened_refused]
    display = gs.Display()
    try:
        for run in runs:
            if not args.only or args.only in run.__name__:
                print("--", run.__name__)
                run(display, binary, args.data)
    finally:
        display.close()
    return gs.report()


if __name__ == "__main__":
    sys.exit(main())
