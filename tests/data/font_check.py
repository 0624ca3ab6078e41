"""Checks of the fonts that tools/font makes (Debian's python3 with fontTools).

    font_check.py pixel-grid DATADIR
    font_check.py truetype DATADIR SOURCE.otf
    font_check.py reproducible DATADIR TOOLSDIR SOURCE.otf

pixel-grid: BoomBox.ttf is a TrueType font of nine 100-unit pixels to the
em, every outline point and advance on that grid, the line's ascent and
descent whole pixels and every glyph inside them, and a glyph of its own
for every printable Latin-1 character.

truetype: "Anaconda Regular.ttf" has quadratic TrueType outlines and no
PostScript ones, and against the Debian font it comes from: the same
characters, the same advance widths and, glyph by glyph, outlines within
two units of the original's bounds.

reproducible: both generators, run twice, write the same bytes each time,
and the bytes of the fonts in DATADIR.
"""

import filecmp
import os
import subprocess
import sys
import tempfile

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

PIXEL = 100
EM_PIXELS = 9
PRINTABLE = [c for c in range(32, 127)] + [c for c in range(160, 256)]
BOUNDS_SLACK = 2  # font units

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def pixel_grid(data_dir):
    font = TTFont(os.path.join(data_dir, "BoomBox.ttf"))
    check("glyf" in font and "CFF " not in font, "BoomBox.ttf has no TrueType outlines")
    check(font["head"].unitsPerEm == EM_PIXELS * PIXEL,
          "units per em %d, not %d" % (font["head"].unitsPerEm, EM_PIXELS * PIXEL))
    hhea, os2 = font["hhea"], font["OS/2"]
    ascent, descent = hhea.ascent, -hhea.descent
    for name, value in (("ascent", ascent), ("descent", descent),
                        ("typo ascender", os2.sTypoAscender),
                        ("win ascent", os2.usWinAscent), ("win descent", os2.usWinDescent)):
        check(value % PIXEL == 0, "%s %d is no whole number of pixels" % (name, value))
    check((os2.usWinAscent, os2.usWinDescent) == (ascent, descent),
          "the Windows line metrics differ from the hhea ones")

    cmap = font.getBestCmap()
    missing = [c for c in PRINTABLE if c not in cmap]
    check(not missing, "no glyph for %s" % ", ".join("U+%04X" % c for c in missing))
    blank = {0x20, 0xA0}
    glyf = font["glyf"]
    for code in PRINTABLE:
        name = cmap.get(code)
        if name is None:
            continue
        check(name != ".notdef", "U+%04X is drawn as the missing-glyph box" % code)
        glyph = glyf[name]
        advance, lsb = font["hmtx"][name]
        check(advance % PIXEL == 0 and advance > 0,
              "U+%04X: advance %d is off the pixel grid" % (code, advance))
        if code in blank:
            check(glyph.numberOfContours == 0, "U+%04X should be blank" % code)
            continue
        check(glyph.numberOfContours > 0, "U+%04X has no outline" % code)
        coords, _, flags = glyph.getCoordinates(glyf)
        off_grid = [p for p in coords if p[0] % PIXEL or p[1] % PIXEL]
        check(not off_grid, "U+%04X: points off the pixel grid: %s" % (code, off_grid[:4]))
        check(all(f & 1 for f in flags), "U+%04X has curve points" % code)
        check(lsb == glyph.xMin, "U+%04X: left side bearing %d, outline from %d"
              % (code, lsb, glyph.xMin))
        check(glyph.yMax <= ascent and glyph.yMin >= -descent,
              "U+%04X reaches %d..%d, outside the line's %d..%d"
              % (code, glyph.yMin, glyph.yMax, -descent, ascent))
        check(glyph.xMax <= advance - PIXEL, "U+%04X touches the next character" % code)


def truetype(data_dir, source):
    made = TTFont(os.path.join(data_dir, "Anaconda Regular.ttf"))
    original = TTFont(source)
    check("glyf" in made and "CFF " not in made and "CFF2" not in made,
          "Anaconda Regular.ttf still has PostScript outlines")
    check(made.sfntVersion == "\x00\x01\x00\x00", "not a TrueType file (sfnt version)")
    if "glyf" not in made:
        return
    check(made.getBestCmap() == original.getBestCmap(), "the character map changed")
    check(made.getGlyphOrder() == original.getGlyphOrder(), "the glyphs changed")
    glyf = made["glyf"]
    original_set = original.getGlyphSet()
    moved = []
    for name in original.getGlyphOrder():
        check(made["hmtx"][name][0] == original["hmtx"][name][0],
              "%s: advance width changed" % name)
        pen = BoundsPen(original_set)
        original_set[name].draw(pen)
        glyph = glyf[name]
        if pen.bounds is None:
            check(glyph.numberOfContours == 0, "%s gained an outline" % name)
            continue
        bounds = (glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax)
        if max(abs(a - b) for a, b in zip(bounds, pen.bounds)) > BOUNDS_SLACK:
            moved.append((name, pen.bounds, bounds))
    check(not moved, "outlines moved: %s" % moved[:5])


def reproducible(data_dir, tools_dir, source):
    with tempfile.TemporaryDirectory() as work:
        runs = []
        for run in ("a", "b"):
            pixel = os.path.join(work, run + "-BoomBox.ttf")
            headline = os.path.join(work, run + "-Anaconda Regular.ttf")
            subprocess.run([sys.executable, os.path.join(tools_dir, "make_pixel_font.py"), pixel],
                           check=True, cwd=tools_dir)
            subprocess.run([sys.executable, os.path.join(tools_dir, "convert_to_truetype.py"),
                            source, headline], check=True, cwd=tools_dir)
            runs.append((pixel, headline))
        for (first, second), name in zip(zip(*runs), ("BoomBox.ttf", "Anaconda Regular.ttf")):
            check(filecmp.cmp(first, second, shallow=False), "two runs differ: %s" % name)
            check(filecmp.cmp(first, os.path.join(data_dir, name), shallow=False),
                  "data/%s is not what the generator writes now (make data)" % name)


def main(argv):
    cases = {"pixel-grid": (pixel_grid, 1), "truetype": (truetype, 2),
             "reproducible": (reproducible, 3)}
    if len(argv) < 2 or argv[1] not in cases or len(argv) != 2 + cases[argv[1]][1]:
        sys.stderr.write(__doc__)
        return 2
    function, _ = cases[argv[1]]
    function(*argv[2:])
    for f in failures:
        print("FAIL: " + f)
    print("%s: %s" % (argv[1], "ok" if not failures else "%d failure(s)" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
