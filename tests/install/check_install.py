#!/usr/bin/env python3
"""Installs the game into scratch directories and checks what a player gets:
the program in games/, the whole data directory in share/games/brakkel, the
menu entry, icons, software centre entry, manual page and documents. The
installed program is started from an empty directory and must find the real
data beside itself; the menu entry's command must start it with a bare PATH.
Each prefix install is then removed with the uninstall script `make
uninstall` runs, which must leave no file behind. Last the Debian package:
its fields, its tree checked the same way, and lintian.

    check_install.py --build BUILD_DIR --source SOURCE_DIR [--no-deb]
"""

import argparse
import gzip
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
import zlib

ICON_SIZES = (16, 32, 48, 64, 128, 256)
# Prefixes to install under, in temporary DESTDIRs: the system's, one of
# its own, and a player's home with a space in its name.
PREFIXES = ("/usr", "/opt/brakkel", "/home/player one/.local")
# Debian's places for games: where the package must put the program and data.
DEB_BINDIR, DEB_DATADIR = "games", "share/games/brakkel"
MAINTAINER = re.compile(r"^[^<>@]+ <[^<>@\s]+@[^<>@\s]+\.[^<>@\s]+>$")
# What the Debian package must pull in for the program to start.
DEB_RUNTIME = ("libsdl1.2debian", "libsdl-mixer1.2", "libsdl-image1.2", "libsdl-ttf2.0-0")
# Files the game opens by names it builds at run time, not by literals.
BUILT_NAMES = ("map/level001.txt",)
# Recorded sessions: the manual documents these options, which the command
# line may not have yet.
ANNOUNCED_OPTIONS = {"record", "play"}
# The menu's and a shell's bare PATH, without any prefix's program folder.
BARE_PATH = "/usr/bin:/bin"


class Report:
    def __init__(self):
        self.faults = []
        self.skips = []

    def check(self, ok, what):
        if not ok:
            self.faults.append(what)
        return ok


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, **kw)


def read_cache(build):
    values = {}
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^([A-Za-z_0-9]+):[A-Z]+=(.*)$", line.rstrip("\n"))
            if m:
                values[m.group(1)] = m.group(2)
    return values


def data_files(source):
    """Every file of data/ (the game's working directory under `make run`),
    relative to it."""
    root = os.path.join(source, "data")
    out = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for name in files:
            if not name.startswith("."):
                out.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(out)


def names_the_game_reads(source):
    """The data file names written as literals in the game program's code,
    the playlist's entries and the names it builds itself."""
    names = set(BUILT_NAMES)
    code = os.path.join(source, "src", "main")
    for name in os.listdir(code):
        if name.endswith((".cpp", ".h")):
            with open(os.path.join(code, name), encoding="utf-8") as f:
                names.update(re.findall(r'"([^"%\s/][^"%]*\.(?:png|ttf|wav|it|txt))"', f.read()))
    with open(os.path.join(source, "data", "playlist.txt"), encoding="utf-8") as f:
        names.update(line.strip() for line in f if line.strip())
    return sorted(names)


def read_desktop(path):
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key.strip()] = value.strip()
    return entry


def desktop_string(value):
    """A desktop entry string value with its escapes read."""
    return re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(
        m.group(1), m.group(1)), value)


def exec_argv(value):
    """The command line of an Exec key, as a menu splits it."""
    return [word.replace("%%", "%") for word in shlex.split(desktop_string(value))]


def png_header(path):
    """(width, height, colour type, pixel bytes) of a PNG, or None."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    width, height, _, ctype = struct.unpack(">IIBB", data[16:26])
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        if data[pos + 4:pos + 8] == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    return width, height, ctype, zlib.decompress(idat)


def gzip_fault(path, source_text):
    """What is wrong with a compressed document, or None: it must hold the
    text it was made from, compressed as gzip -9n does (no name, no time)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:3] != b"\x1f\x8b\x08":
        return "is not gzip data"
    flags, mtime, xfl = data[3], struct.unpack("<I", data[4:8])[0], data[8]
    if flags & 0x08 or mtime:
        return f"keeps a file name or time (flags {flags:#x}, mtime {mtime}): not gzip -n"
    if xfl != 2:
        return "is not compressed with -9"
    if gzip.decompress(data) != source_text:
        return "differs from its source"
    return None


# ---------------------------------------------------------------------------
# Starting the installed game
# ---------------------------------------------------------------------------

