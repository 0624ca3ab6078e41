"""Writer for Impulse Tracker modules (.it), as Brakkel's music uses them.

A Module holds samples (16-bit signed PCM), instruments (one sample across
the keyboard, a volume envelope), patterns of events and the order list.
`Module.to_bytes()` lays the file out as Impulse Tracker 2.14 does:

    header (0xC0 bytes) | orders | instrument, sample and pattern offsets |
    instruments (554 bytes each) | sample headers (80 bytes each) |
    packed patterns | sample data

Notes are 0..119 (C-0 .. B-9; 60 is C-5, the note a sample plays at its
C5 speed), NOTE_OFF and NOTE_CUT; instruments and samples count from 1.
"""

import array
import struct

from synth import int16_bytes

NOTE_OFF = 255
NOTE_CUT = 254
ORDER_END = 255

MAX_CHANNELS = 64
CREATED_WITH = 0x0214
COMPATIBLE_WITH = 0x0200

# Header flags.
FLAG_STEREO = 0x01
FLAG_INSTRUMENTS = 0x04
FLAG_LINEAR_SLIDES = 0x08

# Sample flags.
SMP_HAS_DATA = 0x01
SMP_16BIT = 0x02
SMP_LOOP = 0x10
SMP_SUSTAIN_LOOP = 0x20
SMP_PINGPONG = 0x40

# New-note actions.
NNA_CUT, NNA_CONTINUE, NNA_OFF, NNA_FADE = 0, 1, 2, 3

HEADER_SIZE = 0xC0
INSTRUMENT_SIZE = 554
SAMPLE_HEADER_SIZE = 0x50
PATTERN_HEADER_SIZE = 8


def effect_code(letter):
    """Effect letter ('A'..'Z') to its command number (A = 1)."""
    return ord(letter.upper()) - ord("A") + 1


def _name(text, size):
    """Zero-padded ASCII field of `size` bytes, always ending in a zero."""
    raw = text.encode("ascii")[: size - 1]
    return raw + b"\0" * (size - len(raw))


class Event:
    """One cell of a pattern. Fields left at None are empty."""

    __slots__ = ("note", "instrument", "volume", "command", "param")

    def __init__(self, note=None, instrument=None, volume=None, command=None, param=0):
        self.note = note
        self.instrument = instrument
        self.volume = volume
        self.command = command if command is None or isinstance(command, int) else effect_code(command)
        self.param = param

    def key(self):
        return (self.note, self.instrument, self.volume, self.command, self.param if self.command else None)

    def __eq__(self, other):
        return isinstance(other, Event) and self.key() == other.key()

    def __repr__(self):
        return "Event%r" % (self.key(),)


class Pattern:
    """`rows` rows of up to MAX_CHANNELS channels; cells are Events."""

    def __init__(self, rows=64):
        if not 32 <= rows <= 200:
            raise ValueError("a pattern has 32 to 200 rows")
        self.rows = rows
        self.cells = {}  # (row, channel) -> Event

    def set(self, row, channel, event):
        if not (0 <= row < self.rows and 0 <= channel < MAX_CHANNELS):
            raise IndexError("cell outside the pattern")
        self.cells[(row, channel)] = event

    def get(self, row, channel):
        return self.cells.get((row, channel))

    def merge(self, row, channel, **fields):
        """Fill fields of the cell, keeping the ones already set."""
        ev = self.cells.get((row, channel)) or Event()
        for k, v in fields.items():
            if k == "command" and isinstance(v, str):
                v = effect_code(v)
            setattr(ev, k, v)
        self.set(row, channel, ev)


