"""Writing and reading 8-bit RGB and RGBA PNG files with zlib and struct only.

The writer always uses filter 0 and the best zlib level, so the same pixels
give the same bytes on every run. The reader takes the non-interlaced 8-bit
RGB and RGBA files that the writer makes (all five row filters), checks every
chunk's CRC and returns rows of (r, g, b, a) tuples.
"""

import struct
import zlib
from itertools import chain

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(width, height, rows, alpha=True):
    """rows: height rows of width (r, g, b, a) tuples. Returns the file bytes."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        if alpha:
            raw += bytes(chain.from_iterable(row))
        else:
            raw += bytes(chain.from_iterable(p[:3] for p in row))
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (SIGNATURE + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


class PngError(Exception):
    pass


class Image:
    """A decoded PNG: width, height, colour type and rows of RGBA tuples."""

    def __init__(self, width, height, colour_type, rows):
        self.width = width
        self.height = height
        self.colour_type = colour_type
        self.rows = rows

    def pixel(self, x, y):
        return self.rows[y][x]

    def alpha(self, x, y):
        return self.rows[y][x][3]


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(data):
    if data[:8] != SIGNATURE:
        raise PngError("not a PNG file")
    pos = 8
    header = None
    idat = bytearray()
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 4:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(body) & 0xFFFFFFFF != crc:
            raise PngError("bad CRC in chunk %r" % kind)
        payload = body[4:]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", payload)
        elif kind == b"IDAT":
            idat += payload
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise PngError("no IHDR chunk")
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise PngError("only 8-bit, non-interlaced RGB or RGBA files are read")
    channels = 4 if colour_type == 6 else 3
    stride = width * channels
    raw = zlib.decompress(bytes(idat))
    if len(raw) != height * (stride + 1):
        raise PngError("image data has the wrong length")
    rows = []
    prev = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride if kind else 0):
            left = line[i - channels] if i >= channels else 0
            up = prev[i]
            upleft = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + _paeth(left, up, upleft)) & 255
            elif kind != 0:
                raise PngError("unknown row filter %d" % kind)
        if channels == 4:
            rows.append(list(zip(line[0::4], line[1::4], line[2::4], line[3::4])))
        else:
            rows.append(list(zip(line[0::3], line[1::3], line[2::3], [255] * width)))
        prev = line
    return Image(width, height, colour_type, rows)


def read(path):
    with open(path, "rb") as f:
        return decode(f.read())
