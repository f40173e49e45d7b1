#!/usr/bin/env python3
"""Generates the seamlessly tiling scenery SVGs (sky, mountains, hills, ground strips).

Every shape that crosses a tile edge is drawn again one tile width to the left or right, and
every ridge line is a sum of sines with a whole number of periods per tile, so the left and
right edges of each tile match exactly. Run: python3 tools/art/make_scenery.py
"""
import math
import os
import random

W = 2000
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites")


def svg(name, w, h, body, defs=""):
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n<defs>\n{defs}</defs>\n{body}</svg>\n')
    with open(os.path.join(OUT, name), "w") as f:
        f.write(text)


def vgrad(gid, stops):
    # nanosvg reads bare numbers in objectBoundingBox units as pixels: use percentages.
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0%" y1="0%" x2="0%" y2="100%">{s}</linearGradient>\n'


def wrapped(x, width, make):
    """Draws a shape at x and again at x +- W when it reaches over a tile edge."""
    out = make(x)
    if x - width < 0:
        out += make(x + W)
    if x + width > W:
        out += make(x - W)
    return out


def ridge(base, waves, step=20):
    """Points of y = base + sum(a * sin(2 pi k x / W + p)) over one tile, k whole numbers."""
    pts = []
    for x in range(0, W + 1, step):
        y = base + sum(a * math.sin(2 * math.pi * k * x / W + p) for a, k, p in waves)
        pts.append((x, y))
    return pts


def area(pts, bottom, fill):
    d = "M0," + f"{bottom} " + " ".join(f"L{x},{y:.1f}" for x, y in pts) + f" L{W},{bottom} Z"
    return f'<path d="{d}" fill="{fill}"/>\n'


def cloud(cx, cy, s):
    """A flat cartoon cloud: a pale base and white puffs, scaled by s."""
    puffs = [(-60, 0, 38), (-20, -22, 48), (30, -14, 42), (68, 4, 30)]
    out = f'<ellipse cx="{cx}" cy="{cy + 18 * s}" rx="{112 * s}" ry="{26 * s}" fill="#d6e9fb"/>\n'
    for dx, dy, r in puffs:
        out += f'<circle cx="{cx + dx * s}" cy="{cy + dy * s}" r="{r * s}" fill="#ffffff"/>\n'
    out += f'<rect x="{cx - 100 * s}" y="{cy}" width="{200 * s}" height="{22 * s}" ' \
           f'rx="{11 * s}" fill="#ffffff"/>\n'
    return out


def make_sky():
    defs = vgrad("sky", [(0, "#3d8fe0"), (0.55, "#8fcdf5"), (0.85, "#cdeefc"), (1, "#fff1d0")])
    defs += ('<radialGradient id="glow" cx="50%" cy="50%" r="50%">'
             '<stop offset="0" stop-color="#fff6c8" stop-opacity="0.9"/>'
             '<stop offset="0.45" stop-color="#fff3b0" stop-opacity="0.35"/>'
             '<stop offset="1" stop-color="#fff3b0" stop-opacity="0"/></radialGradient>\n')
    defs += ('<radialGradient id="sun" cx="40%" cy="35%" r="65%">'
             '<stop offset="0" stop-color="#fffbe0"/><stop offset="1" stop-color="#ffd75e"/>'
             '</radialGradient>\n')
    body = f'<rect x="0" y="0" width="{W}" height="1000" fill="url(#sky)"/>\n'
    body += '<circle cx="1420" cy="250" r="230" fill="url(#glow)"/>\n'
    body += '<circle cx="1420" cy="250" r="82" fill="url(#sun)"/>\n'
    for cx, cy, s in [(330, 200, 1.25), (820, 360, 0.8), (1080, 140, 1.0), (1760, 420, 0.9),
                      (560, 560, 0.6), (1330, 600, 0.65)]:
        body += cloud(cx, cy, s)
    svg("sky.svg", W, 1000, body, defs)