def catches_sigterm(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) & (1 << (signal.SIGTERM - 1)))
    except OSError:
        pass
    return False


def start_game(argv, cwd, path=None):
    """Starts the game on SDL's dummy drivers and ends it through its splash
    and title: SDL turns each SIGTERM into a quit, which goes on from the
    splash and quits at the title, after the playlist is loaded. Returns
    (working directory once the data was looked for, exit status, stdout,
    stderr)."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("BRAKKEL_", "SDL"))}
    env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    if path is not None:
        env["PATH"] = path
    with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
        game = subprocess.Popen(list(argv) + ["--classic"], cwd=cwd, env=env, stdout=out, stderr=err,
                                text=True)
        try:
            # The data is looked for before SDL starts; SDL catches SIGTERM
            # once it has started.
            deadline = time.monotonic() + 30
            while game.poll() is None and not catches_sigterm(game.pid) \
                    and time.monotonic() < deadline:
                time.sleep(0.05)
            try:
                where = os.readlink(f"/proc/{game.pid}/cwd")
            except OSError:
                where = None
            for _ in range(6):
                if game.poll() is not None:
                    break
                game.send_signal(signal.SIGTERM)
                try:
                    game.wait(timeout=2)
                except subprocess.TimeoutExpired:
                    pass
        finally:
            if game.poll() is None:
                game.kill()
            game.wait()
        out.seek(0)
        err.seek(0)
        return where, game.returncode, out.read(), err.read()


def check_start(report, where, argv, cwd, data_dir, first_song, path=None):
    """The game started by argv in cwd must make data_dir its working
    directory and load the real data there."""
    found, status, out, err = start_game(argv, cwd, path)
    what = f"{where} {' '.join(argv)} (in {cwd})"
    report.check(found == os.path.realpath(data_dir),
                 f"{what} worked in {found}, not in the installed data {data_dir}")
    report.check(status == 0, f"{what} ended with {status}:\n" + "\n".join(err.splitlines()[:3]))
    report.check(f"Attempting to load music '{first_song}'" in out,
                 f"{what} did not load the playlist's {first_song}:\n{out}")
    said = [sign for sign in ("no game data found", "Loading default level", "Warning: missing",
                              "Could not find") if sign in out + err]
    report.check(not said, f"{what} said {said}:\n" + "\n".join(err.splitlines()[:3]))


# ---------------------------------------------------------------------------
# An installed tree
# ---------------------------------------------------------------------------

def check_tree(report, root, prefix, source, layout, version, scratch):
    """root: the directory that stands for prefix on the player's disk;
    layout: (program directory, data directory), relative to the prefix."""
    where = f"[{prefix}]"
    bindir, datadir = layout
    game = os.path.join(root, bindir, "brakkel")
    if report.check(os.path.isfile(game) and os.access(game, os.X_OK),
                    f"{where} {bindir}/brakkel missing or not executable"):
        with open(game, "rb") as f:
            report.check(f.read(4) == b"\x7fELF", f"{where} {bindir}/brakkel is not a program")

    data = os.path.join(root, datadir)
    for rel in data_files(source):
        installed = os.path.join(data, rel)
        if report.check(os.path.isfile(installed), f"{where} data file {rel} not installed"):
            with open(installed, "rb") as a, open(os.path.join(source, "data", rel), "rb") as b:
                report.check(a.read() == b.read(), f"{where} installed {rel} differs from data/{rel}")
    for name in names_the_game_reads(source):
        report.check(os.path.isfile(os.path.join(data, name)),
                     f"{where} the game reads {name}, which is not in {datadir}")

    docs = (("share/doc/brakkel/README.md", "README.md", False),
            ("share/doc/brakkel/copyright", "packaging/copyright", False),
            ("share/doc/brakkel/changelog.gz", "packaging/changelog", True),
            ("share/man/man6/brakkel.6.gz", "packaging/brakkel.6", True))
    for rel, origin, compressed in docs:
        installed = os.path.join(root, rel)
        if not report.check(os.path.isfile(installed), f"{where} {rel} not installed"):
            continue
        with open(os.path.join(source, origin), "rb") as f:
            text = f.read()
        if compressed:
            fault = gzip_fault(installed, text)
            report.check(fault is None, f"{where} {rel} {fault}")
        else:
            with open(installed, "rb") as f:
                report.check(f.read() == text, f"{where} {rel} differs from {origin}")

    if os.path.isfile(game):
        result = run([game, "--version"], cwd=scratch)
        report.check(result.returncode == 0 and result.stdout.strip() == f"brakkel {version}",
                     f"{where} brakkel --version: {result.returncode} {result.stdout.strip()!r}")
        with open(os.path.join(source, "data", "playlist.txt"), encoding="utf-8") as f:
            first_song = f.readline().strip()
        # From an empty directory: the data beside the program, not the
        # build's own install directory.
        empty = tempfile.mkdtemp(dir=scratch)
        check_start(report, where, [game], empty, data, first_song)

    check_menu_entry(report, root, prefix, where, layout, source)
    check_icons(report, root, where)
    check_metainfo(report, root, where)


def check_menu_entry(report, root, prefix, where, layout, source):
    apps = os.path.join(root, "share", "applications")
    entries = sorted(os.listdir(apps)) if os.path.isdir(apps) else []
    if not report.check(len(entries) == 1 and entries[0].endswith(".desktop"),
                        f"{where} expected one menu entry in share/applications, found {entries}"):
        return
    desktop = os.path.join(apps, entries[0])
    entry = read_desktop(desktop)
    bindir, datadir = layout
    program = f"{prefix}/{bindir}/brakkel"
    for key, want in (("Type", "Application"), ("Name", "Brakkel"), ("Icon", "brakkel")):
        report.check(entry.get(key) == want,
                     f"{where} menu entry {key}={entry.get(key)!r}, expected {want!r}")
    # %f: a file manager may open a level file or a pack with the game.
    argv = exec_argv(entry.get("Exec", ""))
    report.check(argv == [program, "%f"], f"{where} menu entry Exec {argv}, expected [{program!r}, '%f']")
    argv = [word for word in argv if word != "%f"]  # the menu gives no file
    path = desktop_string(entry.get("Path", ""))
    report.check(path == f"{prefix}/{datadir}",
                 f"{where} menu entry Path={path!r}, expected the data {prefix}/{datadir}")
    categories = entry.get("Categories", "").split(";")
    report.check("Game" in categories and "ArcadeGame" in categories,
                 f"{where} menu entry categories {categories} lack Game and ArcadeGame")
    result = run(["desktop-file-validate", desktop])
    report.check(result.returncode == 0 and not result.stdout.strip(),
                 f"{where} desktop-file-validate: {result.stdout.strip()}")

    # The menu's way of starting the game: Exec in Path, with a PATH that
    # holds no prefix's programs. Both name places on the player's disk,
    # found here under root.
    if argv and os.path.isabs(argv[0]) and os.path.isabs(path):
        in_root = [os.path.join(root, os.path.relpath(argv[0], prefix))] + argv[1:]
        path_in_root = os.path.join(root, os.path.relpath(path, prefix))
        if report.check(os.path.isdir(path_in_root), f"{where} Path= is not an installed folder"):
            with open(os.path.join(source, "data", "playlist.txt"), encoding="utf-8") as f:
                first_song = f.readline().strip()
            check_start(report, f"{where} menu:", in_root, path_in_root,
                        os.path.join(root, datadir), first_song, path=BARE_PATH)


def check_icons(report, root, where):
    for size in ICON_SIZES:
        icon = os.path.join(root, "share", "icons", "hicolor", f"{size}x{size}", "apps", "brakkel.png")
        if not report.check(os.path.isfile(icon), f"{where} icon {size}x{size} missing"):
            continue
        header = png_header(icon)
        if not report.check(header is not None, f"{where} icon {size}x{size} is not a PNG"):
            continue
        width, height, ctype, pixels = header
        report.check((width, height, ctype) == (size, size, 6),
                     f"{where} icon {size}x{size} is {width}x{height}, colour type {ctype}")
        alphas = {pixels[y * (1 + 4 * width) + 1 + 4 * x + 3]
                  for y in range(height) for x in range(width)} if ctype == 6 else set()
        report.check(0 in alphas and 255 in alphas,
                     f"{where} icon {size}x{size} has no clear corners or no solid figure")


def check_metainfo(report, root, where):
    apps = os.path.join(root, "share", "applications")
    entries = sorted(os.listdir(apps)) if os.path.isdir(apps) else []
    metainfo_dir = os.path.join(root, "share", "metainfo")
    infos = sorted(os.listdir(metainfo_dir)) if os.path.isdir(metainfo_dir) else []
    if not report.check(len(infos) == 1 and infos[0].endswith(".metainfo.xml"),
                        f"{where} expected one metainfo file, found {infos}"):
        return
    info = ET.parse(os.path.join(metainfo_dir, infos[0])).getroot()
    component_id = info.findtext("id")
    report.check(infos[0] == f"{component_id}.metainfo.xml",
                 f"{where} metainfo file {infos[0]} is not named after its id {component_id}")
    report.check(info.findtext("launchable") in entries,
                 f"{where} metainfo launchable {info.findtext('launchable')!r} is not in {entries}")
    report.check(info.findtext("metadata_license") == "CC0-1.0", f"{where} metadata licence")
    report.check(info.find("content_rating") is not None, f"{where} metainfo has no content rating")
    result = run(["appstreamcli", "validate", "--no-net", "--strict",
                  os.path.join(metainfo_dir, infos[0])])
    report.check(result.returncode == 0, f"{where} appstreamcli validate: {result.stdout.strip()}")
    result = run(["appstreamcli", "validate-tree", "--no-net", root])
    report.check(result.returncode == 0, f"{where} appstreamcli validate-tree: {result.stdout.strip()}")


def check_uninstall(report, source, manifest, destdir, prefix):
    """The uninstall script removes every installed file, names with spaces
    too, and the brakkel folders it leaves empty."""
    where = f"[{prefix}] uninstall:"
    env = dict(os.environ, DESTDIR=destdir)
    result = run(["sh", os.path.join(source, "packaging", "uninstall.sh"), manifest, prefix], env=env)
    if not report.check(result.returncode == 0, f"{where} failed:\n{result.stdout}"):
        return
    root = destdir + prefix
    left = [os.path.relpath(os.path.join(d, n), root)
            for d, _, names in os.walk(destdir) for n in names]
    report.check(not left, f"{where} files left behind: {left[:5]}")
    folders = [os.path.relpath(d, root) for d, _, _ in os.walk(root)]
    report.check(not [f for f in folders if "brakkel" in f.split(os.sep)],
                 f"{where} brakkel folders left behind: {[f for f in folders if 'brakkel' in f]}")


def check_installs(report, build, source, scratch, cache):
    layout = (cache["BRAKKEL_INSTALL_BINDIR"], cache["BRAKKEL_INSTALL_DATADIR"])
    for prefix in PREFIXES:
        destdir = os.path.join(scratch, "destdir" + prefix.replace("/", "_").replace(" ", "_"))
        env = dict(os.environ, DESTDIR=destdir)
        result = run(["cmake", "--install", build, "--prefix", prefix], env=env)
        if not report.check(result.returncode == 0,
                            f"cmake --install --prefix {prefix} failed:\n{result.stdout}"):
            continue
        manifest = os.path.join(scratch, os.path.basename(destdir) + ".manifest")
        shutil.copyfile(os.path.join(build, "install_manifest.txt"), manifest)
        check_tree(report, destdir + prefix, prefix, source, layout,
                   cache["CMAKE_PROJECT_VERSION"], scratch)
        if prefix == PREFIXES[0]:
            check_manual(report, source, os.path.join(destdir + prefix, layout[0], "brakkel"), scratch)
        check_uninstall(report, source, manifest, destdir, prefix)
    check_checkout(report, build, source, scratch)


def check_checkout(report, build, source, scratch):
    """The program of a build folder in the checkout, started elsewhere,
    works in the checkout's data/ (build/brakkel --edit FILE from the
    checkout's top)."""
    if os.path.dirname(build) != source:
        report.skips.append(f"the build folder {build} is not in the checkout")
        return
    with open(os.path.join(source, "data", "playlist.txt"), encoding="utf-8") as f:
        first_song = f.readline().strip()
    for where in (source, tempfile.mkdtemp(dir=scratch)):
        check_start(report, "[checkout]", [os.path.join(build, "brakkel")], where,
                    os.path.join(source, "data"), first_song)


