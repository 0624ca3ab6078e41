"""Coins, pickups, keys, doors and the other objects the hero touches."""

import math

import font
import palette as pal
from canvas import (Canvas, from_ascii, mask_ellipse, mask_line, mask_poly,
                    mask_rect, mix, noise, outline, separate, shade, shade_ball)

KEY_COLOURS = {"g": pal.GREEN, "p": pal.PURPLE, "n": pal.BLUE, "r": pal.RED}


def coin_frames():
    """Four steps of a coin turning to and fro.

    A level shows one of them per map row, so every step must still read as a
    coin: it turns no further than a third of the way to its edge.
    """
    frames = []
    for rx, flip in ((5.5, False), (4.6, False), (3.6, False), (4.6, True)):
        c = Canvas(16, 16)
        m = mask_ellipse(8, 8, rx, 6.5)
        lx = 0.55 if flip else -0.55
        shade_ball(c, m, 8, 8, rx, 6.5, pal.GOLD[1:], light=(lx, -0.6, 0.6))
        if rx > 3:
            inner = mask_ellipse(8, 8, rx - 1.8, 4.7)
            ring = {p for p in m if p not in inner}
            for x, y in ring:
                if (x + 0.5 - 8) * (1 if flip else -1) + (y + 0.5 - 8) > 1.5:
                    c.put(x, y, pal.GOLD[1])
            for y in range(5, 11):
                c.put(8 if rx > 4 else 8, y, pal.GOLD[1] if y > 5 else pal.GOLD[2])
            c.put(9 if not flip else 7, 5, pal.GOLD[4])
        outline(c, pal.OUTLINE)
        frames.append(c)
    return frames


def star():
    c = Canvas(16, 16)
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 7.4 if i % 2 == 0 else 3.2
        pts.append((8 + r * math.cos(a), 8.6 + r * math.sin(a)))
    m = mask_poly(pts)
    shade(c, m, [pal.GOLD[0], pal.GOLD[1], pal.GOLD[2], pal.GOLD[3], pal.GOLD[4]])
    for x, y in [(7, 7), (7, 8), (9, 7), (9, 8)]:
        c.put(x, y, pal.OUTLINE)
    c.put(6, 6, pal.GOLD[4])
    outline(c, pal.OUTLINE)
    return c


HEART = """
..rr...rr..
.rRkRr.rRRr
rRkkRRrRRRd
rRkRRRRRRRd
rRRRRRRRRRd
.rRRRRRRRd.
..rRRRRRd..
...rRRRd...
....rRd....
.....d.....
"""

APPLE = """
......bb.gg..
.....bbggGg..
......bgg....
..rrrrbrrr...
.rRkRRRRRRr..
rRkkRRRRRRRd.
rRkRRRRRRRRd.
rRRRRRRRRRRd.
rRRRRRRRRRRd.
.rRRRRRRRRd..
.rRRRRRRRRd..
..rdRRRRdd...
...dd..dd....
"""

GEM = """
...cCCCCCc...
..cCkkCCCCc..
.cCkkCCCCCCc.
cccccccccccdd
.cCkCCCCCCdd.
..cCkCCCCdd..
...cCCCCdd...
....cCCdd....
.....cdd.....
......d......
"""

TROPHY = """
.gGGGGGGGGGg.
gg.gGkGGGGg.gg
g..gGkGGGGg..g
g..gGkGGGGg..g
.g.gGGGGGGg.g.
..ggGGGGGGgg..
....gGGGGg....
.....gGGg.....
......gg......
......Gg......
....gGGGGg....
...wwwwwwww...
...wWWWWWWw...
"""

KEY = """
.cccc........
cCkkCc.......
cC..Ccccccccc
cC..CCCCCCCCc
cCCCCc...c.cc
.cccc....c.c.
"""


def _ramp_key(ramp, light=None):
    return {"c": ramp[1], "C": ramp[2], "k": light or ramp[3], "d": ramp[0]}


def icon(text, key, dx, dy):
    c = Canvas(16, 16)
    from_ascii(text, key, c, dx, dy)
    outline(c, pal.OUTLINE)
    return c


def heart():
    return icon(HEART, {"r": pal.RED[2], "R": pal.RED[2], "k": pal.RED[3], "d": pal.RED[1]}, 2, 3)


def apple():
    key = {"r": pal.RED[2], "R": pal.RED[2], "k": pal.RED[3], "d": pal.RED[1],
           "b": pal.WOOD[1], "g": pal.GREEN[2], "G": pal.GREEN[3]}
    return icon(APPLE, key, 2, 1)


