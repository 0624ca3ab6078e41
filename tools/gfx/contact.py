"""The level author's contact sheet and tile list.

The contact sheet shows every tile of gfx.png twice its size over the sky
colour, numbered, with the level character over each object's base tile, and
beside it a legend of the level characters. tiles.md lists the same table.
"""

import font
import palette as pal
from canvas import Canvas
from tiletable import (MIRROR_BELOW, MIRROR_RIGHT, NOTES, PATTERN, SLIPPERY, SLOPE_DOWN,
                       SLOPE_UP, SOLID, SPAWN, TABLE, char_to_tile, claimed_tiles)

CELL_W, CELL_H = 34, 43
STRIP = 9
MARGIN = 8
PANEL = (30, 30, 44)
INK = (220, 222, 236)
DIM = (96, 98, 118)
CHAR_INK = (255, 214, 90)


def _level_chars():
    """Base tile -> the level character that places it."""
    return {tile: ch for ch, tile in char_to_tile().items()}


def _size(p):
    return "%dx%d" % (p.cols, p.rows)


def _facing(p):
    if p.flags & MIRROR_BELOW:
        return "below"
    if p.flags & MIRROR_RIGHT:
        return "right"
    return ""


def contact_sheet(tiles):
    claimed = claimed_tiles()
    chars = _level_chars()
    rows = tiles.h // 16
    grid_w = 16 * CELL_W
    legend_w = 360
    width = MARGIN * 3 + grid_w + legend_w
    height = max(MARGIN * 2 + 14 + rows * CELL_H, MARGIN * 2 + 24 + len(TABLE) * 10 + 60)
    c = Canvas(width, height, PANEL)
    font.draw_text(c, MARGIN, MARGIN, "Brakkel tile sheet (gfx.png), twice its size", INK)
    top = MARGIN + 14
    for t in range(16 * rows):
        x0 = MARGIN + (t % 16) * CELL_W
        y0 = top + (t // 16) * CELL_H
        used = t in claimed
        font.draw_text(c, x0 + 1, y0 + 2, str(t), INK if used else DIM, font.TINY)
        if t in chars and claimed.get(t) is not None:
            font.draw_text(c, x0 + CELL_W - 7, y0 + 1, chars[t], CHAR_INK)
        if used:
            c.rect(x0, y0 + STRIP, 32, 32, pal.SKY)
        else:
            for j in range(32):
                for i in range(32):
                    c.put(x0 + i, y0 + STRIP + j, (44, 44, 60) if (i // 4 + j // 4) % 2 else (38, 38, 52))
        big = tiles.crop(16 * (t % 16), 16 * (t // 16), 16, 16).scaled(2)
        c.blit(big, x0, y0 + STRIP)

    lx = MARGIN * 2 + grid_w
    y = top
    font.draw_text(c, lx, y, "Level characters", INK)
    y += 12
    font.draw_text(c, lx, y, "ch tile size frm left  what", DIM)
    y += 10
    for p, note in zip(TABLE, NOTES):
        placed = chars.get(p.tile) == p.ch
        ch = p.ch if placed else " "
        line = "%-2s %4d %-4s %3d %-5s %s" % (ch, p.tile, _size(p), p.frames, _facing(p), note)
        font.draw_text(c, lx, y, line, INK if placed else DIM)
        y += 10
    y += 6
    for text in ("Grey rows are reached by tile number only.",
                 "left: where the left-facing frames lie.",
                 "Patterns pick their tile by map position.",
                 "Slopes: the drawn surface is the collision",
                 "surface, column for column."):
        font.draw_text(c, lx, y, text, DIM)
        y += 10
    return c


def _kind(p):
    words = []
    if p.flags & SPAWN:
        words.append("enemy")
    if p.flags & SOLID:
        words.append("solid")
    if p.flags & SLOPE_UP:
        words.append("rises right")
    if p.flags & SLOPE_DOWN:
        words.append("falls right")
    if p.flags & SLIPPERY:
        words.append("slippery")
    if p.flags & PATTERN:
        words.append("pattern")
    return ", ".join(words)


def tiles_markdown():
    chars = _level_chars()
    out = [
        "# Tiles for level authors",
        "",
        "![The tile sheet, twice its size](contact-sheet.png)",
        "",
        "`data/gfx.png` holds 16 tiles of 16 x 16 pixels per row; tile *t* lies at",
        "(16 x (t mod 16), 16 x (t div 16)). The contact sheet above shows every",
        "tile twice its size, numbered, with the level character over the base tile",
        "of each object. Both files are drawn by `tools/gfx/make_graphics.py`:",
        "",
        "    python3 tools/gfx/make_graphics.py --out data   # the game's images",
        "    python3 tools/gfx/make_graphics.py --docs docs  # this page and the contact sheet",
        "",
        "An object of *c* x *r* cells is written in a level as a *c* x *r* block of",
        "its character. Animation frames lie side by side from the base tile; the",
        "left-facing frames lie directly below (`below`) or to the right of all",
        "right-facing frames (`right`). A pattern (ground, breakable ground, stone",
        "wall, coins) fills any run of its character, choosing each cell's tile by",
        "the cell's column and row, so it tiles without seams.",
        "",
        "Slopes are drawn exactly on their collision surface: in pixel column *c* of",
        "a slope block *w* x *h* pixels the first filled row is *c* x *h* / *w* for",
        "a slope falling to the right and (*w* - 1 - *c*) x *h* / *w* for one rising",
        "to the right, so feet always meet the drawn ground.",
        "",
        "| Char | Tile | Cells | Frames | Left-facing | Kind | What it is |",
        "|---|---|---|---|---|---|---|",
    ]
    for p, note in zip(TABLE, NOTES):
        if chars.get(p.tile) == p.ch:
            ch = "`%s`" % p.ch if p.ch != "|" else "`\\|`"
        else:
            ch = "(tile only)"
        out.append("| %s | %d | %s | %d | %s | %s | %s |" % (
            ch, p.tile, _size(p), p.frames, _facing(p), _kind(p), note))
    out += [
        "",
        "The built-in hut is written as",
        "",
        "    12223",
        "    45556",
        "    45556",
        "    78889",
        "",
        "with a solid roof (`1` `2` `3`) to stand on and walls the hero walks past.",
        "",
    ]
    return "\n".join(out)
