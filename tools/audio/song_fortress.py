"""Fortress (level track 4): A minor with the raised seventh, 150 beats a
minute. Organ stabs on the off-beats, a galloping bass, a square-wave tune
with an echo, marching snare and toms.

Form: intro, A (twice), B (twice), a drum break, A again; it loops in the
game.
"""

from score import Song

KIT = {
    "k": ("kick", 60, 56),
    "s": ("snare", 60, 48),
    "g": ("snare", 60, 20),
    "h": ("hat", 60, 26),
    "o": ("open hat", 60, 30),
    "c": ("crash", 60, 48),
    "t": ("tom", 50, 60),
    "m": ("tom", 55, 56),
    "T": ("tom", 60, 52),
}

CHANNELS = [
    ("lead", 30, 46),
    ("echo", 44, 26),
    ("organ1", 16, 22),
    ("organ2", 32, 22),
    ("organ3", 48, 22),
    ("bass", 32, 52),
    ("kick", 32, 58),
    ("snare", 36, 44),
    ("hats", 44, 36),
    ("toms", 24, 44),
]

ORGANS = ("organ1", "organ2", "organ3")

A1 = """
a4*2 a4 a4 c5*2 e5*2 a5*4 g#5*2 a5*2 |
f5*4 e5*2 d5*2 c5*4 a4*4 |
d5*2 d5 d5 f5*2 a5*2 d6*4 c6*2 a5*2 |
g#5*6 f5*2 e5*8
"""

A2 = """
a4*2 a4 a4 c5*2 e5*2 a5*4 b5*2 c6*2 |
a5*4 f5*2 a5*2 c6*4 a5*4 |
b5*2 g5*2 d5*2 g5*2 b5*4 d6*4 |
e6*6 d6*2 b5*4 g#5*4
"""

B1 = """
f5*8 e5*4 d5*4 |
e5*8 c5*4 a4*4 |
d5*4 f5*4 bb5*8 |
g#5*8 b5*4 e5*4
"""

B2 = """
a5*8 f5*4 d5*4 |
c6*8 a5*4 e5*4 |
f5*4 a5*4 c6*4 f6*4 |
e6*8 d6*4 g#5*4
"""

GALLOP = "R.RRR.RRR.RRO.RR"
STABS = "..x-..x-..x-..x-"


def march(p, fill=False):
    p.drums("kick", "k...k...k...k...")
    bars = ["....s.......s.g."] * (p.bars - 1)
    bars.append("....s...s.s.ssss" if fill else "....s.......s.g.")
    p.drums("snare", bars)
    p.drums("hats", "h.h.h.h.h.h.h.ho")


def build():
    song = Song("Fortress", 150, ["square", "organ", "bass", "kick", "snare", "hat",
                                  "open hat", "crash", "tom"], CHANNELS, drum_kit=KIT)

    intro = song.part("intro", "Am Am F E")
    intro.pad(ORGANS, "organ", low=57)
    intro.drums("toms", ["t.......t.......", "t.......t...t.t.",
                         "t.......t.......", "t...m...T.m.t.t."])
    intro.bass("bass", "bass", ["R...............", "................",
                                "R...............", "R...R...R...R..."])
    intro.drums("kick", ["................", "................",
                         "k...k...k...k...", "k...k...k...k..."])

    for name, text, chords in (("a1", A1, "Am F Dm E"), ("a2", A2, "Am F G E"),
                               ("b1", B1, "Dm Am Bb E"), ("b2", B2, "Dm Am F E7")):
        p = song.part(name, chords)
        p.melody("lead", "square", text)
        p.echo("lead", "echo", 3, 0.4)
        p.stabs(ORGANS, "organ", STABS, low=57)
        p.bass("bass", "bass", GALLOP if name.startswith("a") else "R-R-R-R-R-R-O-R-")
        march(p, fill=name.endswith("2"))
        if name in ("a1", "b1"):
            p.drums("toms", "c...............", bars=[0])

    brk = song.part("break", "Am F Dm E")
    brk.pad(ORGANS, "organ", low=57)
    brk.bass("bass", "bass", "R.......R.......")
    brk.drums("toms", ["t..t..t.t..t..t.", "m..m..m.m..m..m.",
                       "t..t..t.t..t..t.", "T.T.m.m.t.t.t.t."])
    brk.drums("kick", "k.......k.......")
    brk.drums("snare", ["................", "................",
                        "................", "....s...s.s.ssss"])

    song.order(["intro", "a1", "a2", "b1", "b2", "break", "a1", "a2"])
    return song