def gem():
    return icon(GEM, _ramp_key(pal.CYAN, pal.WHITE), 1, 3)


def trophy():
    key = {"g": pal.GOLD[1], "G": pal.GOLD[2], "k": pal.GOLD[4],
           "w": pal.WOOD[1], "W": pal.WOOD[2]}
    return icon(TROPHY, key, 1, 1)


def key(letter):
    ramp = KEY_COLOURS[letter]
    c = Canvas(16, 16)
    from_ascii(KEY, _ramp_key(ramp), c, 1, 5)
    outline(c, pal.OUTLINE)
    return c


def bomb():
    """The bomb, centred on its 5 x 5 box at (6, 6)."""
    c = Canvas(16, 16)
    ball = mask_ellipse(8.5, 9.5, 4.6, 4.6)
    shade_ball(c, ball, 8.5, 9.5, 4.6, 4.6,
               [(20, 18, 26), (36, 34, 48), (58, 56, 76), (96, 94, 120), (160, 160, 190)])
    cap = mask_rect(10, 4, 3, 2)
    shade(c, cap, pal.STONE)
    for x, y in [(12, 3), (13, 2), (13, 1)]:
        c.put(x, y, pal.WOOD[3])
    outline(c, pal.OUTLINE)
    c.put(14, 1, pal.GOLD[4])
    c.put(14, 0, pal.ORANGE[2])
    c.put(15, 1, pal.ORANGE[2])
    c.put(13, 0, pal.ORANGE[3])
    return c


def shot(enemy):
    """A shot centred on its 5 x 5 box at (6, 6)."""
    c = Canvas(16, 16)
    if enemy:
        ramp = [pal.MAGENTA[0], pal.MAGENTA[1], pal.MAGENTA[2], pal.MAGENTA[3], pal.WHITE]
        pts = []
        for i in range(16):
            a = i * math.pi / 8
            r = 4.8 if i % 2 == 0 else 2.6
            pts.append((8.5 + r * math.cos(a), 8.5 + r * math.sin(a)))
        m = mask_poly(pts)
        shade_ball(c, m, 8.5, 8.5, 4.8, 4.8, ramp)
    else:
        glow = mask_ellipse(8.5, 8.5, 4.2, 4.2)
        c.paint(glow, pal.CYAN[2])
        core = mask_ellipse(8.5, 8.5, 2.6, 2.6)
        c.paint(core, pal.CYAN[3])
        c.paint(mask_ellipse(8.0, 8.0, 1.2, 1.2), pal.WHITE)
        for x, y in [(3, 8), (13, 8), (8, 3), (8, 13)]:
            c.put(x, y, pal.CYAN[3])
    outline(c, pal.OUTLINE)
    return c


