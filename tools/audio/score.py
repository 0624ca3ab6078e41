"""A small score notation for writing Brakkel's tunes as tracker patterns.

A Song has named channels and instruments; each Part is one pattern of
bars of 16 rows (a row is a sixteenth note). Inside a part:

- chords: one symbol per bar ("C Am F G"), or two per bar split by a
  comma ("G,C"). Symbols: root (A-G, optional # or b) and a quality:
  "" major, m, 7, m7, maj7, sus2, sus4, dim, 5, add9, m9.
- melody text: whitespace-separated tokens, one per note; "e5" is a note
  (scientific octave, c4 = middle C) lasting one row, "e5*3" lasts three
  rows, "r" or "r*4" is a rest (the note is released), "^" cuts the note
  and "|" marks bars for the reader. A trailing "@40" sets that note's
  volume.
- bass rhythm: 16 characters per bar: R root, 3 third, 5 fifth, 7
  seventh (or the flat seventh), O root an octave up, "." holds, "-"
  releases.
- drum lines: 16 characters per bar; each character is mapped to an
  instrument, a note and a volume by the song's drum kit, "." is silence.
"""

from itmodule import NOTE_CUT, NOTE_OFF, Module, Pattern
from instruments import add_instruments
from synth import note as note_number

ROWS_PER_BAR = 16

PITCH_CLASS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

QUALITIES = {
    "": (0, 4, 7),
    "m": (0, 3, 7),
    "7": (0, 4, 7, 10),
    "m7": (0, 3, 7, 10),
    "maj7": (0, 4, 7, 11),
    "sus2": (0, 2, 7),
    "sus4": (0, 5, 7),
    "dim": (0, 3, 6),
    "5": (0, 7),
    "add9": (0, 4, 7, 14),
    "m9": (0, 3, 7, 10, 14),
}


def parse_chord(symbol):
    """'F#m7' -> (6, (0, 3, 7, 10)): root pitch class and intervals."""
    root = PITCH_CLASS[symbol[0].upper()]
    rest = symbol[1:]
    if rest[:1] == "#":
        root, rest = root + 1, rest[1:]
    elif rest[:1] == "b":
        root, rest = root - 1, rest[1:]
    if rest not in QUALITIES:
        raise ValueError("unknown chord " + symbol)
    return root % 12, QUALITIES[rest]


def place(pitch_class, low):
    """The note of `pitch_class` in the octave starting at MIDI note `low`."""
    return low + (pitch_class - low) % 12


class Song:
    def __init__(self, title, bpm, instruments, channels, speed=6,
                 global_volume=128, mix_volume=48, drum_kit=None):
        """`channels`: list of (name, pan 0..64, volume 0..64)."""
        self.module = Module(title, speed=speed, tempo=bpm, global_volume=global_volume,
                             mix_volume=mix_volume)
        self.ins = add_instruments(self.module, instruments)
        self.channel = {}
        for i, (name, pan, vol) in enumerate(channels):
            self.channel[name] = i
            self.module.channel_pan.append(pan)
            self.module.channel_volume.append(vol)
        self.drum_kit = drum_kit or {}
        self.part_index = {}

    def part(self, name, chords, bars=None):
        p = Part(self, chords, bars)
        self.part_index[name] = len(self.module.patterns)
        self.module.patterns.append(p.pattern)
        return p

    def order(self, names):
        self.module.orders = [self.part_index[n] for n in names]

    def write(self, path):
        self.module.write(path)