def make_mountains():
    random.seed(7)
    defs = vgrad("far", [(0, "#b9bdf0"), (1, "#a4a9e4")])
    defs += vgrad("near", [(0, "#8d8fd8"), (1, "#7476c2")])
    defs += vgrad("shade", [(0, "#6f70b8"), (1, "#6163aa")])
    body = area(ridge(250, [(40, 3, 0.4), (25, 7, 1.3), (12, 13, 2.0)]), 500, "url(#far)")

    def peak(x, top, half, snow):
        def make(px):
            left, right = px - half, px + half
            out = (f'<path d="M{left},500 L{px - 18},{top + 12} Q{px},{top - 6} {px + 18},{top + 12} '
                   f'L{right},500 Z" fill="url(#near)"/>\n')
            # Shadowed right flank: light comes from the sun on the upper right of the sky tile,
            # but a left-lit flank reads better against it; keep the right flank darker.
            out += (f'<path d="M{px + 2},{top + 4} Q{px + 10},{top} {px + 18},{top + 12} '
                    f'L{right},500 L{px + half * 0.25},500 Z" fill="url(#shade)"/>\n')
            if snow:
                k = 70 / (500 - top) * half  # half width of the cap at 70 px below the top
                sy = top + 70
                out += (f'<path d="M{px - 18},{top + 12} Q{px},{top - 6} {px + 18},{top + 12} '
                        f'L{px + k},{sy} L{px + k * 0.45},{sy - 14} L{px + k * 0.1},{sy + 4} '
                        f'L{px - k * 0.35},{sy - 12} L{px - k},{sy} Z" fill="#f4f4ff"/>\n')
            return out
        return wrapped(x, half, make)

    for x, top, half, snow in [(150, 120, 300, True), (520, 210, 260, False),
                               (860, 90, 330, True), (1230, 230, 240, False),
                               (1560, 140, 310, True), (1880, 260, 230, False)]:
        body += peak(x, top, half, snow)
    svg("mountains.svg", W, 500, body, defs)


def make_hills():
    defs = vgrad("back", [(0, "#9fd36a"), (1, "#7fbf52")])
    defs += vgrad("front", [(0, "#74b84a"), (1, "#4f9a36")])
    defs += vgrad("bush", [(0, "#5fae44"), (1, "#3f8a30")])
    body = area(ridge(170, [(45, 2, 0.3), (22, 5, 1.7), (8, 11, 0.2)]), 400, "url(#back)")

    def tree(x, base, r):
        def make(px):
            return (f'<rect x="{px - r * 0.16}" y="{base - r * 0.9}" width="{r * 0.32}" '
                    f'height="{r * 0.9}" rx="{r * 0.1}" fill="#7a5230"/>\n'
                    f'<circle cx="{px}" cy="{base - r * 1.25}" r="{r}" fill="url(#bush)"/>\n'
                    f'<circle cx="{px - r * 0.32}" cy="{base - r * 1.5}" r="{r * 0.42}" '
                    f'fill="#8fd05f" opacity="0.55"/>\n')
        return wrapped(x, r, make)

    back_waves = [(45, 2, 0.3), (22, 5, 1.7), (8, 11, 0.2)]
    for x in [90, 140, 330, 760, 800, 1010, 1290, 1340, 1650, 1930]:
        y = 170 + sum(a * math.sin(2 * math.pi * k * x / W + p) for a, k, p in back_waves)
        body += tree(x, y + 12, 24 if x % 20 else 17)
    waves = [(32, 3, 2.1), (18, 7, 0.6)]
    front = ridge(270, waves)
    body += area(front, 400, "url(#front)")
    # A lighter rim along the front ridge gives the hills their lit top edge.
    rim = " ".join(f"L{x},{y:.1f}" for x, y in front)
    back = " ".join(f"L{x},{y + 9:.1f}" for x, y in reversed(front))
    body += f'<path d="M0,{front[0][1]:.1f} {rim} {back} Z" fill="#92cf62"/>\n'
    svg("hills.svg", W, 400, body, defs)


GROUND_TOP = 30       # the line the tank drives on, px from the top of ground_front.svg
DIRT_BOTTOM = "#7a4e2c"


