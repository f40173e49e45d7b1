#!/usr/bin/env python3
"""Synthesises the game's short sound effects as mono 16-bit 22050 Hz WAV files.

Standard library only. Every effect gets a short fade in and out and is normalised to 80 % of
full scale, so nothing clicks or clips. Run: python3 tools/art/make_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sounds")


def write(name, samples, peak=0.8, fade=True):
    """Writes samples normalised to `peak`; with `fade`, 4 ms fades at both ends (loops go without)."""
    n = len(samples)
    ramp = int(RATE * 0.004) if fade else 0
    for i in range(min(ramp, n)):
        samples[i] *= i / ramp
        samples[n - 1 - i] *= i / ramp
    top = max(1e-9, max(abs(s) for s in samples))
    data = b"".join(struct.pack("<h", int(s / top * peak * 32767)) for s in samples)
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def lowpass(samples, k):
    """One-pole low-pass; k in (0, 1], smaller is darker."""
    out, y = [], 0.0
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def noise(rng, n):
    return [rng.uniform(-1, 1) for _ in range(n)]


def gun_boom(rng, secs, cutoff, f0, sweep, boom_decay, body_decay, body_gain):
    """A gun's report: filtered noise over a falling sine thump."""
    n = int(RATE * secs)
    body = lowpass(noise(rng, n), cutoff)
    out = []
    for i in range(n):
        t = i / RATE
        boom = math.sin(2 * math.pi * (f0 - sweep * t) * t) * math.exp(-t * boom_decay)
        out.append(body[i] * math.exp(-t * body_decay) * body_gain + boom)
    return out


def burst(rng, secs, crack_cut, dark_cut, f0, sweep, thump_decay, crack, dark, thump_gain):
    """Something bursting: a bright crack and a dark rumble of noise over a falling thump.
    crack and dark are (decay, gain) pairs."""
    n = int(RATE * secs)
    bright = lowpass(noise(rng, n), crack_cut)
    low = lowpass(noise(rng, n), dark_cut)
    out = []
    for i in range(n):
        t = i / RATE
        thump = math.sin(2 * math.pi * (f0 - sweep * t) * t) * math.exp(-t * thump_decay)
        out.append(bright[i] * math.exp(-t * crack[0]) * crack[1] + low[i] * dark[1] * math.exp(-t * dark[0])
                   + thump * thump_gain)
    return out


def shot(rng):
    return gun_boom(rng, 0.12, 0.35, 160, 700, 40, 38, 0.8)


def rocket(rng):
    n = int(RATE * 0.4)
    out, y, k = [], 0.0, 0.05
    src = noise(rng, n)
    for i in range(n):
        t = i / RATE
        k = 0.04 + 0.25 * (t / 0.4)  # the filter opens: the whoosh rises
        y += k * (src[i] - y)
        env = min(1.0, t / 0.08) * math.exp(-max(0.0, t - 0.15) * 7)
        out.append(y * env)
    return out


def explosion(rng):
    n = int(RATE * 0.8)
    dark = lowpass(noise(rng, n), 0.08)
    out = []
    for i in range(n):
        t = i / RATE
        boom = math.sin(2 * math.pi * (70 - 30 * t) * t) * math.exp(-t * 6)
        env = min(1.0, t / 0.005) * math.exp(-t * 5.0)
        out.append(dark[i] * 3.0 * env + boom * 0.7)
    return lowpass(out, 0.5)


def pickup(rng):
    n = int(RATE * 0.2)
    out = []
    for i in range(n):
        t = i / RATE
        out.append(0.0)
        for f, start in ((988, 0.0), (1319, 0.07)):  # B5, then E6 over its decaying tail
            if t >= start:
                t0 = t - start
                env = math.exp(-t0 * 14) * min(1.0, t0 / 0.004)
                out[-1] += (math.sin(2 * math.pi * f * t0) + 0.3 * math.sin(4 * math.pi * f * t0)) * env
    return out


def hit(rng):
    n = int(RATE * 0.08)
    body = lowpass(noise(rng, n), 0.3)
    return [(body[i] * 0.7 + math.sin(2 * math.pi * 420 * i / RATE) * 0.5) * math.exp(-i / RATE * 45)
            for i in range(n)]


def click(rng):
    n = int(RATE * 0.05)
    return [math.sin(2 * math.pi * (1800 - 9000 * i / RATE) * i / RATE) * math.exp(-i / RATE * 90)
            for i in range(n)]


def star(rng):
    """The star pickup: a bright two-note chime that is over in 0.09 s, since the star (which
    carries the sound) is removed 0.1 s after it is touched."""
    n = int(RATE * 0.09)
    out = []
    for i in range(n):
        t = i / RATE
        f = 1568 if t < 0.035 else 2093  # G6, then C7
        env = math.exp(-(t % 0.035 if t < 0.035 else t - 0.035) * 30) * (1 - t / 0.09)
        out.append((math.sin(2 * math.pi * f * t) + 0.25 * math.sin(6 * math.pi * f * t)) * env)
    return out


def explosion_small(rng):
    """A target bursting: a short crack over a light thump, shorter and brighter than the tank's."""
    return burst(rng, 0.45, 0.3, 0.06, 110, 60, 12, (22, 1.2), (7, 2.5), 0.5)


def bomb_drop(rng):
    n = int(RATE * 0.5)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 1200 - 850 * (t / 0.5)  # falling whistle
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / 0.05) * (1 - 0.4 * t / 0.5)
        out.append(math.sin(phase) * env * 0.9 + rng.uniform(-1, 1) * 0.04 * env)
    return out


def boss_shot(rng):
    """The boss's cannon: a deep, hollow boom, darker and longer than the tank's shot."""
    return gun_boom(rng, 0.22, 0.12, 95, 160, 16, 20, 1.6)


def bomb_blast(rng):
    """A bomb bursting on the ground: a sharp bang with a dusty tail, over in 0.38 s (its burst is
    removed after 0.4 s)."""
    return burst(rng, 0.38, 0.45, 0.08, 70, 40, 10, (30, 1.4), (9, 2.2), 0.8)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for fn in (shot, rocket, explosion, pickup, hit, click, bomb_drop, star, explosion_small, boss_shot,
               bomb_blast):
        write(fn.__name__ + ".wav", fn(random.Random(fn.__name__)))