class Part:
    def __init__(self, song, chords, bars=None):
        self.song = song
        bar_chords = chords.split()
        self.bars = bars or len(bar_chords)
        self.rows = self.bars * ROWS_PER_BAR
        self.pattern = Pattern(max(self.rows, 32))
        self.chord_rows = []  # chord (root, intervals) for every row
        for b in range(self.bars):
            halves = bar_chords[b % len(bar_chords)].split(",")
            per = ROWS_PER_BAR // len(halves)
            for h in halves:
                self.chord_rows += [parse_chord(h)] * per

    # ---------------------------------------------------------------- helpers
    def _ch(self, name):
        return self.song.channel[name]

    def _ins(self, name):
        return self.song.ins[name]

    def put(self, row, channel, note=None, instrument=None, volume=None, command=None, param=0):
        if row >= self.pattern.rows:
            return
        fields = {}
        if note is not None:
            fields["note"] = note
        if instrument is not None:
            fields["instrument"] = self._ins(instrument)
        if volume is not None:
            fields["volume"] = volume
        if command is not None:
            fields["command"] = command
            fields["param"] = param
        self.pattern.merge(row, self._ch(channel), **fields)

    def chord_changes(self):
        """Rows where the chord differs from the row before (row 0 always)."""
        rows = []
        for r in range(self.rows):
            if r == 0 or self.chord_rows[r] != self.chord_rows[r - 1]:
                rows.append(r)
        return rows

    # ----------------------------------------------------------------- voices
    def melody(self, channel, instrument, text, transpose=0, start=0, volume=None):
        """Writes `text` from row `start`; every bar marked off by "|"
        must fill 16 rows. Returns the row after the last token."""
        row = start
        bar_start = start
        for tok in text.split() + ["|"]:
            if tok == "|":
                if "|" in text and row - bar_start != ROWS_PER_BAR:
                    raise ValueError("a bar of %d rows in %r" % (row - bar_start, text))
                bar_start = row
                continue
            vol = volume
            if "@" in tok:
                tok, v = tok.split("@")
                vol = int(v)
            length = 1
            if "*" in tok:
                tok, n = tok.split("*")
                length = int(n)
            if tok == "r":
                self.put(row, channel, note=NOTE_OFF)
            elif tok == "^":
                self.put(row, channel, note=NOTE_CUT)
            elif tok != ".":
                self.put(row, channel, note=note_number(tok) + transpose,
                         instrument=instrument, volume=vol)
            row += length
        return row

    def voicing(self, row, voices, low):
        """The chord at `row` as `voices` notes upward from `low`."""
        root, ivs = self.chord_rows[row]
        pcs = [(root + i) % 12 for i in ivs]
        # Leave out the fifth first, then the ninth.
        for drop in (7, 14):
            if len(pcs) > voices and drop in ivs:
                pcs.remove((root + drop) % 12)
        return sorted(place(pc, low) for pc in pcs[:voices])

    def pad(self, channels, instrument, low=55, volume=None):
        """Held chords, one chord tone per channel, voiced upward from `low`."""
        for r in self.chord_changes():
            for ch, n in zip(channels, self.voicing(r, len(channels), low)):
                self.put(r, ch, note=n, instrument=instrument, volume=volume)

    def stabs(self, channels, instrument, rhythm, low=55, volume=None):
        """Short chords: 16 characters per bar, "x" strikes the chord, "-"
        releases it, "." lets it be."""
        for b in range(self.bars):
            line = rhythm.replace(" ", "")
            if len(line) != ROWS_PER_BAR:
                raise ValueError("stab bar needs 16 steps: " + line)
            for i, c in enumerate(line):
                r = b * ROWS_PER_BAR + i
                if c == "x":
                    for ch, n in zip(channels, self.voicing(r, len(channels), low)):
                        self.put(r, ch, note=n, instrument=instrument, volume=volume)
                elif c == "-":
                    self.release(channels, r)

    def bass(self, channel, instrument, rhythm, low=36, volumes=None):
        """Bass from a rhythm of 16 characters per bar (a string used for
        every bar, or a list with one string per bar)."""
        bars = rhythm if isinstance(rhythm, list) else [rhythm] * self.bars
        for b in range(self.bars):
            line = bars[b % len(bars)].replace(" ", "")
            if len(line) != ROWS_PER_BAR:
                raise ValueError("bass bar needs 16 steps: " + line)
            for i, c in enumerate(line):
                r = b * ROWS_PER_BAR + i
                root, ivs = self.chord_rows[r]
                base = place(root, low)
                if c == ".":
                    continue
                if c == "-":
                    self.put(r, channel, note=NOTE_OFF)
                    continue
                if c == "R":
                    n = base
                elif c == "O":
                    n = base + 12
                elif c == "5":
                    n = base + (ivs[2] if len(ivs) > 2 else 7)
                elif c == "3":
                    n = base + ivs[1]
                elif c == "7":
                    n = base + (ivs[3] if len(ivs) > 3 and ivs[3] < 12 else 10)
                else:
                    raise ValueError("unknown bass step " + c)
                vol = volumes[i] if volumes else None
                self.put(r, channel, note=n, instrument=instrument, volume=vol)

    def arp(self, channel, instrument, steps, low=60, every=1, volume=None, accent=None,
            start=0, end=None):
        """Broken chords: the chord's tones from `low` upward (repeated an
        octave higher as needed), taken in the order of `steps` (digits
        index the tones), one every `every` rows."""
        end = self.rows if end is None else end
        k = 0
        for r in range(start, end, every):
            root, ivs = self.chord_rows[r]
            tones = sorted(place((root + i) % 12, low) for i in ivs if i < 12)
            idx = int(steps[k % len(steps)], 16)
            n = tones[idx % len(tones)] + 12 * (idx // len(tones))
            vol = volume
            if accent and r % ROWS_PER_BAR in accent:
                vol = accent[r % ROWS_PER_BAR]
            self.put(r, channel, note=n, instrument=instrument, volume=vol)
            k += 1

    def drums(self, channel, lines, bars=None):
        """One drum line of 16 characters per bar (a string for every bar,
        or a list of strings); the characters map through the drum kit."""
        lines = lines if isinstance(lines, list) else [lines]
        for b in range(self.bars) if bars is None else bars:
            line = lines[b % len(lines)].replace(" ", "")
            if len(line) != ROWS_PER_BAR:
                raise ValueError("drum bar needs 16 steps: " + line)
            for i, c in enumerate(line):
                if c == ".":
                    continue
                ins, n, vol = self.song.drum_kit[c]
                self.put(b * ROWS_PER_BAR + i, channel, note=n, instrument=ins, volume=vol)

    def release(self, channels, row):
        """Releases the notes of `channels` at `row`."""
        for ch in channels:
            self.put(row, ch, note=NOTE_OFF)

    def echo(self, source, target, delay, scale):
        """Copies the notes of channel `source` to `target`, `delay` rows
        later and at `scale` times the volume."""
        src, dst = self._ch(source), self._ch(target)
        for (r, ch), ev in sorted(self.pattern.cells.items()):
            if ch != src or ev.note is None or r + delay >= self.rows:
                continue
            vol = int(round((64 if ev.volume is None else ev.volume) * scale))
            self.pattern.merge(r + delay, dst, note=ev.note, instrument=ev.instrument, volume=vol)
