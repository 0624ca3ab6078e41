"""Decorative scenery: trees, a lamp post, sunflowers and reeds.

The hero walks in front of these, so they stand on the lower edge of their
block and keep their outlines, but use softer colours than the things that
matter in play.
"""

import math

import palette as pal
from canvas import (Canvas, mask_capsule, mask_ellipse, mask_poly, mask_rect, noise,
                    outline, separate, shade, shade_ball)


def _leafy(c, blobs, ramp, seed):
    """A crown of overlapping leaf clumps, each lit on its own."""
    for i, (x, y, r) in enumerate(blobs):
        m = mask_ellipse(x, y, r, r * 0.9)
        separate(c, m, ramp[0], 0.5)
        shade_ball(c, m, x, y, r, r * 0.9, ramp)
        for px, py in m:
            if noise(px, py, seed + i) < 0.08:
                c.put(px, py, ramp[1])


def tree():
    """A round leafy tree (48 x 48)."""
    c = Canvas(48, 48)
    trunk = mask_poly([(20, 48), (21, 26), (27, 26), (29, 48)]) | mask_capsule(24, 34, 16, 27, 1.4)
    shade(c, trunk, pal.WOOD)
    for y in range(28, 47, 3):
        c.put(23 + (y % 2), y, pal.WOOD[1])
    root = mask_poly([(16, 48), (20, 43), (29, 43), (33, 48)])
    shade(c, root, pal.WOOD)
    blobs = [(14, 22, 8), (34, 22, 8.5), (24, 13, 10), (13, 12, 6.5), (35, 11, 7), (24, 25, 8)]
    _leafy(c, blobs, pal.LEAF, 5)
    for x, y in [(18, 9), (30, 14), (12, 20), (27, 22), (38, 19)]:
        c.put(x, y, pal.LEAF[4])
    for x, y in [(15, 18), (33, 9), (26, 17), (37, 24)]:
        c.put(x, y, pal.RED[2])
        c.put(x, y - 1, pal.RED[3])
    outline(c, pal.OUTLINE)
    return c


def well():
    """A village well with a little roof and a bucket (48 x 48)."""
    c = Canvas(48, 48)
    for x0 in (7, 38):
        post = mask_rect(x0, 12, 3, 26)
        shade(c, post, pal.WOOD)
    beam = mask_rect(9, 17, 30, 2)
    shade(c, beam, pal.WOOD)
    c.paint(mask_rect(23, 19, 1, 9), pal.STONE[1])
    bucket = mask_poly([(19.5, 27), (27.5, 27), (26.5, 34), (20.5, 34)])
    shade(c, bucket, pal.WOOD)
    c.paint(mask_rect(20, 29, 7, 1), pal.STONE[1])
    roof = mask_poly([(24, 1), (47, 14), (44, 16), (24, 5), (4, 16), (1, 14)])
    shade(c, roof, pal.RED)
    for k in range(4, 22, 4):
        for x, y in ((24 - k, 1 + k * 0.56), (24 + k, 1 + k * 0.56)):
            c.put(int(x), int(y) + 1, pal.RED[1])
    basin = mask_rect(4, 34, 40, 14)
    for x, y in basin:
        lx, ly = x - 4, y - 34
        course = ly // 5
        if ly % 5 == 4 or (lx + (4 if course % 2 else 0)) % 8 == 7:
            col = pal.STONE[1]
        elif ly % 5 == 0:
            col = pal.STONE[4]
        else:
            col = pal.STONE[2] if noise(x // 8, course, 13) < 0.6 else pal.STONE[3]
        c.put(x, y, col)
    c.paint(mask_rect(6, 34, 36, 1), (40, 52, 70))
    outline(c, pal.OUTLINE)
    return c


def lamp():
    """An iron lamp post with a warm light (32 x 48)."""
    c = Canvas(32, 48)
    iron = [(20, 20, 30), (40, 42, 56), (66, 68, 88), (100, 104, 128)]
    post = mask_rect(15, 12, 3, 32)
    shade(c, post, iron)
    foot = mask_poly([(10, 48), (12, 43), (21, 43), (23, 48)])
    shade(c, foot, iron)
    ring = mask_rect(13, 28, 7, 2)
    shade(c, ring, iron)
    glass = mask_rect(12, 4, 9, 8)
    for x, y in glass:
        d = math.hypot(x + 0.5 - 16.5, y + 0.5 - 8)
        c.put(x, y, pal.GOLD[4] if d < 2.5 else pal.GOLD[3] if d < 4 else pal.GOLD[2])
    for x in range(11, 22):
        c.put(x, 3, iron[2])
        c.put(x, 12, iron[1])
    cap = mask_poly([(10, 3.5), (16.5, -0.5), (23, 3.5)])
    shade(c, cap, iron)
    for y in range(4, 12):
        c.put(16, y, iron[1])
    outline(c, pal.OUTLINE)
    return c


def sunflowers():
    """Two sunflowers of different heights (32 x 48)."""
    c = Canvas(32, 48)
    for sx, top, lean in ((10, 10, -1), (23, 18, 1)):
        stem = mask_capsule(sx, 47.5, sx + lean, top + 4, 1.0)
        shade(c, stem, pal.GRASS)
        for ly in (top + 14, top + 22):
            if ly < 46:
                side = 1 if (ly // 8) % 2 else -1
                leaf = mask_ellipse(sx + side * 3.5, ly, 3.2, 1.6)
                shade(c, leaf, pal.GRASS)
        fx, fy = sx + lean, top
        petals = set()
        for k in range(10):
            a = k * math.pi / 5
            petals |= mask_ellipse(fx + math.cos(a) * 4.2, fy + math.sin(a) * 4.2, 2.0, 2.0)
        shade(c, petals, pal.GOLD[1:])
        disc = mask_ellipse(fx, fy, 3.0, 3.0)
        shade_ball(c, disc, fx, fy, 3, 3, [(60, 34, 20), (92, 56, 30), (128, 80, 40), (160, 110, 60)])
    outline(c, pal.OUTLINE)
    return c


def reeds():
    """Tall reeds with cattails (32 x 48)."""
    c = Canvas(32, 48)
    blades = [(4, 22, -3), (8, 12, -1), (12, 18, 2), (16, 8, 0), (20, 16, 3), (25, 10, 1),
              (28, 24, 3)]
    for i, (x, top, bend) in enumerate(blades):
        ramp = pal.GRASS if i % 2 else [pal.GRASS[0], pal.GRASS[0], pal.GRASS[1], pal.GRASS[2]]
        pts = [(x, 47.5), (x + bend * 0.3, (47 + top) / 2), (x + bend, top)]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            shade(c, mask_capsule(x0, y0, x1, y1, 0.8), ramp)
    for x, top in ((8, 12), (16, 8), (25, 10)):
        tail = mask_capsule(x - 0.5 + (1 if x == 25 else 0) * 0.3, top + 3, x - 0.5, top + 8, 1.5)
        shade(c, tail, pal.WOOD)
    outline(c, pal.OUTLINE)
    return c
