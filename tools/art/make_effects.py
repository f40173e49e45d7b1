#!/usr/bin/env python3
"""Generates the four cartoon explosion frames (grow, peak, burn out, smoke) from jittered puffs.
Run: python3 tools/art/make_effects.py"""
import math
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites")


def puffs(rng, n, radius, size, lift=0.0):
    """n puffs around the centre at a jittered radius; lift moves them up (smoke rises)."""
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n + rng.uniform(-0.25, 0.25)
        d = radius * rng.uniform(0.8, 1.15)
        out.append((100 + d * math.cos(a), 100 + d * math.sin(a) * 0.9 - lift, size * rng.uniform(0.75, 1.2)))
    return out


def frame(name, layers, extra=""):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">',
           '<defs><radialGradient id="core" cx="50%" cy="50%" r="50%"><stop offset="0" stop-color="#ffffff"/>'
           '<stop offset="0.5" stop-color="#fff3a0"/><stop offset="1" stop-color="#ffd23f"/></radialGradient></defs>']
    for col, op, circles in layers:
        for x, y, r in circles:  # per-shape opacity: nanosvg has no group opacity
            out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{col}" opacity="{op}"/>')
    out.append(extra)
    out.append("</svg>\n")
    with open(os.path.join(OUT, name), "w") as f:
        f.write("\n".join(out))


def main():
    rng = random.Random(3)
    spark = ('<path d="M100,34 L107,82 L100,88 L93,82 Z M166,96 L118,104 L112,98 L118,92 Z '
             'M104,166 L95,118 L101,112 L108,118 Z M36,104 L82,94 L88,100 L82,106 Z" fill="#fff3a0"/>')
    frame("explosion_1.svg", [
        ("#ff8a3d", 1, puffs(rng, 6, 24, 20) + [(100, 100, 30)]),
        ("#ffd23f", 1, puffs(rng, 5, 12, 15) + [(100, 100, 22)]),
    ], spark + '<circle cx="100" cy="100" r="15" fill="url(#core)"/>')
    frame("explosion_2.svg", [
        ("#d7263d", 1, puffs(rng, 8, 50, 28)),
        ("#ff8a3d", 1, puffs(rng, 7, 34, 28) + [(100, 100, 46)]),
        ("#ffd23f", 1, puffs(rng, 6, 18, 22) + [(100, 100, 30)]),
    ], '<circle cx="98" cy="98" r="20" fill="url(#core)"/>')
    frame("explosion_3.svg", [
        ("#7a7f93", 0.9, puffs(rng, 9, 64, 26, 6)),
        ("#d7263d", 1, puffs(rng, 8, 54, 28, 4)),
        ("#ff8a3d", 1, puffs(rng, 7, 36, 30, 4) + [(100, 98, 48)]),
        ("#ffd23f", 1, puffs(rng, 5, 18, 18, 4) + [(100, 96, 22)]),
    ])
    frame("explosion_4.svg", [
        ("#8d99ae", 0.5, puffs(rng, 9, 66, 24, 14)),
        ("#a3acbf", 0.55, puffs(rng, 7, 40, 26, 14) + [(100, 88, 32)]),
        ("#ff8a3d", 0.45, puffs(rng, 4, 16, 12, 10)),
    ])


if __name__ == "__main__":
    main()
