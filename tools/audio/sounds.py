#!/usr/bin/env python3
"""Generates Brakkel's sixteen sound effects as 44.1 kHz 16-bit mono WAV.

Usage: sounds.py OUTDIR   (writes OUTDIR/coin.wav ... OUTDIR/door.wav)

Each sound is built from oscillators, noise, filters and envelopes, then
faded at both ends and normalised to a peak of -1 dBFS.
"""

import math
import os
import random
import sys

from synth import (bandpass, concat, decay, echo, envelope, fade, fm, gain,
                   highpass, lowpass, mix, mul, noise, normalise, note,
                   note_hz, osc, remove_dc, write_wav)


def blip(midi, seconds, shape="square", duty=0.5, tau=None, vib=0.0):
    """One note of a chip-style tone with a decay."""
    f = note_hz(midi)
    if vib:
        freq = lambda t: f * (1.0 + vib * math.sin(2.0 * math.pi * 6.0 * t))
    else:
        freq = f
    tone = osc(shape, freq, seconds, duty=duty)
    return mul(tone, decay(seconds, tau if tau else seconds * 0.6))


def bell(midi, seconds, tau):
    """A struck metal tone: FM with a non-integer ratio, brightness decaying."""
    f = note_hz(midi)
    env = decay(seconds, tau, attack=0.001)
    bright = decay(seconds, tau * 0.35, attack=0.001)
    body = fm(f, 3.5, 2.2, seconds, index_env=bright)
    return mul(body, env)


# ------------------------------------------------------------------- effects

def coin():
    """Bright two-note blip: a short B then a ringing E above it."""
    first = blip(note("b5"), 0.065, duty=0.5, tau=0.2)
    second = blip(note("e6"), 0.30, duty=0.25, tau=0.09)
    return concat(first, second)


def jump():
    """Rising pulse sweep."""
    dur = 0.24
    freq = lambda t: 240.0 * (3.2 ** min(t / 0.18, 1.0))
    tone = osc("square", freq, dur, duty=0.3)
    env = envelope([(0, 0.0), (0.005, 1.0), (0.12, 0.8), (dur, 0.0)], dur)
    return lowpass(mul(tone, env), 5000.0)


def trampoline():
    """Boing: a springy tone whose pitch overshoots and wobbles back."""
    dur = 0.5
    freq = lambda t: (150.0 + 260.0 * (1.0 - math.exp(-t / 0.03))) * (
        1.0 + 0.18 * math.sin(2.0 * math.pi * 11.0 * t) * math.exp(-t / 0.18))
    tone = mix(osc("triangle", freq, dur), gain(osc("sine", lambda t: 2.0 * freq(t), dur), 0.35))
    return mul(tone, decay(dur, 0.16, attack=0.004))


def shoot():
    """Pew: a fast falling square with a puff of noise at the start."""
    dur = 0.2
    freq = lambda t: 180.0 + 1500.0 * (1.0 - t / dur) ** 3
    tone = mul(osc("square", freq, dur, duty=0.5), decay(dur, 0.06))
    puff = mul(highpass(noise(0.05, random.Random(3)), 2000.0), decay(0.05, 0.012))
    return mix(tone, gain(puff, 0.5))


def spin():
    """Whirl: a warbling triangle climbing, over airy filtered noise."""
    dur = 0.42
    freq = lambda t: (500.0 + 900.0 * t / dur) * (1.0 + 0.22 * math.sin(2.0 * math.pi * 18.0 * t))
    tone = osc("triangle", freq, dur)
    air = bandpass(noise(dur, random.Random(4)), lambda t: 1500.0 + 3000.0 * t / dur, q=3.0)
    env = envelope([(0, 0.0), (0.05, 1.0), (0.3, 0.8), (dur, 0.0)], dur)
    return mul(mix(tone, gain(air, 1.5)), env)


def empty():
    """Dry click of a trigger with nothing to throw."""
    dur = 0.09
    click = mul(highpass(noise(0.006, random.Random(11)), 1500.0), decay(0.006, 0.002))
    thud = mul(osc("square", 140.0, dur, duty=0.5), decay(dur, 0.018))
    return mix(click, (0.004, gain(lowpass(thud, 1200.0), 0.8)))


