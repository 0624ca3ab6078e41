"""Ground, walls, slopes, ice and the solid blocks.

Pattern textures wrap in both directions (their pebbles, bricks and noise are
drawn modulo the pattern size), so any run of cells tiles without seams. A
slope's drawn surface is its collision surface: in pixel column c of a block
boxW x boxH, the first filled row is c*boxH/boxW for a slope falling to the
right and (boxW-1-c)*boxH/boxW for one rising to the right; everything below
is filled and everything above is transparent.
"""

import palette as pal
from canvas import (Canvas, mask_ellipse, mask_line, mask_poly, mask_rect, mix,
                    noise, shade, shade_ball, smooth_noise)

# Pebbles of the ground pattern (centre x, centre y, radius x, radius y).
PEBBLES = [(5, 6, 3.2, 2.3), (23, 4, 1.8, 1.4), (27, 17, 3.4, 2.5), (12, 21, 1.6, 1.3),
           (4, 31, 2.2, 1.7), (19, 32, 3.8, 2.7), (10, 43, 2.8, 2.0), (28, 42, 1.5, 1.2)]


def earth_texture(w=32, h=48, seed=3, pebbles=True):
    """Brown earth with embedded pebbles; wraps at w x h."""
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            n = smooth_noise(x, y, 8, seed, w, h) * 0.7 + noise(x, y, seed + 1) * 0.3
            if n < 0.32:
                col = pal.EARTH[1]
            elif n < 0.62:
                col = pal.EARTH[2]
            else:
                col = pal.EARTH[3]
            c.put(x, y, col)
    # Dark specks and little light grains.
    for y in range(h):
        for x in range(w):
            r = noise(x, y, seed + 7)
            if r < 0.05:
                c.put(x, y, pal.EARTH[0])
            elif r > 0.975:
                c.put(x, y, pal.EARTH[4])
    if not pebbles:
        return c
    for i, (cx, cy, rx, ry) in enumerate(PEBBLES):
        ramp = pal.PEBBLE if i % 4 else [pal.EARTH[1], pal.EARTH[2], pal.EARTH[3], pal.EARTH[4]]
        stone = Canvas(w * 3, h * 3)
        m = mask_ellipse(cx + w, cy + h, rx, ry)
        shade_ball(stone, m, cx + w, cy + h, rx, ry, ramp)
        ring = set()
        for x, y in m:
            for p in ((x + 1, y), (x, y + 1), (x - 1, y), (x, y - 1)):
                if p not in m:
                    ring.add(p)
        for x, y in ring:
            c.put(x % w, y % h, pal.EARTH[0])
        for x, y in m:
            c.put(x % w, y % h, stone.get(x, y))
    return c


