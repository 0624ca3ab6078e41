#!/usr/bin/env python3
"""Checks the game's sixteen sound effects: present, 44.1 kHz 16-bit,
within their length, audible, peaking near -1 dBFS without reaching full
scale, centred on zero and starting and ending quietly (no clicks).

Usage: audio_check_sounds.py DATADIR
"""

import array
import math
import os
import sys
import unittest
import wave

DATA = None

EFFECT, JINGLE = 0.6, 2.5  # longest allowed, in seconds

# Every file the game loads, with its length limit.
SOUNDS = [
    ("coin", EFFECT), ("jump", EFFECT), ("trampoline", EFFECT), ("shoot", EFFECT),
    ("spin", EFFECT), ("start", JINGLE), ("powerup", JINGLE), ("checkpoint", JINGLE),
    ("end", JINGLE), ("die", EFFECT), ("bomb", EFFECT), ("empty", EFFECT),
    ("teleport", EFFECT), ("locked", EFFECT), ("key", JINGLE), ("door", EFFECT),
]

FULL = 32768.0


def load(path):
    with wave.open(path) as w:
        fmt = (w.getframerate(), w.getsampwidth(), w.getnchannels())
        frames = w.readframes(w.getnframes())
    pcm = array.array("h")
    pcm.frombytes(frames)
    if sys.byteorder != "little":
        pcm.byteswap()
    return fmt, pcm


def db(level):
    return 20.0 * math.log10(level) if level > 0 else -math.inf


class SoundEffects(unittest.TestCase):
    def test_every_sound(self):
        for name, limit in SOUNDS:
            with self.subTest(sound=name):
                path = os.path.join(DATA, "sounds", name + ".wav")
                self.assertTrue(os.path.isfile(path), path + " missing")
                (rate, width, channels), pcm = load(path)
                self.assertEqual(rate, 44100)
                self.assertEqual(width, 2)
                self.assertIn(channels, (1, 2))
                seconds = len(pcm) / channels / rate
                self.assertGreater(seconds, 0.05)
                self.assertLess(seconds, limit)

                peak = max(max(pcm), -min(pcm))
                self.assertLess(peak, 32767, "reaches full scale")
                self.assertGreater(db(peak / FULL), -2.0, "peak below -2 dBFS")
                rms = math.sqrt(sum(v * v for v in pcm) / len(pcm)) / FULL
                self.assertGreater(db(rms), -30.0, "nearly silent")
                mean = sum(pcm) / len(pcm) / FULL
                self.assertLess(abs(mean), 0.01, "off centre")

                # The sound rises from zero (over its first tenth of a
                # millisecond) and has faded out in its last millisecond, so
                # starting or cutting it off does not click.
                start, end = channels * rate // 10000, channels * rate // 1000
                self.assertLess(max(abs(v) for v in pcm[:start]) / FULL, 0.02, "clicks at the start")
                self.assertLess(max(abs(v) for v in pcm[-end:]) / FULL, 0.02, "clicks at the end")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: audio_check_sounds.py DATADIR")
    DATA = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
