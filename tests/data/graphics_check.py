#!/usr/bin/env python3
"""Checks the images that tools/gfx/make_graphics.py draws against what the
game needs from them: the tile sheet's layout and the tiles the tile table
claims, slopes drawn on their collision surface, screen and background sizes,
repeatable output, and the committed contact sheet being up to date.

Usage: graphics_check.py WORKDIR [unittest arguments]

WORKDIR/run1 must hold one run of `make_graphics.py --out --docs`; the
Repeatable case makes a second run in WORKDIR/run2.
"""

import os
import re
import subprocess
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GFX = os.path.join(ROOT, "tools", "gfx")
sys.path.insert(0, GFX)

import png  # noqa: E402
import tiletable as tt  # noqa: E402

WORK = None
FILES = ("gfx.png", "bg.png", "title.png", "1.png", "contact-sheet.png", "tiles.md")
_cache = {}


def image(name):
    if name not in _cache:
        _cache[name] = png.read(os.path.join(WORK, "run1", name))
    return _cache[name]


def block(sheet, tile, cols=1, rows=1):
    """Rows of RGBA pixels of a cols x rows block of tiles starting at tile."""
    x0, y0 = 16 * (tile % 16), 16 * (tile // 16)
    return [sheet.rows[y][x0:x0 + 16 * cols] for y in range(y0, y0 + 16 * rows)]


def opaque_count(pixels):
    return sum(1 for row in pixels for p in row if p[3] == 255)


def game_table():
    """The tile table as the game's source declares it."""
    with open(os.path.join(ROOT, "src", "engine", "world.cpp")) as f:
        text = f.read()
    names = {"MB": tt.MIRROR_BELOW, "MR": tt.MIRROR_RIGHT, "PAT": tt.PATTERN, "SPN": tt.SPAWN,
             "SOL": tt.SOLID, "UP": tt.SLOPE_UP, "DN": tt.SLOPE_DOWN, "ICE": tt.SLIPPERY,
             "M1": tt.MARK, "0": 0}
    rows = []
    pattern = re.compile(r"\{\s*'(\\\\|\\'|[^'])',\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+),\s*([\w |]+?),"
                         r"\s*(-?\d+),\s*(-?\d+),\s*(-?\d+),\s*(-?\d+)\s*\}")
    for m in pattern.finditer(text):
        ch = m.group(1)[-1] if m.group(1).startswith("\\") else m.group(1)
        flags = 0
        for name in m.group(6).split("|"):
            flags |= names[name.strip()]
        nums = [int(m.group(i)) for i in (2, 3, 4, 5)]
        box = [int(m.group(i)) for i in (7, 8, 9, 10)]
        rows.append(tt.TileProp(ch, *nums, flags, *box))
    return rows


class TileTable(unittest.TestCase):
    def test_generator_table_matches_the_game(self):
        game = game_table()
        self.assertEqual(len(game), 75, "could not read the 75 rows of tileProp")
        for n, (ours, theirs) in enumerate(zip(tt.TABLE, game)):
            self.assertEqual(ours, theirs, "row %d differs from src/engine/world.cpp" % n)

    def test_claimed_tiles(self):
        claimed = tt.claimed_tiles(game_table())
        self.assertEqual(len(claimed), 458)
        self.assertEqual(max(claimed), 507)


class TileSheet(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sheet = image("gfx.png")
        cls.claimed = tt.claimed_tiles()

    def test_size_and_mode(self):
        self.assertEqual(self.sheet.colour_type, 6, "the sheet needs an alpha channel")
        self.assertEqual(self.sheet.width, 256)
        self.assertEqual(self.sheet.height % 16, 0)
        # Every tile number the game can name (0..560) lies inside the sheet.
        self.assertGreaterEqual(self.sheet.height // 16 * 16, tt.TILE_COUNT)

    def test_every_claimed_tile_is_drawn(self):
        empty = [t for t in sorted(self.claimed) if opaque_count(block(self.sheet, t)) == 0]
        self.assertEqual(empty, [], "claimed tiles without an opaque pixel")

    def test_unclaimed_tiles_are_transparent(self):
        rows = self.sheet.height // 16
        stray = [t for t in range(16 * rows) if t not in self.claimed
                 and any(p[3] for row in block(self.sheet, t) for p in row)]
        self.assertEqual(stray, [], "pixels on tiles no row claims")

    def test_sprites_have_transparency_around_them(self):
        # Blocks fill their cells: the solid ones, the hut and the crate.
        blocks = {232, 233, 234, 248, 249, 250, 224}
        for p in tt.TABLE:
            if p.flags & (tt.SOLID | tt.PATTERN) or p.tile in blocks:
                continue
            for f in range(p.frames):
                for left in ((False, True) if p.flags & (tt.MIRROR_BELOW | tt.MIRROR_RIGHT) else (False,)):
                    pix = block(self.sheet, tt.frame_tile(p, f, left), p.cols, p.rows)
                    border = pix[0] + pix[-1] + [r[0] for r in pix] + [r[-1] for r in pix]
                    clear = sum(1 for q in border if q[3] == 0)
                    self.assertGreater(clear, len(border) // 2,
                                       "tile %d frame %d: border mostly opaque" % (p.tile, f))
                    self.assertLess(opaque_count(pix), len(pix) * len(pix[0]),
                                    "tile %d frame %d has no transparency" % (p.tile, f))

    def test_left_facing_frames_mirror_the_right_facing_ones(self):
        for p in tt.TABLE:
            if not p.flags & (tt.MIRROR_BELOW | tt.MIRROR_RIGHT):
                continue
            for f in range(p.frames):
                right = block(self.sheet, tt.frame_tile(p, f), p.cols, p.rows)
                left = block(self.sheet, tt.frame_tile(p, f, True), p.cols, p.rows)
                self.assertEqual(left, [row[::-1] for row in right],
                                 "tile %d frame %d: left-facing copy is not a mirror" % (p.tile, f))

    def test_solid_blocks_are_filled(self):
        # What stops the hero must look solid to the last pixel: patterns,
        # blocks and closed doors (frame 0; later frames may crumble or open).
        for p in tt.TABLE:
            if not p.flags & tt.SOLID or p.flags & (tt.SLOPE_UP | tt.SLOPE_DOWN):
                continue
            pix = block(self.sheet, p.tile, p.cols, p.rows)
            self.assertEqual(opaque_count(pix), len(pix) * len(pix[0]),
                             "solid tile %d has see-through pixels" % p.tile)

    def test_hero_stands_on_the_bottom_row(self):
        # Box 16 x 43 at (16, 5): the boots must reach pixel row 47 of the
        # middle column in every frame, facing either way.
        for tile in (0, 144, 384, 390):
            p = tt.by_tile(tile)
            for f in range(p.frames):
                for left in (False, True):
                    pix = block(self.sheet, tt.frame_tile(p, f, left), 3, 3)
                    feet = [q for q in pix[47][16:32] if q[3] == 255]
                    self.assertTrue(feet, "hero tile %d frame %d: feet off the ground" % (tile, f))

    def test_keys_match_their_doors(self):
        def colours(pix):
            seen = {}
            for row in pix:
                for q in row:
                    if q[3] == 255:
                        seen[q[:3]] = seen.get(q[:3], 0) + 1
            return seen

        doors = {d: colours(block(self.sheet, d, 2, 3)) for d in (96, 100, 104, 108)}
        for key, door in ((357, 96), (358, 100), (359, 104), (360, 108)):
            found = colours(block(self.sheet, key))
            main = max((n, c) for c, n in found.items() if c != (34, 22, 38))[1]
            owners = [d for d, cs in doors.items() if main in cs]
            self.assertEqual(owners, [door], "key %d's colour belongs to doors %s" % (key, owners))


class Slopes(unittest.TestCase):
    def test_drawn_surface_is_the_collision_surface(self):
        sheet = image("gfx.png")
        slopes = [p for p in tt.TABLE if p.flags & (tt.SLOPE_UP | tt.SLOPE_DOWN)]
        self.assertEqual(len(slopes), 10)
        for p in slopes:
            pix = block(sheet, p.tile, p.cols, p.rows)
            rising = bool(p.flags & tt.SLOPE_UP)
            for col in range(p.boxW):
                # The height under the pixel column's higher end, where a box
                # whose edge stands in this column comes to rest.
                u = col if not rising else col + 1
                top = (u * p.boxH if not rising else (p.boxW - u) * p.boxH) // p.boxW
                alphas = [pix[y][col][3] for y in range(p.boxH)]
                self.assertEqual(alphas, [0] * top + [255] * (p.boxH - top),
                                 "slope %r column %d should fill from row %d" % (p.ch, col, top))


class Screens(unittest.TestCase):
    def test_background_is_larger_than_the_screen_and_opaque(self):
        bg = image("bg.png")
        self.assertGreater(bg.width, 480)
        self.assertGreater(bg.height, 272)
        self.assertTrue(all(q[3] == 255 for row in bg.rows for q in row))

    def test_title_and_splash_fill_the_screen(self):
        for name in ("title.png", "1.png"):
            img = image(name)
            self.assertEqual((img.width, img.height), (480, 272), name)
            self.assertTrue(all(q[3] == 255 for row in img.rows for q in row), name)


class Docs(unittest.TestCase):
    def test_committed_contact_sheet_and_tile_list_are_current(self):
        hint = "out of date: run `cmake --build <build> --target contact-sheet` and commit"
        fresh = image("contact-sheet.png")
        committed = png.read(os.path.join(ROOT, "docs", "contact-sheet.png"))
        self.assertEqual((committed.width, committed.height), (fresh.width, fresh.height), hint)
        self.assertTrue(committed.rows == fresh.rows, "docs/contact-sheet.png " + hint)
        with open(os.path.join(WORK, "run1", "tiles.md")) as a, \
                open(os.path.join(ROOT, "docs", "tiles.md")) as b:
            self.assertEqual(b.read(), a.read(), "docs/tiles.md " + hint)


class Repeatable(unittest.TestCase):
    def test_a_second_run_writes_the_same_bytes(self):
        run2 = os.path.join(WORK, "run2")
        subprocess.run([sys.executable, os.path.join(GFX, "make_graphics.py"),
                        "--out", run2, "--docs", run2], check=True)
        for name in FILES:
            with open(os.path.join(WORK, "run1", name), "rb") as a, \
                    open(os.path.join(run2, name), "rb") as b:
                self.assertTrue(a.read() == b.read(), name + " differs between runs")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    WORK = sys.argv[1]
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:])