def clay_bricks(w=32, h=48):
    """Cracked clay bricks of 16 x 8 in courses shifted by half a brick."""
    c = Canvas(w, h)
    mortar = pal.CLAY[0]
    for course in range(h // 8):
        shift = 8 if course % 2 else 0
        for b in range(-1, w // 16 + 1):
            x0 = b * 16 + shift
            for x in range(x0, x0 + 16):
                for y in range(course * 8, course * 8 + 8):
                    lx, ly = x - x0, y - course * 8
                    if lx == 15 or ly == 7:
                        col = mortar
                    elif lx == 0 or ly == 0:
                        col = pal.CLAY[3]
                    elif lx == 14 or ly == 6:
                        col = pal.CLAY[1]
                    else:
                        col = pal.CLAY[2] if noise(x % w, y, 11) > 0.18 else pal.CLAY[1]
                    c.put(x % w, y, col)
    # Cracks: short jagged lines that run over bricks and mortar alike.
    cracks = [[(3, 2), (6, 5), (5, 9), (9, 12), (8, 15)],
              [(22, 8), (20, 11), (24, 14), (23, 19), (26, 21)],
              [(12, 24), (15, 27), (13, 30), (17, 33)],
              [(27, 30), (30, 33), (29, 37), (31, 40)],
              [(4, 37), (2, 40), (6, 43), (4, 46), (7, 47)],
              [(18, 41), (21, 43)]]
    for line in cracks:
        for (x0, y0), (x1, y1) in zip(line, line[1:]):
            for x, y in mask_line(x0, y0, x1, y1):
                c.put(x % w, y % h, pal.OUTLINE)
                c.put((x + 1) % w, y % h, mix(c.get((x + 1) % w, y % h), pal.CLAY[3], 0.5))
    return c


def stone_wall(w=32, h=48):
    """Bevelled grey stone blocks, 16 x 12, in courses shifted by half a block."""
    c = Canvas(w, h)
    for course in range(h // 12):
        shift = 8 if course % 2 else 0
        for b in range(-1, w // 16 + 1):
            x0 = b * 16 + shift
            tone = noise(b % (w // 16), course, 21)
            face = pal.STONE[2] if tone < 0.5 else mix(pal.STONE[2], pal.STONE[3], 0.35)
            for x in range(x0, x0 + 16):
                for y in range(course * 12, course * 12 + 12):
                    lx, ly = x - x0, y - course * 12
                    if lx == 15 or ly == 11:
                        col = pal.STONE[0]
                    elif lx == 0 or ly == 0:
                        col = pal.STONE[4]
                    elif lx == 14 or ly == 10:
                        col = pal.STONE[1]
                    elif lx == 1 or ly == 1:
                        col = pal.STONE[3]
                    else:
                        col = face if noise(x % w, y, 23) > 0.08 else pal.STONE[1]
                    c.put(x % w, y, col)
    return c


def ice_texture(w=16, h=16, seed=5):
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            n = smooth_noise(x, y, 4, seed, w, h)
            c.put(x, y, pal.ICE[2] if n < 0.55 else pal.ICE[3])
    for k in range(-h, w, 9):
        for i in range(h):
            x = k + i
            if 0 <= x < w and noise(x, i, seed + 3) > 0.2:
                c.put(x, h - 1 - i, pal.ICE[4] if i % 5 else pal.ICE[3])
    return c


# Slopes --------------------------------------------------------------------

def surface_row(col, box_w, box_h, rising):
    """The first filled row of pixel column col, as the collision sees it."""
    if rising:
        return (box_w - 1 - col) * box_h // box_w
    return col * box_h // box_w


def slope(box_w, box_h, rising, icy=False):
    tex = ice_texture(16, 16) if icy else earth_texture()
    rim = [pal.WHITE, pal.ICE[3]] if icy else [pal.EARTH[4], pal.EARTH[3]]
    c = Canvas(box_w, box_h)
    for x in range(box_w):
        top = surface_row(x, box_w, box_h, rising)
        for y in range(top, box_h):
            c.put(x, y, tex.get(x % tex.w, y % tex.h))
    # The surface catches the light: a bright line along it, then a softer one.
    for x in range(box_w):
        top = surface_row(x, box_w, box_h, rising)
        c.put(x, top, rim[0])
        if top + 1 < box_h:
            c.put(x, top + 1, rim[1])
    return c


# Solid blocks ----------------------------------------------------------------

def bevel_block(ramp, w=16, h=16):
    """A block with a light upper-left bevel and a dark lower-right one."""
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            if x == w - 1 or y == h - 1:
                col = ramp[0]
            elif x == 0 or y == 0:
                col = ramp[-1]
            elif x == w - 2 or y == h - 2:
                col = ramp[1]
            else:
                col = ramp[2]
            c.put(x, y, col)
    return c


def ice_block(kind):
    c = ice_texture(16, 16, 5 + kind)
    for y in range(16):
        for x in range(16):
            if x == 15 or y == 15:
                c.put(x, y, pal.ICE[0])
            elif x == 0 or y == 0:
                c.put(x, y, pal.ICE[4])
            elif x == 14 or y == 14:
                c.put(x, y, pal.ICE[1])
    if kind == 0:
        for x, y in [(3, 3), (4, 3), (3, 4), (4, 2), (2, 4)]:
            c.put(x, y, pal.WHITE)
    elif kind == 1:
        for i in range(14):
            x, y = 1 + (i * 7) % 13, 1 + (i * 5) % 13
            c.put(x, y, pal.WHITE)
            if i % 3 == 0:
                for p in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if 0 < p[0] < 15 and 0 < p[1] < 15:
                        c.put(p[0], p[1], pal.ICE[4])
    else:
        snow = [4, 4, 5, 5, 4, 3, 3, 4, 5, 6, 5, 4, 4, 3, 4, 4]
        for x in range(16):
            for y in range(snow[x]):
                c.put(x, y, pal.WHITE if y < snow[x] - 2 else (236, 246, 255))
            c.put(x, snow[x], (196, 220, 240))
        for x, y in [(5, 6), (5, 7), (9, 7), (9, 8), (9, 9), (12, 5)]:
            c.put(x, y, (236, 246, 255))
    return c


def roof(part):
    """Red shingles of the hut roof; part 0 left end, 1 middle, 2 right end."""
    c = Canvas(16, 16)
    red = pal.RED
    for y in range(16):
        for x in range(16):
            course = y // 4
            lx = (x + (2 if course % 2 else 0)) % 4
            ly = y % 4
            if ly == 3:
                col = red[0]
            elif lx == 3:
                col = red[1]
            elif ly == 0:
                col = red[3]
            else:
                col = red[2]
            c.put(x, y, col)
    # The ridge on top.
    for x in range(16):
        c.put(x, 0, pal.WOOD[3])
        c.put(x, 1, pal.WOOD[2])
        c.put(x, 2, pal.WOOD[0])
    if part != 1:
        edge = range(0, 3) if part == 0 else range(13, 16)
        for x in edge:
            for y in range(16):
                c.put(x, y, pal.WOOD[2] if x in (1, 14) else pal.WOOD[1])
        for y in range(16):
            c.put(0 if part == 0 else 15, y, pal.WOOD[0] if part == 2 else pal.WOOD[3])
        for y in (4, 10):
            c.put(1 if part == 0 else 14, y, pal.PEBBLE[3])
    return c


def hut(part):
    """The hut under the roof: posts at the sides, a dim inside, a plank floor.

    part: 0 left wall, 1 inside, 2 right wall, 3 left foot, 4 floor, 5 right foot.
    """
    c = Canvas(16, 16)
    inside = [(44, 30, 28), (62, 42, 36), (78, 54, 42)]
    for y in range(16):
        for x in range(16):
            plank = x % 8
            col = inside[1] if plank not in (0, 7) else inside[0]
            if plank == 1:
                col = inside[2]
            if (x // 8 + y // 16) % 2 and y % 16 == 9 and plank in (3, 4):
                col = inside[0]
            c.put(x, y, col)
    if part in (3, 4, 5):
        for y in range(11, 16):
            for x in range(16):
                col = pal.WOOD[2] if y == 11 else (pal.WOOD[1] if (x + (y // 2) * 5) % 7 else pal.WOOD[0])
                if y == 15:
                    col = pal.WOOD[0]
                c.put(x, y, col)
        for y in range(9, 11):
            for x in range(16):
                c.put(x, y, mix(c.get(x, y), (0, 0, 0), 0.35))
    if part in (0, 2, 3, 5):
        x0 = 0 if part in (0, 3) else 11
        for y in range(16):
            for x in range(x0, x0 + 5):
                lx = x - x0
                col = [pal.WOOD[0], pal.WOOD[3], pal.WOOD[2], pal.WOOD[2], pal.WOOD[1]][lx]
                if (y * 3 + lx) % 11 == 0 and 0 < lx < 4:
                    col = pal.WOOD[1]
                c.put(x, y, col)
            c.put(x0 + 5 if x0 == 0 else x0 - 1, y, mix(c.get(x0 + 5 if x0 == 0 else x0 - 1, y), (0, 0, 0), 0.4))
        if part in (3, 5):
            stone = mask_ellipse(x0 + 2.5, 14.5, 4.2, 2.6)
            shade(c, stone, pal.STONE)
    return c


def bomb_block(kind):
    """Dark slate blocks that bombs clear: 0 any bomb, 1 a falling one, 2 a rising one."""
    c = bevel_block(pal.CHARCOAL)
    for y in range(2, 14):
        for x in range(2, 14):
            if noise(x, y, 40 + kind) < 0.12:
                c.put(x, y, pal.CHARCOAL[1])
    glow = pal.ORANGE
    if kind == 0:
        ball = mask_ellipse(8, 9, 4, 4)
        shade_ball(c, ball, 8, 9, 4, 4, [(20, 18, 26), (40, 38, 50), (70, 68, 86), (130, 128, 150)])
        for x, y in [(9, 4), (10, 3), (11, 3), (12, 2)]:
            c.put(x, y, pal.WOOD[2])
        c.put(12, 1, glow[3])
        c.put(13, 2, glow[2])
        for x, y in [(2, 12), (3, 11), (3, 13), (12, 12), (13, 13)]:
            c.put(x, y, glow[1])
    else:
        down = kind == 1
        head = mask_poly([(3.5, 8), (12.5, 8), (8, 13.5)] if down else [(3.5, 8), (12.5, 8), (8, 2.5)])
        stem = mask_rect(6, 2, 4, 6) if down else mask_rect(6, 8, 4, 6)
        shade(c, head | stem, glow)
    return c


def switch_block(on):
    """The switch block: a golden '!' block, and the spent block after it."""
    if on:
        c = bevel_block([pal.GOLD[0], pal.GOLD[1], pal.GOLD[2], pal.GOLD[3]])
        bar = mask_rect(7, 3, 2, 6) | mask_rect(7, 11, 2, 2)
        c.paint({(x + 1, y + 1) for x, y in bar}, pal.GOLD[0])
        c.paint(bar, pal.WHITE)
        for x, y in [(2, 2), (13, 2), (2, 13), (13, 13)]:
            c.put(x, y, pal.GOLD[0])
    else:
        c = bevel_block([(60, 40, 30), (96, 66, 44), (120, 86, 58), (148, 112, 80)])
        for x, y in [(2, 2), (13, 2), (2, 13), (13, 13)]:
            c.put(x, y, (60, 40, 30))
    return c


def crumble_block(stage):
    """Sandstone that falls apart: stage 0 whole, 1 cracked, 2 crumbling."""
    sand = [(110, 76, 36), (170, 126, 62), (212, 170, 96), (238, 208, 140)]
    c = bevel_block(sand)
    for y in range(2, 14):
        for x in range(2, 14):
            if noise(x, y, 60) < 0.1:
                c.put(x, y, sand[1])
    cracks = [[(3, 0), (5, 4), (4, 8), (7, 11)], [(15, 6), (11, 8), (12, 12), (9, 15)],
              [(7, 11), (3, 14)], [(5, 4), (9, 5), (11, 8)], [(0, 10), (4, 8)]]
    for line in cracks[:[0, 2, 5][stage]]:
        for (x0, y0), (x1, y1) in zip(line, line[1:]):
            for x, y in mask_line(x0, y0, x1, y1):
                c.put(x, y, sand[0])
    if stage == 2:
        for x, y in [(0, 0), (1, 0), (0, 1), (15, 15), (14, 15), (15, 14), (15, 0), (0, 15),
                     (7, 0), (8, 0), (8, 1)]:
            c.put(x, y, None)
    return c
