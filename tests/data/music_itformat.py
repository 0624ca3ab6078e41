"""A reader for Impulse Tracker modules, written for the tests from the
file format alone (it shares no code with the generator in tools/audio).

read_module(data) returns a dict with the header fields, the order list,
instruments, sample headers and unpacked patterns; it raises FormatError
for anything out of place.
"""

import struct


class FormatError(Exception):
    pass


def _check(cond, what):
    if not cond:
        raise FormatError(what)


def unpack_pattern(data, rows):
    """Unpacks packed pattern data into {(row, channel): cell}, where a
    cell is a dict of the fields present: note, instrument, volume,
    command, param. Raises FormatError when the data ends early, has
    bytes left over, or uses a channel's previous mask or value before
    the channel has one."""
    cells = {}
    last_mask = {}
    last = {}
    pos = 0
    row = 0

    def byte():
        nonlocal pos
        _check(pos < len(data), "pattern data ends inside row %d" % row)
        pos += 1
        return data[pos - 1]

    while row < rows:
        cv = byte()
        if cv == 0:
            row += 1
            continue
        ch = (cv - 1) & 63
        if cv & 0x80:
            last_mask[ch] = byte()
        _check(ch in last_mask, "channel %d reuses a mask it never had" % ch)
        mask = last_mask[ch]
        prev = last.setdefault(ch, {})
        cell = {}
        if mask & 0x01:
            prev["note"] = byte()
            cell["note"] = prev["note"]
        if mask & 0x02:
            prev["instrument"] = byte()
            cell["instrument"] = prev["instrument"]
        if mask & 0x04:
            prev["volume"] = byte()
            cell["volume"] = prev["volume"]
        if mask & 0x08:
            prev["command"] = byte()
            prev["param"] = byte()
            cell["command"], cell["param"] = prev["command"], prev["param"]
        for bit, keys in ((0x10, ("note",)), (0x20, ("instrument",)), (0x40, ("volume",)),
                          (0x80, ("command", "param"))):
            if mask & bit:
                for k in keys:
                    _check(k in prev, "channel %d repeats a %s it never had" % (ch, k))
                    cell[k] = prev[k]
        _check((row, ch) not in cells, "channel %d twice in row %d" % (ch, row))
        cells[(row, ch)] = cell
    _check(pos == len(data), "%d bytes after the last row" % (len(data) - pos))
    return cells


def read_module(data):
    _check(len(data) >= 0xC0, "shorter than the header")
    _check(data[:4] == b"IMPM", "no IMPM signature")
    (ordnum, insnum, smpnum, patnum, cwt, cmwt, flags, special) = struct.unpack_from("<8H", data, 0x20)
    gv, mv, speed, tempo, sep, pwd = struct.unpack_from("<6B", data, 0x30)
    msg_len, msg_off = struct.unpack_from("<HI", data, 0x36)
    mod = {
        "name": data[4:30].split(b"\0")[0].decode("latin-1"),
        "created_with": cwt,
        "compatible_with": cmwt,
        "flags": flags,
        "global_volume": gv,
        "mix_volume": mv,
        "speed": speed,
        "tempo": tempo,
        "channel_pan": list(data[0x40:0x80]),
        "channel_volume": list(data[0x80:0xC0]),
    }
    pos = 0xC0
    _check(len(data) >= pos + ordnum + 4 * (insnum + smpnum + patnum), "offset tables cut off")
    orders = list(data[pos:pos + ordnum])
    pos += ordnum
    ins_off = struct.unpack_from("<%dI" % insnum, data, pos)
    pos += 4 * insnum
    smp_off = struct.unpack_from("<%dI" % smpnum, data, pos)
    pos += 4 * smpnum
    pat_off = struct.unpack_from("<%dI" % patnum, data, pos)
    mod["orders"] = orders
    if special & 1:
        _check(msg_off + msg_len <= len(data), "message outside the file")

    mod["instruments"] = []
    for off in ins_off:
        _check(off + 554 <= len(data), "instrument outside the file")
        _check(data[off:off + 4] == b"IMPI", "no IMPI signature at %d" % off)
        nna, = struct.unpack_from("<B", data, off + 0x11)
        fadeout, = struct.unpack_from("<H", data, off + 0x14)
        keyboard = [tuple(data[off + 0x40 + 2 * k: off + 0x42 + 2 * k]) for k in range(120)]
        env_flags, env_num, lpb, lpe, slb, sle = struct.unpack_from("<6B", data, off + 0x130)
        # Each node: level (1 byte), tick (2 bytes).
        nodes = [struct.unpack_from("<bH", data, off + 0x136 + 3 * i) for i in range(env_num)]
        mod["instruments"].append({
            "nna": nna, "fadeout": fadeout, "keyboard": keyboard,
            "envelope": {"flags": env_flags, "nodes": nodes, "loop": (lpb, lpe),
                         "sustain": (slb, sle)},
        })

    mod["samples"] = []
    for off in smp_off:
        _check(off + 0x50 <= len(data), "sample header outside the file")
        _check(data[off:off + 4] == b"IMPS", "no IMPS signature at %d" % off)
        gvl, sflags, vol = struct.unpack_from("<3B", data, off + 0x11)
        cvt, = struct.unpack_from("<B", data, off + 0x2E)
        length, lb, le, c5, slb2, sle2, ptr = struct.unpack_from("<7I", data, off + 0x30)
        width = 2 if sflags & 0x02 else 1
        if sflags & 0x01:
            _check(ptr + length * width <= len(data), "sample data outside the file")
        mod["samples"].append({
            "flags": sflags, "volume": vol, "global_volume": gvl, "signed": bool(cvt & 1),
            "length": length, "loop": (lb, le), "c5speed": c5, "pointer": ptr, "width": width,
        })

    mod["patterns"] = []
    for off in pat_off:
        if off == 0:
            mod["patterns"].append({"rows": 64, "cells": {}})
            continue
        _check(off + 8 <= len(data), "pattern header outside the file")
        size, rows = struct.unpack_from("<HH", data, off)
        _check(32 <= rows <= 200, "pattern of %d rows" % rows)
        _check(off + 8 + size <= len(data), "pattern data outside the file")
        cells = unpack_pattern(data[off + 8: off + 8 + size], rows)
        mod["patterns"].append({"rows": rows, "cells": cells})
    return mod


def sample_values(data, sample):
    """The PCM values of a 16-bit signed sample."""
    n = sample["length"]
    return struct.unpack_from("<%dh" % n, data, sample["pointer"])
