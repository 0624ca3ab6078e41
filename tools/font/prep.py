"""The `prep` program that both of our TrueType fonts carry.

FreeType draws a TrueType font that has no instructions at all with its
auto-hinter, which moves edges to fit zones of its own and changes advance
widths. A font with a `prep` program is drawn by the TrueType interpreter
instead: without glyph instructions it leaves the outlines as they are and
only rounds the advance widths to whole pixels. The program itself just
turns on dropout control at every size.
"""

from fontTools.ttLib import newTable
from fontTools.ttLib.tables import ttProgram

STACK_ELEMENTS = 2  # what the program pushes, for maxp


def add_prep(font):
    prep = newTable("prep")
    prep.program = ttProgram.Program()
    # SCANCTRL 511: dropout control at every size; SCANTYPE 4: smart mode.
    prep.program.fromAssembly(["PUSHW[ ]", "511", "SCANCTRL[ ]", "PUSHB[ ]", "4", "SCANTYPE[ ]"])
    font["prep"] = prep
    maxp = font["maxp"]
    maxp.maxStackElements = max(maxp.maxStackElements, STACK_ELEMENTS)
