"""The enemies and the teleport sparkle, all facing right.

Each function returns the frames of one sprite; the sheet mirrors them for
the left-facing copies where the tile table asks for them.
"""

import math

import palette as pal
from canvas import (Canvas, mask_capsule, mask_ellipse, mask_line, mask_poly, mask_rect,
                    noise, outline, separate, shade, shade_ball)

SHELL = [(60, 10, 20), (130, 24, 34), (200, 44, 44), (240, 92, 76), (255, 170, 150)]
DARK = [(16, 14, 22), (30, 28, 40), (52, 50, 66), (84, 82, 104), (130, 128, 150)]
SPINES = [(40, 26, 22), (70, 46, 34), (104, 70, 48), (138, 98, 66)]
TAN = [(150, 104, 70), (196, 146, 100), (230, 188, 136), (248, 222, 176)]
FROG = [(22, 70, 30), (40, 120, 40), (84, 176, 56), (150, 220, 90), (206, 246, 150)]
BELLY = [(150, 150, 70), (200, 200, 110), (236, 232, 160), (252, 250, 210)]
ARMOUR = [(40, 30, 64), (72, 54, 110), (108, 86, 156), (150, 128, 200), (196, 180, 236)]


def walker():
    """A red beetle scuttling on three pairs of legs (16 x 16)."""
    frames = []
    for f in range(2):
        c = Canvas(16, 16)
        for i, x in enumerate((3, 7, 11)):
            lean = 1 if (i + f) % 2 else -1
            c.paint(mask_line(x, 12, x + lean, 14), DARK[2])
        head = mask_ellipse(13, 10, 2.6, 2.4)
        shade_ball(c, head, 13, 10, 2.6, 2.4, DARK[1:])
        shell = {(x, y) for x, y in mask_ellipse(7.5, 11.5, 6.6, 6.5) if y <= 11}
        shade_ball(c, shell, 7.5, 11.5, 6.6, 6.5, SHELL)
        c.paint(mask_rect(2, 12, 12, 1), DARK[1])
        for x, y in [(4, 8), (5, 8), (8, 6), (9, 6), (9, 9), (10, 9), (5, 10)]:
            c.put(x, y, DARK[1])
        c.put(5, 6, SHELL[4])
        c.put(14, 9, pal.WHITE)
        c.put(15, 9, pal.OUTLINE)
        for p in [(14, 5), (15, 4)] if f == 0 else [(14, 5), (15, 5)]:
            c.put(*p, DARK[2])
        outline(c, pal.OUTLINE)
        frames.append(c)
    return frames


def roamer():
    """A hedgehog with a crest of spines (16 x 16, spines reach the top)."""
    frames = []
    for f in range(2):
        c = Canvas(16, 16)
        for i, x in enumerate((4, 10)):
            step = 1 if (i + f) % 2 else -1
            c.paint(mask_rect(x + step, 13, 2, 2), SPINES[0])
        body = mask_ellipse(7.5, 10, 6.5, 4.6)
        spines = set()
        for k in range(6):
            bx = 2.0 + k * 1.9
            tip_y = 1.5 + abs(k - 2.2) * 0.9
            spines |= mask_poly([(bx - 1.8, 9), (bx + 0.6 - 0.8, tip_y), (bx + 2.4, 9)])
        shade(c, spines | {(x, y) for x, y in body if x < 11}, SPINES)
        face = mask_ellipse(12, 10.5, 3.4, 3.0) | mask_ellipse(14.2, 11, 1.6, 1.3)
        shade(c, face, TAN)
        c.put(15, 10, pal.OUTLINE)
        c.put(12, 9, pal.OUTLINE)
        c.put(12, 8, pal.WHITE)
        for x, y in [(4, 6), (7, 5), (9, 7)]:
            c.put(x, y, SPINES[3])
        outline(c, pal.OUTLINE)
        frames.append(c)
    return frames


