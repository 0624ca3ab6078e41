#!/usr/bin/env python3
"""Draws the desktop icon of Brakkel from the tile sheet.

The icon is the hero's first standing frame (the 48 x 48 block at the top
left of gfx.png) on a round sky-blue badge with a dark rim. The hero stands
on a 64 x 64 canvas and is scaled with nearest neighbour to every size a
desktop asks for; the badge is drawn at each size. Python 3 standard library only; the same sheet always gives the
same bytes.

    make_icons.py GFX_PNG OUT_DIR

writes OUT_DIR/hicolor/<N>x<N>/apps/brakkel.png for N in 16 32 48 64 128 256.
"""

import os
import struct
import sys
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
CANVAS = 64
HERO = 48                       # the hero's frame, at the sheet's top left
BADGE = (104, 170, 226, 255)    # sky
BADGE_LIGHT = (150, 202, 240, 255)
RIM = (28, 40, 74, 255)
CLEAR = (0, 0, 0, 0)


def read_png(path):
    """Returns (width, height, rows of RGBA tuples) of an 8-bit PNG that is
    greyscale, RGB, palette, grey with alpha or RGBA, not interlaced."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, palette, trns = 8, [], None, None
    width = height = depth = ctype = interlace = None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if width is None or depth != 8 or interlace != 0 or ctype not in (0, 2, 3, 4, 6):
        raise ValueError(f"{path}: only 8-bit, non-interlaced PNG files are read")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    prev = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
            elif kind != 0:
                raise ValueError(f"{path}: bad filter type {kind} in row {y}")
        prev = line
        row = []
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if ctype == 0:
                row.append((px[0], px[0], px[0], 255))
            elif ctype == 2:
                row.append((px[0], px[1], px[2], 255))
            elif ctype == 3:
                alpha = trns[px[0]] if trns and px[0] < len(trns) else 255
                row.append(palette[px[0]] + (alpha,))
            elif ctype == 4:
                row.append((px[0], px[0], px[0], px[1]))
            else:
                row.append(tuple(px))
        rows.append(row)
    return width, height, rows


def png_bytes(rows):
    """An RGBA PNG of the rows, with fixed compression so the bytes repeat."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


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


def icon(hero, size):
    """The badge at this size with the hero on it, the hero placed on the
    64 x 64 canvas and scaled with nearest neighbour."""
    h, w = len(hero), len(hero[0])
    left = (CANVAS - w) // 2
    top = CANVAS - 6 - h if h <= CANVAS - 10 else (CANVAS - h) // 2
    canvas = badge(size)
    for y in range(size):
        v = y * CANVAS // size - top
        if not 0 <= v < h:
            continue
        for x in range(size):
            u = x * CANVAS // size - left
            if 0 <= u < w:
                canvas[y][x] = over(canvas[y][x], hero[v][u])
    return canvas


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: make_icons.py GFX_PNG OUT_DIR\n")
        return 2
    _, _, sheet = read_png(argv[1])
    hero = hero_frame(sheet)
    for size in SIZES:
        folder = os.path.join(argv[2], "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "brakkel.png"), "wb") as f:
            f.write(png_bytes(icon(hero, size)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
