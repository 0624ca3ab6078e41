#!/usr/bin/python3
"""The first visit over a slow network, in headless Chromium (DevTools'
emulation of 1.6 Mbit/s down, 750 kbit/s up and 150 ms of latency, the
site served with gzip as README recommends): the loading bar counts the
megabytes as they come; the splash is drawn while the music is still on
its way, none of its tracks in; with the network slowed to a trickle,
level 1 plays in silence while its track has not come; once the track
lands, its music starts; and the console shows no error. (How long the
first start takes is bench/web_bench.py's figure, not a test's.)

    first_start_test.py SITE
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import is_uniform, music_playing, runs, to_level, until  # noqa: E402
from game_session import check, report  # noqa: E402

AMOUNT = re.compile(r"(\d+\.\d) of (\d+\.\d) MB")

# The later files (the music) in the game's file system, and the music
# fetched to its end, as the page's resource timing has it.
LANDED = """
const music = BRAKKEL_BUILD.later;
return [music.filter((f) => FS.analyzePath(f.name).exists).map((f) => f.name),
        performance.getEntriesByType("resource").filter((e) => /\\.ogg$/.test(e.name) && e.responseEnd > 0).length,
        music.length];
"""
LOADING = """
const loading = document.getElementById("loading");
return getComputedStyle(loading).display === "none" ? null : loading.textContent;
"""


def main():
    server = browser.Server(sys.argv[1], hosted=True)
    b = browser.Browser()
    try:
        b.network(1600, 750, 150)
        b.open(server.url + "?classic")
        amounts, deadline = [], time.time() + 60
        while time.time() < deadline:
            text = b.js(LOADING)
            found = AMOUNT.search(text or "")
            if found and (not amounts or amounts[-1] != found.groups()):
                amounts.append(found.groups())
            if text is None and not is_uniform(b.canvas()):
                break
            time.sleep(0.05)
        landed, fetched, tracks = b.js(LANDED)
        check(not is_uniform(b.canvas()), "the splash is drawn over the slow network")
        check(not landed and not fetched and tracks > 0,
              "when the splash is drawn, none of the %d music tracks has come (%d in the file system, "
              "%d fetched)" % (tracks, len(landed), fetched))
        loaded = [float(a) for a, _ in amounts]
        check(len(amounts) >= 3 and loaded == sorted(loaded) and len({t for _, t in amounts}) == 1,
              "the loading bar counts the megabytes as they come (%s)"
              % ", ".join("%s of %s MB" % a for a in amounts[:6]))

        b.network(16, 16, 150)  # a trickle: no track can come meanwhile
        check(to_level(b), "level 1 starts with its music still on its way")
        check(runs(b), "it plays: the hero runs on the arrow key, the status line changing")
        landed, _, _ = b.js(LANDED)
        check(not music_playing(b) and len(landed) < tracks,
              "it plays in silence while its track has not come (%d of %d tracks in)" % (len(landed), tracks))

        b.network()  # the network back, at its full speed
        check(until(lambda: music_playing(b), bool, timeout=60), "once its track lands, the level's music starts")
        landed = until(lambda: b.js(LANDED)[0], lambda names: len(names) == tracks, timeout=60)
        check(len(landed) == tracks, "and the other tracks follow (%d of %d)" % (len(landed), tracks))
    finally:
        problems = "".join("\n  " + m["message"] for m in b.console() if m["level"] == "SEVERE")
        check(not problems, "no error in the console%s" % problems)
        b.quit()
        server.stop()
    return report()


if __name__ == "__main__":
    sys.exit(main())
