#!/usr/bin/env python3
"""Every way into the game and the level tools that names a file, given
what a careless or hostile user may name: a directory, a named pipe, a
device that never ends, a file nobody may read, no file at all, and a file
over the size limit. Each must end at once with one line that names the
path and says why, and its status; none may read the named pipe or hang.
A demo to record where none can be made ends the same way, before play.

    bad_paths.py --game build/brakkel --replay build/replay
                 --levelcheck build/levelcheck --preview build/preview
                 --data data

Exit status 0 when every check passes, 1 on a failure.
"""

import argparse
import os
import stat
import subprocess
import sys
import tempfile

# A bound that only stops a hang: a busy machine cannot come near it.
HANG_SECONDS = 30
LEVEL_LIMIT = "64 MB"
DEMO_LIMIT = "4 MB"
NOBODY = 65534

KIND_REASON = {
    "directory": "is a directory, not a file",
    "pipe": "is a named pipe, not a file",
    "device": "is a device, not a file",
    "unreadable": "Permission denied",
    "missing": "No such file or directory",
}


def make_kinds(dir):
    """The bad paths, by kind; "big" is a sparse file one byte over 64 MB
    (and over the demos' 4 MB)."""
    paths = {
        "directory": os.path.join(dir, "folder"),
        "pipe": os.path.join(dir, "pipe"),
        "device": "/dev/zero",
        "unreadable": os.path.join(dir, "secret.txt"),
        "missing": os.path.join(dir, "none.txt"),
        "big": os.path.join(dir, "big.txt"),
    }
    os.mkdir(paths["directory"])
    os.mkfifo(paths["pipe"])
    with open(paths["unreadable"], "w") as f:
        f.write("demo 1\n")
    os.chmod(paths["unreadable"], 0)
    with open(paths["big"], "wb") as f:
        f.truncate((64 << 20) + 1)
    return paths


def unprivileged(command):
    """The command as a user other than root, where the test runs as root:
    root reads a file whatever its permissions say."""
    if os.geteuid() != 0:
        return command
    return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + command


class Checks:
    def __init__(self):
        self.failures = 0

    def __call__(self, condition, message):
        print("%s: %s" % ("ok" if condition else "FAILED", message))
        if not condition:
            self.failures += 1
        return condition


def entries(args, dir):
    """(name, command for a path, expected status, expected line for a
    path and a reason, the kinds it takes, the size limit it states)."""
    script = os.path.join(dir, "script.replay")
    level = os.path.join(dir, "level.txt")
    game = [args.game, "--data", args.data]
    return [
        ("--level-file", lambda p: game + ["--level-file", p], 64,
         "brakkel: --level-file {path}: {why}", LEVEL_LIMIT, "stderr"),
        # A level to edit that is not there yet is a new level.
        ("--edit", lambda p: game + ["--edit", p], 64,
         "brakkel: --edit {path}: {why}", LEVEL_LIMIT, "stderr"),
        ("--play", lambda p: game + ["--play", p], 64,
         "brakkel: --play {path}: {why}", DEMO_LIMIT, "stderr"),
        ("--share-link", lambda p: [args.game, "--share-link", p], 64,
         "brakkel: --share-link {path}: {why}", LEVEL_LIMIT, "stderr"),
        ("--share-demo", lambda p: [args.game, "--share-link", level, "--share-demo", p], 64,
         "brakkel: --share-demo {path}: {why}", DEMO_LIMIT, "stderr"),
        ("--data", lambda p: [args.game, "--data", p], 64,
         "brakkel: --data {path}: no game data there (no gfx.png)", None, "stderr"),
        ("replay DEMO", lambda p: [args.replay, p], 2,
         "replay: {path}: {why}", DEMO_LIMIT, "stderr"),
        ("replay LEVEL SCRIPT", lambda p: [args.replay, p, script], 2,
         "replay: {path}: {why}", LEVEL_LIMIT, "stderr"),
        ("replay script", lambda p: [args.replay, level, p], 2,
         "replay: {path}: {why}", "1 MB", "stderr"),
        ("levelcheck", lambda p: [args.levelcheck, p], 1,
         "{path}: {why}", LEVEL_LIMIT, "stdout"),
        ("preview", lambda p: [args.preview, p, os.path.join(dir, "out.png")], 2,
         "preview: {path}: {why}", LEVEL_LIMIT, "stderr"),
    ]


