"""Puts every drawing at the tiles its row of the tile table claims."""

import creatures
import hero
import items
import palette as pal
import scenery
import terrain
from canvas import Canvas
from tiletable import (MIRROR_BELOW, MIRROR_RIGHT, SLIPPERY, SLOPE_DOWN, SLOPE_UP, TABLE,
                       frame_tile)

SHEET_ROWS = 36   # tiles 0..575: every index a tile number can name (0..560) is inside


def _stack(frames):
    """A vertical pattern from single tiles (the coin's four spin steps)."""
    c = Canvas(16, 16 * len(frames))
    for i, f in enumerate(frames):
        c.blit(f, 0, 16 * i)
    return c


def _slope(p):
    return [terrain.slope(p.boxW, p.boxH, bool(p.flags & SLOPE_UP), bool(p.flags & SLIPPERY))]


DRAWINGS = {
    0: hero.run_frames,
    144: lambda: [hero.throw_side()],
    384: lambda: [hero.throw_up()],
    390: lambda: [hero.throw_down()],
    150: lambda: [hero.statue()],
    15: lambda: [_stack(items.coin_frames())],
    79: lambda: [items.checkpoint()],
    153: creatures.walker,
    432: creatures.hopper,
    156: creatures.shooter,
    192: lambda: [items.trampoline(False)],
    208: lambda: [items.trampoline(True)],
    224: items.crate_frames,
    196: creatures.roamer,
    198: lambda: [items.gem()],
    199: lambda: [items.star()],
    214: lambda: [items.bomb()],
    376: lambda: [items.apple()],
    215: lambda: [items.heart()],
    361: lambda: [items.trophy()],
    377: lambda: [hero.life_icon()],
    220: lambda: [terrain.earth_texture()],
    222: lambda: [terrain.clay_bricks()],
    216: lambda: [terrain.roof(0)],
    217: lambda: [terrain.roof(1)],
    218: lambda: [terrain.roof(2)],
    232: lambda: [terrain.hut(0)],
    233: lambda: [terrain.hut(1)],
    234: lambda: [terrain.hut(2)],
    248: lambda: [terrain.hut(3)],
    249: lambda: [terrain.hut(4)],
    250: lambda: [terrain.hut(5)],
    322: lambda: [terrain.bomb_block(0)],
    219: lambda: [terrain.ice_block(0)],
    235: lambda: [terrain.ice_block(1)],
    251: lambda: [terrain.ice_block(2)],
    155: lambda: [terrain.bomb_block(1)],
    171: lambda: [terrain.bomb_block(2)],
    355: lambda: [terrain.switch_block(True), terrain.switch_block(False)],
    185: lambda: [items.exit_sign()],
    256: lambda: [items.ring()],
    304: lambda: [terrain.crumble_block(s) for s in range(3)],
    265: lambda: [scenery.tree()],
    268: lambda: [terrain.stone_wall()],
    270: lambda: [scenery.reeds()],
    313: lambda: [scenery.well()],
    316: lambda: [scenery.lamp()],
    318: lambda: [scenery.sunflowers()],
    320: lambda: [items.shot(False)],
    321: lambda: [items.shot(True)],
    366: lambda: creatures.bouncer(pal.GREEN),
    364: lambda: creatures.bouncer(pal.RED),
    357: lambda: [items.key("g")],
    358: lambda: [items.key("n")],
    359: lambda: [items.key("p")],
    360: lambda: [items.key("r")],
    96: lambda: items.door_frames("G"),
    100: lambda: items.door_frames("N"),
    104: lambda: items.door_frames("P"),
    108: lambda: items.door_frames("R"),
    259: creatures.sparkle,
    464: lambda: [items.teleporter(pal.CYAN)],
    467: lambda: [items.teleporter(pal.MAGENTA)],
    470: lambda: [items.teleporter(pal.LIME)],
    473: lambda: [items.teleporter(pal.ORANGE)],
}


def frames_of(prop):
    if prop.flags & (SLOPE_UP | SLOPE_DOWN):
        return _slope(prop)
    return DRAWINGS[prop.tile]()


def place(sheet, tile, picture, flip=False):
    sheet.blit(picture, 16 * (tile % 16), 16 * (tile // 16), flip)


def build():
    sheet = Canvas(256, 16 * SHEET_ROWS)
    for prop in TABLE:
        frames = frames_of(prop)
        if len(frames) != prop.frames:
            raise ValueError("tile %d: %d frames drawn, %d wanted" % (prop.tile, len(frames), prop.frames))
        for f, picture in enumerate(frames):
            if (picture.w, picture.h) != (prop.cols * 16, prop.rows * 16):
                raise ValueError("tile %d: drawn %d x %d" % (prop.tile, picture.w, picture.h))
            place(sheet, frame_tile(prop, f), picture)
            if prop.flags & (MIRROR_BELOW | MIRROR_RIGHT):
                place(sheet, frame_tile(prop, f, left=True), picture, flip=True)
    return sheet
