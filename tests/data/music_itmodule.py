#!/usr/bin/env python3
"""Tests of the Impulse Tracker writer (tools/audio/itmodule.py) and of
the instrument tuning: what the writer packs, the independent reader in
music_itformat.py reads back, and xmp plays every tone instrument at the
pitch its note names.

Usage: music_itmodule.py TOOLSDIR [XMP]   (TOOLSDIR: tools/audio)
"""

import array
import math
import os
import subprocess
import sys
import tempfile
import unittest
import wave

from music_itformat import read_module, sample_values, unpack_pattern

XMP = "xmp"
itmodule = instruments = None


def cells_of(pattern):
    """The pattern's events as the reader reports them."""
    out = {}
    for (row, ch), ev in pattern.cells.items():
        cell = {}
        for k in ("note", "instrument", "volume"):
            if getattr(ev, k) is not None:
                cell[k] = getattr(ev, k)
        if ev.command is not None:
            cell["command"], cell["param"] = ev.command, ev.param
        if cell:
            out[(row, ch)] = cell
    return out


class PatternPacking(unittest.TestCase):
    def cases(self):
        E = itmodule.Event
        OFF, CUT = itmodule.NOTE_OFF, itmodule.NOTE_CUT
        return {
            "empty": (64, {}),
            "every field": (64, {(0, 0): E(60, 1, 32, "D", 0x0F)}),
            "same values again": (64, {(r, 2): E(62, 3, 40, "H", 0x44) for r in range(4)}),
            "same mask, new values": (64, {(r, 1): E(48 + r, 1 + r) for r in range(5)}),
            "values per channel": (64, {(0, 0): E(60, 1), (0, 1): E(60, 1), (1, 1): E(60, 1),
                                        (1, 0): E(67, 2)}),
            "some fields only": (64, {(0, 4): E(None, None, 20), (1, 4): E(None, 2),
                                      (2, 4): E(72), (3, 4): E(None, None, None, "C", 0)}),
            "note off and cut": (64, {(0, 0): E(60, 1), (4, 0): E(OFF), (8, 0): E(CUT),
                                      (9, 0): E(OFF)}),
            "last channel, last row": (200, {(199, 63): E(119, 99, 64, "Z", 0xFF),
                                             (0, 63): E(0, 99)}),
            "mask changes back": (64, {(0, 3): E(60, 1), (1, 3): E(None, None, 10),
                                       (2, 3): E(61, 1), (3, 3): E(None, None, 10)}),
        }

    def test_round_trip(self):
        for name, (rows, events) in self.cases().items():
            with self.subTest(case=name):
                p = itmodule.Pattern(rows)
                for (r, ch), ev in events.items():
                    p.set(r, ch, ev)
                data = itmodule.pack_pattern(p)
                self.assertEqual(unpack_pattern(data, rows), cells_of(p))

    def test_repeated_values_are_not_written_again(self):
        p = itmodule.Pattern(64)
        for r in range(8):
            p.set(r, 0, itmodule.Event(60, 1, 50, "H", 0x22))
        data = itmodule.pack_pattern(p)
        # One full cell (channel, mask, 5 bytes), then channel and mask for
        # the "as before" cell, then the channel byte alone.
        self.assertEqual(len(data), 7 + 2 + 6 + 64)


def tone_module(name, note, rows=32):
    """A module that plays instrument `name` at `note` for `rows` rows."""
    mod = itmodule.Module("pitch " + name, speed=6, tempo=125)
    mod.channel_pan.append(32)
    mod.channel_volume.append(64)
    ins = instruments.add_instruments(mod, [name])[name]
    p = itmodule.Pattern(rows)
    p.set(0, 0, itmodule.Event(note, ins))
    mod.patterns.append(p)
    mod.orders = [0]
    return mod


