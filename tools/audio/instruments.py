"""The instruments of Brakkel's music: synthesized samples with their
envelopes, ready to be added to an Impulse Tracker module.

Tuning: a tone sample is stored at some pitch f0 and given the C5 speed
that makes note C-5 (60) sound middle C (261.63 Hz), so the module's note
numbers are MIDI note numbers. Drums play at their stored rate on C-5.
Looped tones hold a whole number of cycles so the loop is seamless.
"""

import math
import random

from itmodule import NNA_CUT, NNA_FADE, Envelope, Instrument, Sample
from synth import (RATE, bandpass, decay, highpass, lowpass, mix, mul, noise,
                   note_hz, osc)

MIDDLE_C = note_hz(60)
PEAK = 0.95


def _pcm(x, peak=PEAK):
    """Floats to 16-bit integers with the largest sample at `peak`."""
    top = max(abs(v) for v in x) or 1.0
    g = peak * 32767.0 / top
    return [int(round(v * g)) for v in x]


def _cycles(harmonics, period, cycles=1, detune_cycles=(), phase_seed=None):
    """`cycles` periods of `period` samples of the additive wave
    `harmonics` [(number, amplitude)], plus one voice per entry of
    `detune_cycles` running that many cycles over the same span instead."""
    length = period * cycles
    table_size = 4096
    rng = random.Random(phase_seed) if phase_seed is not None else None
    table = [0.0] * table_size
    for h, a in harmonics:
        ph = rng.uniform(0.0, 1.0) if rng else 0.0
        for i in range(table_size):
            table[i] += a * math.sin(2.0 * math.pi * (h * i / table_size + ph))
    out = [0.0] * length
    for n_cycles in (cycles,) + tuple(detune_cycles):
        step = n_cycles * table_size / length
        pos = 0.0
        for i in range(length):
            j = int(pos)
            frac = pos - j
            a = table[j % table_size]
            b = table[(j + 1) % table_size]
            out[i] += a + (b - a) * frac
            pos += step
    return out


def _loop_tone(name, harmonics, period=256, cycles=1, detune_cycles=(), volume=64,
               vibrato=(0, 0, 0, 0), phase_seed=None):
    data = _cycles(harmonics, period, cycles, detune_cycles, phase_seed)
    # The loop holds `cycles` periods, so C-5 plays MIDDLE_C Hz when the
    # sample runs at MIDDLE_C * period samples per second.
    return Sample(name, _pcm(data), MIDDLE_C * period, loop=(0, len(data)), volume=volume,
                  vibrato=vibrato)


def _rolloff(h, corner):
    return 1.0 / (1.0 + (h / corner) ** 2)


# --------------------------------------------------------------------- tones

def lead_sample():
    """Pulse wave of 25 % duty, softened at the top, with a gentle vibrato."""
    harm = [(h, math.sin(math.pi * h * 0.25) / h * _rolloff(h, 14.0)) for h in range(1, 25)]
    return _loop_tone("lead", harm, vibrato=(12, 3, 40, 0))


def square_sample():
    """Hollow square wave for counter-melodies."""
    harm = [(h, 1.0 / h * _rolloff(h, 10.0)) for h in range(1, 22, 2)]
    return _loop_tone("square", harm, vibrato=(10, 2, 60, 0))


def flute_sample():
    """Soft, round tone: a sine with a little second and third harmonic."""
    harm = [(1, 1.0), (2, 0.22), (3, 0.12), (4, 0.04)]
    return _loop_tone("flute", harm, vibrato=(14, 5, 50, 0))


def bass_sample():
    """Saw and square blend with the top filtered off."""
    harm = []
    for h in range(1, 33):
        saw = 1.0 / h
        sq = 1.0 / h if h % 2 else 0.0
        harm.append((h, (0.6 * saw + 0.5 * sq) * _rolloff(h, 7.0)))
    return _loop_tone("bass", harm)


