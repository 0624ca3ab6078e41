"""Turns an OpenType font with PostScript (CFF) outlines into a TrueType one.

    convert_to_truetype.py IN.otf OUT.ttf

Each glyph's cubic curves become quadratic ones (fontTools' cu2qu, at most
MAX_ERROR font units from the original curve), in a `glyf` table with the
contour direction TrueType uses; the CFF table goes. Everything else -
metrics, character map, kerning and the other layout tables, names - stays
as it is, so the font looks as before; the version string tells that it
was converted. A `prep` program (prep.py) has FreeType draw the outlines
unchanged, with the advance widths rounded as it did for the PostScript
font, and not through its auto-hinter. Timestamps are kept from the original: the same input always
gives the same bytes.

Needs Python 3 with fontTools (Debian: python3-fonttools).
"""

import sys

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

from prep import add_prep

MAX_ERROR = 1.0  # font units
NOTE = "; TrueType outlines converted from the PostScript ones"


def convert(source, target):
    font = TTFont(source)
    if "CFF " not in font:
        raise ValueError("%s has no PostScript (CFF) outlines" % source)
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()

    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        # PostScript outlines run counter-clockwise, TrueType ones clockwise.
        glyph_set[name].draw(Cu2QuPen(pen, MAX_ERROR, reverse_direction=True))
        glyf[name] = pen.glyph()

    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    font["glyf"] = glyf
    font["loca"] = newTable("loca")
    font.sfntVersion = "\x00\x01\x00\x00"

    maxp = font["maxp"]
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                  "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
                  "maxComponentElements", "maxComponentDepth", "maxPoints", "maxContours",
                  "maxCompositePoints", "maxCompositeContours"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    add_prep(font)

    font["head"].glyphDataFormat = 0
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = None  # names from the font's glyph order

    # In TrueType the left side bearing is the outline's left edge.
    hmtx = font["hmtx"]
    for name in order:
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        advance, _ = hmtx[name]
        hmtx[name] = (advance, getattr(glyph, "xMin", 0))

    for record in font["name"].names:
        if record.nameID == 5:
            record.string = record.toUnicode() + NOTE

    font.recalcTimestamp = False
    font.save(target, reorderTables=True)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: convert_to_truetype.py IN.otf OUT.ttf\n")
        return 2
    convert(argv[1], argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
