"""Can the status line be read? An OCR program reads it off a level's first
frame.

    status_ocr.py STATUS_FRAME DATADIR LEVEL WORKDIR

STATUS_FRAME (status_frame.cpp) draws the first frame of the level with the
game's own code and data and tells the status line's text and box. This
script saves the frame as WORKDIR/levelNNN.png, cuts out the status line's
box with a margin of 3 pixels of the picture around it, magnifies that 4
times with nearest neighbour (WORKDIR/levelNNN-status.png) and reads it
with `tesseract IMAGE stdout --psm 7` (one line of text).

Accuracy = 1 - (edit distance between what tesseract read and the true
text) / (length of the true text): the Levenshtein distance, counting each
character inserted, removed or replaced as one error, after trailing spaces
(and the line end) are taken off both. The text passes at 95 % or more.

Exits 77 (skipped) when tesseract is not installed.
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tools", "gfx"))
import png  # noqa: E402  (the tile sheet's PNG module)

MAGNIFY = 4
MARGIN = 3
REQUIRED = 0.95
SKIP = 77


def edit_distance(a, b):
    previous = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        current = [i]
        for j, cb in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1,
                               previous[j - 1] + (ca != cb)))
        previous = current
    return previous[-1]


def accuracy(read, truth):
    read, truth = read.rstrip(), truth.rstrip()
    return 1.0 - edit_distance(read, truth) / max(len(truth), 1)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("%s is no 8-bit binary PPM" % path)
    width, height = int(fields[1]), int(fields[2])
    pixels = fields[4]
    rows = []
    for y in range(height):
        line = pixels[y * width * 3:(y + 1) * width * 3]
        rows.append([tuple(line[x * 3:x * 3 + 3]) + (255,) for x in range(width)])
    return width, height, rows


def crop_and_magnify(rows, x, y, w, h):
    height, width = len(rows), len(rows[0])
    left, top = max(x - MARGIN, 0), max(y - MARGIN, 0)
    right, bottom = min(x + w + MARGIN, width), min(y + h + MARGIN, height)
    out = []
    for row in rows[top:bottom]:
        big = [p for p in row[left:right] for _ in range(MAGNIFY)]
        out.extend([big] * MAGNIFY)
    return (right - left) * MAGNIFY, (bottom - top) * MAGNIFY, out


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    program, data_dir, level, work = argv[1:]
    tesseract = shutil.which("tesseract")
    if not tesseract:
        print("tesseract is not installed (Debian package tesseract-ocr): skipped")
        return SKIP
    os.makedirs(work, exist_ok=True)
    name = "level%03d" % int(level)
    ppm = os.path.join(work, name + ".ppm")
    run = subprocess.run([program, data_dir, level, ppm], capture_output=True, text=True,
                         encoding="latin-1", timeout=120)
    if run.returncode != 0:
        print(run.stdout + run.stderr)
        print("FAIL: %s exited with %d" % (program, run.returncode))
        return 1
    facts = dict(line.split(": ", 1) for line in run.stdout.splitlines()
                 if line.startswith(("status: ", "box: ")))
    truth = facts["status"]
    x, y, w, h = (int(v) for v in facts["box"].split())

    width, height, rows = read_ppm(ppm)
    os.remove(ppm)
    with open(os.path.join(work, name + ".png"), "wb") as f:
        f.write(png.encode(width, height, rows, alpha=False))
    big_w, big_h, big = crop_and_magnify(rows, x, y, w, h)
    status_png = os.path.join(work, name + "-status.png")
    with open(status_png, "wb") as f:
        f.write(png.encode(big_w, big_h, big, alpha=False))

    ocr = subprocess.run([tesseract, status_png, "stdout", "--psm", "7"],
                         capture_output=True, text=True, timeout=120)
    if ocr.returncode != 0:
        print(ocr.stderr)
        print("FAIL: tesseract exited with %d" % ocr.returncode)
        return 1
    read = ocr.stdout.strip("\n\f")
    score = accuracy(read, truth)
    print("%s: the status line is %d pixels wide, from x %d" % (name, w, x))
    print("true text: %r" % truth.rstrip())
    print("read:      %r" % read.rstrip())
    print("%s: %.1f %% of the characters right (%d errors in %d)"
          % (name, 100 * score, edit_distance(read.rstrip(), truth.rstrip()),
             len(truth.rstrip())))
    if score < REQUIRED:
        print("FAIL: below %d %%" % (100 * REQUIRED))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