def render_mono(data):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "tone.it")
        out = os.path.join(tmp, "tone.wav")
        with open(src, "wb") as f:
            f.write(data)
        subprocess.run([XMP, "--norc", "-q", "-m", "-o", out, src], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        with wave.open(out) as w:
            rate = w.getframerate()
            pcm = array.array("h")
            pcm.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        pcm.byteswap()
    return rate, pcm


def fundamental(x, rate, low=40.0, high=1500.0):
    """Fundamental frequency of `x` by the normalised difference function
    (the first lag whose difference dips well below the average)."""
    min_lag, max_lag = int(rate / high), int(rate / low)
    width = len(x) - max_lag
    diff = [0.0] * (max_lag + 2)
    for lag in range(min_lag, max_lag + 2):
        diff[lag] = sum((x[i] - x[i + lag]) ** 2 for i in range(0, width, 2))
    running = 0.0
    norm = [1.0] * (max_lag + 2)
    for lag in range(min_lag, max_lag + 2):
        running += diff[lag]
        norm[lag] = diff[lag] * (lag - min_lag + 1) / running if running else 1.0
    for lag in range(min_lag + 1, max_lag + 1):
        if norm[lag] < 0.2 and norm[lag] <= norm[lag + 1]:
            a, b, c = norm[lag - 1], norm[lag], norm[lag + 1]
            shift = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c else 0.0
            return rate / (lag + shift)
    return None


class InstrumentTuning(unittest.TestCase):
    # Tone instruments, with a note in their usual range.
    TONES = [("lead", 69), ("square", 69), ("flute", 74), ("bass", 45), ("pad", 64),
             ("organ", 57), ("pluck", 72), ("bell", 81)]

    def test_notes_sound_at_their_pitch(self):
        for name, note in self.TONES:
            with self.subTest(instrument=name, note=note):
                rate, pcm = render_mono(tone_module(name, note).to_bytes())
                start = int(0.4 * rate)
                f = fundamental(pcm[start:start + 4096], rate)
                self.assertIsNotNone(f, "no pitch found")
                want = 440.0 * 2.0 ** ((note - 69) / 12.0)
                cents = 1200.0 * math.log2(f / want)
                self.assertLess(abs(cents), 15.0, "%.1f Hz for %.1f Hz" % (f, want))


class ModuleLayout(unittest.TestCase):
    def test_reader_sees_what_was_written(self):
        mod = itmodule.Module("Layout", speed=5, tempo=150, mix_volume=40)
        mod.channel_pan += [10, 54]
        mod.channel_volume += [64, 33]
        looped = itmodule.Sample("looped", [0, 1000, -1000, 32000, -32000, 5], 33488.6,
                                 loop=(1, 5))
        plain = itmodule.Sample("plain", list(range(-50, 50)), 44100)
        s1, s2 = mod.add_sample(looped), mod.add_sample(plain)
        env = itmodule.Envelope([(0, 0), (3, 64), (10, 40), (20, 0)], sustain=(2, 2))
        i1 = mod.add_instrument(itmodule.Instrument("one", s2, envelope=env, fadeout=100))
        i2 = mod.add_instrument(itmodule.Instrument("two", s1, nna=itmodule.NNA_FADE))
        p0, p1 = itmodule.Pattern(32), itmodule.Pattern(48)
        p0.set(0, 0, itmodule.Event(60, i1, 30))
        p1.set(47, 1, itmodule.Event(itmodule.NOTE_OFF, None, None, "D", 0x0F))
        p1.set(5, 0, itmodule.Event(72, i2))
        mod.patterns += [p0, p1]
        mod.orders = [1, 0, 1]
        mod.message = "made here"
        data = mod.to_bytes()

        got = read_module(data)
        self.assertEqual(got["name"], "Layout")
        self.assertEqual((got["speed"], got["tempo"], got["mix_volume"]), (5, 150, 40))
        self.assertEqual(got["orders"], [1, 0, 1, 255])
        self.assertEqual(got["channel_pan"][:3], [10, 54, 32 | 128])
        self.assertEqual(got["channel_volume"][:2], [64, 33])
        self.assertEqual([p["rows"] for p in got["patterns"]], [32, 48])
        self.assertEqual(got["patterns"][0]["cells"], cells_of(p0))
        self.assertEqual(got["patterns"][1]["cells"], cells_of(p1))

        a, b = got["samples"]
        self.assertEqual((a["length"], a["loop"], a["c5speed"], a["width"]), (6, (1, 5), 33489, 2))
        self.assertTrue(a["flags"] & 0x10 and not b["flags"] & 0x10)
        self.assertEqual(list(sample_values(data, a)), [0, 1000, -1000, 32000, -32000, 5])
        self.assertEqual(list(sample_values(data, b)), list(range(-50, 50)))

        one, two = got["instruments"]
        self.assertEqual(set(one["keyboard"]), {(n, s2) for n in range(120)})
        self.assertEqual(set(s for _, s in two["keyboard"]), {s1})
        self.assertEqual(one["envelope"]["nodes"], [(0, 0), (64, 3), (40, 10), (0, 20)])
        self.assertEqual(one["envelope"]["sustain"], (2, 2))
        self.assertEqual(one["envelope"]["flags"], 0x01 | 0x04)
        self.assertEqual(one["fadeout"], 100)
        self.assertEqual(two["envelope"]["flags"], 0)
        self.assertEqual(two["nna"], itmodule.NNA_FADE)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: music_itmodule.py TOOLSDIR [XMP]")
    sys.path.insert(0, sys.argv[1])
    import itmodule
    import instruments
    if len(sys.argv) > 2:
        XMP = sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