def pad_sample():
    """Three detuned saws that drift against each other through the loop."""
    harm = [(h, 1.0 / h * _rolloff(h, 6.0)) for h in range(1, 17)]
    return _loop_tone("pad", harm, period=128, cycles=100, detune_cycles=(99, 101), phase_seed=7)


def organ_sample():
    """Drawbar-style organ: octaves and fifths."""
    harm = [(1, 1.0), (2, 0.7), (3, 0.45), (4, 0.35), (6, 0.2), (8, 0.15)]
    return _loop_tone("organ", harm, period=256, cycles=60, detune_cycles=(61,), phase_seed=3)


def pluck_sample():
    """Plucked string by Karplus-Strong, recorded near C-6."""
    rng = random.Random(21)
    period = 84
    seconds = 1.2
    buf = lowpass([rng.uniform(-1.0, 1.0) for _ in range(period)], 6000.0)
    out = []
    n = int(seconds * RATE)
    for i in range(n):
        j = i % period
        v = buf[j]
        out.append(v)
        buf[j] = 0.996 * 0.5 * (v + buf[(j + 1) % period])
    out = highpass(out, 60.0)
    fade_n = int(0.05 * RATE)
    for i in range(fade_n):
        out[n - 1 - i] *= i / fade_n
    # Averaging each sample with the one after it shortens the loop by half
    # a sample.
    f0 = RATE / (period - 0.5)
    return Sample("pluck", _pcm(out), RATE * MIDDLE_C / f0)


def bell_sample():
    """Glockenspiel-like bar: a pure fundamental with short bright partials."""
    f0 = 2.0 * MIDDLE_C
    seconds = 1.4
    parts = []
    for ratio, amp, tau in ((1.0, 1.0, 0.5), (2.0, 0.2, 0.2), (3.01, 0.25, 0.08),
                            (5.4, 0.15, 0.04), (8.93, 0.08, 0.02)):
        tone = osc("sine", f0 * ratio, seconds)
        parts.append(mul(tone, [amp * v for v in decay(seconds, tau, attack=0.0005)]))
    x = mix(*parts)
    return Sample("bell", _pcm(x), RATE * MIDDLE_C / f0)


# --------------------------------------------------------------------- drums

def kick_sample():
    seconds = 0.35
    freq = lambda t: 48.0 + 120.0 * math.exp(-t / 0.03)
    body = mul(osc("sine", freq, seconds), decay(seconds, 0.11, attack=0.001))
    click = mul(lowpass(noise(0.004, random.Random(31)), 4000.0), decay(0.004, 0.001))
    return Sample("kick", _pcm(mix(body, [0.5 * v for v in click])), RATE)


def snare_sample():
    seconds = 0.24
    rng = random.Random(32)
    tone = mul(osc("triangle", lambda t: 200.0 - 30.0 * min(t / 0.02, 1.0), seconds),
               decay(seconds, 0.04, attack=0.001))
    rattle = mul(bandpass(noise(seconds, rng), 4200.0, q=0.8), decay(seconds, 0.07, attack=0.001))
    return Sample("snare", _pcm(mix(tone, [1.4 * v for v in rattle])), RATE)


def _metal(seconds, rng, rate=RATE):
    """Six detuned square waves and noise, as drum machines make cymbals.
    (Plain squares: their aliasing vanishes in the noise.)"""
    n = int(round(seconds * rate))
    out = [2.0 * rng.uniform(-1.0, 1.0) for _ in range(n)]
    for f in (205.3, 304.4, 369.6, 522.7, 540.0, 800.0):
        step = f / rate
        for i in range(n):
            out[i] += 1.0 if (i * step) % 1.0 < 0.5 else -1.0
    return out


def hat_sample():
    seconds = 0.08
    x = highpass(highpass(_metal(seconds, random.Random(33)), 7000.0), 7000.0)
    return Sample("hat", _pcm(mul(x, decay(seconds, 0.014, attack=0.0005))), RATE)


