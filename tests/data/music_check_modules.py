#!/usr/bin/env python3
"""Checks the game's music modules: each one is a well-formed Impulse
Tracker file, and an independent player (xmp) renders it to sound of the
expected length that is neither silent, nor broken off, nor clipped.

Usage: music_check_modules.py DATADIR [XMP]
"""

import array
import math
import os
import subprocess
import sys
import tempfile
import unittest
import wave

from music_itformat import FormatError, read_module, sample_values

DATA = None
XMP = "xmp"

# File, shortest and longest acceptable playing time in seconds.
TUNES = [
    ("rush.it", 45.0, 240.0),
    ("music/brakkel-1.it", 30.0, 300.0),
    ("music/brakkel-2.it", 30.0, 300.0),
    ("music/brakkel-3.it", 30.0, 300.0),
    ("music/brakkel-4.it", 30.0, 300.0),
]

FLOW_COMMANDS = {1, 2, 3, 20}  # A speed, B jump, C break, T tempo


def nominal_seconds(mod):
    """Playing time from the orders, rows, speed and tempo alone."""
    rows = 0
    for o in mod["orders"]:
        if o == 255:
            break
        if o < len(mod["patterns"]):
            rows += mod["patterns"][o]["rows"]
    return rows * mod["speed"] * 2.5 / mod["tempo"]


def uses_flow_commands(mod):
    return any(c.get("command") in FLOW_COMMANDS
               for p in mod["patterns"] for c in p["cells"].values())


def render(path):
    """Renders `path` with xmp; returns (seconds, [rms of each second],
    peak), levels as fractions of full scale."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.wav")
        subprocess.run([XMP, "--norc", "-q", "-o", out, path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
        with wave.open(out) as w:
            rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
            frames = w.getnframes()
            raw = w.readframes(frames)
    if width != 2:
        raise AssertionError("xmp wrote %d-byte samples" % width)
    pcm = array.array("h")
    pcm.frombytes(raw)
    if sys.byteorder != "little":
        pcm.byteswap()
    peak = max(max(pcm), -min(pcm)) / 32768.0
    per_second = rate * channels
    levels = []
    for start in range(0, len(pcm), per_second):
        chunk = pcm[start:start + per_second:5]
        levels.append(math.sqrt(sum(v * v for v in chunk) / len(chunk)) / 32768.0)
    return frames / rate, levels, peak


class ModuleFiles(unittest.TestCase):
    def test_structure(self):
        for name, _, _ in TUNES:
            with self.subTest(tune=name):
                with open(os.path.join(DATA, name), "rb") as f:
                    data = f.read()
                try:
                    mod = read_module(data)
                except FormatError as e:
                    self.fail("%s: %s" % (name, e))
                self.assertGreaterEqual(mod["compatible_with"], 0x200)
                self.assertTrue(mod["flags"] & 0x04, "instrument mode")
                self.assertEqual(mod["orders"][-1], 255, "order list ends with the end marker")
                for o in mod["orders"][:-1]:
                    self.assertTrue(o < len(mod["patterns"]) or o == 254, "order %d" % o)
                n_ins, n_smp = len(mod["instruments"]), len(mod["samples"])
                for ins in mod["instruments"]:
                    for note, smp in ins["keyboard"]:
                        self.assertLessEqual(note, 119)
                        self.assertTrue(1 <= smp <= n_smp, "keyboard names sample %d" % smp)
                    env = ins["envelope"]
                    if env["flags"] & 1:
                        ticks = [t for _, t in env["nodes"]]
                        self.assertEqual(ticks[0], 0)
                        self.assertEqual(ticks, sorted(ticks))
                        self.assertTrue(all(0 <= v <= 64 for v, _ in env["nodes"]))
                        if env["flags"] & 4:
                            self.assertLess(env["sustain"][1], len(env["nodes"]))
                for s in mod["samples"]:
                    self.assertTrue(s["flags"] & 0x01 and s["signed"], "signed PCM present")
                    self.assertGreater(s["length"], 0)
                    if s["flags"] & 0x10:
                        lb, le = s["loop"]
                        self.assertTrue(0 <= lb < le <= s["length"], "loop %r" % (s["loop"],))
                    self.assertTrue(1000 <= s["c5speed"] <= 9999999)
                    if s["width"] == 2:
                        self.assertGreater(max(abs(v) for v in sample_values(data, s)), 1000)
                for p in mod["patterns"]:
                    for (row, ch), cell in p["cells"].items():
                        self.assertLess(mod["channel_pan"][ch], 128, "channel %d is enabled" % ch)
                        note = cell.get("note")
                        self.assertTrue(note is None or note <= 119 or note >= 246, "note %r" % note)
                        ins = cell.get("instrument")
                        self.assertTrue(ins is None or 1 <= ins <= n_ins, "instrument %r" % ins)
                        vol = cell.get("volume")
                        self.assertTrue(vol is None or vol <= 64, "volume column %r" % vol)

    def test_xmp_renders_whole_tune(self):
        for name, shortest, longest in TUNES:
            with self.subTest(tune=name):
                path = os.path.join(DATA, name)
                with open(path, "rb") as f:
                    mod = read_module(f.read())
                seconds, levels, peak = render(path)
                self.assertGreaterEqual(seconds, shortest)
                self.assertLessEqual(seconds, longest)
                if not uses_flow_commands(mod):
                    self.assertAlmostEqual(seconds, nominal_seconds(mod), delta=1.5)
                self.assertLess(peak, 0.99, "clipped")
                overall = math.sqrt(sum(v * v for v in levels) / len(levels))
                self.assertGreater(overall, 0.03, "RMS %.4f" % overall)
                # No second of silence before the last two: the tune does not
                # break off or fall into an empty stretch.
                quiet = [i for i, v in enumerate(levels[:-2]) if v < 0.003]
                self.assertEqual(quiet, [], "silent seconds")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: music_check_modules.py DATADIR [XMP]")
    DATA = sys.argv[1]
    if len(sys.argv) > 2:
        XMP = sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
