#!/usr/bin/env python3
"""Installs the game into scratch directories and checks what a player's
desktop gets: the program, the whole data directory it runs in, the menu
entry that starts it there, the icons and the software centre entry, all
passed by desktop-file-validate and appstreamcli. Then packs the Debian
package and checks its fields and its tree the same way.

    check_install.py --build BUILD_DIR --source SOURCE_DIR [--no-deb]
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

ICON_SIZES = (16, 32, 48, 64, 128, 256)
# Prefixes to install under: the menu entry must follow each one.
PREFIXES = ("/usr", "/opt/brakkel")
# What the Debian package must pull in for the program to start.
DEB_RUNTIME = ("libsdl1.2debian", "libsdl-mixer1.2", "libsdl-image1.2", "libsdl-ttf2.0-0")
# Files the game opens by names it builds at run time, not by literals.
BUILT_NAMES = ("map/level001.txt",)


class Report:
    def __init__(self):
        self.faults = []

    def check(self, ok, what):
        if not ok:
            self.faults.append(what)
        return ok


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, **kw)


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


def check_tree(report, root, prefix, source):
    """root: the directory that stands for prefix on the player's disk."""
    where = f"[{prefix}]"
    game = os.path.join(root, "bin", "brakkel")
    if report.check(os.path.isfile(game) and os.access(game, os.X_OK),
                    f"{where} bin/brakkel missing or not executable"):
        with open(game, "rb") as f:
            report.check(f.read(4) == b"\x7fELF", f"{where} bin/brakkel is not a program")

    data = os.path.join(root, "share", "brakkel")
    for rel in data_files(source):
        installed = os.path.join(data, rel)
        if report.check(os.path.isfile(installed), f"{where} data file {rel} not installed"):
            with open(installed, "rb") as a, open(os.path.join(source, "data", rel), "rb") as b:
                report.check(a.read() == b.read(), f"{where} installed {rel} differs from data/{rel}")
    for name in names_the_game_reads(source):
        report.check(os.path.isfile(os.path.join(data, name)),
                     f"{where} the game reads {name}, which is not in share/brakkel")

    apps = os.path.join(root, "share", "applications")
    entries = sorted(os.listdir(apps)) if os.path.isdir(apps) else []
    if not report.check(len(entries) == 1 and entries[0].endswith(".desktop"),
                        f"{where} expected one menu entry in share/applications, found {entries}"):
        return
    desktop_name = entries[0]
    desktop = os.path.join(apps, desktop_name)
    entry = read_desktop(desktop)
    for key, want in (("Type", "Application"), ("Name", "Brakkel"), ("Exec", "brakkel"),
                      ("Icon", "brakkel"), ("Path", prefix + "/share/brakkel")):
        report.check(entry.get(key) == want,
                     f"{where} menu entry {key}={entry.get(key)!r}, expected {want!r}")
    categories = entry.get("Categories", "").split(";")
    report.check("Game" in categories and "ArcadeGame" in categories,
                 f"{where} menu entry categories {categories} lack Game and ArcadeGame")
    # The menu's way of starting the game: Exec from PATH inside Path.
    exec_file = os.path.join(root, "bin", entry.get("Exec", "").split(" ")[0])
    report.check(os.path.isfile(exec_file), f"{where} Exec names no installed program")
    path_dir = os.path.join(root, os.path.relpath(entry.get("Path", "/"), prefix))
    report.check(os.path.isfile(os.path.join(path_dir, "gfx.png")),
                 f"{where} Path= is not the installed data directory")
    result = run(["desktop-file-validate", desktop])
    report.check(result.returncode == 0 and not result.stdout.strip(),
                 f"{where} desktop-file-validate: {result.stdout.strip()}")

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

    metainfo_dir = os.path.join(root, "share", "metainfo")
    infos = sorted(os.listdir(metainfo_dir)) if os.path.isdir(metainfo_dir) else []
    if not report.check(len(infos) == 1 and infos[0].endswith(".metainfo.xml"),
                        f"{where} expected one metainfo file, found {infos}"):
        return
    info = ET.parse(os.path.join(metainfo_dir, infos[0])).getroot()
    component_id = info.findtext("id")
    report.check(infos[0] == f"{component_id}.metainfo.xml",
                 f"{where} metainfo file {infos[0]} is not named after its id {component_id}")
    report.check(info.findtext("launchable") == desktop_name,
                 f"{where} metainfo launchable {info.findtext('launchable')!r} is not {desktop_name!r}")
    report.check(info.findtext("metadata_license") == "CC0-1.0", f"{where} metadata licence")
    report.check(info.find("content_rating") is not None, f"{where} metainfo has no content rating")
    result = run(["appstreamcli", "validate", "--no-net", "--strict",
                  os.path.join(metainfo_dir, infos[0])])
    report.check(result.returncode == 0, f"{where} appstreamcli validate: {result.stdout.strip()}")
    result = run(["appstreamcli", "validate-tree", "--no-net", root])
    report.check(result.returncode == 0, f"{where} appstreamcli validate-tree: {result.stdout.strip()}")


