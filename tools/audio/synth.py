"""Small synthesis kit for Brakkel's sounds and instrument samples.

Signals are plain lists of floats at RATE samples per second, roughly in
-1..1 before normalising. Everything is deterministic: noise comes from
random.Random instances seeded by the caller, and nothing depends on the
clock or the environment, so a generator run gives the same bytes every time.
"""

import array
import math
import sys
import wave

RATE = 44100
TWO_PI = 2.0 * math.pi

# Full scale for 16-bit samples and the level sounds are normalised to.
FULL_SCALE = 32767
PEAK_DBFS = -1.0


def count(seconds):
    """Number of samples in `seconds`."""
    return int(round(seconds * RATE))


def note_hz(midi):
    """Frequency of MIDI note `midi` (69 = A 440 Hz, 60 = middle C)."""
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


NOTE_NAMES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def note(name):
    """MIDI number of a note name such as 'c5', 'f#4' or 'bb3' (c5 = 72)."""
    name = name.lower()
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b" and not rest.isdigit():
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return pitch + 12 * (int(rest) + 1)


# ---------------------------------------------------------------- oscillators

def _freq_list(freq, n):
    if callable(freq):
        return [freq(i / RATE) for i in range(n)]
    if isinstance(freq, (int, float)):
        return [float(freq)] * n
    return list(freq)