def hopper():
    """A big frog (48 x 32): crouched, and with its legs pushing off."""
    frames = []
    for f in range(2):
        c = Canvas(48, 32)
        lift = 2 if f else 0
        # Far legs first, darker.
        far_leg = mask_ellipse(16, 24 - lift, 7, 5)
        shade(c, far_leg, [FROG[0], FROG[0], FROG[1], FROG[2]])
        body = mask_ellipse(24, 20 - lift, 15, 9.5) | mask_ellipse(33, 14 - lift, 8, 7)
        shade_ball(c, body, 24, 16 - lift, 16, 13, FROG)
        belly = {(x, y) for x, y in mask_ellipse(28, 24 - lift, 11, 5) if (x, y) in body and y > 20 - lift}
        shade(c, belly, BELLY)
        for ex in (29, 36):
            eye = mask_ellipse(ex, 8 - lift, 3.4, 3.4)
            separate(c, eye, pal.OUTLINE, 0.7)
            shade_ball(c, eye, ex, 8 - lift, 3.4, 3.4, FROG[1:])
            c.put(ex, 7 - lift, pal.WHITE)
            c.put(ex + 1, 7 - lift, pal.WHITE)
            c.put(ex + 1, 8 - lift, pal.OUTLINE)
            c.put(ex, 8 - lift, pal.OUTLINE)
        c.paint(mask_line(32, 17 - lift, 42, 16 - lift), FROG[0])
        for x, y in [(14, 15), (19, 12), (22, 17), (12, 20)]:
            c.put(x, y - lift, FROG[3])
        # Near hind leg: folded when crouched, stretched when pushing off.
        if f == 0:
            thigh = mask_ellipse(15, 24, 8, 5.5)
            foot = mask_ellipse(19, 30, 7, 1.8)
        else:
            thigh = mask_capsule(16, 20, 9, 27, 4.2)
            foot = mask_ellipse(9, 30, 6.5, 1.8)
        separate(c, thigh, pal.OUTLINE, 0.7)
        shade(c, thigh, FROG[:4] + [FROG[3]])
        shade(c, foot, FROG[:4])
        arm = mask_capsule(36, 22 - lift, 38, 29, 2.2) | mask_ellipse(39.5, 30, 3.5, 1.8)
        separate(c, arm, pal.OUTLINE, 0.7)
        shade(c, arm, FROG[:4])
        outline(c, pal.OUTLINE)
        frames.append(c)
    return frames


def shooter():
    """An armoured crab with a cannon (32 x 32): idle, and charging a shot."""
    frames = []
    for f in range(2):
        c = Canvas(32, 32)
        for i, x in enumerate((7, 13, 19, 24)):
            c.paint(mask_capsule(x, 23, x - 2 + (i % 2) * 4, 29.5, 1.3), DARK[2])
        shell = {(x, y) for x, y in mask_ellipse(15, 22, 13, 15) if y < 24}
        shade_ball(c, shell, 15, 18, 14, 14, ARMOUR)
        for x in range(4, 27):
            c.put(x, 23, ARMOUR[0])
            c.put(x, 22, ARMOUR[1])
        for x, y in [(9, 11), (15, 9), (21, 11)]:
            stud = mask_ellipse(x, y, 1.6, 1.6)
            shade_ball(c, stud, x, y, 1.6, 1.6, pal.STONE[1:])
        barrel = mask_rect(19, 14, 11, 6)
        separate(c, barrel, pal.OUTLINE, 0.7)
        shade(c, barrel, DARK)
        rim = mask_rect(28, 13, 3, 8)
        shade(c, rim, DARK)
        if f == 1:
            for y in range(15, 19):
                c.put(30, y, pal.ORANGE[2] if y in (15, 18) else pal.GOLD[4])
                c.put(29, y, pal.ORANGE[1])
        eye_col = pal.GOLD[3] if f == 0 else pal.RED[3]
        for ex in (12, 17):
            c.put(ex, 16, eye_col)
            c.put(ex + 1, 16, pal.OUTLINE)
            c.put(ex, 17, pal.OUTLINE)
            c.put(ex + 1, 17, pal.OUTLINE)
        if f == 1:
            c.put(11, 15, pal.OUTLINE)
            c.put(19, 15, pal.OUTLINE)
        outline(c, pal.OUTLINE)
        frames.append(c)
    return frames


