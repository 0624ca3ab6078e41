#!/usr/bin/env python3
"""Draws the desktop icon of Brakkel from the tile sheet.

The icon is the hero's first standing frame (the 48 x 48 block at the top
left of gfx.png) on a round sky-blue badge with a dark rim. The hero stands
on a 64 x 64 canvas and is scaled with nearest neighbour to every size a
desktop asks for; the badge is drawn at each size. Python 3 standard library
only; the same sheet always gives the same bytes.

    make_icons.py GFX_PNG OUT_DIR
    make_icons.py --web GFX_PNG OUT_DIR

writes OUT_DIR/hicolor/<N>x<N>/apps/brakkel.png for N in 16 32 48 64 128 256;
with --web, the browser build's: OUT_DIR/icon-192.png and icon-512.png (the
badge), icon-maskable-512.png (the badge's sky filling the whole square, the
hero inside the middle 80 % that every mask keeps) and favicon.png (32 px).
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "gfx"))
import png  # noqa: E402  (the tile sheet's own reader and writer)

SIZES = (16, 32, 48, 64, 128, 256)
WEB_SIZES = (192, 512)
MASKABLE = 512
FAVICON = 32
CANVAS = 64
HERO = 48                       # the hero's frame, at the sheet's top left
BADGE = (104, 170, 226, 255)    # sky
BADGE_LIGHT = (150, 202, 240, 255)
RIM = (28, 40, 74, 255)
CLEAR = (0, 0, 0, 0)


def over(dst, src):
    """src composited over dst, both RGBA with straight alpha."""
    sa = src[3]
    if sa == 255 or dst[3] == 0:
        return src if sa else dst
    if sa == 0:
        return dst
    da = dst[3] * (255 - sa) // 255
    out_a = sa + da
    return tuple((src[i] * sa + dst[i] * da) // out_a for i in range(3)) + (out_a,)


def hero_frame(rows):
    """The hero's first frame, cut to the box of its visible pixels."""
    frame = [row[:HERO] for row in rows[:HERO]]
    xs = [x for row in frame for x, px in enumerate(row) if px[3]]
    ys = [y for y, row in enumerate(frame) if any(px[3] for px in row)]
    if not xs:
        raise ValueError("the hero's frame at the sheet's top left is empty")
    return [row[min(xs):max(xs) + 1] for row in frame[min(ys):max(ys) + 1]]


def badge(size):
    """A disc of sky with a rim and a lighter upper part, drawn at the icon's
    own size so the rim stays whole at every size."""
    unit = size / CANVAS
    centre = size / 2
    outer = 31.5 * unit
    inner = outer - max(1.0, 2.5 * unit)
    horizon = centre - 6 * unit
    canvas = []
    for y in range(size):
        row = []
        for x in range(size):
            d2 = (x + 0.5 - centre) ** 2 + (y + 0.5 - centre) ** 2
            if d2 > outer ** 2:
                row.append(CLEAR)
            elif d2 > inner ** 2:
                row.append(RIM)
            else:
                row.append(BADGE_LIGHT if y + 0.5 < horizon else BADGE)
        canvas.append(row)
    return canvas


def draw_hero(canvas, hero, size, at=0):
    """The hero over a canvas, placed on the 64 x 64 canvas and scaled with
    nearest neighbour to size x size pixels from (at, at)."""
    h, w = len(hero), len(hero[0])
    left = (CANVAS - w) // 2
    top = CANVAS - 6 - h if h <= CANVAS - 10 else (CANVAS - h) // 2
    for y in range(size):
        v = y * CANVAS // size - top
        if not 0 <= v < h:
            continue
        for x in range(size):
            u = x * CANVAS // size - left
            if 0 <= u < w:
                canvas[at + y][at + x] = over(canvas[at + y][at + x], hero[v][u])
    return canvas


def icon(hero, size):
    """The badge at this size with the hero on it."""
    return draw_hero(badge(size), hero, size)


def maskable(hero, size):
    """The sky to the square's edges, its lighter part above the horizon,
    and the hero as on the badge at three fifths of the size: a launcher's
    mask may keep no more than the circle of 80 % in the middle."""
    inner = size * 3 // 5
    horizon = size / 2 - 6 * inner / CANVAS
    canvas = [[BADGE_LIGHT if y + 0.5 < horizon else BADGE for _ in range(size)] for y in range(size)]
    return draw_hero(canvas, hero, inner, (size - inner) // 2)


def write(path, size, rows):
    with open(path, "wb") as f:
        f.write(png.encode(size, size, rows))


def web_icons(hero, out):
    os.makedirs(out, exist_ok=True)
    for size in WEB_SIZES:
        write(os.path.join(out, f"icon-{size}.png"), size, icon(hero, size))
    write(os.path.join(out, f"icon-maskable-{MASKABLE}.png"), MASKABLE, maskable(hero, MASKABLE))
    write(os.path.join(out, "favicon.png"), FAVICON, icon(hero, FAVICON))


def main(argv):
    web = len(argv) == 4 and argv[1] == "--web"
    if web:
        argv = argv[:1] + argv[2:]
    if len(argv) != 3:
        sys.stderr.write("usage: make_icons.py [--web] GFX_PNG OUT_DIR\n")
        return 2
    hero = hero_frame(png.read(argv[1]).rows)
    if web:
        web_icons(hero, argv[2])
        return 0
    for size in SIZES:
        folder = os.path.join(argv[2], "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "brakkel.png"), "wb") as f:
            f.write(png.encode(size, size, icon(hero, size)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