def checkpoint():
    """A flag on a pole with a stone foot (16 x 32)."""
    c = Canvas(16, 32)
    pole = mask_rect(3, 3, 2, 26)
    shade(c, pole, pal.STONE)
    knob = mask_ellipse(4, 2.5, 2, 2)
    shade_ball(c, knob, 4, 2.5, 2, 2, pal.GOLD[1:])
    flag = set()
    for x in range(5, 15):
        wave = int(round(math.sin((x - 5) * 0.7) * 1.0))
        for y in range(4 + wave, 12 + wave - (x - 5) // 3):
            flag.add((x, y))
    shade(c, flag, pal.GREEN)
    for x, y in [(8, 7), (9, 6), (9, 7), (9, 8), (10, 7)]:
        if (x, y) in flag:
            c.put(x, y, pal.WHITE)
    foot = mask_rect(1, 28, 6, 4)
    shade(c, foot, pal.STONE)
    outline(c, pal.OUTLINE)
    return c


def exit_sign():
    """A signboard on two posts with 'EXIT' and an arrow (48 x 16)."""
    c = Canvas(48, 16)
    for x0 in (6, 39):
        shade(c, mask_rect(x0, 9, 3, 7), pal.WOOD)
    board = mask_rect(2, 1, 44, 10)
    shade(c, board, pal.GREEN)
    for x in range(3, 45):
        c.put(x, 2, pal.GREEN[3])
    font.draw_text(c, 6, 3, "EXIT", pal.WHITE, spacing=1)
    arrow = mask_poly([(31, 4), (37, 4), (37, 2.5), (42, 6), (37, 9.5), (37, 8), (31, 8)])
    c.paint(arrow, pal.WHITE)
    outline(c, pal.OUTLINE)
    return c


def ring():
    """A big golden hoop (48 x 48)."""
    c = Canvas(48, 48)
    outer = mask_ellipse(24, 24, 20, 22)
    inner = mask_ellipse(24, 24, 13.5, 15.5)
    hoop = outer - inner
    ramp = pal.GOLD
    for x, y in hoop:
        # Light the tube from the upper left: the outer rim's upper left and
        # the inner rim's lower right face the light.
        dx, dy = (x + 0.5 - 24) / 20.0, (y + 0.5 - 24) / 22.0
        r = math.hypot(dx, dy)
        across = (r - 0.69) / 0.31
        side = -(dx + dy) / max(r, 0.01)
        t = 0.55 + 0.45 * side * (across * 2 - 1) - 0.25 * abs(across * 2 - 1)
        c.put(x, y, ramp[max(0, min(4, int(t * 4.2)))])
    for x, y in [(10, 13), (11, 12), (12, 11), (13, 10), (33, 40), (34, 39)]:
        c.put(x, y, pal.WHITE)
    outline(c, pal.OUTLINE)
    for x, y in [(41, 6), (40, 7), (42, 7), (41, 8), (6, 40), (5, 41), (7, 41), (6, 42)]:
        c.put(x, y, pal.GOLD[4])
    c.put(41, 7, pal.WHITE)
    c.put(6, 41, pal.WHITE)
    # A faint golden shimmer spans the hoop, with a twinkle near its middle.
    for x, y in inner:
        c.put(x, y, pal.GOLD[3] + (40,))
    for x, y in [(22, 20), (21, 20), (23, 20), (22, 19), (22, 21)]:
        c.put(x, y, pal.GOLD[3])
    for x, y in [(20, 20), (24, 20), (22, 18), (22, 22)]:
        c.put(x, y, pal.GOLD[2])
    c.put(22, 20, pal.WHITE)
    c.put(27, 26, pal.GOLD[4])
    return c


def trampoline(pressed):
    """A springy mat on a frame (64 x 16); pressed, the mat sits low."""
    c = Canvas(64, 16)
    mat_y = 11 if pressed else 5
    base = mask_rect(2, 13, 60, 3)
    shade(c, base, pal.STONE)
    for x0 in (4, 56):
        shade(c, mask_rect(x0, mat_y, 4, 14 - mat_y), pal.STONE)
    for x0 in range(12, 54, 8):
        for y in range(mat_y + 2, 13):
            c.put(x0 + (1 if (y - mat_y) % 2 else 0), y, pal.STONE[4])
            c.put(x0 + (2 if (y - mat_y) % 2 else 3), y, pal.STONE[2])
    mat = mask_rect(2, mat_y, 60, 2 if pressed else 3)
    shade(c, mat, pal.RED)
    for x in range(4, 62, 6):
        for y in range(mat_y, mat_y + (2 if pressed else 3)):
            c.put(x, y, pal.WHITE if y == mat_y else (226, 226, 236))
            c.put(x + 1, y, pal.WHITE if y == mat_y else (226, 226, 236))
    outline(c, pal.OUTLINE)
    return c


def crate_frames():
    """A treasure crate (32 x 32) that splits apart in four steps."""
    def whole():
        c = Canvas(32, 32)
        box = mask_rect(1, 2, 30, 29)
        shade(c, box, pal.WOOD)
        for y in range(3, 30):
            for x in range(2, 30):
                if (y - 3) % 7 == 6:
                    c.put(x, y, pal.WOOD[0])
                elif (y - 3) % 7 == 0:
                    c.put(x, y, pal.WOOD[3])
        for band in (mask_rect(1, 2, 30, 3), mask_rect(1, 27, 30, 3),
                     mask_rect(1, 2, 3, 28), mask_rect(28, 2, 3, 28)):
            shade(c, band, pal.GOLD[:4])
        for x, y in [(2, 3), (29, 3), (2, 28), (29, 28)]:
            c.put(x, y, pal.GOLD[4])
        emblem = mask_ellipse(16, 16, 6, 6)
        shade_ball(c, emblem, 16, 16, 6, 6, pal.GOLD[1:])
        font.draw_text(c, 14, 13, "$", pal.GOLD[0])
        return c

    frames = []
    c = whole()
    outline(c, pal.OUTLINE)
    frames.append(c)

    c = whole()
    for line in ([(8, 2), (10, 8), (7, 13), (9, 20)], [(24, 30), (22, 24), (25, 19)],
                 [(30, 11), (25, 13)]):
        for (x0, y0), (x1, y1) in zip(line, line[1:]):
            c.paint(mask_line(x0, y0, x1, y1), pal.OUTLINE)
    outline(c, pal.OUTLINE)
    frames.append(c)

    # Split into four quarters drifting apart, then into scattered shards.
    src = whole()
    for step, spread in ((2, 2), (3, 5)):
        c = Canvas(32, 32)
        for qx in (0, 1):
            for qy in (0, 1):
                part = src.crop(qx * 16, qy * 16, 16, 16)
                dx = -spread if qx == 0 else spread
                dy = (-spread if qy == 0 else spread) + (step - 2) * 2
                if step == 3:
                    # Only ragged pieces remain.
                    for y in range(16):
                        for x in range(16):
                            if noise(x // 3 + qx * 7, y // 3 + qy * 5, 77) < 0.55:
                                part.put(x, y, None)
                c.blit(part, qx * 16 + dx // 2, qy * 16 + dy // 2)
        outline(c, pal.OUTLINE)
        frames.append(c)
    return frames


def door_frames(letter):
    """A door in a stone frame (32 x 48): closed with its key's colour, and open."""
    ramp = KEY_COLOURS[letter.lower()]
    out = []
    for open_ in (False, True):
        c = Canvas(32, 48)
        frame = mask_rect(0, 0, 32, 48)
        shade(c, frame, pal.STONE)
        for y in range(0, 48, 8):
            for x in range(32):
                if (x < 4 or x > 27 or y < 4) and (x + (y // 8) * 4) % 8 != 7:
                    c.put(x, y, pal.STONE[1])
        hole = mask_rect(4, 4, 24, 44)
        if open_:
            c.paint(hole, (24, 18, 28))
            for y in range(5, 48):
                c.put(4, y, (40, 32, 44))
            leaf = mask_poly([(22, 4), (28, 2), (28, 48), (22, 48)])
            shade(c, leaf, ramp)
            separate(c, leaf, pal.OUTLINE, 0.8)
            shade(c, leaf, ramp)
        else:
            shade(c, hole, ramp)
            for x in (11, 20):
                for y in range(5, 47):
                    c.put(x, y, ramp[1])
            for y in (14, 36):
                for x in range(5, 27):
                    c.put(x, y, ramp[1])
                    c.put(x, y + 1, ramp[3])
            plate = mask_rect(13, 22, 6, 9)
            shade(c, plate, pal.GOLD[:4])
            c.put(15, 24, pal.OUTLINE)
            c.put(16, 24, pal.OUTLINE)
            c.put(15, 25, pal.OUTLINE)
            c.put(16, 25, pal.OUTLINE)
            c.put(15, 26, pal.OUTLINE)
            c.put(16, 27, pal.OUTLINE)
            c.put(15, 27, pal.OUTLINE)
        for x in range(32):
            c.put(x, 47, pal.STONE[0])
        out.append(c)
    return out


def teleporter(ramp):
    """A stone pad with a glowing oval gate (48 x 48)."""
    c = Canvas(48, 48)
    gate = mask_ellipse(24, 22, 15, 20) - mask_ellipse(24, 22, 11, 16.5)
    inside = mask_ellipse(24, 22, 11, 16.5)
    for x, y in inside:
        d = math.hypot((x + 0.5 - 24) / 11.0, (y + 0.5 - 22) / 16.5)
        swirl = math.sin(d * 9 + math.atan2(y - 22, x - 24) * 2)
        col = mix(ramp[1], ramp[2], max(0.0, min(1.0, 1 - d)))
        if swirl > 0.6:
            col = mix(col, ramp[3], 0.6)
        elif swirl < -0.7:
            col = mix(col, ramp[0], 0.4)
        c.put(x, y, col)
    shade(c, gate, pal.STONE)
    for i, (x, y) in enumerate(sorted(gate)):
        dx, dy = x + 0.5 - 24, y + 0.5 - 22
        ang = math.atan2(dy, dx)
        if abs(math.sin(ang * 6)) < 0.22:
            c.put(x, y, pal.STONE[1])
    for a in range(0, 360, 45):
        r = math.radians(a - 90)
        gx, gy = int(24 + 13 * math.cos(r)), int(22 + 18.2 * math.sin(r))
        c.put(gx, gy, ramp[3])
        c.put(gx + 1, gy, ramp[2])
    pad = mask_poly([(4, 48), (8, 40), (40, 40), (44, 48)])
    shade(c, pad, pal.STONE)
    glow = mask_rect(12, 41, 24, 2)
    c.paint(glow, ramp[3])
    for x in range(12, 36, 4):
        c.put(x, 42, ramp[2])
    outline(c, pal.OUTLINE)
    return c
