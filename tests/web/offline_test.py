#!/usr/bin/python3
"""The page as an installable app that plays offline, in headless Chromium,
served from a sub-folder by the project's web server as README recommends
a host to, over http from localhost and over https (a certificate of the
test's own, which the browser is told to take): the manifest's fields and
its icons at their sizes, the favicon and the theme colour; Chromium's
installability check finds no error once the service worker runs; with
the network off (DevTools' emulation) a reload plays level 1, music and
all, from the worker's copy; a new build on the server is offered as "A new
version is ready: reload", which loads it and leaves only its copy; and the
console shows no error.

    offline_test.py SITE
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import is_uniform, music_playing, runs, to_level, until  # noqa: E402
from game_session import PATIENCE, check, report  # noqa: E402

FOLDER = "games/brakkel"

# The service worker's state: whether it is active and runs the page, its
# scope, and its caches' names and numbers of files ({} without one).
WORKER = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.getRegistration().then(async (registration) => {
  if (!registration) return done({});
  const names = await caches.keys();
  const files = [];
  for (const name of names) files.push((await (await caches.open(name)).keys()).length);
  done({active: !!registration.active && registration.active.state === "activated",
        controlled: !!navigator.serviceWorker.controller, scope: registration.scope,
        caches: names, files: files});
}, (error) => done({error: String(error)}));
"""


def worker_state(b):
    """WORKER's answer, or {} while the page reloads."""
    try:
        return b.driver.execute_async_script(WORKER) or {}
    except Exception:  # noqa: BLE001 (the page went away under the script)
        return {}


def no_offer(b):
    """The page (reloaded) offers no new version."""
    try:
        return b.js("return document.readyState === 'complete' && !document.getElementById('update')")
    except Exception:  # noqa: BLE001 (the page went away under the script)
        return False


def fetch(url):
    with urllib.request.urlopen(url, timeout=10) as response:
        return response.status, response.headers, response.read()


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def relative(url):
    parts = urllib.parse.urlsplit(url)
    return not parts.scheme and not parts.netloc and not url.startswith("/")


def check_manifest(server):
    status, headers, page = fetch(server.url)
    check(status == 200, "the page is served from a sub-folder (%s)" % server.url)
    text = page.decode()
    check('<link rel="manifest" href="manifest.webmanifest">' in text, "the page links its manifest, relatively")
    status, headers, raw = fetch(server.url + "manifest.webmanifest")
    check(headers.get("Content-Type", "").startswith("application/manifest+json"),
          "the manifest is served as application/manifest+json")
    manifest = json.loads(raw)
    check(manifest.get("name") == "Brakkel" and manifest.get("short_name") == "Brakkel",
          "the manifest names the game, in full and short")
    check(manifest.get("display") == "fullscreen" and manifest.get("display_override") == ["fullscreen", "standalone"],
          "it asks for the full screen, with a standalone window where that is refused (%s, %s)"
          % (manifest.get("display"), manifest.get("display_override")))
    check(manifest.get("orientation") == "landscape", "it asks for landscape")
    theme = manifest.get("theme_color")
    check(theme and manifest.get("background_color") and '<meta name="theme-color" content="%s">' % theme in text,
          "it has a theme colour, the page's theme-color (%s), and a background colour" % theme)
    urls = [manifest.get(k) for k in ("start_url", "scope", "id")] + [i["src"] for i in manifest.get("icons", [])]
    check(all(isinstance(u, str) and relative(u) for u in urls),
          "its addresses are relative, so that any folder works (%s)" % ", ".join(map(str, urls)))
    check(urllib.parse.urljoin(server.url + "manifest.webmanifest", manifest.get("start_url", "")) == server.url,
          "its start address is the page's folder")
    found = {}
    for icon in manifest.get("icons", []):
        status, headers, data = fetch(urllib.parse.urljoin(server.url, icon["src"]))
        size = png_size(data)
        declared = tuple(int(n) for n in icon["sizes"].split("x"))
        check(status == 200 and size == declared and icon.get("type") == "image/png",
              "the icon %s is a PNG of %s, as it says (%s)" % (icon["src"], icon["sizes"], size))
        for purpose in icon.get("purpose", "any").split():
            found.setdefault(purpose, set()).add(size)
    check({(192, 192), (512, 512)} <= found.get("any", set()), "icons of 192 and 512 pixels")
    check(bool(found.get("maskable")), "a maskable icon")
    status, headers, data = fetch(server.url + "favicon.png")
    check(png_size(data) is not None and 'rel="icon"' in text and 'href="favicon.png"' in text,
          "the page has a favicon (%s)" % (png_size(data),))


