"""Cave (level track 2): D minor, 84 beats a minute. Bell notes with long
echoes over a deep held bass and a dark pad, a sparse half-time beat and
water dripping somewhere.

Form: intro, A (twice), B (twice), A again; it loops in the game.
"""

from score import Song

KIT = {
    "k": ("kick", 60, 48),
    "s": ("snare", 60, 30),
    "h": ("hat", 60, 14),
    "t": ("tom", 53, 40),
    "m": ("tom", 58, 36),
    "d": ("drip", 60, 26),
    "D": ("drip", 67, 20),
    "e": ("drip", 55, 22),
}

CHANNELS = [
    ("lead", 30, 52),
    ("echo1", 44, 40),
    ("echo2", 18, 40),
    ("bass", 32, 56),
    ("pad1", 14, 22),
    ("pad2", 32, 22),
    ("pad3", 50, 22),
    ("kick", 32, 56),
    ("snare", 38, 44),
    ("hats", 44, 40),
    ("drips", 52, 48),
]

PADS = ("pad1", "pad2", "pad3")

A1 = """
a5*4 f5*2 d5*2 e5*4 f5*4 |
e5*2 d5*2 c5*4 d5*8 |
f5*4 d5*2 bb4*2 c5*4 d5*4 |
e5*4 c5*4 g4*8
"""

A2 = """
a5*4 f5*2 d5*2 e5*4 f5*4 |
g5*2 f5*2 e5*4 c5*8 |
d5*4 f5*4 bb5*4 a5*2 g5*2 |
a5*8 c#5*4 e5*4
"""

B1 = """
g5*6 a5*2 bb5*4 a5*2 g5*2 |
f5*6 e5*2 d5*8 |
d5*4 f5*4 bb5*6 a5*2 |
a5*4 g5*2 f5*2 c5*8
"""

B2 = """
bb5*4 a5*4 g5*4 d5*4 |
f5*4 e5*4 d5*8 |
d5*2 e5*2 f5*4 g5*4 f5*2 e5*2 |
e5*8 c#5*8
"""

DRIPS = ["..d.......D.....", "................", ".......e....d...", "...D............"]


def beat(p, fill=False):
    p.drums("kick", "k.........k.....")
    bars = ["........s......."] * (p.bars - 1)
    bars.append("........s...t.m." if fill else "........s.......")
    p.drums("snare", bars)
    p.drums("hats", "..h...h...h...hh")


def build():
    song = Song("Cave", 84, ["bell", "bass", "pad", "kick", "snare", "hat", "tom", "drip"],
                CHANNELS, drum_kit=KIT)

    intro = song.part("intro", "Dm Dm Bb A7")
    intro.pad(PADS, "pad", low=50)
    intro.bass("bass", "bass", "R...............")
    intro.drums("drips", DRIPS)
    intro.drums("kick", ["................", "................",
                         "k.........k.....", "k.........k....."])
    intro.arp("lead", "bell", "0122", low=62, every=8, volume=34)
    intro.echo("lead", "echo1", 6, 0.5)

    for name, text, chords in (("a1", A1, "Dm Dm Bb C"), ("a2", A2, "Dm Am Bb A7"),
                               ("b1", B1, "Gm Dm Bb F"), ("b2", B2, "Gm Dm Bb A7")):
        p = song.part(name, chords)
        p.melody("lead", "bell", text)
        p.echo("lead", "echo1", 6, 0.45)
        p.echo("lead", "echo2", 12, 0.2)
        if name.startswith("a"):
            p.bass("bass", "bass", "R...............")
        else:
            p.bass("bass", "bass", "R.......5.......")
        p.pad(PADS, "pad", low=50)
        beat(p, fill=name.endswith("2"))
        p.drums("drips", DRIPS)

    song.order(["intro", "a1", "a2", "b1", "b2", "a1", "a2"])
    return song
