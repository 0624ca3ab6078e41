#!/usr/bin/python3
"""Writes the browser build's static site: the page and its scripts, the
game as script and WebAssembly, what the first start needs as one package,
the music one file a track, the manifest, the icons and the service worker.

    make_site.py --out SITE --game DIR --first DIR --later DIR --page DIR --icons DIR

--game holds the linker's brakkel.js and brakkel.wasm; --first the data that
level 1 needs (everything but the music), packed here into one file: its
files one after another, and where each starts and ends given to the page's
loader; --later the data fetched once the game runs (the music), each file
on its own; --page the page's sources (src/web); --icons the web icons.

The game's files and the later data get their content's hash in their names
(brakkel.0123456789.wasm), so that a host can let browsers keep them for good;
the page, its scripts, the manifest and the icons keep their names. The
loader (loader.js) is written with the table of the hashed names in front of
it, and the service worker (sw.js) with the list of every file of the site
and a version made of all their hashes: any change to any file is a new
version, which the worker caches apart and the page offers as a reload.
The site folder is emptied first, so that no file of an older build stays.
"""
import argparse
import hashlib
import json
import os
import shutil
import sys

HASH_LENGTH = 10


def digest(data):
    return hashlib.sha256(data).hexdigest()


def hashed(name, data):
    stem, ext = os.path.splitext(name)
    return "%s.%s%s" % (stem, digest(data)[:HASH_LENGTH], ext)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def tree(folder):
    """The files under a folder, as (path within it with '/', full path),
    in the order of their names."""
    found = []
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(top, name)
            found.append((os.path.relpath(full, folder).replace(os.sep, "/"), full))
    return found


def package(folder):
    """The files of a folder one after another, and [name, start, end] of each,
    its name as the game's file system has it (from the root)."""
    parts, files, at = [], [], 0
    for name, full in tree(folder):
        data = read(full)
        files.append(["/" + name, at, at + len(data)])
        parts.append(data)
        at += len(data)
    return b"".join(parts), files


def main(argv):
    parser = argparse.ArgumentParser()
    for option in ("out", "game", "first", "later", "page", "icons"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args(argv[1:])

    site = {}  # name in the site -> bytes

    def add(name, data, with_hash):
        final = hashed(name, data) if with_hash else name
        site[final] = data
        return final

    script = read(os.path.join(args.game, "brakkel.js"))
    wasm = read(os.path.join(args.game, "brakkel.wasm"))
    data, files = package(args.first)
    build = {
        "script": {"url": add("brakkel.js", script, True), "size": len(script)},
        "wasm": {"url": add("brakkel.wasm", wasm, True), "size": len(wasm)},
        "data": {"url": add("brakkel.data", data, True), "size": len(data), "files": files},
        "later": [],
    }
    for name, full in tree(args.later):
        bytes_ = read(full)
        build["later"].append({"name": "/" + name, "url": add(name, bytes_, True), "size": len(bytes_)})

    for name in ("index.html", "open.js", "manifest.webmanifest"):
        add(name, read(os.path.join(args.page, name)), False)
    add("fflate.js", read(os.path.join(args.page, "fflate", "fflate.js")), False)
    for name, full in tree(args.icons):
        add(name, read(full), False)

    # The version: every other file's name and content.
    loader_source = read(os.path.join(args.page, "loader.js"))
    version = digest("".join(name + digest(site[name]) for name in sorted(site)).encode()
                     + loader_source)[:16]
    build["version"] = version
    add("loader.js", b"var BRAKKEL_BUILD = " + json.dumps(build, separators=(",", ":")).encode()
        + b";\n" + loader_source, False)
    precached = sorted(site)
    worker = ("var BRAKKEL_VERSION = %s;\nvar BRAKKEL_FILES = %s;\n" % (
        json.dumps(version), json.dumps(precached, separators=(",", ":")))).encode()
    add("sw.js", worker + read(os.path.join(args.page, "sw.js")), False)

    if os.path.isdir(args.out):
        for entry in os.listdir(args.out):
            path = os.path.join(args.out, entry)
            shutil.rmtree(path) if os.path.isdir(path) and not os.path.islink(path) else os.remove(path)
    for name, data in site.items():
        path = os.path.join(args.out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