def errors(b):
    return "".join("\n  " + m["message"] for m in b.console() if m["level"] == "SEVERE")


def certificate(folder):
    """A certificate of its own for 127.0.0.1, and its key (openssl)."""
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def session(built, scratch, tls):
    """A first visit, a visit offline, and a new build, over http (localhost)
    or https; said apart by the scheme in each check."""
    site = os.path.join(scratch, "site-" + ("https" if tls else "http"))
    shutil.copytree(built, site)  # a copy, so that a new build can be put in its place
    server = browser.Server(site, hosted=True, folder=FOLDER, tls=tls)
    scheme = "https" if tls else "http"
    b = browser.Browser(any_certificate=bool(tls))
    try:
        if not tls:
            check_manifest(server)

        address = server.url + "?classic"
        b.open(address)
        b.shot_until(lambda s: not is_uniform(s), timeout=PATIENCE)
        worker = until(lambda: worker_state(b),
                       lambda w: w.get("active") and w.get("controlled"), timeout=120)
        check(worker.get("active") and worker.get("controlled") and worker.get("scope") == server.url,
              "%s: after the first visit a service worker runs the page's folder (%s)" % (scheme, worker))
        files = sum(len(names) for _, _, names in os.walk(site)) - 1  # all but sw.js
        check(len(worker.get("caches", [])) == 1 and worker.get("files") == [files],
              "%s: its one cache holds every file of the site but itself, %d (%s)" % (scheme, files, worker))
        problems = b.cdp("Page.getInstallabilityErrors", {}).get("installabilityErrors")
        check(problems == [], "%s: Chromium's installability check finds no error (%s)" % (scheme, problems))

        b.network(offline=True)
        b.open(address)
        splash = b.shot_until(lambda s: not is_uniform(s), timeout=PATIENCE)
        check(not is_uniform(splash), "%s: with the network off, a reload draws the splash" % scheme)
        check(to_level(b), "%s: and plays level 1" % scheme)
        check(runs(b), "%s: whose hero runs on the arrow key, the status line changing" % scheme)
        check(until(lambda: music_playing(b), bool), "%s: with its music, from the worker's copy" % scheme)
        b.tap("escape")

        # A new build: sw.js of another version (the same files will do).
        b.network(offline=False)
        path = os.path.join(site, "sw.js")
        with open(path) as f:
            worker_source = f.read()
        with open(path, "w") as f:
            f.write(worker_source.replace('var BRAKKEL_VERSION = "', 'var BRAKKEL_VERSION = "next-', 1))
        b.open(address)
        b.shot_until(lambda s: not is_uniform(s), timeout=PATIENCE)
        b.js("navigator.serviceWorker.getRegistration().then((r) => r && r.update())")
        offered = until(lambda: b.js("const n = document.getElementById('update'); return n && n.textContent"),
                        bool, timeout=60)
        check(offered == "A new version is ready: reload", "%s: a new build is offered (%r)" % (scheme, offered))
        b.js("document.querySelector('#update button').click()")
        after = until(lambda: worker_state(b),
                      lambda w: any(name.startswith("brakkel-next-") for name in w.get("caches", [])) and
                      len(w.get("caches", [])) == 1 and no_offer(b),
                      timeout=60)
        check(len(after.get("caches", [])) == 1 and after["caches"][0].startswith("brakkel-next-"),
              "%s: its reload runs the new version, and only its copy is kept (%s)"
              % (scheme, after.get("caches")))
        b.shot_until(lambda s: not is_uniform(s), timeout=PATIENCE)
    finally:
        problems = errors(b)
        check(not problems, "%s: no error in the console%s" % (scheme, problems))
        b.quit()
        server.stop()


def main():
    scratch = tempfile.mkdtemp(prefix="brakkel-offline-")
    try:
        session(sys.argv[1], scratch, None)
        session(sys.argv[1], scratch, certificate(scratch))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return report()


if __name__ == "__main__":
    sys.exit(main())
