"""Rush: the fallback level tune. C major, 140 beats a minute, a bright
pulse lead over a driving octave bass, plucked arpeggios and a full kit.

Form: intro, A (verse, twice), B (climb), C (chorus), a half-time break,
A and C again, and a closing chord. About a minute and a half.
"""

from score import Song

KIT = {
    "k": ("kick", 60, None),
    "s": ("snare", 60, None),
    "g": ("snare", 60, 18),
    "h": ("hat", 60, 30),
    "H": ("hat", 60, 48),
    "o": ("open hat", 60, 40),
    "c": ("crash", 60, 56),
    "t": ("tom", 55, 60),
    "m": ("tom", 60, 60),
    "T": ("tom", 65, 60),
}

CHANNELS = [
    ("lead", 32, 46),
    ("echo", 42, 30),
    ("arp", 22, 26),
    ("bass", 32, 52),
    ("pad1", 14, 20),
    ("pad2", 32, 20),
    ("pad3", 50, 20),
    ("kick", 32, 60),
    ("snare", 36, 44),
    ("hats", 44, 40),
    ("cymbal", 26, 40),
]

PADS = ("pad1", "pad2", "pad3")

BEAT_KICK = "k.....k.k...k..."
BEAT_SNARE = "....s.......s..g"
BEAT_HATS = "H.h.H.h.H.h.H.ho"
FILL_SNARE = "....s.......sgss"
TOM_FILL = "........T.m.t.t."

MELODY_A1 = """
e5*2 g5*2 c6*3 b5 c6*2 g5*2 e5*4 |
a5*2 c6*2 e6*3 d6 c6*2 a5*2 e5*4 |
f5*2 a5*2 c6*2 a5*2 d6*3 c6 a5*4 |
b5*3 a5 g5*2 f5*2 e5*2 d5*2 r*4
"""

MELODY_A2 = """
e5*2 g5*2 c6*3 b5 c6*2 g5*2 e5*4 |
a5*2 c6*2 e6*3 d6 c6*2 e6*2 g6*4 |
f6*3 e6 d6*2 c6*2 a5*2 c6*2 d6*2 e6*2 |
d6*6 c6*2 b5*4 g5*4
"""

MELODY_B = """
a5 r a5*2 c6*2 a5*2 g5*2 f5*2 g5*4 |
b5 r b5*2 d6*2 b5*2 a5*2 g5*2 a5*4 |
g5*2 e5*2 g5*2 b5*2 e6*6 d6*2 |
c6*4 b5*2 a5*2 e5*8 |
f5*2 a5*2 d6*2 f6*2 e6*2 d6*2 c6*2 a5*2 |
g5*2 b5*2 e6*2 g6*2 e6*2 d6*2 b5*2 g5*2 |
a5*2 c6*2 f6*4 e6*2 c6*2 a5*4 |
b5*2 d6*2 g6*4 f6*4 d6*4
"""

MELODY_C1 = """
g6*4 e6*2 c6*2 e6*4 g6*4 |
g6*2 f6*2 e6*2 d6*2 d6*8 |
e6*4 c6*2 a5*2 c6*4 e6*4 |
f6*2 e6*2 d6*2 c6*2 c6*4 a5*4
"""

MELODY_C2 = """
g6*4 e6*2 c6*2 e6*4 g6*4 |
b6*2 a6*2 g6*2 f6*2 g6*8 |
a6*2 g6*2 f6*2 e6*2 d6*2 c6*2 d6*2 e6*2 |
d6*4 b5*4 c6*6 r*2
"""

MELODY_BREAK = """
e5*8 a5*4 b5*4 |
c6*8 a5*8 |
g5*8 e5*4 g5*4 |
d5*12 r*4
"""


def full_kit(p, fill=True):
    bars = p.bars
    p.drums("kick", BEAT_KICK)
    snare = [BEAT_SNARE] * (bars - 1) + [FILL_SNARE if fill else BEAT_SNARE]
    p.drums("snare", snare)
    p.drums("hats", BEAT_HATS)
    p.drums("cymbal", "c...............", bars=[0])


