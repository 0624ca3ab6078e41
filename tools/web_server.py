#!/usr/bin/python3
"""A static web server for the browser build, serving it as README's
"Hosting the browser build" recommends any host to: gzip for what
compresses, `Cache-Control: no-cache` for the files whose names stay the
same from build to build (the page, its scripts, the service worker, the
manifest and the icons), `immutable` for a year for those whose names carry
their content's hash, an ETag on every file, and the types a browser wants
(`application/wasm`, `application/manifest+json`). Python's standard
library only.

    web_server.py SITE [--port N] [--bind ADDRESS] [--prefix /sub/folder/]
                  [--tls CERT KEY]

With --prefix the site is served from that folder only (as a host may put it
under a path), and / sends the browser there. With --tls it is served over
https, with that certificate and key (PEM files). `make serve-web` runs it; the
browser tests and the benchmark start it on a free port.
"""

import argparse
import gzip
import hashlib
import http.server
import os
import posixpath
import re
import ssl
import sys
import threading
import urllib.parse

# A name with its content's hash before its extension, as the build writes
# them: brakkel.0123456789.wasm.
HASHED = re.compile(r"\.[0-9a-f]{10}\.[A-Za-z0-9]+$")
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".ogg": "audio/ogg",
    ".txt": "text/plain; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".svg": "image/svg+xml",
}
# Formats that are compressed already: gzip would only cost time.
STORED = {".png", ".ogg"}
IMMUTABLE = "public, max-age=31536000, immutable"


class Site:
    """The files' bytes, ETags and gzipped bytes, made once for each version
    of a file (its size and time of change)."""

    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.lock = threading.Lock()
        self.made = {}

    def file(self, relative):
        path = os.path.realpath(os.path.join(self.root, relative))
        if path != self.root and not path.startswith(self.root + os.sep):
            return None
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        try:
            st = os.stat(path)
        except OSError:
            return None
        key = (path, st.st_size, st.st_mtime_ns)
        with self.lock:
            found = self.made.get(path)
            if found and found[0] == key:
                return found[1]
        with open(path, "rb") as f:
            body = f.read()
        ext = os.path.splitext(path)[1].lower()
        entry = {
            "body": body,
            "gzip": None if ext in STORED else gzip.compress(body, 9, mtime=0),
            "etag": '"%s"' % hashlib.sha256(body).hexdigest()[:20],
            "type": TYPES.get(ext, "application/octet-stream"),
            "cache": IMMUTABLE if HASHED.search(path) else "no-cache",
        }
        with self.lock:
            self.made[path] = (key, entry)
        return entry


def handler(site, prefix):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "BrakkelWeb/1"

        def log_message(self, *args):
            pass

        def do_HEAD(self):
            self.serve(head=True)

        def do_GET(self):
            self.serve(head=False)

        def plain(self, status, text, headers=()):
            body = text.encode()
            self.send_response(status)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def serve(self, head):
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            if prefix != "/" and path in ("/", prefix.rstrip("/")):
                return self.plain(302, "moved", [("Location", prefix)])
            if not path.startswith(prefix):
                return self.plain(404, "not found")
            relative = posixpath.normpath(path[len(prefix):] or ".").lstrip("/")
            if relative.startswith(".."):
                return self.plain(404, "not found")
            entry = site.file(relative or ".")
            if entry is None:
                return self.plain(404, "not found")
            if self.headers.get("If-None-Match") == entry["etag"]:
                self.send_response(304)
                self.send_header("ETag", entry["etag"])
                self.send_header("Cache-Control", entry["cache"])
                self.end_headers()
                return
            wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
            body = entry["gzip"] if wants_gzip and entry["gzip"] is not None else entry["body"]
            self.send_response(200)
            self.send_header("Content-Type", entry["type"])
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", entry["cache"])
            self.send_header("ETag", entry["etag"])
            if entry["gzip"] is not None:
                self.send_header("Vary", "Accept-Encoding")
            if body is entry["gzip"]:
                self.send_header("Content-Encoding", "gzip")
            self.end_headers()
            if not head:
                self.wfile.write(body)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--prefix", default="/")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    prefix = "/" + args.prefix.strip("/") + "/" if args.prefix.strip("/") else "/"
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler(Site(args.site), prefix))
    server.daemon_threads = True
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*args.tls)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
