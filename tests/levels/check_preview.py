#!/usr/bin/env python3
"""Runs preview on a small level without a tile sheet and checks the PNG it
writes: the whole map at 16 pixels a cell, sky where cells are empty, and the
game's coloured blocks where the tile sheet would be drawn."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG signature'
    pos, idat, size = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
        assert crc == zlib.crc32(kind + body) & 0xffffffff, 'bad CRC in %s' % kind
        if kind == b'IHDR':
            w, h, depth, colour = struct.unpack('>IIBB', body[:10])
            assert (depth, colour) == (8, 2), 'expected 8-bit RGB'
            size = (w, h)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    w, h = size
    raw = zlib.decompress(idat)
    assert len(raw) == h * (1 + 3 * w), 'wrong amount of pixel data'
    rows = []
    for y in range(h):
        line = raw[y * (1 + 3 * w):(y + 1) * (1 + 3 * w)]
        assert line[0] == 0, 'unexpected filter'
        rows.append([tuple(line[1 + 3 * x:4 + 3 * x]) for x in range(w)])
    return w, h, rows


def main():
    preview, level = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 'level.png')
        subprocess.run([preview, '--gfx', os.path.join(tmp, 'none.png'), level, out], check=True)
        w, h, px = read_png(out)
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append('%s: got %s, want %s' % (what, got, want))

    expect('size', (w, h), (40 * 16, 17 * 16))
    expect('sky at the top left', px[0][0], (136, 204, 255))
    # Without the sheet a tile is a block coloured by its low three bits
    # (4 red, 2 green, 1 blue): ground 220 red and, two rows lower and one
    # column on, 237 magenta; the hero's first tile 0 black; the exit 185
    # blue; the coin at (20, 13) shows pattern tile 31, white.
    def at(col, row):
        return px[16 * row + 8][16 * col + 8]

    expect('ground', at(10, 15), (255, 0, 0))
    expect('ground at the bottom right', at(39, 16), (255, 0, 255))
    expect('hero', at(1, 11), (0, 0, 0))
    expect('exit', at(34, 13), (0, 0, 255))
    expect('coin', at(20, 13), (255, 255, 255))
    expect('sky above the ground', at(39, 13), (136, 204, 255))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