# ---------------------------------------------------------------------------
# The manual page, the copyright file and the changelog, from the source
# ---------------------------------------------------------------------------

def man_section(text, name):
    m = re.search(r"^\.SH " + re.escape(name) + r"\n(.*?)(?=^\.SH |\Z)", text, re.S | re.M)
    return m.group(1) if m else ""


def check_manual(report, source, program, scratch):
    """The manual page's options are the command line's, and groff renders
    it without a warning (lintian's own check)."""
    page = os.path.join(source, "packaging", "brakkel.6")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    documented = {name.replace("\\-", "-") for name in re.findall(
        r"^\.BI? \\-\\-((?:[a-z]|\\-)+)", man_section(text, "OPTIONS"), re.M)}
    result = run([program, "--help"], cwd=scratch)
    offered = set(re.findall(r"^\s+--([a-z][a-z-]*)", result.stdout, re.M))
    report.check(result.returncode == 0 and offered, f"[man] brakkel --help: {result.stdout}")
    report.check(not offered - documented,
                 f"[man] options of --help missing from the manual: {sorted(offered - documented)}")
    report.check(not documented - offered - ANNOUNCED_OPTIONS,
                 f"[man] the manual documents options the program lacks: "
                 f"{sorted(documented - offered - ANNOUNCED_OPTIONS)}")
    for section in ("DATA", "CONTROLS", "ENVIRONMENT", "FILES"):
        report.check(man_section(text, section).strip(), f"[man] no {section} section")
    statuses = set(re.findall(r"^\.B (\d+)$", man_section(text, "EXIT STATUS"), re.M))
    report.check(statuses == {"0", "1", "2", "64", "73", "74"}, f"[man] exit statuses {sorted(statuses)}")

    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    report.check(result.returncode == 0 and not result.stderr.strip(),
                 f"[man] groff warns: {result.stderr.strip()}")