def bouncer(ramp):
    """A floating jelly (16 x 32): tentacles trailing while it rises (frame 0),
    spread wide while it sinks (frame 1)."""
    frames = []
    for f in range(2):
        c = Canvas(16, 32)
        top = 3 if f == 0 else 6
        bell_h = 9 if f == 0 else 8
        for i, x in enumerate((3.5, 6.5, 9.5, 12.5)):
            if f == 0:
                pts = [(x + math.sin(i * 2 + k) * 0.8, top + bell_h + k * 4.5) for k in range(5)]
            else:
                spread = (x - 8) * 0.45
                pts = [(x, top + bell_h), (x + spread, top + bell_h + 5), (x + spread * 2, top + bell_h + 9),
                       (x + spread * 2.4, top + bell_h + 13)]
            for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
                shade(c, mask_capsule(x0, y0, x1, y1, 0.9), ramp)
        bell = {(x, y) for x, y in mask_ellipse(8, top + bell_h, 7.5, bell_h) if y < top + bell_h + 1}
        shade_ball(c, bell, 8, top + bell_h - 1, 8, bell_h + 2, [ramp[0]] + ramp + [pal.WHITE])
        for x in range(1, 15):
            c.put(x, top + bell_h, ramp[0])
        eye_y = top + bell_h - 4 + (1 if f else 0)
        for ex in (6, 10):
            c.put(ex, eye_y, pal.WHITE)
            c.put(ex, eye_y + 1, pal.OUTLINE)
        c.put(4, top + 2, pal.WHITE)
        outline(c, pal.OUTLINE)
        frames.append(c)
    return frames


def sparkle():
    """A whirlwind of light (48 x 48, two frames).

    It carries the hero away when he teleports, and a level can also set it
    loose as a big roaming enemy, so it reads as a living twister: a glassy
    funnel wound with bright bands over a swirl of dust, with sparks in every
    cell. Its edges are drawn in deep cyan instead of the outline colour, so
    it stays airy.
    """
    frames = []
    cx = 24.0
    rim = pal.CYAN[1]
    for f in range(2):
        c = Canvas(48, 48)
        rows = []
        for y in range(2, 44):
            t = (43 - y) / 41.0
            half = 3.5 + 18.5 * t ** 1.4 + math.sin(y * 0.5 + f * 1.7) * 0.8
            lean = math.sin(y * 0.16 + f * 0.8) * 2.0
            rows.append((y, half, lean))
            left, right = int(round(cx + lean - half)), int(round(cx + lean + half))
            for x in range(left, right + 1):
                c.put(x, y, pal.CYAN[3] + (110,))
            c.put(left, y, rim)
            c.put(right, y, rim)
        top_y, top_half, top_lean = rows[0]
        for x in range(int(round(cx + top_lean - top_half)), int(round(cx + top_lean + top_half)) + 1):
            c.put(x, top_y, rim)
        # Bands wound round the funnel, turned a little each frame; the near
        # half of each band is bright, the far half pale.
        for k in range(9):
            y0 = 5 + k * 4.4 + (f * 2.2)
            if y0 > 41:
                continue
            y, half, lean = rows[min(len(rows) - 1, int(y0) - 2)]
            pts = []
            for step in range(17):
                a = math.pi * 0.05 + step * math.pi / 16 * 1.8 + k * 0.7
                pts.append((int(round(cx + lean + (half - 1) * math.cos(a))),
                            int(round(y0 + 2.0 * math.sin(a) - step * 0.25)), math.sin(a) > 0))
            for (x0, y0_, near), (x1, y1, _) in zip(pts, pts[1:]):
                for x, yy in mask_line(x0, y0_, x1, y1):
                    c.put(x, yy, pal.WHITE if near else pal.CYAN[2])
        base = mask_ellipse(24, 44.5, 12, 2.6)
        shade_ball(c, base, 24, 44.5, 12, 2.6, [rim, pal.CYAN[2], pal.CYAN[3], pal.WHITE])
        for puff, (x, y) in enumerate([(6, 44), (42, 43), (10, 40), (38, 46)]):
            r = 2.4 if puff < 2 else 1.7
            x += f if puff % 2 else -f
            m = mask_ellipse(x, y, r, r * 0.8)
            shade_ball(c, m, x, y, r, r * 0.8, [rim, pal.CYAN[2], pal.CYAN[3], pal.WHITE])
        for cell in range(9):
            gx, gy = cell % 3, cell // 3
            x = gx * 16 + 2 + int(noise(cell, f, 90) * 12)
            y = gy * 16 + 2 + int(noise(cell, f, 91) * 12)
            c.put(x, y, pal.WHITE)
            for p in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                c.put(*p, pal.CYAN[1] if (cell + f) % 2 else pal.GOLD[2])
        frames.append(c)
    return frames
