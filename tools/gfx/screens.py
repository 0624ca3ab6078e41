"""The parallax background, the title screen and the splash screen."""

import math

import font
import palette as pal
from canvas import Canvas, noise, smooth_noise
from tiletable import frame_tile, by_tile

BG_W, BG_H = 640, 400
SCREEN_W, SCREEN_H = 480, 272

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]

SKY_BANDS = [(62, 124, 214), (80, 146, 230), (100, 168, 242), (118, 188, 250),
             (136, 204, 255), (160, 216, 255), (186, 228, 255), (208, 238, 255)]


def _banded(canvas, x, y, t, bands):
    """Colour t (0..1) of a list of bands, dithered between neighbours."""
    pos = max(0.0, min(len(bands) - 1.001, t * (len(bands) - 1)))
    i = int(pos)
    # Flat bands, dithered into the next one over the last third of each.
    blend = (pos - i - 0.67) / 0.33
    canvas.put(x, y, bands[i + 1] if blend * 16 > BAYER[y % 4][x % 4] + 0.5 else bands[i])


def _sky(c):
    horizon = 300
    for y in range(c.h):
        t = min(1.0, y / float(horizon))
        for x in range(c.w):
            _banded(c, x, y, t, SKY_BANDS)


def _cloud(c, cx, cy, scale, seed):
    puffs = []
    n = 4 + seed % 3
    for i in range(n):
        px = cx + (i - (n - 1) / 2.0) * 11 * scale + (noise(i, seed, 3) - 0.5) * 6 * scale
        r = (9 + 8 * math.sin((i + 0.5) / n * math.pi) + noise(i, seed, 4) * 4) * scale
        puffs.append((px, cy - r * 0.55, r))
    bottom = cy + 2 * scale
    for x in range(int(cx - 40 * scale), int(cx + 40 * scale) + 1):
        for y in range(int(cy - 34 * scale), int(bottom) + 1):
            inside = None
            for px, py, r in puffs:
                d = math.hypot(x + 0.5 - px, (y + 0.5 - py) * 1.15)
                if d <= r:
                    shade_t = (y - (py - r)) / (2 * r)
                    inside = shade_t if inside is None else min(inside, shade_t)
            if inside is None or not c.inside(x, y):
                continue
            if inside < 0.35:
                col = (255, 255, 255)
            elif inside < 0.62:
                col = (238, 246, 255)
            elif inside < 0.8:
                col = (212, 228, 248)
            else:
                col = (190, 210, 238)
            if y >= bottom - 1:
                col = (176, 198, 232)
            c.put(x, y, col)


def _heights(width, height, cell, seed, rough):
    out = []
    for x in range(width):
        h, amp, total = 0.0, 1.0, 0.0
        for octave in range(3):
            h += smooth_noise(x, 0, cell / (2 ** octave), seed + octave) * amp
            total += amp
            amp *= 0.45 + rough
        out.append(h / total * height)
    return out


def _mountains(c, base, height, cell, seed, colours, snow_line, snow):
    """A mountain range lit from the upper left.

    From every peak a ridge line runs down and to the right; the face right
    of it, down to the next valley, lies in shadow.
    """
    h = _heights(c.w, height, cell, seed, 0.1)
    tops = [int(base - v) for v in h]
    peaks = [x for x in range(1, c.w - 1) if h[x] >= h[x - 1] and h[x] > h[x + 1]]
    shadow = [[] for _ in range(c.w)]
    for p in peaks:
        v = p + 1
        while v < c.w - 1 and h[v + 1] < h[v]:
            v += 1
        for x in range(p + 1, min(c.w, v + 60)):
            # The ridge line leaves the peak at a slant; right of it is shade,
            # which below the valley ends on a line slanting the other way.
            shadow[x].append((tops[p], p, tops[v], v))
    for x in range(c.w):
        for y in range(tops[x], c.h):
            dark = any(x - p > (y - ty) * 0.45 and (x <= v or x - v < (y - tv) * 0.5)
                       for ty, p, tv, v in shadow[x])
            col = colours[2] if dark else colours[0]
            if y - tops[x] > 70:
                col = colours[1]
            if tops[x] < snow_line and y < snow_line + 10 - (x * 7 % 5):
                col = snow[1] if dark else snow[0]
            c.put(x, y, col)
    return tops


