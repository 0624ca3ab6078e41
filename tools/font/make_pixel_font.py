"""Writes BoomBox.ttf, the game's status line font: our own pixel font.

    make_pixel_font.py OUT.ttf

The glyphs come from the bitmaps in pixel_glyphs.py. Every pixel is a square
of 100 font units and the em is nine pixels (900 units), so at the game's
9 points (SDL_ttf renders at 72 dpi: 9 pixels per em) each square falls
exactly on one screen pixel and FreeType draws the text with no grey edges.
The outlines are the borders of the inked pixels, traced into as few
contours as the picture allows.

The font has a short `prep` program (see prep.py), so that FreeType renders
it with the TrueType interpreter, which keeps the squares as they are, and
not with its auto-hinter, which may move edges to fit its zones.

Needs Python 3 with fontTools (Debian: python3-fonttools). The same
bitmaps always give the same file, byte for byte.
"""

import sys

from fontTools.agl import UV2AGL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable

import pixel_glyphs
from prep import add_prep

GAP = 1                # empty columns after each glyph
PIXEL = 100            # font units per pixel
EM_PIXELS = 9          # pixels per em: the game opens the font at 9 points
ASCENT = 9             # pixels above the baseline: capitals with a mark
DESCENT = 2            # pixels below it
CAP_TOP = 7            # capitals and digits fill rows 0..6 above the baseline
X_TOP = 5              # the lower case fills rows 0..4
MARK_TOP_ON_CAPITAL = 9  # a mark's top edge over a capital
MARK_GAP = 1           # empty rows between a small letter and its mark

FAMILY = "Brakkel Pixel"
VERSION = "1.000"
# 2025-01-01 00:00:00 UTC in seconds since 1904-01-01, for the head table.
TIMESTAMP = 3818534400
COPYRIGHT = "Copyright the Brakkel developers. Drawn pixel by pixel for the game."
LICENCE = ("This font is licensed under the Creative Commons Attribution-ShareAlike "
           "4.0 International licence (CC BY-SA 4.0).")
LICENCE_URL = "https://creativecommons.org/licenses/by-sa/4.0/"


class Bitmap:
    """Inked pixels as (x, y): x from the left edge, y from the baseline up."""

    def __init__(self, width, pixels):
        self.width = width
        self.pixels = set(pixels)

    @classmethod
    def parse(cls, rows, top=CAP_TOP - 1):
        """Rows from top to bottom; the first row lies at y = top."""
        rows = rows.split("|")
        width = len(rows[0])
        pixels = set()
        for k, row in enumerate(rows):
            if len(row) != width:
                raise ValueError("rows of different widths in %r" % "|".join(rows))
            for x, c in enumerate(row):
                if c == "#":
                    pixels.add((x, top - k))
                elif c != ".":
                    raise ValueError("unexpected %r in %r" % (c, "|".join(rows)))
        return cls(width, pixels)

    def top(self):
        return max(y for _, y in self.pixels) + 1

    def bottom(self):
        return min(y for _, y in self.pixels)

    def moved(self, dx, dy):
        return Bitmap(self.width, {(x + dx, y + dy) for x, y in self.pixels})