def make_ground_front():
    random.seed(11)
    defs = vgrad("dirt", [(0, "#c98f52"), (1, DIRT_BOTTOM)])
    defs += vgrad("grass", [(0, "#8fd14f"), (1, "#5ea832")])
    defs += vgrad("rock", [(0, "#c7bfb3"), (1, "#8e8579")])
    h = 200
    body = f'<rect x="0" y="{GROUND_TOP}" width="{W}" height="{h - GROUND_TOP}" fill="url(#dirt)"/>\n'
    # Strata: two soft darker wavy bands.
    for base, amp, k, col in [(110, 6, 9, "#b07a44"), (160, 5, 13, "#8f5f36")]:
        top = ridge(base, [(amp, k, 0.5)])
        bot = [(x, y + 10) for x, y in reversed(top)]
        d = "M" + " L".join(f"{x},{y:.1f}" for x, y in top + bot) + " Z"
        body += f'<path d="{d}" fill="{col}" opacity="0.6"/>\n'

    def rock(x, y, rx, ry):
        def make(px):
            return (f'<ellipse cx="{px}" cy="{y}" rx="{rx}" ry="{ry}" fill="url(#rock)" '
                    f'stroke="#5e554b" stroke-width="3"/>\n'
                    f'<ellipse cx="{px - rx * 0.3}" cy="{y - ry * 0.35}" rx="{rx * 0.35}" '
                    f'ry="{ry * 0.25}" fill="#e4ded4" opacity="0.8"/>\n')
        return wrapped(x, rx + 3, make)

    for x in range(60, W, 160):
        x += random.randint(-40, 40)
        body += rock(x, random.randint(95, 175), random.randint(12, 26), random.randint(8, 15))
    for x in range(20, W, 45):  # pebbles
        px, py = x + random.randint(-10, 10), random.randint(80, 190)
        body += wrapped(px, 6, lambda q, py=py: f'<circle cx="{q}" cy="{py}" r="4" fill="#9c6a3e"/>\n')
    # Grass band with a scalloped lower edge, lighter lip on top and tufts above the drive line.
    edge = ridge(GROUND_TOP + 20, [(4, 25, 0.0), (3, 40, 1.0)], step=10)
    d = f"M0,{GROUND_TOP} L{W},{GROUND_TOP} " + " ".join(f"L{x},{y:.1f}" for x, y in reversed(edge)) + " Z"
    body += f'<path d="{d}" fill="#4a8a2c"/>\n'
    d = f"M0,{GROUND_TOP} L{W},{GROUND_TOP} " + " ".join(
        f"L{x},{y - 5:.1f}" for x, y in reversed(edge)) + " Z"
    body += f'<path d="{d}" fill="url(#grass)"/>\n'
    body += f'<rect x="0" y="{GROUND_TOP}" width="{W}" height="5" fill="#a8e064"/>\n'
    blades = [(-10, -9, -14), (-4, -15, -6), (2, -12, 4), (8, -8, 13)]  # base dx, tip dy, tip dx
    for x in range(10, W, 34):
        px0 = x + (x * 37) % 17
        tall = 1.0 + ((x * 13) % 7) / 10

        def tuft(px, tall=tall):
            y = GROUND_TOP + 2
            d = ""
            for bx, ty, tx in blades:
                d += (f"M{px + bx - 3},{y} Q{px + bx + tx * 0.3},{y + ty * tall * 0.5} "
                      f"{px + bx + tx * 0.5},{y + ty * tall} Q{px + bx + tx * 0.2 + 2},"
                      f"{y + ty * tall * 0.5} {px + bx + 4},{y} Z ")
            return f'<path d="{d}" fill="#7cc443"/>\n'
        body += wrapped(px0, 20, tuft)
    svg("ground_front.svg", W, h, body, defs)


def make_ground():
    random.seed(5)
    defs = vgrad("deep", [(0, DIRT_BOTTOM), (1, "#4f321d")])
    body = f'<rect x="0" y="0" width="{W}" height="300" fill="url(#deep)"/>\n'
    top = ridge(120, [(8, 7, 0.9), (4, 17, 0.1)])
    bot = [(x, y + 14) for x, y in reversed(top)]
    body += '<path d="M' + " L".join(f"{x},{y:.1f}" for x, y in top + bot) + ' Z" fill="#6a4326" opacity="0.7"/>\n'
    for x in range(40, W, 110):
        px, py, r = x + random.randint(-30, 30), random.randint(40, 270), random.randint(6, 14)
        body += wrapped(px, r, lambda q, py=py, r=r: (
            f'<ellipse cx="{q}" cy="{py}" rx="{r * 1.4}" ry="{r}" fill="#8a6a4e"/>\n'
            f'<ellipse cx="{q - r * 0.4}" cy="{py - r * 0.35}" rx="{r * 0.5}" ry="{r * 0.3}" '
            f'fill="#a88a6c"/>\n'))
    svg("ground.svg", W, 300, body, defs)


def make_demo_ground():
    defs = vgrad("d", [(0, "#b9875a"), (1, "#8a5f3c")])
    body = f'<rect x="0" y="0" width="{W}" height="100" fill="url(#d)"/>\n'
    for x in range(0, W, 100):  # a marker every world unit helps to read speeds in the demo
        body += f'<rect x="{x + 46}" y="34" width="8" height="40" rx="4" fill="#7a5232"/>\n'
    body += f'<rect x="0" y="0" width="{W}" height="18" fill="#6cbf45"/>\n'
    body += f'<rect x="0" y="0" width="{W}" height="6" fill="#9ad865"/>\n'
    body += f'<rect x="0" y="18" width="{W}" height="4" fill="#4f8f31"/>\n'
    svg("demo_ground.svg", W, 100, body, defs)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    make_sky()
    make_mountains()
    make_hills()
    make_ground_front()
    make_ground()
    make_demo_ground()