def check_installs(report, build, source, scratch):
    for prefix in PREFIXES:
        destdir = os.path.join(scratch, "destdir" + prefix.replace("/", "_"))
        env = dict(os.environ, DESTDIR=destdir)
        result = run(["cmake", "--install", build, "--prefix", prefix], env=env)
        if not report.check(result.returncode == 0,
                            f"cmake --install --prefix {prefix} failed:\n{result.stdout}"):
            continue
        check_tree(report, destdir + prefix, prefix, source)


def check_deb(report, build, source, scratch):
    out = os.path.join(scratch, "deb")
    result = run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                  "-B", out], cwd=build)
    debs = [f for f in os.listdir(out) if f.endswith(".deb")] if os.path.isdir(out) else []
    if not report.check(result.returncode == 0 and len(debs) == 1,
                        f"cpack -G DEB made {debs}:\n{result.stdout}"):
        return
    deb = os.path.join(out, debs[0])
    fields = {}
    for key in ("Package", "Section", "Maintainer", "Architecture", "Depends", "Description"):
        fields[key] = run(["dpkg-deb", "-f", deb, key]).stdout.strip()
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    for key, want in (("Package", "brakkel"), ("Section", "games"),
                      ("Maintainer", "Brakkel developers"), ("Architecture", arch)):
        report.check(fields[key] == want, f"[deb] {key}: {fields[key]!r}, expected {want!r}")
    depends = {d.strip().split(" ")[0] for d in re.split(r"[,|]", fields["Depends"])}
    for package in DEB_RUNTIME:
        report.check(package in depends, f"[deb] Depends lacks {package}: {fields['Depends']}")
    report.check(bool(fields["Description"]), "[deb] no description")

    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    paths = [line.split(None, 5)[-1] for line in listing]
    strays = [p for p in paths if not (p.startswith("./usr/") or p in ("./", "./usr/"))]
    report.check(not strays, f"[deb] files outside /usr: {strays[:5]}")
    root = os.path.join(scratch, "deb-root")
    result = run(["dpkg-deb", "-x", deb, root])
    if report.check(result.returncode == 0, f"[deb] dpkg-deb -x: {result.stdout}"):
        check_tree(report, os.path.join(root, "usr"), "/usr", source)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--no-deb", action="store_true")
    args = parser.parse_args()
    args.build, args.source = os.path.abspath(args.build), os.path.abspath(args.source)

    needed = ["cmake", "desktop-file-validate", "appstreamcli"]
    if not args.no_deb:
        needed += ["cpack", "dpkg-deb"]
    missing = [tool for tool in needed if shutil.which(tool) is None]
    if missing:
        print("missing tools:", " ".join(missing),
              "(make deps installs desktop-file-utils and appstream)")
        return 1

    report = Report()
    with tempfile.TemporaryDirectory(prefix="brakkel-install-") as scratch:
        check_installs(report, args.build, args.source, scratch)
        if not args.no_deb:
            check_deb(report, args.build, args.source, scratch)
    for fault in report.faults:
        print("FAULT:", fault)
    print(f"{len(report.faults)} faults")
    return 1 if report.faults else 0


if __name__ == "__main__":
    sys.exit(main())
