"""A small RGBA canvas with the few drawing tools the pixel art needs.

Pixels are None (transparent) or (r, g, b, a) tuples. Shapes are built as
masks (sets of (x, y)), then painted with a colour ramp that lights them from
the upper left; `outline` then rings the opaque pixels with the dark outline
colour. Noise comes from an integer hash, never from the random module, so
every run draws the same pixels.
"""

import math

import png


def rgba(c):
    return c if len(c) == 4 else (c[0], c[1], c[2], 255)


def mix(a, b, t):
    """The colour t of the way from a to b (t from 0 to 1)."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def hash2(x, y, seed=0):
    """A well-mixed 32-bit integer from two coordinates and a seed."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFFFFFFFF


def noise(x, y, seed=0):
    """A value in 0..1 for a pixel."""
    return hash2(x, y, seed) / 4294967296.0


def smooth_noise(x, y, cell, seed=0, wrap_w=None, wrap_h=None):
    """Value noise in 0..1 on a grid of `cell` pixels, optionally wrapping."""
    gx, gy = x / cell, y / cell
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)

    def corner(cx, cy):
        if wrap_w:
            cx %= wrap_w // cell
        if wrap_h:
            cy %= wrap_h // cell
        return noise(cx, cy, seed)

    top = corner(x0, y0) * (1 - fx) + corner(x0 + 1, y0) * fx
    bottom = corner(x0, y0 + 1) * (1 - fx) + corner(x0 + 1, y0 + 1) * fx
    return top * (1 - fy) + bottom * fy


