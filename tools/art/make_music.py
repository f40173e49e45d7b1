#!/usr/bin/env python3
"""Synthesises the background music loops as mono 16-bit 22050 Hz WAV files: one per scenery
(music_day, music_dusk, music_desert, music_snow, music_night) and one for the menus
(music_menu). Each is a whole number of bars whose notes wrap around its end, so it loops
without a seam. Standard library only. Run: python3 tools/art/make_music.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_sounds import OUT, RATE, write  # noqa: E402

# Semitones of the scales above their root.
MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]
DORIAN = [0, 2, 3, 5, 7, 9, 10]
PHRYGIAN_DOM = [0, 1, 4, 5, 7, 8, 10]  # the desert's

# One loop each: root note (MIDI), scale, tempo, the chord degrees of its bars, the melody's
# voice, the drums' pattern and how busy the melody is.
TUNES = {
    "music_day": dict(root=60, scale=MAJOR, bpm=132, chords=[0, 4, 5, 3, 0, 4, 3, 4],
                      lead="square", drums="drive", density=0.7, seed=1),
    "music_dusk": dict(root=57, scale=DORIAN, bpm=118, chords=[0, 3, 6, 4, 0, 3, 5, 4],
                       lead="triangle", drums="drive", density=0.55, seed=2),
    "music_desert": dict(root=62, scale=PHRYGIAN_DOM, bpm=124, chords=[0, 1, 0, 6, 0, 1, 6, 0],
                         lead="pulse", drums="march", density=0.65, seed=3),
    "music_snow": dict(root=64, scale=MINOR, bpm=110, chords=[0, 5, 2, 6, 0, 5, 3, 4],
                       lead="bell", drums="light", density=0.5, seed=4),
    "music_night": dict(root=55, scale=MINOR, bpm=140, chords=[0, 0, 5, 6, 0, 0, 3, 4],
                        lead="square", drums="drive", density=0.8, seed=5),
    "music_menu": dict(root=65, scale=MAJOR, bpm=100, chords=[0, 5, 3, 4, 0, 5, 3, 4],
                       lead="bell", drums="light", density=0.45, seed=6),
}
BARS = 8


def freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def wave_of(kind, phase):
    x = phase % 1.0
    if kind == "square":
        return 0.6 if x < 0.5 else -0.6
    if kind == "pulse":
        return 0.6 if x < 0.25 else -0.6
    if kind == "triangle":
        return 4 * abs(x - 0.5) - 1
    if kind == "bell":
        return math.sin(2 * math.pi * x) + 0.3 * math.sin(6 * math.pi * x)
    return math.sin(2 * math.pi * x)


class Loop:
    def __init__(self, seconds):
        self.n = int(RATE * seconds)
        self.buf = [0.0] * self.n

    def note(self, start, length, midi, kind, volume, attack=0.01, release=0.08):
        """Adds a note; what runs past the loop's end comes back in at its start."""
        f = freq(midi)
        s0 = int(start * RATE)
        total = int((length + release) * RATE)
        for i in range(total):
            t = i / RATE
            env = min(1.0, t / attack) if t < length else max(0.0, 1 - (t - length) / release)
            if kind == "bell":
                env *= math.exp(-t * 3)
            self.buf[(s0 + i) % self.n] += wave_of(kind, f * t) * env * volume

    def kick(self, start, volume):
        s0 = int(start * RATE)
        phase = 0.0
        for i in range(int(0.18 * RATE)):
            t = i / RATE
            phase += (45 + 110 * math.exp(-t * 30)) / RATE
            self.buf[(s0 + i) % self.n] += math.sin(2 * math.pi * phase) * math.exp(-t * 18) * volume

    def hat(self, start, volume, rng, length=0.04):
        s0 = int(start * RATE)
        prev = 0.0
        for i in range(int(length * RATE)):
            t = i / RATE
            x = rng.uniform(-1, 1)
            self.buf[(s0 + i) % self.n] += (x - prev) * math.exp(-t * 80) * volume  # a bright hiss
            prev = x

    def snare(self, start, volume, rng):
        s0 = int(start * RATE)
        for i in range(int(0.14 * RATE)):
            t = i / RATE
            tone = math.sin(2 * math.pi * 190 * t) * 0.4
            self.buf[(s0 + i) % self.n] += (rng.uniform(-1, 1) * 0.7 + tone) * math.exp(-t * 28) * volume


def degree(scale, root, d, octave=0):
    return root + scale[d % 7] + 12 * (d // 7 + octave)


def tune(spec):
    rng = random.Random(spec["seed"])
    beat = 60.0 / spec["bpm"]
    bar = 4 * beat
    loop = Loop(BARS * bar)
    scale, root = spec["scale"], spec["root"]
    for b, chord in enumerate(spec["chords"][:BARS]):
        t0 = b * bar
        # Bass: the chord's root on each beat, its fifth on the off-beats of the second half.
        for k in range(4):
            d = chord if k % 2 == 0 else chord + 4
            loop.note(t0 + k * beat, beat * 0.8, degree(scale, root, d, -2), "triangle", 0.5)
        # Pad: the triad held soft through the bar.
        for d in (chord, chord + 2, chord + 4):
            loop.note(t0, bar * 0.95, degree(scale, root, d, -1), "sine", 0.12, attack=0.08, release=0.2)
        # Melody: eighth notes walking over the chord's tones, with rests.
        step = chord + rng.choice([0, 2, 4])
        for e in range(8):
            if rng.random() > spec["density"]:
                continue
            step += rng.choice([-2, -1, 1, 2, 0])
            step = max(chord - 2, min(chord + 9, step))
            length = beat * (0.9 if rng.random() < 0.2 else 0.45)
            loop.note(t0 + e * beat / 2, length, degree(scale, root, step, 0), spec["lead"], 0.22)
        # Drums.
        for k in range(4):
            t = t0 + k * beat
            if spec["drums"] == "drive":
                loop.kick(t, 0.7 if k % 2 == 0 else 0.0)
                if k % 2 == 1:
                    loop.snare(t, 0.35, rng)
                loop.hat(t + beat / 2, 0.18, rng)
            elif spec["drums"] == "march":
                loop.kick(t, 0.6)
                if k == 3:
                    loop.snare(t + beat / 2, 0.3, rng)
                loop.hat(t + beat / 2, 0.14, rng)
            else:
                if k == 0:
                    loop.kick(t, 0.45)
                loop.hat(t + beat / 2, 0.1, rng)
    return loop.buf


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, spec in TUNES.items():
        write(name + ".wav", tune(spec), peak=0.6, fade=False)