def run(command):
    try:
        return subprocess.run(command, capture_output=True, text=True, timeout=HANG_SECONDS,
                              stdin=subprocess.DEVNULL,
                              env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    except subprocess.TimeoutExpired:
        return None


def check_entries(args, dir, paths, check):
    with open(os.path.join(dir, "script.replay"), "w") as f:
        f.write("0 press right\n100 end\n")
    with open(os.path.join(dir, "level.txt"), "w") as f:
        f.write("!!!\n!!!\n!!!\n" + "#" * 30 + "\n")
    for name, command, status, line, limit, stream in entries(args, dir):
        for kind, path in paths.items():
            if name == "--edit" and kind == "missing":
                continue
            if kind == "big":
                if limit is None:
                    continue
                why = "is larger than " + limit
            else:
                why = KIND_REASON[kind]
            full = command(path)
            result = run(unprivileged(full) if kind == "unreadable" else full)
            what = "%s %s" % (name, kind)
            if not check(result is not None, "%s: ends (no wait on the path)" % what):
                continue
            out = (result.stdout if stream == "stdout" else result.stderr).strip().splitlines()
            expected = line.format(path=path, why=why)
            check(result.returncode == status,
                  "%s: status %d (got %d)" % (what, status, result.returncode))
            check(expected in out, "%s: says \"%s\" (got %s)" % (what, expected, out[:3]))


def check_demo_levels(args, dir, paths, check):
    """A demo's level lines name files that the game would not load: they
    are not read, only reported; the session is played all the same."""
    demo = os.path.join(dir, "odd.demo")
    with open(demo, "w") as f:
        f.write("demo 1\nstart 1\n")
        for kind in ("pipe", "device", "big", "unreadable"):
            f.write("level %s 0000000000000000\n" % paths[kind])
        f.write("level ../../../etc/passwd 0000000000000000\nframes 10*4\n40 quit\n")
    result = run([args.replay, demo])
    if not check(result is not None, "a demo's level lines: replay ends"):
        return
    for kind in ("pipe", "device", "big", "unreadable"):
        check("The demo names a level file that the game does not load: %s (not read): "
              "the demo may not play as it was recorded" % paths[kind] in result.stderr,
              "a demo's level line naming the %s is reported, not read" % kind)
    check("digest: level 1" in result.stdout, "the demo is played (%s)" % result.stdout.strip())
    check(result.returncode == 1, "status 1, as for a changed level (got %d)" % result.returncode)

    # Recorded on a level file that is not beside the demo: said, not looked for elsewhere.
    lonely = os.path.join(dir, "lonely.demo")
    with open(lonely, "w") as f:
        f.write("demo 1\nstart 1\nlevel-file %s\nframes 4\n" % paths["pipe"])
    for name, command, status, prefix in (
            ("replay", [args.replay, lonely], 2, "replay: "),
            ("--play", [args.game, "--data", args.data, "--play", lonely], 64, "brakkel: --play ")):
        result = run(command)
        if not check(result is not None, "%s of a demo whose level file is a pipe: ends" % name):
            continue
        expected = ("%s%s: it was recorded on the level file %s: put pipe beside the demo, "
                    "or name it with --level-file" % (prefix, lonely, paths["pipe"]))
        check(result.returncode == status and expected in result.stderr.splitlines(),
              "%s of a demo whose level file is a pipe: status %d, says where to put it (%d: %s)"
              % (name, status, result.returncode, result.stderr.strip()))


def check_record(args, dir, paths, check):
    """--record to a place where the demo cannot be made: status 73 before
    play, and a demo that is there stays as it was."""
    shut = os.path.join(dir, "shut")
    os.mkdir(shut)
    os.chmod(shut, 0o555)
    kept = os.path.join(dir, "kept.demo")
    with open(kept, "w") as f:
        f.write("the old demo\n")
    os.chmod(kept, 0o444)
    cases = [
        ("a missing folder", os.path.join(dir, "none", "play.demo"), False,
         "cannot make a file in %s: No such file or directory" % os.path.join(dir, "none")),
        ("a directory", paths["directory"], False, "is a directory, not a file"),
        ("a named pipe", paths["pipe"], False, "is a named pipe, not a file"),
        ("a read-only demo", kept, False, "is read-only"),
        ("a read-only folder", os.path.join(shut, "play.demo"), True,
         "cannot make a file in %s: Permission denied" % shut),
    ]
    for what, path, other_user, why in cases:
        command = [args.game, "--data", args.data, "--record", path]
        result = run(unprivileged(command) if other_user else command)
        if not check(result is not None, "--record to %s: ends" % what):
            continue
        expected = "brakkel: --record %s: %s" % (path, why)
        check(result.returncode == 73 and expected in result.stderr.splitlines(),
              "--record to %s: status 73 and \"%s\" (got %d: %s)"
              % (what, expected, result.returncode, result.stderr.strip()))
    with open(kept) as f:
        check(f.read() == "the old demo\n", "the read-only demo is as it was")
    check(os.listdir(shut) == [], "nothing is left in the read-only folder")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for tool in ("game", "replay", "levelcheck", "preview", "data"):
        parser.add_argument("--" + tool, required=True)
    args = parser.parse_args()
    args.data = os.path.abspath(args.data)
    check = Checks()
    with tempfile.TemporaryDirectory(prefix="brakkel-bad-paths-") as dir:
        # Others may pass through it: the unreadable file is tried as another user.
        os.chmod(dir, stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
        paths = make_kinds(dir)
        check_entries(args, dir, paths, check)
        check_demo_levels(args, dir, paths, check)
        check_record(args, dir, paths, check)
    print("%d checks failed" % check.failures if check.failures else "all checks passed")
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