def deb822(text):
    """Paragraphs of a Debian control-style file as lists of (field, value)."""
    paragraphs, fields = [], []
    for line in text.split("\n"):
        if not line.strip():
            if fields:
                paragraphs.append(fields)
            fields = []
        elif line[0] in " \t":
            if fields:
                fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line[1:])
        elif ":" in line:
            key, value = line.split(":", 1)
            fields.append((key, value.strip()))
    if fields:
        paragraphs.append(fields)
    return [dict(p) for p in paragraphs]


def dep5_pattern(glob):
    return re.compile("".join(".*" if c == "*" else "." if c == "?" else re.escape(c)
                              for c in glob) + r"\Z", re.S)


def check_copyright(report, source):
    """A machine-readable copyright file: every licence it names has its
    text, and every data file has its own paragraph, not only the
    catch-all one for the code."""
    with open(os.path.join(source, "packaging", "copyright"), encoding="utf-8") as f:
        paragraphs = deb822(f.read())
    header, rest = paragraphs[0], paragraphs[1:]
    report.check(header.get("Format", "").startswith(
        "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"),
        f"[copyright] Format: {header.get('Format')!r}")
    files = [p for p in rest if "Files" in p]
    texts = {p["License"].split("\n")[0] for p in rest if "Files" not in p and "License" in p}
    for p in files:
        report.check(p.get("Copyright") and p.get("License"),
                     f"[copyright] Files: {p['Files']} lacks Copyright or License")
        name = p.get("License", "").split("\n")[0]
        report.check(name in texts or "\n" in p.get("License", ""),
                     f"[copyright] no text for the licence {name!r}")
    rules = [(glob, dep5_pattern(glob)) for p in files for glob in p["Files"].split()]
    data = ["data/" + rel for rel in data_files(source)]
    for path in data:
        matching = [glob for glob, rule in rules if rule.match(path)]
        report.check(matching and matching[-1] != "*",
                     f"[copyright] {path} has no paragraph of its own")
    for glob, rule in rules:
        if glob.startswith("data/"):
            report.check(any(rule.match(path) for path in data),
                         f"[copyright] Files pattern {glob} matches no data file")