def accented(base, mark_name):
    """The base letter with its mark centred over it (the cedilla under it)."""
    base_name = base
    if base == "i":
        letter = Bitmap.parse(pixel_glyphs.DOTLESS_I, X_TOP - 1)
    else:
        letter = Bitmap.parse(pixel_glyphs.GLYPHS[base])
    mark = Bitmap.parse(pixel_glyphs.MARKS[mark_name], 0)
    if mark_name == "ring" and base_name.isupper():
        # Over a capital the ring's lower half is the letter's own top.
        mark = Bitmap(mark.width, {(x, y) for x, y in mark.pixels if y > mark.bottom()})
    width = max(letter.width, mark.width)
    if mark_name == "cedilla":
        dy = -1 - (mark.top() - 1)
    elif base_name.isupper():
        dy = MARK_TOP_ON_CAPITAL - mark.top()
    else:
        dy = letter.top() + MARK_GAP - mark.bottom()
    pixels = letter.moved((width - letter.width) // 2, 0).pixels
    pixels |= mark.moved((width - mark.width + 1) // 2, dy).pixels
    return Bitmap(width, pixels)


def fraction(numerator, denominator):
    """Small figures on either side of a seven-pixel slash."""
    pixels = {(k, k) for k in range(CAP_TOP)}
    num = Bitmap.parse(pixel_glyphs.SMALL_FIGURES[numerator], CAP_TOP - 1)
    den = Bitmap.parse(pixel_glyphs.SMALL_FIGURES[denominator], 2)
    pixels |= num.pixels | den.moved(CAP_TOP - den.width, 0).pixels
    return Bitmap(CAP_TOP, pixels)


def all_bitmaps():
    """Every character of the font with its bitmap, in character order."""
    bitmaps = {ch: Bitmap.parse(rows) for ch, rows in pixel_glyphs.GLYPHS.items()}
    for ch, (base, mark) in pixel_glyphs.ACCENTED.items():
        bitmaps[ch] = accented(base, mark)
    for ch, (num, den) in pixel_glyphs.FRACTIONS.items():
        bitmaps[ch] = fraction(num, den)
    missing = [c for c in range(32, 127)] + [c for c in range(160, 256)]
    missing = [c for c in missing if chr(c) not in bitmaps]
    if missing:
        raise ValueError("no glyph for %s" % ", ".join("U+%04X" % c for c in missing))
    for ch, bitmap in bitmaps.items():
        if bitmap.pixels and (bitmap.top() > ASCENT or bitmap.bottom() < -DESCENT):
            raise ValueError("glyph %r leaves the line (%d..%d)" % (ch, bitmap.bottom(), bitmap.top()))
    return dict(sorted(bitmaps.items()))


def contours(pixels):
    """The borders of the inked area as closed polygons of pixel corners,
    outer borders clockwise and holes counter-clockwise (y up), as TrueType
    wants them; no point lies in the middle of a straight side."""
    edges = set()
    for x, y in pixels:
        square = [(x, y), (x, y + 1), (x + 1, y + 1), (x + 1, y)]
        for i in range(4):
            edge = (square[i], square[(i + 1) % 4])
            reverse = (edge[1], edge[0])
            if reverse in edges:
                edges.remove(reverse)  # a side shared by two inked pixels
            else:
                edges.add(edge)
    leaving = {}
    for start, end in edges:
        leaving.setdefault(start, []).append(end)
    polygons = []
    while edges:
        first = min(edges)
        start, end = first
        points = [start]
        edges.remove(first)
        leaving[start].remove(end)
        previous = start
        while end != start:
            points.append(end)
            choices = leaving[end]
            if len(choices) > 1:
                # Two squares meet at this corner only: turn right, so that
                # each keeps its own border.
                dx, dy = end[0] - previous[0], end[1] - previous[1]
                right = (end[0] + dy, end[1] - dx)
                nxt = right if right in choices else sorted(choices)[0]
            else:
                nxt = choices[0]
            choices.remove(nxt)
            edges.remove((end, nxt))
            previous, end = end, nxt
        polygons.append(_corners_only(points))
    return polygons


def _corners_only(points):
    n = len(points)
    kept = []
    for i in range(n):
        a, b, c = points[i - 1], points[i], points[(i + 1) % n]
        if (b[0] - a[0]) * (c[1] - b[1]) != (b[1] - a[1]) * (c[0] - b[0]):
            kept.append(b)
    return kept


def glyph_name(ch):
    code = ord(ch)
    if ch == " ":
        return "space"
    if code == 0xA0:
        return "uni00A0"
    if code == 0xAD:
        return "uni00AD"
    return UV2AGL.get(code, "uni%04X" % code)


def draw_glyph(bitmap):
    pen = TTGlyphPen(None)
    for polygon in contours(bitmap.pixels):
        pen.moveTo((polygon[0][0] * PIXEL, polygon[0][1] * PIXEL))
        for x, y in polygon[1:]:
            pen.lineTo((x * PIXEL, y * PIXEL))
        pen.closePath()
    return pen.glyph()


def notdef():
    return Bitmap.parse("####|#..#|#..#|#..#|#..#|#..#|####")


def build(path):
    bitmaps = all_bitmaps()
    names = {ch: glyph_name(ch) for ch in bitmaps}
    order = [".notdef"] + [names[ch] for ch in bitmaps]
    shapes = {".notdef": notdef()}
    shapes.update({names[ch]: bitmaps[ch] for ch in bitmaps})

    fb = FontBuilder(EM_PIXELS * PIXEL, isTTF=True)
    fb.updateHead(created=TIMESTAMP, modified=TIMESTAMP, flags=0x0009, lowestRecPPEM=EM_PIXELS)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({ord(ch): names[ch] for ch in bitmaps})
    fb.setupGlyf({name: draw_glyph(shapes[name]) for name in order})
    metrics = {}
    for name in order:
        bitmap = shapes[name]
        left = min((x for x, _ in bitmap.pixels), default=0)
        metrics[name] = ((bitmap.width + GAP) * PIXEL, left * PIXEL)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT * PIXEL, descent=-DESCENT * PIXEL, lineGap=0)
    fb.setupNameTable({
        "copyright": COPYRIGHT,
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": "%s Regular %s" % (FAMILY, VERSION),
        "fullName": FAMILY + " Regular",
        "version": "Version " + VERSION,
        "psName": FAMILY.replace(" ", "") + "-Regular",
        "description": "The status line font of the game Brakkel: nine pixels to the em.",
        "licenseDescription": LICENCE,
        "licenseInfoURL": LICENCE_URL,
    }, mac=False)
    fb.setupOS2(
        version=4, usWeightClass=400, usWidthClass=5, fsType=0,
        sTypoAscender=ASCENT * PIXEL, sTypoDescender=-DESCENT * PIXEL, sTypoLineGap=0,
        usWinAscent=ASCENT * PIXEL, usWinDescent=DESCENT * PIXEL,
        sxHeight=X_TOP * PIXEL, sCapHeight=CAP_TOP * PIXEL,
        ySubscriptXSize=5 * PIXEL, ySubscriptYSize=5 * PIXEL, ySubscriptYOffset=1 * PIXEL,
        ySuperscriptXSize=5 * PIXEL, ySuperscriptYSize=5 * PIXEL, ySuperscriptYOffset=3 * PIXEL,
        yStrikeoutSize=PIXEL, yStrikeoutPosition=3 * PIXEL,
        achVendID="BRKL", fsSelection=0x00C0,  # regular, use the typo metrics
        ulCodePageRange1=0x00000001)  # Latin 1
    fb.setupPost(underlinePosition=-PIXEL, underlineThickness=PIXEL)

    font = fb.font
    font["maxp"].maxZones = 1
    add_prep(font)
    gasp = newTable("gasp")
    gasp.version = 1
    gasp.gaspRange = {0xFFFF: 0x000F}
    font["gasp"] = gasp
    font.recalcTimestamp = False
    font.save(path, reorderTables=True)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_pixel_font.py OUT.ttf\n")
        return 2
    build(argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
