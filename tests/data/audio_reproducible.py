#!/usr/bin/env python3
"""The sound and music generators give the same bytes on every run.

Usage: audio_reproducible.py TOOLSDIR   (TOOLSDIR: tools/audio)
"""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = None
TUNES = ("rush", "meadow", "cave", "ice", "fortress")


def run(script, *args):
    subprocess.run([sys.executable, os.path.join(TOOLS, script)] + list(args), check=True,
                   cwd=TOOLS, timeout=300)


class TwoRuns(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.first = os.path.join(self.tmp.name, "first")
        self.second = os.path.join(self.tmp.name, "second")

    def tearDown(self):
        self.tmp.cleanup()

    def test_sounds(self):
        run("sounds.py", self.first)
        run("sounds.py", self.second)
        names = sorted(os.listdir(self.first))
        self.assertEqual(len(names), 16)
        self.assertEqual(names, sorted(os.listdir(self.second)))
        match, mismatch, errors = filecmp.cmpfiles(self.first, self.second, names, shallow=False)
        self.assertEqual((mismatch, errors), ([], []))

    def test_music(self):
        for tune in TUNES:
            with self.subTest(tune=tune):
                a = os.path.join(self.first, tune + ".it")
                b = os.path.join(self.second, tune + ".it")
                run("music.py", tune, a)
                run("music.py", tune, b)
                self.assertTrue(filecmp.cmp(a, b, shallow=False), tune + " differs between runs")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: audio_reproducible.py TOOLSDIR")
    TOOLS = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