def open_hat_sample():
    seconds = 0.4
    x = highpass(highpass(_metal(seconds, random.Random(34)), 6500.0), 6500.0)
    return Sample("open hat", _pcm(mul(x, decay(seconds, 0.12, attack=0.0005))), RATE)


def crash_sample():
    seconds = 1.3
    # Made and stored at half rate to keep the module small.
    half = RATE // 2
    x = _metal(seconds, random.Random(35), half)
    x = highpass(x, 4000.0 * RATE / half)  # the filters count in RATE
    x = lowpass(x, 9000.0 * RATE / half)
    env = [math.exp(-i / half / 0.2) * min(1.0, i / (0.001 * half)) for i in range(len(x))]
    return Sample("crash", _pcm(mul(x, env)), half)


def tom_sample():
    seconds = 0.3
    body = mul(osc("sine", lambda t: 110.0 + 60.0 * math.exp(-t / 0.04), seconds),
               decay(seconds, 0.1, attack=0.001))
    skin = mul(lowpass(noise(0.02, random.Random(36)), 3000.0), decay(0.02, 0.005))
    return Sample("tom", _pcm(mix(body, [0.3 * v for v in skin])), RATE)


def drip_sample():
    """Water drop: a short sine that jumps up in pitch."""
    seconds = 0.12
    freq = lambda t: 900.0 * (1.0 + 1.8 * (1.0 - math.exp(-t / 0.02)))
    x = mul(osc("sine", freq, seconds), decay(seconds, 0.03, attack=0.0005))
    return Sample("drip", _pcm(x), RATE)


def shaker_sample():
    seconds = 0.09
    x = bandpass(noise(seconds, random.Random(37)), 6000.0, q=1.5)
    env = [min(1.0, i / (0.02 * RATE)) * math.exp(-i / RATE / 0.02) for i in range(len(x))]
    return Sample("shaker", _pcm(mul(x, env)), RATE)


# --------------------------------------------------------------- instruments

def _env(nodes, sustain_node=None):
    sus = (sustain_node, sustain_node) if sustain_node is not None else None
    return Envelope(nodes, sustain=sus)


# name -> (sample maker, envelope or None, fadeout, new-note action)
CATALOGUE = {
    "lead": (lead_sample, _env([(0, 0), (1, 64), (8, 52), (14, 0)], 2), 0, NNA_CUT),
    "square": (square_sample, _env([(0, 0), (1, 56), (10, 44), (14, 0)], 2), 0, NNA_CUT),
    "flute": (flute_sample, _env([(0, 0), (4, 64), (12, 56), (20, 0)], 2), 0, NNA_CUT),
    "bass": (bass_sample, _env([(0, 64), (6, 48), (9, 0)], 1), 0, NNA_CUT),
    "pad": (pad_sample, _env([(0, 0), (16, 50), (40, 44), (72, 0)], 2), 0, NNA_CUT),
    "organ": (organ_sample, _env([(0, 0), (2, 60), (6, 0)], 1), 0, NNA_CUT),
    "pluck": (pluck_sample, None, 256, NNA_FADE),
    "bell": (bell_sample, None, 128, NNA_FADE),
    "kick": (kick_sample, None, 0, NNA_CUT),
    "snare": (snare_sample, None, 0, NNA_CUT),
    "hat": (hat_sample, None, 0, NNA_CUT),
    "open hat": (open_hat_sample, None, 0, NNA_CUT),
    "crash": (crash_sample, None, 0, NNA_CUT),
    "tom": (tom_sample, None, 0, NNA_CUT),
    "drip": (drip_sample, None, 0, NNA_CUT),
    "shaker": (shaker_sample, None, 0, NNA_CUT),
}


def add_instruments(module, names):
    """Adds the named instruments (with one sample each) to `module` and
    returns {name: instrument number}."""
    numbers = {}
    for name in names:
        make, env, fadeout, nna = CATALOGUE[name]
        smp = module.add_sample(make())
        numbers[name] = module.add_instrument(
            Instrument(name, smp, envelope=env, fadeout=fadeout, nna=nna))
    return numbers