def pack_pattern(pattern):
    """The packed data of a pattern (without its 8-byte header).

    Each row lists its non-empty channels and ends with a 0 byte. A channel
    byte carries bit 7 when a new mask byte follows; the mask says which of
    note, instrument, volume and effect are present (bits 0-3) or repeat the
    channel's previous value (bits 4-7). The decoder state starts afresh in
    every pattern.
    """
    out = bytearray()
    last_mask = {}
    last = {}
    for row in range(pattern.rows):
        for ch in range(MAX_CHANNELS):
            ev = pattern.get(row, ch)
            if ev is None:
                continue
            prev = last.setdefault(ch, [None, None, None, None])
            mask = 0
            body = bytearray()
            if ev.note is not None:
                if prev[0] == ev.note:
                    mask |= 0x10
                else:
                    mask |= 0x01
                    body.append(ev.note)
                    prev[0] = ev.note
            if ev.instrument is not None:
                if prev[1] == ev.instrument:
                    mask |= 0x20
                else:
                    mask |= 0x02
                    body.append(ev.instrument)
                    prev[1] = ev.instrument
            if ev.volume is not None:
                if prev[2] == ev.volume:
                    mask |= 0x40
                else:
                    mask |= 0x04
                    body.append(ev.volume)
                    prev[2] = ev.volume
            if ev.command is not None:
                fx = (ev.command, ev.param)
                if prev[3] == fx:
                    mask |= 0x80
                else:
                    mask |= 0x08
                    body += bytes(fx)
                    prev[3] = fx
            if mask == 0:
                continue
            if last_mask.get(ch) == mask:
                out.append(ch + 1)
            else:
                out.append((ch + 1) | 0x80)
                out.append(mask)
                last_mask[ch] = mask
            out += body
        out.append(0)
    return bytes(out)


class Sample:
    """16-bit mono PCM with its playback settings."""

    def __init__(self, name, data, c5speed, loop=None, volume=64, global_volume=64,
                 vibrato=(0, 0, 0, 0), pingpong=False):
        self.name = name
        self.data = array.array("h", data)
        self.c5speed = int(round(c5speed))
        self.loop = loop  # (begin, end) in samples, end exclusive
        self.volume = volume
        self.global_volume = global_volume
        self.vibrato = vibrato  # speed, depth, rate, waveform
        self.pingpong = pingpong
        if loop and not (0 <= loop[0] < loop[1] <= len(data)):
            raise ValueError("loop outside the sample " + name)

    def header(self, data_offset):
        flags = SMP_HAS_DATA | SMP_16BIT
        lb = le = 0
        if self.loop:
            flags |= SMP_LOOP | (SMP_PINGPONG if self.pingpong else 0)
            lb, le = self.loop
        out = b"IMPS" + _name(self.name[:12].lower(), 12)
        out += struct.pack("<BBBB", 0, self.global_volume, flags, self.volume)
        out += _name(self.name, 26)
        out += struct.pack("<BB", 0x01, 32)  # signed data; no default pan
        out += struct.pack("<IIIIIII", len(self.data), lb, le, self.c5speed, 0, 0, data_offset)
        out += struct.pack("<BBBB", *self.vibrato)
        assert len(out) == SAMPLE_HEADER_SIZE
        return out


class Envelope:
    """Volume envelope: (tick, level 0..64) nodes, an optional sustain node
    range and loop range (node indices)."""

    def __init__(self, nodes, sustain=None, loop=None):
        if not 1 <= len(nodes) <= 25:
            raise ValueError("an envelope has 1 to 25 nodes")
        ticks = [t for t, _ in nodes]
        if ticks[0] != 0 or ticks != sorted(ticks):
            raise ValueError("envelope ticks start at 0 and rise")
        self.nodes = nodes
        self.sustain = sustain
        self.loop = loop

    def to_bytes(self):
        flags = 0x01
        lb = le = sb = se = 0
        if self.loop:
            flags |= 0x02
            lb, le = self.loop
        if self.sustain:
            flags |= 0x04
            sb, se = self.sustain
        out = struct.pack("<BBBBBB", flags, len(self.nodes), lb, le, sb, se)
        for tick, level in self.nodes:
            out += struct.pack("<bH", level, tick)
        out += b"\0" * (3 * (25 - len(self.nodes)) + 1)
        return out


OFF_ENVELOPE = b"\0" * 82


