"""The game's tile table, row for row as in src/engine/world.cpp.

The sheet generator draws every tile that a row claims; the data tests check
this copy against the game's own table so the two cannot drift apart.
"""

from collections import namedtuple

MARK = 0x001
MIRROR_BELOW = 0x002
MIRROR_RIGHT = 0x004
PATTERN = 0x008
SPAWN = 0x010
SOLID = 0x020
SLOPE_UP = 0x040
SLOPE_DOWN = 0x080
SLIPPERY = 0x100

TILE_COUNT = 561
SHEET_COLS = 16

TileProp = namedtuple("TileProp", "ch tile cols rows frames flags boxX boxY boxW boxH")

MB, MR, PAT, SPN, SOL, UP, DN, ICE, M1 = (MIRROR_BELOW, MIRROR_RIGHT, PATTERN, SPAWN, SOLID,
                                          SLOPE_UP, SLOPE_DOWN, SLIPPERY, MARK)

# (ch, tile, cols, rows, frames, flags, boxX, boxY, boxW, boxH, what it is)
ROWS = [
    ("!", 0, 3, 3, 5, M1 | MB, 16, 5, 16, 43, "hero: start, standing, running"),
    ("0", 144, 3, 3, 1, MR, 16, 5, 16, 43, "hero throwing sideways"),
    ("0", 384, 3, 3, 1, MR, 16, 5, 16, 43, "hero throwing up"),
    ("0", 390, 3, 3, 1, MR, 16, 5, 16, 43, "hero throwing down"),
    ("0", 150, 3, 3, 1, 0, 16, 5, 16, 43, "statue (scenery)"),
    ("+", 15, 1, 4, 1, PAT, 0, 0, 16, 16, "coin; its 4 tiles are the sparks too"),
    ("^", 79, 1, 2, 1, 0, 0, 0, 16, 32, "checkpoint flag"),
    ("{", 153, 1, 1, 2, MB | SPN, 0, 0, 16, 16, "walker (beetle)"),
    ("E", 432, 3, 2, 2, MR | SPN, 0, 0, 48, 32, "hopper (frog)"),
    ("s", 156, 2, 2, 2, MB | SPN, 0, 0, 32, 32, "shooter (cannon crab)"),
    ("t", 192, 4, 1, 1, 0, 0, 0, 64, 16, "trampoline"),
    ("u", 208, 4, 1, 1, 0, 0, 0, 64, 16, "trampoline, pressed"),
    ("$", 224, 2, 2, 4, M1, 0, 0, 32, 32, "crate that a bomb shatters"),
    ("*", 196, 1, 1, 2, M1 | MB | SPN, 0, -3, 16, 19, "roamer (hedgehog)"),
    ("Y", 198, 1, 1, 1, 0, 0, 0, 16, 16, "gem"),
    ("S", 199, 1, 1, 1, 0, 0, 0, 16, 16, "star: invulnerability"),
    ("B", 214, 1, 1, 1, 0, 6, 6, 5, 5, "bomb: pickup and thrown bomb"),
    ("h", 376, 1, 1, 1, 0, 0, 0, 16, 16, "apple: a little health"),
    ("H", 215, 1, 1, 1, 0, 0, 0, 16, 16, "heart: full health"),
    ("T", 361, 1, 1, 1, 0, 0, 0, 16, 16, "trophy"),
    ("L", 377, 1, 1, 1, 0, 0, 0, 16, 16, "extra life"),
    ("/", 200, 2, 1, 1, SOL | UP, 0, 0, 32, 16, "slope rising, 2 cells"),
    (">", 202, 2, 1, 1, SOL | DN, 0, 0, 32, 16, "slope falling, 2 cells"),
    ("|", 368, 3, 1, 1, SOL | UP, 0, 0, 48, 16, "slope rising, 3 cells"),
    ("}", 371, 3, 1, 1, SOL | DN, 0, 0, 48, 16, "slope falling, 3 cells"),
    ("(", 338, 1, 1, 1, SOL | UP, 0, 0, 16, 16, "slope rising, 1 cell"),
    (")", 354, 1, 1, 1, SOL | DN, 0, 0, 16, 16, "slope falling, 1 cell"),
    ("a", 374, 1, 1, 1, ICE | SOL | UP, 0, 0, 16, 16, "icy slope rising"),
    ("b", 375, 1, 1, 1, ICE | SOL | DN, 0, 0, 16, 16, "icy slope falling"),
    ("<", 336, 1, 2, 1, SOL | UP, 0, 0, 16, 32, "steep slope rising, 1 x 2"),
    ("\\", 337, 1, 2, 1, SOL | DN, 0, 0, 16, 32, "steep slope falling, 1 x 2"),
    ("#", 220, 2, 3, 1, SOL | PAT, 0, 0, 16, 16, "ground (2 x 3 pattern)"),
    (".", 222, 2, 3, 1, SOL | PAT, 0, 0, 16, 16, "breakable ground (2 x 3 pattern)"),
    ("1", 216, 1, 1, 1, SOL, 0, 0, 16, 16, "hut roof, left end (solid)"),
    ("2", 217, 1, 1, 1, SOL, 0, 0, 16, 16, "hut roof (solid)"),
    ("3", 218, 1, 1, 1, SOL, 0, 0, 16, 16, "hut roof, right end (solid)"),
    ("4", 232, 1, 1, 1, 0, 0, 0, 16, 16, "hut wall, left"),
    ("5", 233, 1, 1, 1, 0, 0, 0, 16, 16, "hut inside"),
    ("6", 234, 1, 1, 1, 0, 0, 0, 16, 16, "hut wall, right"),
    ("7", 248, 1, 1, 1, 0, 0, 0, 16, 16, "hut foot, left"),
    ("8", 249, 1, 1, 1, 0, 0, 0, 16, 16, "hut floor"),
    ("9", 250, 1, 1, 1, 0, 0, 0, 16, 16, "hut foot, right"),
    ("v", 322, 1, 1, 1, SOL, 0, 0, 16, 16, "block any bomb clears"),
    (":", 219, 1, 1, 1, ICE | SOL, 0, 0, 16, 16, "ice block"),
    (";", 235, 1, 1, 1, ICE | SOL, 0, 0, 16, 16, "ice block, frosted"),
    ("_", 251, 1, 1, 1, ICE | SOL, 0, 0, 16, 16, "ice block, snow-capped"),
    ("m", 155, 1, 1, 1, SOL, 0, 0, 16, 16, "block a falling bomb clears"),
    ("w", 171, 1, 1, 1, SOL, 0, 0, 16, 16, "block a rising bomb clears"),
    ("i", 355, 1, 1, 2, SOL, 0, 0, 16, 16, "switch block (2 frames)"),
    ("?", 185, 3, 1, 1, 0, 0, 0, 48, 16, "exit"),
    ("O", 256, 3, 3, 1, 0, 0, 0, 48, 48, "ring"),
    ("Q", 304, 1, 1, 3, M1 | SOL, 0, 0, 16, 16, "crumbling block (3 frames)"),
    ("j", 265, 3, 3, 1, 0, 0, 0, 48, 48, "leafy tree"),
    ("M", 268, 2, 3, 1, SOL | PAT, 0, 0, 16, 16, "stone wall (2 x 3 pattern)"),
    (",", 270, 2, 3, 1, 0, 0, 0, 32, 0, "reeds"),
    ("k", 313, 3, 3, 1, 0, 0, 0, 48, 48, "well"),
    ("l", 316, 2, 3, 1, 0, 0, 0, 32, 48, "lamp post"),
    ("f", 318, 2, 3, 1, 0, 0, 0, 32, 48, "sunflowers"),
    ("z", 320, 1, 1, 1, 0, 6, 6, 5, 5, "hero's shot"),
    ("x", 321, 1, 1, 1, 0, 6, 6, 5, 5, "shooter's shot"),
    ("C", 366, 1, 2, 2, SPN, 0, 0, 16, 32, "bouncer (green spring)"),
    ("D", 364, 1, 2, 2, SPN, 0, 0, 16, 32, "bouncer (red spring)"),
    ("g", 357, 1, 1, 1, 0, 0, 0, 16, 16, "green key"),
    ("n", 358, 1, 1, 1, 0, 0, 0, 16, 16, "blue key"),
    ("p", 359, 1, 1, 1, 0, 0, 0, 16, 16, "purple key"),
    ("r", 360, 1, 1, 1, 0, 0, 0, 16, 16, "red key"),
    ("G", 96, 2, 3, 2, SOL, 0, 0, 32, 48, "green door (closed, open)"),
    ("N", 100, 2, 3, 2, SOL, 0, 0, 32, 48, "blue door"),
    ("P", 104, 2, 3, 2, SOL, 0, 0, 32, 48, "purple door"),
    ("R", 108, 2, 3, 2, SOL, 0, 0, 32, 48, "red door"),
    ("A", 259, 3, 3, 2, M1 | SPN, 0, 0, 48, 48, "whirlwind: teleport; in a level, a roamer"),
    ("x", 464, 3, 3, 1, 0, 0, 0, 48, 48, "teleporter, kind 0 (cyan)"),
    ("X", 467, 3, 3, 1, 0, 0, 0, 48, 48, "teleporter, kind 2 (magenta)"),
    ("z", 470, 3, 3, 1, 0, 0, 0, 48, 48, "teleporter, kind 1 (lime)"),
    ("Z", 473, 3, 3, 1, 0, 0, 0, 48, 48, "teleporter, kind 3 (orange)"),
]

TABLE = [TileProp(*r[:10]) for r in ROWS]
NOTES = [r[10] for r in ROWS]


def by_tile(tile):
    for p in TABLE:
        if p.tile == tile:
            return p
    raise KeyError(tile)


def claimed_tiles(table=TABLE):
    """Tile index -> row number, built the way a new game builds its lookup."""
    claimed = {}
    for n, r in enumerate(table):
        below = 2 if r.flags & MIRROR_BELOW else 1
        right = 2 if r.flags & MIRROR_RIGHT else 1
        for k in range(r.rows * below):
            for l in range(r.cols * r.frames * right):
                claimed[r.tile + 16 * k + l] = n
    return claimed


def frame_tile(prop, frame, left=False):
    """Top-left tile of a frame, facing right or left."""
    t = prop.tile + frame * prop.cols
    if left:
        if prop.flags & MIRROR_BELOW:
            t += prop.rows * 16
        if prop.flags & MIRROR_RIGHT:
            t += prop.cols * prop.frames
    return t


def char_to_tile():
    """Level character -> base tile; the later row wins, as in the game."""
    out = {}
    for r in TABLE:
        out[r.ch] = r.tile
    return out
