"""Meadow (level track 1): G major, 112 beats a minute. A soft flute
tune over plucked arpeggios and a bouncing root-and-fifth bass, a light
kit with a shaker.

Form: intro, A (twice), B (twice), A again; it loops in the game.
"""

from score import Song

KIT = {
    "k": ("kick", 60, 52),
    "s": ("snare", 60, 40),
    "g": ("snare", 60, 16),
    "x": ("shaker", 60, 22),
    "X": ("shaker", 60, 40),
    "h": ("hat", 60, 24),
    "o": ("open hat", 60, 28),
    "c": ("crash", 60, 40),
}

CHANNELS = [
    ("lead", 30, 50),
    ("second", 40, 28),
    ("arp", 20, 30),
    ("bass", 32, 50),
    ("pad1", 18, 16),
    ("pad2", 46, 16),
    ("kick", 32, 56),
    ("snare", 36, 44),
    ("shaker", 48, 44),
    ("cymbal", 24, 36),
]

PADS = ("pad1", "pad2")

A1 = """
d5*4 b4*2 g4*2 a4*2 b4*2 d5*4 |
a4*6 f#4*2 a4*4 d5*4 |
g4*2 a4*2 b4*4 e5*4 d5*2 b4*2 |
c5*6 b4*2 a4*4 g4*4
"""

A2 = """
d5*4 b4*2 g4*2 a4*2 b4*2 d5*4 |
e5*4 d5*2 c5*2 b4*2 a4*2 f#4*4 |
g4*2 a4*2 c5*4 e5*4 d5*2 c5*2 |
a4*12 r*4
"""

B1 = """
e4*2 g4*2 b4*2 d5*2 e5*6 d5*2 |
e5*2 e5*2 d5*2 c5*2 g4*8 |
d5*2 d5*2 e5*2 f#5*2 g5*6 f#5*2 |
e5*4 d5*4 a4*8
"""

B2 = """
e5*4 g5*4 e5*2 d5*2 c5*4 |
d5*4 f#5*4 e5*2 d5*2 a4*4 |
b4*4 d5*4 g5*8 |
g5*4 r*4 d5*2 b4*2 a4*2 f#4*2
"""

BOUNCE = "R...5.R.R...5..."
SHAKER = "X.x.X.x.X.x.X.xx"


def kit(p, fill=False):
    p.drums("kick", "k.......k.k.....")
    p.drums("snare", ["....s.......s..."] * (p.bars - 1) +
            ["....s.......s.gs" if fill else "....s.......s..."])
    p.drums("shaker", SHAKER)


def build():
    song = Song("Meadow", 112, ["flute", "square", "pluck", "bass", "pad", "kick", "snare",
                                "shaker", "hat", "open hat", "crash"], CHANNELS, drum_kit=KIT)

    intro = song.part("intro", "G C G D")
    intro.arp("arp", "pluck", "0121", low=67, every=2, accent={0: 40})
    intro.bass("bass", "bass", ["R...............", "R...............", BOUNCE, BOUNCE])
    intro.pad(PADS, "pad", low=59)
    intro.drums("shaker", ["................", "................", SHAKER, SHAKER])
    intro.drums("snare", "................", bars=[0])
    intro.drums("kick", ["................", "................",
                         "k.......k.k.....", "k.......k.k....."])
    intro.drums("snare", ["................", "................",
                          "....s.......s...", "....s.......s.gs"])

    for name, text, chords in (("a1", A1, "G D Em C"), ("a2", A2, "G D C D")):
        p = song.part(name, chords)
        p.melody("lead", "flute", text)
        p.arp("arp", "pluck", "0121", low=67, every=2, accent={0: 40, 8: 34})
        p.bass("bass", "bass", BOUNCE)
        p.pad(PADS, "pad", low=59)
        kit(p, fill=(name == "a2"))
        if name == "a1":
            p.drums("cymbal", "c...............", bars=[0])
        else:
            p.echo("lead", "second", 3, 0.4)

    for name, text, chords in (("b1", B1, "Em C G D"), ("b2", B2, "C D G G")):
        p = song.part(name, chords)
        p.melody("lead", "flute", text)
        p.melody("second", "square", text, transpose=-12, volume=30)
        p.arp("arp", "pluck", "01212321", low=64, accent={0: 40, 8: 34})
        p.bass("bass", "bass", "R...R.5.R...O.5.")
        p.pad(PADS, "pad", low=55)
        kit(p, fill=(name == "b2"))
        p.drums("cymbal", ["c...............", "................",
                           "................", "..............o."])

    song.order(["intro", "a1", "a2", "b1", "b2", "a1", "a2"])
    return song