def check_changelog(report, source, version, build):
    """The changelog's newest entry is this version, and the software
    centre's newest release is the same one, on the same day."""
    changelog = os.path.join(source, "packaging", "changelog")
    fields = {}
    for key in ("Version", "Maintainer", "Date"):
        result = run(["dpkg-parsechangelog", "-l", changelog, "-S", key])
        report.check(result.returncode == 0, f"[changelog] dpkg-parsechangelog: {result.stdout}")
        fields[key] = result.stdout.strip()
    report.check(fields["Version"] == version,
                 f"[changelog] newest entry {fields['Version']!r}, the project is {version!r}")
    report.check(MAINTAINER.match(fields["Maintainer"]),
                 f"[changelog] malformed maintainer {fields['Maintainer']!r}")
    day = run(["date", "-u", "-d", fields["Date"], "+%Y-%m-%d"]).stdout.strip()
    metainfo = [os.path.join(build, "packaging", n) for n in os.listdir(os.path.join(build, "packaging"))
                if n.endswith(".metainfo.xml")]
    if report.check(len(metainfo) == 1, f"[changelog] metainfo files in the build: {metainfo}"):
        release = ET.parse(metainfo[0]).getroot().find("releases/release")
        report.check(release is not None and (release.get("version"), release.get("date")) == (version, day),
                     f"[changelog] newest release in the metainfo "
                     f"{None if release is None else release.attrib} is not {version} of {day}")
    return fields["Maintainer"]


