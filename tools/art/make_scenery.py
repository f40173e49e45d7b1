#!/usr/bin/env python3
"""Generates the seamlessly tiling scenery SVGs (sky, mountains, hills, ground strips).

The scenes repeat each tile side by side as far as the view reaches (SpriteRenderer.repeatX), so
every picture here must continue across its own left and right edges. Every shape that crosses a tile edge is drawn again one tile width to the left or right, and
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


def cloud(cx, cy, s, base="#d6e9fb", puff="#ffffff"):
    """A flat cartoon cloud: a pale base and puffs, scaled by s."""
    puffs = [(-60, 0, 38), (-20, -22, 48), (30, -14, 42), (68, 4, 30)]
    out = f'<ellipse cx="{cx}" cy="{cy + 18 * s}" rx="{112 * s}" ry="{26 * s}" fill="{base}"/>\n'
    for dx, dy, r in puffs:
        out += f'<circle cx="{cx + dx * s}" cy="{cy + dy * s}" r="{r * s}" fill="{puff}"/>\n'
    out += f'<rect x="{cx - 100 * s}" y="{cy}" width="{200 * s}" height="{22 * s}" ' \
           f'rx="{11 * s}" fill="{puff}"/>\n'
    return out


# The five sceneries a level can wear. Each names its files with its suffix (the day's have none)
# and gives the colours of its sky, its three layers and what grows on them. Levels switch
# scenery every four levels (tools/scenes/make_level.py).
SCENERIES = {
    "day": dict(
        suffix="", sky=[(0, "#3d8fe0"), (0.55, "#8fcdf5"), (0.85, "#cdeefc"), (1, "#fff1d0")],
        sun=("#fffbe0", "#ffd75e", "#fff6c8", 1420, 250, 82), clouds=("#d6e9fb", "#ffffff"), stars=0,
        far=("#b9bdf0", "#a4a9e4"), near=("#8d8fd8", "#7476c2"), shade=("#6f70b8", "#6163aa"),
        caps="#f4f4ff", peaks="pointed",
        hills_back=("#9fd36a", "#7fbf52"), hills_front=("#74b84a", "#4f9a36"), rim="#92cf62",
        plant="tree", plant_colors=("#5fae44", "#3f8a30", "#8fd05f", "#7a5230"),
        dirt_top="#c98f52", strata=("#b07a44", "#8f5f36"), top=("#8fd14f", "#5ea832"),
        top_band="#4a8a2c", lip="#a8e064", tufts="#7cc443", pebble="#9c6a3e"),
    "dusk": dict(
        suffix="_dusk", sky=[(0, "#2a2c6e"), (0.45, "#8a4f93"), (0.75, "#f08a5d"), (1, "#ffd08a")],
        sun=("#fff0c0", "#ff9f43", "#ffc48a", 1250, 540, 105), clouds=("#c9799a", "#f4a6a6"), stars=18,
        far=("#9a6fa8", "#845a98"), near=("#6b4a86", "#583b74"), shade=("#4d3466", "#432c5a"),
        caps="#f3c6d6", peaks="pointed",
        hills_back=("#7f9a52", "#667f42"), hills_front=("#5a7f3c", "#40632c"), rim="#9fae5e",
        plant="tree", plant_colors=("#4a7a3a", "#33592a", "#c0a060", "#5e3e26"),
        dirt_top="#b97d4a", strata=("#9f6a3c", "#82552f"), top=("#7fae46", "#4f8230"),
        top_band="#3d6e28", lip="#c8c060", tufts="#6ea03e"),
    "desert": dict(
        suffix="_desert", sky=[(0, "#4f9fe0"), (0.5, "#a8d8f0"), (0.85, "#f3e6c6"), (1, "#ffe2a8")],
        sun=("#ffffff", "#fff2b0", "#fffbe0", 600, 200, 70), clouds=("#eedfc8", "#fff8ee"), stars=0,
        far=("#e6b98a", "#d9a674"), near=("#d08b52", "#b97443"), shade=("#a56238", "#955830"),
        caps=None, peaks="mesa",
        hills_back=("#f2cf86", "#e6bc6c"), hills_front=("#e8b866", "#d29a4c"), rim="#f7dc9c",
        plant="cactus", plant_colors=("#5f9a48", "#467a36", "#8cc46a", "#467a36"),
        dirt_top="#e3b877", strata=("#cf9c5c", "#b5814a"), top=("#f3d596", "#e0b872"),
        top_band="#c99a58", lip="#fbe7b4", tufts=None),
    "snow": dict(
        suffix="_snow", sky=[(0, "#6f98c8"), (0.55, "#b5cde6"), (0.85, "#e0ebf6"), (1, "#f4f7fb")],
        sun=("#ffffff", "#fdf6dc", "#ffffff", 1500, 230, 64), clouds=("#c9d8ea", "#f6f9fd"), stars=0,
        far=("#c2cfe6", "#aebfdc"), near=("#8fa3c8", "#7a8fb8"), shade=("#6b7ea8", "#5f729c"),
        caps="#ffffff", peaks="icy",
        hills_back=("#e6eef8", "#d2deee"), hills_front=("#f4f8fd", "#dbe6f3"), rim="#ffffff",
        plant="pine", plant_colors=("#3f6e5a", "#2c5446", "#ffffff", "#5e4430"),
        dirt_top="#b48a62", strata=("#9c744e", "#85603f"), top=("#ffffff", "#e2ebf6"),
        top_band="#c6d6ea", lip="#ffffff", tufts=None),
    "night": dict(
        suffix="_night", sky=[(0, "#070d24"), (0.55, "#16264c"), (0.85, "#26406e"), (1, "#3b5a86")],
        sun=("#fdfbe8", "#e8e4c4", "#c8d4f0", 1450, 230, 70), clouds=("#2c3c64", "#3c4e7a"), stars=60,
        far=("#2f3a66", "#283257"), near=("#232b50", "#1d2443"), shade=("#181e3a", "#141933"),
        caps="#9fb0d6", peaks="pointed",
        hills_back=("#2f5a44", "#264a38"), hills_front=("#23452f", "#1a3625"), rim="#3f6e50",
        plant="tree", plant_colors=("#1f4a30", "#163824", "#3a6a48", "#3a2a1c"),
        dirt_top="#8a623c", strata=("#765232", "#62442a"), top=("#3f7a3a", "#2c5e2a"),
        top_band="#214a22", lip="#5a9a4a", tufts="#3a7034"),
}


def make_sky(p):
    defs = vgrad("sky", p["sky"])
    core, edge, glow, sx, sy, r = p["sun"]
    defs += ('<radialGradient id="glow" cx="50%" cy="50%" r="50%">'
             f'<stop offset="0" stop-color="{glow}" stop-opacity="0.9"/>'
             f'<stop offset="0.45" stop-color="{glow}" stop-opacity="0.35"/>'
             f'<stop offset="1" stop-color="{glow}" stop-opacity="0"/></radialGradient>\n')
    defs += ('<radialGradient id="sun" cx="40%" cy="35%" r="65%">'
             f'<stop offset="0" stop-color="{core}"/><stop offset="1" stop-color="{edge}"/>'
             '</radialGradient>\n')
    body = f'<rect x="0" y="0" width="{W}" height="1000" fill="url(#sky)"/>\n'
    rnd = random.Random(3)
    for _ in range(p["stars"]):  # stars in the dark upper sky
        x, y, s = rnd.randint(0, W), rnd.randint(10, 520), rnd.choice([2, 2.5, 3, 4])
        o = rnd.uniform(0.5, 1)
        body += wrapped(x, s, lambda q, y=y, s=s, o=o: (f'<circle cx="{q}" cy="{y}" r="{s}" fill="#fffbe8" '
                                                         f'opacity="{o:.2f}"/>\n'))
    body += f'<circle cx="{sx}" cy="{sy}" r="{r * 2.8:.0f}" fill="url(#glow)"/>\n'
    body += f'<circle cx="{sx}" cy="{sy}" r="{r}" fill="url(#sun)"/>\n'
    if p is SCENERIES["night"]:  # the moon's craters
        for dx, dy, cr in [(-22, -14, 14), (18, 20, 10), (24, -22, 7)]:
            body += f'<circle cx="{sx + dx}" cy="{sy + dy}" r="{cr}" fill="#d8d4b4" opacity="0.7"/>\n'
    base, puff = p["clouds"]
    for cx, cy, s in [(330, 200, 1.25), (820, 360, 0.8), (1080, 140, 1.0), (1760, 420, 0.9),
                      (560, 560, 0.6), (1330, 600, 0.65)]:
        body += cloud(cx, cy, s * (0.7 if p["stars"] else 1), base, puff)
    svg(f"sky{p['suffix']}.svg", W, 1000, body, defs)


def make_mountains(p):
    random.seed(7)
    defs = vgrad("far", [(0, p["far"][0]), (1, p["far"][1])])
    defs += vgrad("near", [(0, p["near"][0]), (1, p["near"][1])])
    defs += vgrad("shade", [(0, p["shade"][0]), (1, p["shade"][1])])
    body = area(ridge(250, [(40, 3, 0.4), (25, 7, 1.3), (12, 13, 2.0)]), 500, "url(#far)")

    def peak(x, top, half, snow):
        def make(px):
            left, right = px - half, px + half
            if p["peaks"] == "mesa":  # flat-topped sandstone buttes with a darker band
                w = half * 0.45
                out = (f'<path d="M{left},500 L{px - w},{top + 30} L{px - w + 12},{top} L{px + w - 12},{top} '
                       f'L{px + w},{top + 30} L{right},500 Z" fill="url(#near)"/>\n')
                out += (f'<path d="M{px + w * 0.3},{top} L{px + w - 12},{top} L{px + w},{top + 30} '
                        f'L{right},500 L{px + half * 0.3},500 Z" fill="url(#shade)"/>\n')
                out += (f'<rect x="{px - w + 4}" y="{top + 40}" width="{2 * w - 8}" height="14" '
                        f'fill="{p["shade"][0]}" opacity="0.5"/>\n')
                return out
            out = (f'<path d="M{left},500 L{px - 18},{top + 12} Q{px},{top - 6} {px + 18},{top + 12} '
                   f'L{right},500 Z" fill="url(#near)"/>\n')
            # Shadowed right flank: a left-lit flank reads best against the sky.
            out += (f'<path d="M{px + 2},{top + 4} Q{px + 10},{top} {px + 18},{top + 12} '
                    f'L{right},500 L{px + half * 0.25},500 Z" fill="url(#shade)"/>\n')
            if snow and p["caps"]:
                k = 70 / (500 - top) * half  # half width of the cap at 70 px below the top
                sy = top + 70
                out += (f'<path d="M{px - 18},{top + 12} Q{px},{top - 6} {px + 18},{top + 12} '
                        f'L{px + k},{sy} L{px + k * 0.45},{sy - 14} L{px + k * 0.1},{sy + 4} '
                        f'L{px - k * 0.35},{sy - 12} L{px - k},{sy} Z" fill="{p["caps"]}"/>\n')
            return out
        return wrapped(x, half, make)

    icy = p["peaks"] == "icy"
    for x, top, half, snow in [(150, 120, 300, True), (520, 210, 260, icy),
                               (860, 90, 330, True), (1230, 230, 240, icy),
                               (1560, 140, 310, True), (1880, 260, 230, icy)]:
        body += peak(x, top + (60 if p["peaks"] == "mesa" else 0), half, snow)
    svg(f"mountains{p['suffix']}.svg", W, 500, body, defs)


def plant(kind, colors, x, base, r):
    leaf, dark, light, trunk = colors

    def make(px):
        if kind == "cactus":
            h = r * 2.4
            return (f'<rect x="{px - r * 0.22}" y="{base - h}" width="{r * 0.44}" height="{h}" '
                    f'rx="{r * 0.22}" fill="{leaf}"/>\n'
                    f'<path d="M{px - r * 0.2},{base - h * 0.45} L{px - r * 0.7},{base - h * 0.45} '
                    f'L{px - r * 0.7},{base - h * 0.8}" stroke="{leaf}" stroke-width="{r * 0.3}" '
                    f'fill="none" stroke-linecap="round"/>\n'
                    f'<path d="M{px + r * 0.2},{base - h * 0.6} L{px + r * 0.65},{base - h * 0.6} '
                    f'L{px + r * 0.65},{base - h * 0.9}" stroke="{dark}" stroke-width="{r * 0.28}" '
                    f'fill="none" stroke-linecap="round"/>\n')
        if kind == "pine":
            out = f'<rect x="{px - r * 0.12}" y="{base - r * 0.6}" width="{r * 0.24}" height="{r * 0.6}" ' \
                  f'fill="{trunk}"/>\n'
            for i, w in enumerate([1.0, 0.78, 0.55]):
                y = base - r * 0.5 - i * r * 0.7
                out += (f'<path d="M{px - r * w},{y} L{px},{y - r * 1.1} L{px + r * w},{y} Z" '
                        f'fill="{leaf if i % 2 == 0 else dark}"/>\n')
                out += (f'<path d="M{px - r * w * 0.45},{y - r * 0.6} L{px},{y - r * 1.1} '
                        f'L{px + r * w * 0.45},{y - r * 0.6} Z" fill="{light}"/>\n')
            return out
        return (f'<rect x="{px - r * 0.16}" y="{base - r * 0.9}" width="{r * 0.32}" '
                f'height="{r * 0.9}" rx="{r * 0.1}" fill="{trunk}"/>\n'
                f'<circle cx="{px}" cy="{base - r * 1.25}" r="{r}" fill="url(#bush)"/>\n'
                f'<circle cx="{px - r * 0.32}" cy="{base - r * 1.5}" r="{r * 0.42}" '
                f'fill="{light}" opacity="0.55"/>\n')
    return wrapped(x, r, make)


def make_hills(p):
    defs = vgrad("back", [(0, p["hills_back"][0]), (1, p["hills_back"][1])])
    defs += vgrad("front", [(0, p["hills_front"][0]), (1, p["hills_front"][1])])
    defs += vgrad("bush", [(0, p["plant_colors"][0]), (1, p["plant_colors"][1])])
    back_waves = [(45, 2, 0.3), (22, 5, 1.7), (8, 11, 0.2)]
    body = area(ridge(170, back_waves), 400, "url(#back)")
    for x in [90, 140, 330, 760, 800, 1010, 1290, 1340, 1650, 1930]:
        y = 170 + sum(a * math.sin(2 * math.pi * k * x / W + p_) for a, k, p_ in back_waves)
        body += plant(p["plant"], p["plant_colors"], x, y + 12, 24 if x % 20 else 17)
    waves = [(32, 3, 2.1), (18, 7, 0.6)]
    front = ridge(270, waves)
    body += area(front, 400, "url(#front)")
    # A lighter rim along the front ridge gives the hills their lit top edge.
    rim = " ".join(f"L{x},{y:.1f}" for x, y in front)
    back = " ".join(f"L{x},{y + 9:.1f}" for x, y in reversed(front))
    body += f'<path d="M0,{front[0][1]:.1f} {rim} {back} Z" fill="{p["rim"]}"/>\n'
    svg(f"hills{p['suffix']}.svg", W, 400, body, defs)


GROUND_TOP = 30       # the line the tank drives on, px from the top of ground_front.svg
DIRT_BOTTOM = "#7a4e2c"  # where every front strip meets the ground fill under it


def make_ground_front(p):
    random.seed(11)
    defs = vgrad("dirt", [(0, p["dirt_top"]), (1, DIRT_BOTTOM)])
    defs += vgrad("grass", [(0, p["top"][0]), (1, p["top"][1])])
    defs += vgrad("rock", [(0, "#c7bfb3"), (1, "#8e8579")])
    h = 200
    body = f'<rect x="0" y="{GROUND_TOP}" width="{W}" height="{h - GROUND_TOP}" fill="url(#dirt)"/>\n'
    # Strata: two soft darker wavy bands.
    for base, amp, k, col in [(110, 6, 9, p["strata"][0]), (160, 5, 13, p["strata"][1])]:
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
        body += wrapped(px, 6, lambda q, py=py: f'<circle cx="{q}" cy="{py}" r="4" fill="{p.get("pebble", p["strata"][0])}"/>\n')
    # The top band (grass, sand or snow) with a scalloped lower edge, a lighter lip on top and,
    # where grass grows, tufts above the drive line.
    edge = ridge(GROUND_TOP + 20, [(4, 25, 0.0), (3, 40, 1.0)], step=10)
    d = f"M0,{GROUND_TOP} L{W},{GROUND_TOP} " + " ".join(f"L{x},{y:.1f}" for x, y in reversed(edge)) + " Z"
    body += f'<path d="{d}" fill="{p["top_band"]}"/>\n'
    d = f"M0,{GROUND_TOP} L{W},{GROUND_TOP} " + " ".join(
        f"L{x},{y - 5:.1f}" for x, y in reversed(edge)) + " Z"
    body += f'<path d="{d}" fill="url(#grass)"/>\n'
    body += f'<rect x="0" y="{GROUND_TOP}" width="{W}" height="5" fill="{p["lip"]}"/>\n'
    blades = [(-10, -9, -14), (-4, -15, -6), (2, -12, 4), (8, -8, 13)]  # base dx, tip dy, tip dx
    for x in range(10, W, 34) if p["tufts"] else []:
        px0 = x + (x * 37) % 17
        tall = 1.0 + ((x * 13) % 7) / 10

        def tuft(px, tall=tall):
            y = GROUND_TOP + 2
            d = ""
            for bx, ty, tx in blades:
                d += (f"M{px + bx - 3},{y} Q{px + bx + tx * 0.3},{y + ty * tall * 0.5} "
                      f"{px + bx + tx * 0.5},{y + ty * tall} Q{px + bx + tx * 0.2 + 2},"
                      f"{y + ty * tall * 0.5} {px + bx + 4},{y} Z ")
            return f'<path d="{d}" fill="{p["tufts"]}"/>\n'
        body += wrapped(px0, 20, tuft)
    if p["tufts"] is None and p["peaks"] != "mesa":  # snow: drifts humped over the drive line
        for x in range(80, W, 230):
            body += wrapped(x, 60, lambda q: f'<ellipse cx="{q}" cy="{GROUND_TOP + 2}" rx="55" ry="7" '
                                             f'fill="#ffffff"/>\n')
    svg(f"ground_front{p['suffix']}.svg", W, h, body, defs)


# The ground fill reaches this far up under its front strip (which is opaque there), so that the
# two never leave a hairline between them however their rasters round. 25 px is a whole number of
# screen pixels at the usual view heights (720, 1080, 1200), so the fill's visible rows are the
# same picture as without the overlap.
FILL_OVERLAP = 25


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
    hidden = f'<rect x="0" y="0" width="{W}" height="{FILL_OVERLAP + 1}" fill="{DIRT_BOTTOM}"/>\n'
    svg("ground.svg", W, 300 + FILL_OVERLAP, hidden + f'<g transform="translate(0,{FILL_OVERLAP})">\n{body}</g>\n',
        defs)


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
    for scenery in SCENERIES.values():
        make_sky(scenery)
        make_mountains(scenery)
        make_hills(scenery)
        make_ground_front(scenery)
    make_ground()
    make_demo_ground()