class Canvas:
    def __init__(self, w, h, fill=None):
        self.w = w
        self.h = h
        self.px = [rgba(fill) if fill else None] * (w * h)

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return None

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            if c is not None and len(c) == 3:
                c = (c[0], c[1], c[2], 255)
            self.px[y * self.w + x] = c

    def opaque(self, x, y):
        return self.get(x, y) is not None

    def rect(self, x, y, w, h, c):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.put(i, j, c)

    def paint(self, mask, c):
        for x, y in mask:
            self.put(x, y, c)

    def blit(self, src, dx, dy, flip=False):
        """Draws src over this canvas; half-transparent pixels blend."""
        for y in range(src.h):
            for x in range(src.w):
                c = src.px[y * src.w + (src.w - 1 - x if flip else x)]
                if c is None:
                    continue
                tx, ty = dx + x, dy + y
                if not self.inside(tx, ty):
                    continue
                if c[3] < 255:
                    under = self.px[ty * self.w + tx]
                    if under is not None:
                        t = c[3] / 255.0
                        c = mix(under, c, t) + (max(under[3], c[3]),)
                self.px[ty * self.w + tx] = c

    def crop(self, x, y, w, h):
        out = Canvas(w, h)
        for j in range(h):
            for i in range(w):
                out.px[j * w + i] = self.get(x + i, y + j)
        return out

    def scaled(self, n):
        out = Canvas(self.w * n, self.h * n)
        for y in range(self.h * n):
            for x in range(self.w * n):
                out.px[y * out.w + x] = self.px[(y // n) * self.w + x // n]
        return out

    def rows(self, background=None):
        bg = rgba(background) if background else (0, 0, 0, 0)
        out = []
        for y in range(self.h):
            row = []
            for c in self.px[y * self.w:(y + 1) * self.w]:
                if c is None:
                    row.append(bg)
                elif c[3] < 255 and background:
                    row.append(mix(bg, c, c[3] / 255.0) + (255,))
                else:
                    row.append(c)
            out.append(row)
        return out

    def png_bytes(self, alpha=True, background=None):
        return png.encode(self.w, self.h, self.rows(background), alpha)

# Masks ---------------------------------------------------------------------

def mask_rect(x, y, w, h):
    return {(i, j) for j in range(y, y + h) for i in range(x, x + w)}


def mask_ellipse(cx, cy, rx, ry):
    """Pixels whose centres lie inside the ellipse (centre in pixel units)."""
    out = set()
    for y in range(int(math.floor(cy - ry)) - 1, int(math.ceil(cy + ry)) + 1):
        for x in range(int(math.floor(cx - rx)) - 1, int(math.ceil(cx + rx)) + 1):
            dx = (x + 0.5 - cx) / rx
            dy = (y + 0.5 - cy) / ry
            if dx * dx + dy * dy <= 1.0:
                out.add((x, y))
    return out


def mask_capsule(x0, y0, x1, y1, r):
    """A thick line with round ends between two points (pixel units)."""
    out = set()
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    for y in range(int(min(y0, y1) - r) - 1, int(max(y0, y1) + r) + 2):
        for x in range(int(min(x0, x1) - r) - 1, int(max(x0, x1) + r) + 2):
            px, py = x + 0.5, y + 0.5
            t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
            qx, qy = x0 + dx * t - px, y0 + dy * t - py
            if qx * qx + qy * qy <= r * r:
                out.add((x, y))
    return out


def mask_poly(points):
    """Pixels whose centres lie inside the polygon (even-odd rule)."""
    out = set()
    ys = [p[1] for p in points]
    n = len(points)
    for y in range(int(math.floor(min(ys))), int(math.ceil(max(ys))) + 1):
        sy = y + 0.5
        xs = []
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay <= sy < by) or (by <= sy < ay):
                xs.append(ax + (sy - ay) * (bx - ax) / (by - ay))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                out.add((x, y))
    return out


def mask_line(x0, y0, x1, y1):
    """A one-pixel line between two pixel positions (Bresenham)."""
    out = set()
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        out.add((x0, y0))
        if x0 == x1 and y0 == y1:
            return out
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


# Painting ------------------------------------------------------------------

def shade(canvas, mask, ramp, rim=True):
    """Paints a mask lit from the upper left.

    ramp runs dark to light (at least 4 entries): the lower right rim gets
    ramp[1], the upper left rim ramp[-1], the body ramp[2]; with more than 4
    entries the body's lower half uses ramp[2] and its upper half ramp[3].
    """
    if not mask:
        return
    ys = [y for _, y in mask]
    top, bottom = min(ys), max(ys)
    mid = (top + bottom) / 2.0
    for x, y in mask:
        lit = (x - 1, y) not in mask or (x, y - 1) not in mask
        dark = (x + 1, y) not in mask or (x, y + 1) not in mask
        if rim and dark and not lit:
            c = ramp[1]
        elif rim and lit and not dark:
            c = ramp[-1]
        elif len(ramp) > 4 and y < mid:
            c = ramp[3]
        else:
            c = ramp[2]
        canvas.put(x, y, c)
    # A second, deeper shadow along the bottom edge gives the shapes weight.
    for x, y in mask:
        if (x, y + 1) not in mask and (x - 1, y) in mask and (x + 1, y) in mask and rim:
            canvas.put(x, y, ramp[0] if len(ramp) > 4 else ramp[1])


def separate(canvas, mask, colour, amount=0.6):
    """Darkens the opaque pixels just outside a mask, so a part drawn over
    another keeps an inner contour instead of melting into it."""
    ring = set()
    for x, y in mask:
        for p in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
            if p not in mask and canvas.opaque(*p):
                ring.add(p)
    for x, y in ring:
        under = canvas.get(x, y)
        canvas.put(x, y, mix(under, colour, amount))


def shade_ball(canvas, mask, cx, cy, rx, ry, ramp, light=(-0.55, -0.65, 0.55)):
    """Paints a mask as a lit sphere around (cx, cy); ramp runs dark to light."""
    lx, ly, lz = light
    n = math.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / n, ly / n, lz / n
    steps = len(ramp)
    for x, y in mask:
        nx = (x + 0.5 - cx) / rx
        ny = (y + 0.5 - cy) / ry
        nz = math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))
        d = nx * lx + ny * ly + nz * lz
        t = max(0.0, min(0.999, (d + 0.35) / 1.35))
        canvas.put(x, y, ramp[int(t * steps)])


def outline(canvas, colour, diagonal=False, within=None):
    """Rings every opaque pixel with the outline colour."""
    todo = []
    for y in range(canvas.h):
        for x in range(canvas.w):
            if canvas.px[y * canvas.w + x] is not None:
                continue
            if within is not None and (x, y) not in within:
                continue
            near = [(x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)]
            if diagonal:
                near += [(x - 1, y - 1), (x + 1, y - 1), (x - 1, y + 1), (x + 1, y + 1)]
            if any(canvas.opaque(i, j) for i, j in near):
                todo.append((x, y))
    for x, y in todo:
        canvas.put(x, y, colour)


def from_ascii(text, key, canvas=None, dx=0, dy=0, flip=False):
    """Draws pixel art written as text rows; key maps characters to colours.

    Characters missing from the key (such as '.') are left alone.
    """
    lines = [ln for ln in text.strip("\n").split("\n")]
    w = max(len(ln) for ln in lines)
    if canvas is None:
        canvas = Canvas(w, len(lines))
    for y, ln in enumerate(lines):
        for x, ch in enumerate(ln):
            c = key.get(ch)
            if c is not None:
                canvas.put(dx + (w - 1 - x if flip else x), dy + y, c)
    return canvas