def _hills(c, base, height, cell, seed, colours):
    """A rolling band of hills with a bright rim along the skyline."""
    h = _heights(c.w, height, cell, seed, 0.0)
    tops = [int(base - v) for v in h]
    for x in range(c.w):
        for y in range(tops[x], c.h):
            c.put(x, y, colours[1])
        c.put(x, tops[x], colours[0])
    return tops


def _hill_trees(c, tops, colour, dark, seed, every=23):
    for x in range(6, c.w - 6, every):
        if noise(x, 0, seed) < 0.45:
            continue
        r = 4 + int(noise(x, 1, seed) * 4)
        ty = tops[x] + 2
        for j in range(-r * 2, 1):
            for i in range(-r, r + 1):
                if (i * i) / float(r * r) + ((j + r) ** 2) / float(r * r * 1.6) <= 1.0:
                    c.put(x + i, ty + j - 1, colour if i < r // 3 else dark)


def background():
    """The far landscape: sky, clouds, mountains and two bands of hills."""
    c = Canvas(BG_W, BG_H)
    _sky(c)
    for i, (cx, cy, s) in enumerate([(70, 70, 1.0), (250, 40, 0.8), (420, 90, 1.2),
                                     (590, 55, 0.9), (160, 150, 0.7), (520, 170, 0.6),
                                     (330, 130, 0.55), (40, 200, 0.5), (610, 210, 0.45)]):
        _cloud(c, cx, cy, s, i + 3)
    _mountains(c, 290, 120, 96, 11, [(168, 186, 224), (150, 168, 212), (136, 152, 200)],
               220, [(236, 244, 255), (208, 222, 246)])
    far = _hills(c, 318, 56, 80, 21, [(150, 206, 166), (112, 176, 140)])
    _hill_trees(c, far, (100, 168, 132), (88, 150, 120), 5, 17)
    near = _hills(c, 350, 52, 110, 31, [(130, 204, 110), (86, 166, 84)])
    _hill_trees(c, near, (76, 156, 76), (60, 132, 66), 9, 29)
    for x in range(BG_W):
        for y in range(near[x] + 1, BG_H):
            depth = y - near[x]
            if depth > 30 and (depth - 30) // 3 > BAYER[y % 4][x % 4]:
                c.put(x, y, (76, 152, 78))
    return c


def _tile_block(tiles, tile, cols, rows):
    return tiles.crop(16 * (tile % 16), 16 * (tile // 16), 16 * cols, 16 * rows)


def logo(scale=4):
    """"Brakkel" in the logo letters: a gold gradient, a dark edge and a shadow."""
    w = font.text_width("Brakkel", font.BIG, 1) * scale
    h = 10 * scale
    ink = Canvas(w, h)
    font.draw_text(ink, 0, 0, "Brakkel", (0, 0, 0), font.BIG, 1, scale)
    ramp = [(255, 246, 170), (255, 224, 92), (250, 190, 40), (236, 146, 30), (206, 100, 24)]
    out = Canvas(w + 8, h + 8)
    shadow = (26, 18, 40)
    for y in range(h):
        for x in range(w):
            if ink.get(x, y):
                out.put(x + 4 + 3, y + 4 + 3, shadow)
    for y in range(h):
        t = y / float(9 * scale)
        col = ramp[min(4, int(t * 5))]
        for x in range(w):
            if ink.get(x, y):
                top_edge = not ink.get(x, y - scale // 2 if scale > 1 else y - 1)
                out.put(x + 4, y + 4, (255, 255, 230) if top_edge else col)
    edge = Canvas(out.w, out.h)
    for y in range(out.h):
        for x in range(out.w):
            if ink.get(x - 4, y - 4):
                for dx in (-2, -1, 0, 1, 2):
                    for dy in (-2, -1, 0, 1, 2):
                        if abs(dx) + abs(dy) <= 3 and not ink.get(x - 4 + dx, y - 4 + dy):
                            edge.put(x + dx, y + dy, pal.OUTLINE)
    edge.blit(out, 0, 0)
    # The letters' own pixels win over the edge; the shadow stays behind the edge.
    final = Canvas(out.w, out.h)
    for y in range(out.h):
        for x in range(out.w):
            if ink.get(x - 4, y - 4):
                final.put(x, y, out.get(x, y))
            elif edge.get(x, y) == pal.OUTLINE + (255,):
                final.put(x, y, pal.OUTLINE)
            elif out.get(x, y):
                final.put(x, y, out.get(x, y))
    return final


def _shadowed_text(c, x, y, text, colour, scale=1):
    w = font.text_width(text) * scale
    label = font.text_sprite(text, colour, pal.OUTLINE, scale=scale)
    c.blit(label, x - 1, y - 1)
    return w


def title(backdrop, tiles):
    """The title: the landscape, the logo, a small scene and the hint."""
    c = backdrop.crop((BG_W - SCREEN_W) // 2, 40, SCREEN_W, SCREEN_H)
    art = logo(5)
    c.blit(art, (SCREEN_W - art.w) // 2, 22)
    hint = "press a button"
    w = font.text_width(hint) * 2
    _shadowed_text(c, (SCREEN_W - w) // 2, 100, hint, pal.WHITE, 2)

    ground_y = 224
    for row in range(3):
        for col in range(SCREEN_W // 16):
            t = 220 + 16 * (row % 3) + col % 2
            c.blit(_tile_block(tiles, t, 1, 1), col * 16, ground_y + row * 16)
    # A rise on the right: slopes up to a raised shelf of ground.
    c.blit(_tile_block(tiles, 368, 3, 1), 336, ground_y - 16)
    for col in range(24, 30):
        for row in range(1):
            c.blit(_tile_block(tiles, 220 + col % 2, 1, 1), col * 16, ground_y - 16)
    c.blit(_tile_block(tiles, 265, 3, 3), 16, ground_y - 48)
    c.blit(_tile_block(tiles, 318, 2, 3), 392, ground_y - 64)
    c.blit(_tile_block(tiles, frame_tile(by_tile(0), 1), 3, 3), 96, ground_y - 48)
    for i, x in enumerate(range(168, 280, 20)):
        arc = int(18 * math.sin((i + 0.5) / 6.0 * math.pi))
        c.blit(_tile_block(tiles, 15 + 16 * (i % 4), 1, 1), x, ground_y - 40 - arc)
    c.blit(_tile_block(tiles, frame_tile(by_tile(432), 0, left=True), 3, 2), 288, ground_y - 32)
    c.blit(_tile_block(tiles, frame_tile(by_tile(153), 1, left=True), 1, 1), 440, ground_y - 32)
    return c


def splash(tiles):
    """The first screen: a night sky, the ring with the hero, the studio's name."""
    c = Canvas(SCREEN_W, SCREEN_H)
    for y in range(SCREEN_H):
        t = y / float(SCREEN_H)
        for x in range(SCREEN_W):
            d = math.hypot(x - SCREEN_W / 2.0, (y - 110) * 1.4) / 300.0
            _banded(c, x, y, min(1.0, d * 0.8 + t * 0.4),
                    [(52, 46, 104), (40, 36, 86), (30, 26, 66), (22, 18, 48), (14, 12, 32)])
    for i in range(90):
        x = int(noise(i, 1, 71) * SCREEN_W)
        y = int(noise(i, 2, 71) * SCREEN_H)
        c.put(x, y, (255, 255, 255) if i % 5 == 0 else (150, 150, 200))
    ring = _tile_block(tiles, 256, 3, 3).scaled(2)
    c.blit(ring, (SCREEN_W - ring.w) // 2, 24)
    hero = _tile_block(tiles, frame_tile(by_tile(384), 0), 3, 3).scaled(2)
    c.blit(hero, (SCREEN_W - hero.w) // 2, 24)
    art = logo(3)
    c.blit(art, (SCREEN_W - art.w) // 2, 140)
    line = "a Tolvenor game"
    w = font.text_width(line) * 2
    _shadowed_text(c, (SCREEN_W - w) // 2, 200, line, (236, 226, 255), 2)
    return c
