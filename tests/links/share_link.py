#!/usr/bin/env python3
"""brakkel --share-link read back by Python's own zlib and base64, as a
page or a script that follows docs/levels.md reads a link:

1. the link of a level file gives back the file's bytes exactly (CR LF line
   ends, every byte value, an empty file), at the default page or --site's;
2. --share-demo adds the demo of that level, byte for byte; a demo that is
   none, or was recorded on other levels, is refused;
3. a link over 8,000 characters, a bad --site and options that make no
   sense together are refused with one line and status 64, and nothing on
   standard output.

    share_link.py --game build/brakkel

Exit status 0 when every check passes, 1 on a failure.
"""

import argparse
import base64
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

DEFAULT_SITE = "http://127.0.0.1:8000/"
MAX_LINK = 8000
TINY = b'"Name: Tiny\n!!!\n!!!\n!!!   +++  ?\n' + b"#" * 30 + b"\n"

failures = 0


def check(condition, message):
    global failures
    print("%s: %s" % ("ok" if condition else "FAILED", message))
    if not condition:
        failures += 1
    return condition


def inflate(value):
    """A link's value back to bytes, refusing anything but base64url without
    padding around one whole raw DEFLATE stream."""
    if not re.fullmatch(r"[A-Za-z0-9_-]*", value):
        raise ValueError("not base64url without padding: %r" % value[:40])
    raw = base64.urlsafe_b64decode(value + "=" * (-len(value) % 4))
    d = zlib.decompressobj(wbits=-15)
    out = d.decompress(raw) + d.flush()
    if not d.eof or d.unused_data:
        raise ValueError("not one whole raw DEFLATE stream")
    return out


def read_link(link):
    """(page address, {parameter: bytes}) of a link."""
    site, _, fragment = link.partition("#")
    params = {}
    for part in fragment.split("&"):
        name, _, value = part.partition("=")
        params[name] = inflate(value)
    return site, params


def fnv1a(data):
    h = 14695981039346656037
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def demo_text(level_name, level_bytes):
    return ("# Brakkel demo: play it with `brakkel --play FILE` or `replay FILE`.\n"
            "demo 1\nstart 1\nlevel-file %s\nlevel %s %s\nframes 4*10\n40 quit\nframes 4\n"
            % (level_name, level_name, fnv1a(level_bytes))).encode()