def bomb():
    """Throw: a short whoosh that rises and falls, with a low swing."""
    dur = 0.34
    centre = lambda t: 500.0 + 2500.0 * math.sin(math.pi * t / dur)
    whoosh = bandpass(noise(dur, random.Random(10)), centre, q=2.5)
    env = envelope([(0, 0.0), (0.12, 1.0), (dur, 0.0)], dur)
    swing = mul(osc("sine", lambda t: 220.0 - 120.0 * t / dur, dur), env)
    return mix(mul(whoosh, env), gain(swing, 0.25))


def teleport():
    """Shimmering rising sweep with a fast vibrato."""
    dur = 0.55
    base = lambda t: 220.0 * (10.0 ** (t / dur))
    freq = lambda t: base(t) * (1.0 + 0.06 * math.sin(2.0 * math.pi * 30.0 * t))
    sweep = fm(freq, 2.0, 1.2, dur)
    sparkle = osc("sine", lambda t: 1.5 * freq(t), dur)
    env = envelope([(0, 0.0), (0.03, 1.0), (0.2, 0.6), (0.45, 0.3), (dur, 0.0)], dur)
    return mul(mix(sweep, gain(sparkle, 0.4)), env)


def locked():
    """Thud against a shut door: a low knock and a dull rattle."""
    dur = 0.3
    body = mul(osc("sine", lambda t: 70.0 + 60.0 * max(0.0, 1.0 - t / 0.05), dur), decay(dur, 0.07))
    knock = mul(lowpass(noise(0.08, random.Random(13)), 900.0), decay(0.08, 0.015))
    rattle = mul(bandpass(noise(0.12, random.Random(14)), 420.0, q=6.0), decay(0.12, 0.03))
    return mix(body, gain(knock, 1.6), (0.06, gain(rattle, 1.2)))


def die():
    """Hurt: a harsh falling tone with a wobble and a crunch."""
    dur = 0.42
    freq = lambda t: (640.0 * 0.25 ** (t / dur)) * (1.0 + 0.07 * math.sin(2.0 * math.pi * 24.0 * t))
    tone = mix(osc("square", freq, dur, duty=0.5), gain(osc("saw", lambda t: freq(t) * 1.01, dur), 0.6))
    env = envelope([(0, 0.0), (0.004, 1.0), (0.25, 0.7), (dur, 0.0)], dur)
    crunch = mul(lowpass(noise(0.1, random.Random(9)), 2500.0), decay(0.1, 0.03))
    return mix(lowpass(mul(tone, env), 3500.0), gain(crunch, 0.7))


def door():
    """A creak of hinges, then the door swings to a soft stop."""
    dur = 0.56
    creak_len = 0.38
    rng = random.Random(15)
    # The creak: a train of pulses whose rate drifts, through a resonance.
    rate = lambda t: 55.0 + 35.0 * math.sin(2.0 * math.pi * 2.2 * t) + 20.0 * t / creak_len
    pulses = osc("saw", rate, creak_len)
    grit = gain(noise(creak_len, rng), 0.2)
    creak = bandpass(mix(pulses, grit), lambda t: 900.0 + 500.0 * t / creak_len, q=5.0)
    creak = mul(creak, envelope([(0, 0.0), (0.03, 1.0), (0.3, 0.8), (creak_len, 0.0)], creak_len))
    stop_len = dur - 0.34
    stop = mul(osc("sine", lambda t: 95.0 - 30.0 * min(t / 0.08, 1.0), stop_len), decay(stop_len, 0.05))
    tap = mul(lowpass(noise(0.05, rng), 1200.0), decay(0.05, 0.01))
    return mix(gain(creak, 1.4), (0.34, stop), (0.34, gain(tap, 0.8)))


def key():
    """Jingle of a bunch of keys: small metal pings close together."""
    parts = []
    rng = random.Random(14)
    times = [0.0, 0.045, 0.085, 0.14, 0.2]
    pitches = [note("a6"), note("e7"), note("c#7"), note("f#7"), note("b6")]
    for t, p in zip(times, pitches):
        ping = bell(p + rng.uniform(-0.15, 0.15), 0.3, 0.06)
        parts.append((t, gain(ping, rng.uniform(0.6, 1.0))))
    shake = mul(highpass(noise(0.25, rng), 5000.0), decay(0.25, 0.06))
    return mix(*parts, gain(shake, 0.25))