# ---------------------------------------------------------------------------
# The Debian package
# ---------------------------------------------------------------------------

def check_deb(report, build, source, scratch, version, maintainer):
    out = os.path.join(scratch, "deb")
    result = run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                  "-B", out], cwd=build)
    debs = [f for f in os.listdir(out) if f.endswith(".deb")] if os.path.isdir(out) else []
    if not report.check(result.returncode == 0 and len(debs) == 1,
                        f"cpack -G DEB made {debs}:\n{result.stdout}"):
        return
    deb = os.path.join(out, debs[0])
    fields = {}
    for key in ("Package", "Version", "Section", "Maintainer", "Architecture", "Depends", "Description"):
        fields[key] = run(["dpkg-deb", "-f", deb, key]).stdout.strip()
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    for key, want in (("Package", "brakkel"), ("Version", version), ("Section", "games"),
                      ("Maintainer", maintainer), ("Architecture", arch)):
        report.check(fields[key] == want, f"[deb] {key}: {fields[key]!r}, expected {want!r}")
    depends = {d.strip().split(" ")[0] for d in re.split(r"[,|]", fields["Depends"])}
    for package in DEB_RUNTIME:
        report.check(package in depends, f"[deb] Depends lacks {package}: {fields['Depends']}")
    report.check("\n" in fields["Description"], "[deb] no extended description")

    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    paths = [line.split(None, 5)[-1] for line in listing]
    strays = [p for p in paths if not (p.startswith("./usr/") or p in ("./", "./usr/"))]
    report.check(not strays, f"[deb] files outside /usr: {strays[:5]}")
    root = os.path.join(scratch, "deb-root")
    result = run(["dpkg-deb", "-x", deb, root])
    if report.check(result.returncode == 0, f"[deb] dpkg-deb -x: {result.stdout}"):
        check_tree(report, os.path.join(root, "usr"), "/usr", source, (DEB_BINDIR, DEB_DATADIR),
                   version, scratch)

    if shutil.which("lintian") is None:
        report.skips.append("lintian is not installed (make deps installs it): the package "
                            "was not checked by lintian")
        return
    result = subprocess.run(["lintian", "--fail-on", "error,warning", deb],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    report.check(result.returncode == 0 and not result.stdout.strip(),
                 f"[deb] lintian ({result.returncode}):\n{result.stdout.strip()}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--no-deb", action="store_true")
    args = parser.parse_args()
    args.build, args.source = os.path.abspath(args.build), os.path.abspath(args.source)

    needed = ["cmake", "desktop-file-validate", "appstreamcli", "man", "dpkg-parsechangelog"]
    if not args.no_deb:
        needed += ["cpack", "dpkg-deb"]
    missing = [tool for tool in needed if shutil.which(tool) is None]
    if missing:
        print("missing tools:", " ".join(missing),
              "(make deps installs desktop-file-utils, appstream, man-db and dpkg-dev)")
        return 1

    report = Report()
    cache = read_cache(args.build)
    version = cache["CMAKE_PROJECT_VERSION"]
    with tempfile.TemporaryDirectory(prefix="brakkel-install-") as scratch:
        check_copyright(report, args.source)
        maintainer = check_changelog(report, args.source, version, args.build)
        check_installs(report, args.build, args.source, scratch, cache)
        if not args.no_deb:
            check_deb(report, args.build, args.source, scratch, version, maintainer)
    for skip in report.skips:
        print("SKIP:", skip)
    for fault in report.faults:
        print("FAULT:", fault)
    print(f"{len(report.faults)} faults")
    return 1 if report.faults else 0


if __name__ == "__main__":
    sys.exit(main())