class Game:
    def __init__(self, path, workdir):
        self.path = path
        self.workdir = workdir

    def run(self, *args):
        return subprocess.run([self.path] + list(args), cwd=self.workdir, capture_output=True,
                              timeout=60, stdin=subprocess.DEVNULL,
                              env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))

    def file(self, name, data):
        path = os.path.join(self.workdir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path


def refused(result, what, line, usage=False):
    """Status 64, nothing on standard output, and one line on standard error
    that matches the pattern, followed by the usage for a usage error; the
    line."""
    err = result.stderr.decode(errors="replace").splitlines()
    check(result.returncode == 64, "%s: status 64 (got %d)" % (what, result.returncode))
    check(result.stdout == b"", "%s: nothing on standard output" % what)
    shape = len(err) > 1 and err[1].startswith("Usage: ") if usage else len(err) == 1
    check(shape and re.fullmatch(line, err[0]) is not None,
          "%s: one line that says why%s (got %r)" % (what, ", then the usage" if usage else "", err[:2]))
    return err[0] if err else ""


def links_of_levels(game):
    rng = random.Random(7)
    cases = [
        ("a level with CR LF line ends", TINY.replace(b"\n", b"\r\n"), []),
        ("every byte value", bytes(range(256)) * 4, []),
        ("an empty file", b"", []),
        ("a level of 5,000 bytes that do not compress", bytes(rng.randrange(256) for _ in range(5000)), []),
        ("a level at another page", TINY, ["--site", "https://example.org/games/brakkel/?classic"]),
    ]
    for what, data, extra in cases:
        level = game.file("level.txt", data)
        result = game.run("--share-link", level, *extra)
        out = result.stdout.decode().splitlines()
        if not check(result.returncode == 0 and len(out) == 1 and result.stderr == b"",
                     "%s: one line on standard output, status 0 (%d, %r)"
                     % (what, result.returncode, result.stderr[:200])):
            continue
        site, params = read_link(out[0])
        check(site == (extra[1] if extra else DEFAULT_SITE), "%s: the page is %s" % (what, site))
        check(list(params) == ["level"], "%s: the fragment holds the level alone" % what)
        check(params.get("level") == data, "%s: Python's zlib gives back the file's bytes exactly" % what)
        check(len(out[0]) <= MAX_LINK, "%s: %d characters, at most %d" % (what, len(out[0]), MAX_LINK))


def links_with_demos(game):
    level = game.file("tiny.txt", TINY)
    demo_bytes = demo_text("tiny.txt", TINY)
    demo = game.file("tiny.demo", demo_bytes)
    result = game.run("--share-link", level, "--share-demo", demo)
    out = result.stdout.decode().splitlines()
    if check(result.returncode == 0 and len(out) == 1, "a level and its demo: one link (%d, %r)"
             % (result.returncode, result.stderr[:200])):
        site, params = read_link(out[0])
        check(out[0].startswith(DEFAULT_SITE + "#level="), "the level comes first")
        check(params == {"level": TINY, "demo": demo_bytes}, "both read back exactly")

    other = game.file("other.demo", demo_text("tiny.txt", TINY + b"#\n"))
    refused(game.run("--share-link", level, "--share-demo", other), "a demo of another level",
            re.escape("brakkel: --share-demo %s: recorded on another level (hash %s, %s has %s)"
                      % (other, fnv1a(TINY + b"#\n"), level, fnv1a(TINY))))
    ours = game.file("ours.demo", b"demo 1\nstart 1\nlevel map/level001.txt 0123456789abcdef\nframes 4\n")
    refused(game.run("--share-link", level, "--share-demo", ours), "a demo of the game's levels",
            re.escape("brakkel: --share-demo %s: recorded on the game's levels; "
                      "a link's demo is recorded with --level-file" % ours))
    script = game.file("walk.replay", b"0 press right\n100 end\n")
    refused(game.run("--share-link", level, "--share-demo", script), "a replay script, not a demo",
            re.escape("brakkel: --share-demo %s: line " % script) + r"\d+: .+")


def refusals(game):
    rng = random.Random(11)
    level = game.file("tiny.txt", TINY)
    noise = game.file("noise.txt", bytes(rng.randrange(256) for _ in range(7000)))
    said = refused(game.run("--share-link", noise), "a level too long for a link",
                   re.escape("brakkel: --share-link %s: too long for a link: " % noise)
                   + r"\d+ characters, at most 8000")
    got = re.search(r"too long for a link: (\d+)", said)
    check(got is not None and int(got.group(1)) > MAX_LINK, "the length said is over the limit")

    for site, why in (
            ("ftp://example.org/", "not an http:// or https:// address"),
            ("example.org", "not an http:// or https:// address"),
            ("https://example.org/#play", "has a fragment (#) of its own"),
            ("http://example.org/my levels/", "has a space or a control character"),
            ("http://example.org/\x1b[31m", "has a space or a control character"),
            ("https://", "names no host")):
        refused(game.run("--share-link", level, "--site", site), "--site %r" % site,
                re.escape("brakkel: --site %s: %s" % (site, why)))

    for what, args, line in (
            ("--share-demo alone", ["--share-demo", level], "brakkel: --share-demo without --share-link '%s'" % level),
            ("--site alone", ["--site", DEFAULT_SITE], "brakkel: --site without --share-link or --edit '%s'"
             % DEFAULT_SITE),
            ("--share-link with --play", ["--share-link", level, "--play", level],
             "brakkel: --share-link with --edit or a demo '%s'" % level)):
        refused(game.run(*args), what, re.escape(line), usage=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    args = parser.parse_args()
    workdir = tempfile.mkdtemp(prefix="brakkel-links-")
    try:
        game = Game(os.path.abspath(args.game), workdir)
        links_of_levels(game)
        links_with_demos(game)
        refusals(game)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    print("%d failed" % failures if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