class Instrument:
    """One sample over the whole keyboard with a volume envelope."""

    def __init__(self, name, sample, envelope=None, fadeout=0, nna=NNA_CUT,
                 global_volume=128):
        self.name = name
        self.sample = sample  # number of the sample, from 1
        self.envelope = envelope
        self.fadeout = fadeout
        self.nna = nna
        self.global_volume = global_volume

    def to_bytes(self):
        out = b"IMPI" + _name(self.name[:12].lower(), 12)
        out += struct.pack("<BBBBH", 0, self.nna, 0, 0, self.fadeout)
        out += struct.pack("<bBBBBB", 0, 60, self.global_volume, 0x80 | 32, 0, 0)
        out += struct.pack("<HBB", CREATED_WITH, 1, 0)
        out += _name(self.name, 26)
        out += struct.pack("<BBBBH", 0, 0, 0, 0, 0)
        for n in range(120):
            out += struct.pack("<BB", n, self.sample)
        out += self.envelope.to_bytes() if self.envelope else OFF_ENVELOPE
        out += OFF_ENVELOPE + OFF_ENVELOPE
        out += b"\0" * 4
        assert len(out) == INSTRUMENT_SIZE
        return out


class Module:
    def __init__(self, name, speed=6, tempo=125, global_volume=128, mix_volume=48,
                 separation=128):
        self.name = name
        self.speed = speed
        self.tempo = tempo
        self.global_volume = global_volume
        self.mix_volume = mix_volume
        self.separation = separation
        self.channel_pan = []  # 0..64 for each used channel
        self.channel_volume = []  # 0..64
        self.orders = []
        self.patterns = []
        self.samples = []
        self.instruments = []
        self.message = ""

    def add_sample(self, sample):
        self.samples.append(sample)
        return len(self.samples)

    def add_instrument(self, instrument):
        self.instruments.append(instrument)
        return len(self.instruments)

    def to_bytes(self):
        if len(self.channel_pan) != len(self.channel_volume):
            raise ValueError("one pan and one volume per channel")
        if not self.orders or max(self.orders) >= len(self.patterns):
            raise ValueError("orders must name existing patterns")
        orders = list(self.orders) + [ORDER_END]
        n_ins, n_smp, n_pat = len(self.instruments), len(self.samples), len(self.patterns)
        flags = FLAG_STEREO | FLAG_LINEAR_SLIDES | (FLAG_INSTRUMENTS if n_ins else 0)
        message = self.message.replace("\n", "\r").encode("ascii") + b"\0" if self.message else b""

        head = b"IMPM" + _name(self.name, 26)
        head += struct.pack("<BB", 4, 16)  # row highlights
        head += struct.pack("<HHHH", len(orders), n_ins, n_smp, n_pat)
        head += struct.pack("<HHHH", CREATED_WITH, COMPATIBLE_WITH, flags, 1 if message else 0)
        head += struct.pack("<BBBBBB", self.global_volume, self.mix_volume, self.speed,
                            self.tempo, self.separation, 0)
        offset_table = HEADER_SIZE + len(orders) + 4 * (n_ins + n_smp + n_pat)
        head += struct.pack("<HII", len(message), offset_table if message else 0, 0)
        pans = [p for p in self.channel_pan] + [32 | 0x80] * (MAX_CHANNELS - len(self.channel_pan))
        vols = [v for v in self.channel_volume] + [64] * (MAX_CHANNELS - len(self.channel_volume))
        head += bytes(pans) + bytes(vols)
        assert len(head) == HEADER_SIZE

        pos = offset_table + len(message)
        ins_offsets = []
        for _ in self.instruments:
            ins_offsets.append(pos)
            pos += INSTRUMENT_SIZE
        smp_offsets = []
        for _ in self.samples:
            smp_offsets.append(pos)
            pos += SAMPLE_HEADER_SIZE
        packed = [pack_pattern(p) for p in self.patterns]
        pat_offsets = []
        for p, data in zip(self.patterns, packed):
            pat_offsets.append(pos)
            pos += PATTERN_HEADER_SIZE + len(data)
        pcm = [int16_bytes(s.data) for s in self.samples]
        data_offsets = []
        for d in pcm:
            data_offsets.append(pos)
            pos += len(d)

        out = bytearray(head)
        out += bytes(orders)
        for table in (ins_offsets, smp_offsets, pat_offsets):
            out += struct.pack("<%dI" % len(table), *table)
        out += message
        for ins in self.instruments:
            out += ins.to_bytes()
        for s, off in zip(self.samples, data_offsets):
            out += s.header(off)
        for p, data in zip(self.patterns, packed):
            out += struct.pack("<HHI", len(data), p.rows, 0) + data
        for d in pcm:
            out += d
        assert len(out) == pos
        return bytes(out)

    def write(self, path):
        with open(path, "wb") as f:
            f.write(self.to_bytes())