def build():
    song = Song("Rush", 140, ["lead", "pluck", "bass", "pad", "kick", "snare", "hat",
                              "open hat", "crash", "tom"], CHANNELS, drum_kit=KIT)

    intro = song.part("intro", "C Am F G")
    intro.bass("bass", "bass", "R-O-R-O-R-O-R-O-")
    intro.arp("arp", "pluck", "0120", low=64, start=32, accent={0: 40, 8: 36})
    intro.drums("kick", "k...k...k...k...")
    intro.drums("hats", ["h.h.h.h.h.h.h.h.", "h.h.h.h.h.h.h.h.", BEAT_HATS, BEAT_HATS])
    intro.drums("snare", ["................", "................", BEAT_SNARE, FILL_SNARE])
    intro.drums("cymbal", TOM_FILL, bars=[3])

    a1 = song.part("a1", "C Am F G")
    a1.melody("lead", "lead", MELODY_A1, transpose=-12)
    a1.echo("lead", "echo", 3, 0.45)
    a1.bass("bass", "bass", "R-O-R-O-R-O-R-O-")
    a1.arp("arp", "pluck", "0120", low=64, every=2)
    a1.pad(PADS, "pad", low=55)
    full_kit(a1, fill=False)

    a2 = song.part("a2", "C Am F G")
    a2.melody("lead", "lead", MELODY_A2, transpose=-12)
    a2.echo("lead", "echo", 3, 0.45)
    a2.bass("bass", "bass", "R-O-R-O-R-O-R-O-")
    a2.arp("arp", "pluck", "0120", low=64, every=2)
    a2.pad(PADS, "pad", low=55)
    full_kit(a2)

    for name, half in (("b1", 0), ("b2", 1)):
        chords = "F G Em Am" if half == 0 else "Dm Em F G"
        b = song.part(name, chords)
        text = MELODY_B.split("|")
        b.melody("lead", "lead", "|".join(text[4 * half: 4 * half + 4]), transpose=-12)
        b.echo("lead", "echo", 3, 0.4)
        b.bass("bass", "bass", "R..R..R.R..R..5.")
        b.arp("arp", "pluck", "012321", low=62)
        b.pad(PADS, "pad", low=57)
        full_kit(b, fill=(half == 1))
        if half == 1:
            b.drums("cymbal", TOM_FILL, bars=[3])

    for name, text, chords in (("c1", MELODY_C1, "C G Am F"), ("c2", MELODY_C2, "C G F G,C")):
        c = song.part(name, chords)
        c.melody("lead", "lead", text, transpose=-12)
        c.melody("echo", "pluck", text, transpose=0, volume=30)
        c.bass("bass", "bass", "R-RO-R5-R-RO-R5-")
        c.arp("arp", "pluck", "0123", low=67, every=2, volume=36)
        c.pad(PADS, "pad", low=60)
        c.drums("kick", "k...k...k...k...")
        c.drums("snare", ["....s.......s...", "....s.......s..g",
                          "....s.......s...", "....s.......s.ss"])
        c.drums("hats", "o.H.o.H.o.H.o.H.")
        c.drums("cymbal", "c...............", bars=[0])

    brk = song.part("break", "Am F C G")
    brk.melody("lead", "pluck", MELODY_BREAK, volume=48)
    brk.echo("lead", "echo", 6, 0.5)
    brk.bass("bass", "bass", "R.......R.....5.")
    brk.pad(PADS, "pad", low=57, volume=56)
    brk.drums("kick", "k.......k.......")
    brk.drums("snare", ["........s.......", "........s.......",
                        "........s.......", "........s...sgss"])
    brk.drums("hats", "h...h...h...h...")
    brk.drums("cymbal", TOM_FILL, bars=[3])

    outro = song.part("outro", "C C", bars=2)
    outro.melody("lead", "lead", "c5*12 r*4 r*16")
    outro.melody("echo", "pluck", "g5*2 c6*30")
    outro.bass("bass", "bass", ["R...........-...", "................"])
    outro.pad(PADS, "pad", low=55)
    outro.release(PADS, 12)
    outro.drums("kick", ["k...............", "................"])
    outro.drums("cymbal", ["c...............", "................"])

    song.order(["intro", "a1", "a2", "b1", "b2", "c1", "c2", "break",
                 "a1", "a2", "c1", "c2", "outro"])
    return song
