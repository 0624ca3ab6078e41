"""Ice (level track 3): E major, 104 beats a minute. Glassy bell
arpeggios running in sixteenths, a hollow square-wave tune, major-seventh
chords on a soft pad and a light, ticking kit.

Form: intro, A (twice), B (twice), A again; it loops in the game.
"""

from score import Song

KIT = {
    "k": ("kick", 60, 44),
    "s": ("snare", 60, 32),
    "g": ("snare", 60, 12),
    "h": ("hat", 60, 18),
    "H": ("hat", 60, 30),
    "o": ("open hat", 60, 24),
    "c": ("crash", 60, 32),
}

CHANNELS = [
    ("lead", 34, 44),
    ("echo", 22, 26),
    ("bells", 46, 30),
    ("bass", 32, 48),
    ("pad1", 16, 20),
    ("pad2", 32, 20),
    ("pad3", 48, 20),
    ("kick", 32, 56),
    ("snare", 30, 44),
    ("hats", 42, 44),
]

PADS = ("pad1", "pad2", "pad3")

A1 = """
g#4*4 b4*4 d#5*4 b4*4 |
c#5*6 b4*2 g#4*8 |
a4*4 c#5*4 e5*4 g#5*4 |
f#5*8 d#5*4 b4*4
"""

A2 = """
g#4*4 b4*4 d#5*4 e5*4 |
g#5*6 f#5*2 e5*8 |
c#5*4 e5*4 a5*6 g#5*2 |
f#5*12 r*4
"""

B1 = """
a4*2 c#5*2 e5*4 f#5*8 |
d#5*2 f#5*2 b5*4 a5*4 f#5*4 |
g#5*6 f#5*2 d#5*8 |
e5*8 c#5*8
"""

B2 = """
c#5*2 e5*2 g#5*4 a5*8 |
b5*6 a5*2 f#5*8 |
a5*8 g#5*8 |
e5*12 r*4
"""

HATS = "h.hHh.hHh.hHh.ho"


def kit(p, fill=False):
    p.drums("kick", "k.......k.......")
    bars = ["....s.......s..."] * (p.bars - 1)
    bars.append("....s.......sgss" if fill else "....s.......s...")
    p.drums("snare", bars)
    p.drums("hats", HATS)


def build():
    song = Song("Ice", 104, ["square", "bell", "bass", "pad", "kick", "snare", "hat",
                             "open hat", "crash"], CHANNELS, drum_kit=KIT)

    intro = song.part("intro", "Emaj7 C#m7 Amaj7 B")
    intro.arp("bells", "bell", "01230123", low=64, accent={0: 40}, volume=30)
    intro.pad(PADS, "pad", low=56)
    intro.bass("bass", "bass", ["................", "................",
                                "R.......R.......", "R.......R.......",])
    intro.drums("hats", ["................", "................", HATS, HATS])

    for name, text, chords in (("a1", A1, "Emaj7 C#m7 Amaj7 B"), ("a2", A2, "Emaj7 C#m7 Amaj7 B"),
                               ("b1", B1, "F#m7 B G#m7 C#m7"), ("b2", B2, "Amaj7 B Esus4,E E")):
        p = song.part(name, chords)
        p.melody("lead", "square", text)
        p.echo("lead", "echo", 3, 0.4)
        steps = "01230123" if name.startswith("a") else "0123210"
        p.arp("bells", "bell", steps, low=64, accent={0: 40, 8: 34}, volume=28)
        p.bass("bass", "bass", "R.......R...5..." if name.startswith("a") else "R...R...R...5.3.")
        p.pad(PADS, "pad", low=56)
        kit(p, fill=name.endswith("2"))
        if name in ("a1", "b1"):
            p.drums("snare", "c...............", bars=[0])

    song.order(["intro", "a1", "a2", "b1", "b2", "a1", "a2"])
    return song