# ------------------------------------------------------------------- jingles

def chip_line(notes, step, tail, shape="square", duty=0.5, tau=0.12):
    """Notes (MIDI or None for a rest) one `step` apart, each ringing `tail`."""
    parts = []
    for i, m in enumerate(notes):
        if m is None:
            continue
        parts.append((i * step, blip(m, tail, shape=shape, duty=duty, tau=tau)))
    return mix(*parts)


def start():
    """Level start: a quick rising call, answered by a held major chord."""
    step = 0.1
    call = chip_line([note(n) for n in ("c5", "e5", "g5", "c6")], step, 0.16, duty=0.25, tau=0.08)
    chord_len = 0.9
    chord = mix(*[blip(note(n), chord_len, duty=0.5, tau=0.35, vib=0.004)
                  for n in ("g5", "c6", "e6")])
    bass = chip_line([note(n) if n else None for n in ("c3", None, "g3", None, "c3")], step, 0.2, shape="triangle", tau=0.15)
    low = blip(note("c3"), chord_len, shape="triangle", tau=0.4)
    return mix(gain(call, 0.8), (4 * step, gain(chord, 0.45)), gain(bass, 0.9), (4 * step, low))


def powerup():
    """Power-up: an arpeggio climbing two octaves, finishing with a trill."""
    seq = ["c5", "e5", "g5", "c6", "d5", "f#5", "a5", "d6", "e5", "g#5", "b5", "e6"]
    step = 0.045
    run = chip_line([note(n) for n in seq], step, 0.12, duty=0.25, tau=0.05)
    trill = chip_line([note(n) for n in ("e6", "g#6", "e6", "g#6", "b6")], 0.05, 0.1, duty=0.5, tau=0.05)
    top = blip(note("e7"), 0.35, duty=0.5, tau=0.12)
    return mix(run, (len(seq) * step, trill), (len(seq) * step + 0.25, gain(top, 0.7)))


def checkpoint():
    """Checkpoint: two bell strokes a fifth apart, with a little echo."""
    first = bell(note("g5"), 0.8, 0.22)
    second = bell(note("d6"), 1.0, 0.3)
    under = mul(osc("sine", note_hz(note("g4")), 1.2), decay(1.2, 0.35))
    dry = mix(gain(first, 0.8), (0.16, second), gain(under, 0.3))
    return echo(dry, 0.12, 0.3, 2)


def end():
    """Ring or game over: three held chords, flat six, flat seven, home."""
    chords = [("ab4", "c5", "eb5"), ("bb4", "d5", "f5"), ("c5", "e5", "g5", "c6")]
    bass = ["ab2", "bb2", "c3"]
    lens = [0.28, 0.28, 1.1]
    parts = []
    t = 0.0
    for ch, b, ln in zip(chords, bass, lens):
        for n in ch:
            parts.append((t, gain(blip(note(n), ln, duty=0.5, tau=ln * 0.6, vib=0.003 if ln > 0.5 else 0.0), 0.45)))
        parts.append((t, blip(note(b), ln, shape="triangle", tau=ln * 0.7)))
        t += ln
    lead = chip_line([note(n) for n in ("eb5", "f5")], 0.28, 0.26, duty=0.25, tau=0.12)
    last = blip(note("g5"), 1.1, duty=0.25, tau=0.5, vib=0.006)
    return mix(*parts, gain(lead, 0.5), (0.56, gain(last, 0.6)))


# ---------------------------------------------------------------------- main

SOUNDS = [
    ("coin", coin),
    ("jump", jump),
    ("trampoline", trampoline),
    ("shoot", shoot),
    ("spin", spin),
    ("start", start),
    ("powerup", powerup),
    ("checkpoint", checkpoint),
    ("end", end),
    ("die", die),
    ("bomb", bomb),
    ("empty", empty),
    ("teleport", teleport),
    ("locked", locked),
    ("key", key),
    ("door", door),
]


def finish(x):
    """Centre, fade both ends and set the peak level."""
    return normalise(fade(remove_dc(x), fade_in=0.002, fade_out=0.02))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: sounds.py OUTDIR\n")
        return 2
    outdir = argv[1]
    os.makedirs(outdir, exist_ok=True)
    for name, make in SOUNDS:
        write_wav(os.path.join(outdir, name + ".wav"), finish(make()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