def _poly_blep(t, dt):
    """Band-limiting correction around a step at phase 0 (t and dt in cycles)."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(shape, freq, seconds, duty=0.5, phase=0.0):
    """An oscillator of `shape` ('sine', 'square', 'saw', 'triangle').

    `freq` is a number, a list of per-sample frequencies or a function of the
    time in seconds. Square and saw waves are band-limited with polyBLEP so
    sweeps do not alias into whistles.
    """
    n = count(seconds)
    freqs = _freq_list(freq, n)
    out = [0.0] * n
    ph = phase
    if shape == "sine":
        for i in range(n):
            out[i] = math.sin(TWO_PI * ph)
            ph += freqs[i] / RATE
            ph -= math.floor(ph)
    elif shape == "saw":
        for i in range(n):
            dt = freqs[i] / RATE
            out[i] = 2.0 * ph - 1.0 - _poly_blep(ph, dt)
            ph += dt
            ph -= math.floor(ph)
    elif shape == "square":
        for i in range(n):
            dt = freqs[i] / RATE
            v = 1.0 if ph < duty else -1.0
            v += _poly_blep(ph, dt)
            v -= _poly_blep((ph - duty) % 1.0, dt)
            out[i] = v
            ph += dt
            ph -= math.floor(ph)
    elif shape == "triangle":
        for i in range(n):
            out[i] = 4.0 * abs(ph - 0.5) - 1.0
            ph += freqs[i] / RATE
            ph -= math.floor(ph)
    else:
        raise ValueError("unknown shape " + shape)
    return out


def fm(carrier, ratio, index, seconds, index_env=None):
    """Two-operator FM: a sine at `carrier` Hz modulated by one at
    `ratio` times it, with modulation index `index` (times `index_env`)."""
    n = count(seconds)
    freqs = _freq_list(carrier, n)
    out = [0.0] * n
    pc = pm = 0.0
    for i in range(n):
        k = index * (index_env[i] if index_env else 1.0)
        out[i] = math.sin(TWO_PI * pc + k * math.sin(TWO_PI * pm))
        pc += freqs[i] / RATE
        pm += freqs[i] * ratio / RATE
        pc -= math.floor(pc)
        pm -= math.floor(pm)
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(count(seconds))]


# -------------------------------------------------------------------- filters

def lowpass(x, cutoff):
    """One-pole low-pass; `cutoff` in Hz, a number or a per-sample list."""
    coeff = lambda f: 1.0 - math.exp(-TWO_PI * min(f, RATE * 0.45) / RATE)
    n = len(x)
    out = [0.0] * n
    y = 0.0
    if isinstance(cutoff, (int, float)):
        a = coeff(cutoff)
        for i in range(n):
            y += a * (x[i] - y)
            out[i] = y
        return out
    cuts = _freq_list(cutoff, n)
    for i in range(n):
        y += coeff(cuts[i]) * (x[i] - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, centre, q=2.0):
    """State-variable band-pass; `centre` in Hz, a number or a list."""
    n = len(x)
    cents = _freq_list(centre, n)
    out = [0.0] * n
    low = band = 0.0
    damp = 1.0 / q
    for i in range(n):
        f = 2.0 * math.sin(math.pi * min(cents[i], RATE / 6.0) / RATE)
        high = x[i] - low - damp * band
        band += f * high
        low += f * band
        out[i] = band
    return out


# ------------------------------------------------------------------ envelopes

def envelope(points, seconds):
    """Piecewise-linear envelope through (time, level) points."""
    n = count(seconds)
    out = [0.0] * n
    pts = sorted(points)
    j = 0
    for i in range(n):
        t = i / RATE
        while j + 1 < len(pts) and pts[j + 1][0] <= t:
            j += 1
        t0, v0 = pts[j]
        if j + 1 < len(pts):
            t1, v1 = pts[j + 1]
            out[i] = v0 + (v1 - v0) * (t - t0) / (t1 - t0) if t1 > t0 else v1
        else:
            out[i] = v0
    return out


def decay(seconds, tau, attack=0.002, release=0.006):
    """Fast linear attack, then exponential decay with time constant `tau`;
    the last `release` seconds close to zero, so the end does not click."""
    n = count(seconds)
    na = max(1, count(attack))
    nr = min(n, max(1, count(release)))
    out = [(i / na if i < na else 1.0) * math.exp(-i / RATE / tau) for i in range(n)]
    for k in range(nr):
        out[n - 1 - k] *= 0.5 - 0.5 * math.cos(math.pi * k / nr)
    return out


# ------------------------------------------------------------------ combining

def mul(x, y):
    return [a * b for a, b in zip(x, y)]


def gain(x, g):
    return [a * g for a in x]


def mix(*parts):
    """Sum of signals, each given as a list or as (offset_seconds, list)."""
    placed = []
    length = 0
    for p in parts:
        off, sig = (count(p[0]), p[1]) if isinstance(p, tuple) else (0, p)
        placed.append((off, sig))
        length = max(length, off + len(sig))
    out = [0.0] * length
    for off, sig in placed:
        for i, v in enumerate(sig):
            out[off + i] += v
    return out


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def echo(x, delay_s, feedback, repeats):
    d = count(delay_s)
    out = x + [0.0] * (d * repeats)
    g = 1.0
    for r in range(1, repeats + 1):
        g *= feedback
        for i, v in enumerate(x):
            out[i + d * r] += v * g
    return out


def fade(x, fade_in=0.002, fade_out=0.015):
    """Raised-cosine fade-in and fade-out so the ends do not click."""
    out = list(x)
    n = len(out)
    fi = min(count(fade_in), n)
    fo = min(count(fade_out), n)
    for i in range(fi):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(fo):
        out[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    return out


def remove_dc(x):
    """Subtract the mean so a sound rests on zero."""
    if not x:
        return x
    m = sum(x) / len(x)
    return [v - m for v in x]


def normalise(x, peak_dbfs=PEAK_DBFS):
    """Scale so the largest sample sits at `peak_dbfs`."""
    peak = max(abs(v) for v in x)
    if peak == 0.0:
        return list(x)
    g = 10.0 ** (peak_dbfs / 20.0) / peak
    return [v * g for v in x]


# --------------------------------------------------------------------- output

def to_int16(x):
    """Floats in -1..1 to 16-bit integers; never reaches full scale."""
    out = array.array("h")
    for v in x:
        s = int(round(v * FULL_SCALE))
        out.append(max(-FULL_SCALE + 1, min(FULL_SCALE - 1, s)))
    return out


def int16_bytes(samples):
    """Little-endian bytes of an array('h')."""
    if sys.byteorder != "little":
        samples = array.array("h", samples)
        samples.byteswap()
    return samples.tobytes()


def write_wav(path, x, channels=1):
    """Write `x` (interleaved when `channels` is 2) as 44.1 kHz 16-bit WAV."""
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(int16_bytes(to_int16(x)))
