#!/usr/bin/env python3
"""Generates the combat art: the bullet and rocket looks for every damage the upgrades reach,
the practice targets of the range and the debris that explosions throw.

Same flat style as the rest of the game: dark outline #2b2d42, two-stop gradients, a light
highlight. Bullets and rockets point right (the muzzle's right direction).
Run: python3 tools/art/make_combat.py"""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites")
INK = "#2b2d42"

# Bullet tiers by final damage: (fill, light, outline). Damage 1 is the plain brass round;
# every step up is longer and hotter, the top ones glow as plasma.
BULLET_TIERS = {
    1: ("#ffd95e", "#fff8d6", "#b5651d"),
    2: ("#ffc93c", "#fff3b0", "#a8561a"),
    3: ("#ffa53c", "#ffe2b0", "#a0461a"),
    4: ("#ff8a3d", "#ffd3a8", "#963a16"),
    5: ("#ff5e3a", "#ffc2a8", "#8c1c13"),
    6: ("#f0344a", "#ffb3bd", "#7d1020"),
    7: ("#e84393", "#ffc2e0", "#6d1a4a"),
    8: ("#b05cff", "#e6ccff", "#4b2590"),
    9: ("#4f8cff", "#cfe0ff", "#1d3b8f"),
    10: ("#5ce1ff", "#ffffff", "#0d5c7a"),
}

# Rocket tiers by final damage (base 3 plus the "missiles" level 0..9): nose and fin colour,
# and how many bands the body carries.
ROCKET_TIERS = {
    3: ("#e63946", 1),
    4: ("#f3722c", 1),
    5: ("#f8961e", 2),
    6: ("#f9c74f", 2),
    7: ("#90be6d", 2),
    8: ("#43aa8b", 3),
    9: ("#4d908e", 3),
    10: ("#577590", 3),
    11: ("#7b2cbf", 4),
    12: ("#3c096c", 4),
}


def write(name, body, w, h):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
           + body + "</svg>\n")
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


def bullet(d):
    fill, light, line = BULLET_TIERS[d]
    length = 26 + 2 * d  # px; the head sits at the right end
    h = 12 + (d // 3) * 2
    w = length + 4
    cy = h / 2
    r = 3 + d * 0.12  # half height of the slug
    head = length - 2
    tail = max(6.0, head - 14 - d)
    out = ['<defs>',
           f'<linearGradient id="trail" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0" stop-color="{fill}" '
           f'stop-opacity="0"/><stop offset="1" stop-color="{fill}" stop-opacity="0.9"/></linearGradient>',
           f'<radialGradient id="glow" cx="70%" cy="50%" r="50%"><stop offset="0" stop-color="{light}" '
           f'stop-opacity="0.9"/><stop offset="1" stop-color="{fill}" stop-opacity="0"/></radialGradient>',
           '</defs>', '<!-- points right -->']
    if d >= 7:  # plasma rounds glow around their slug
        out.append(f'<ellipse cx="{w * 0.62:.1f}" cy="{cy:.1f}" rx="{w * 0.4:.1f}" ry="{cy:.1f}" fill="url(#glow)"/>')
    out.append(f'<rect x="0" y="{cy - r * 0.7:.1f}" width="{tail + 6:.1f}" height="{r * 1.4:.1f}" '
               f'rx="{r * 0.7:.1f}" fill="url(#trail)"/>')
    out.append(f'<path d="M{tail:.1f},{cy - r:.1f} L{head - r:.1f},{cy - r:.1f} Q{head + r * 1.3:.1f},{cy - r:.1f} '
               f'{head + r * 1.3:.1f},{cy:.1f} Q{head + r * 1.3:.1f},{cy + r:.1f} {head - r:.1f},{cy + r:.1f} '
               f'L{tail:.1f},{cy + r:.1f} Z" fill="{fill}" stroke="{line}" stroke-width="2" stroke-linejoin="round"/>')
    out.append(f'<rect x="{tail + 2:.1f}" y="{cy - r * 0.55:.1f}" width="{head - tail - 2:.1f}" '
               f'height="{r * 0.5:.1f}" rx="{r * 0.25:.1f}" fill="{light}"/>')
    if d >= 4:  # a band behind the head marks the heavier rounds
        out.append(f'<rect x="{tail + 1:.1f}" y="{cy - r:.1f}" width="2.5" height="{2 * r:.1f}" fill="{line}"/>')
    write(f"bullet_{d}", "\n".join(out) + "\n", w, h)


def rocket(d):
    colour, bands = ROCKET_TIERS[d]
    step = d - 3
    length = 58 + 2 * step
    h = 20 + (step // 4) * 2
    cy = h / 2
    flame = 12 + step
    x0 = flame  # where the body starts
    nose = length + flame - 2
    body_end = nose - 14
    r = 4 + step * 0.15
    w = nose + 2
    out = ['<defs>',
           '<linearGradient id="r" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#ffffff"/>'
           '<stop offset="1" stop-color="#b9bfcc"/></linearGradient>',
           '<linearGradient id="f" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0" stop-color="#ff6b3d" '
           'stop-opacity="0"/><stop offset="0.5" stop-color="#ff8a3d"/><stop offset="1" stop-color="#ffe27a"/>'
           '</linearGradient>',
           '</defs>', '<!-- points right; flame at the left end -->']
    out.append(f'<path d="M0,{cy:.1f} L{x0 - 4:.1f},{cy - 5:.1f} L{x0 + 2:.1f},{cy:.1f} L{x0 - 4:.1f},{cy + 5:.1f} Z" '
               'fill="url(#f)"/>')
    # fins
    out.append(f'<path d="M{x0:.1f},{cy - r - 3:.1f} L{x0 + 9:.1f},{cy - r + 1:.1f} L{x0 + 9:.1f},{cy + r - 1:.1f} '
               f'L{x0:.1f},{cy + r + 3:.1f} Z" fill="{colour}" stroke="{INK}" stroke-width="2.5" '
               'stroke-linejoin="round"/>')
    out.append(f'<path d="M{x0 + 2:.1f},{cy - r:.1f} L{body_end:.1f},{cy - r:.1f} Q{nose - 2:.1f},{cy - r:.1f} '
               f'{nose:.1f},{cy:.1f} Q{nose - 2:.1f},{cy + r:.1f} {body_end:.1f},{cy + r:.1f} L{x0 + 2:.1f},{cy + r:.1f} Z" '
               f'fill="url(#r)" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>')
    out.append(f'<path d="M{body_end:.1f},{cy - r:.1f} Q{nose - 2:.1f},{cy - r:.1f} {nose:.1f},{cy:.1f} '
               f'Q{nose - 2:.1f},{cy + r:.1f} {body_end:.1f},{cy + r:.1f} Z" fill="{colour}" stroke="{INK}" '
               'stroke-width="2.5" stroke-linejoin="round"/>')
    span = body_end - (x0 + 12)
    for i in range(bands):
        bx = x0 + 12 + span * (i + 1) / (bands + 1) - 2
        out.append(f'<rect x="{bx:.1f}" y="{cy - r + 1.2:.1f}" width="4" height="{2 * r - 2.4:.1f}" fill="{colour}"/>')
    out.append(f'<rect x="{x0 + 6:.1f}" y="{cy - r + 1.5:.1f}" width="{span:.1f}" height="1.6" rx="0.8" '
               'fill="#ffffff" opacity="0.8"/>')
    write(f"rocket_{d}", "\n".join(out) + "\n", w, int(h))


def bullseye(cx, cy, r, rings=5):
    """Concentric red and white rings with a yellow centre, outlined."""
    out = []
    for i in range(rings):
        rr = r * (rings - i) / rings
        col = "#e63946" if i % 2 == 0 else "#fdfdfd"
        if i == rings - 1:
            col = "#ffd23f"
        stroke = f' stroke="{INK}" stroke-width="4"' if i == 0 else ""
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{rr:.1f}" fill="{col}"{stroke}/>')
    return out


def target_balloon(name="target_balloon", light="#8fd3ff", dark="#2f7fd1", emblem=False):
    w, h = 120, 210
    out = ['<defs>',
           f'<radialGradient id="b" cx="38%" cy="32%" r="70%"><stop offset="0" stop-color="{light}"/>'
           f'<stop offset="1" stop-color="{dark}"/></radialGradient>',
           '<linearGradient id="wood" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#d9a066"/>'
           '<stop offset="1" stop-color="#a8703a"/></linearGradient>',
           '</defs>']
    # balloon on top, its string down to the board
    out.append(f'<path d="M60,86 Q54,100 60,112" fill="none" stroke="{INK}" stroke-width="2.5"/>')
    out.append(f'<ellipse cx="60" cy="46" rx="38" ry="42" fill="url(#b)" stroke="{INK}" stroke-width="4"/>')
    out.append(f'<path d="M54,86 L66,86 L60,94 Z" fill="{dark}" stroke="{INK}" stroke-width="3" '
               'stroke-linejoin="round"/>')
    out.append('<ellipse cx="46" cy="30" rx="9" ry="13" fill="#ffffff" opacity="0.55" transform="rotate(-25 46 30)"/>')
    if emblem:  # the prize balloon carries a star: it pays out more stars
        pts = []
        for i in range(10):
            a = math.pi / 2 + i * math.pi / 5
            rr = 15 if i % 2 == 0 else 6.5
            pts.append(f"{62 + rr * math.cos(a):.1f},{50 - rr * math.sin(a):.1f}")
        out.append(f'<path d="M{" L".join(pts)} Z" fill="#fff3a0" stroke="{INK}" stroke-width="3" '
                   'stroke-linejoin="round"/>')
    # the board hangs from two cords on a little bar
    out.append(f'<path d="M60,112 L30,124 M60,112 L90,124" stroke="{INK}" stroke-width="2.5"/>')
    out.append(f'<rect x="22" y="120" width="76" height="9" rx="4" fill="url(#wood)" stroke="{INK}" stroke-width="3"/>')
    out += bullseye(60, 166, 40)
    write(name, "\n".join(out) + "\n", w, h)


def target_drone():
    w, h = 170, 96
    out = ['<defs>',
           '<linearGradient id="hull" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#f1f3f7"/>'
           '<stop offset="1" stop-color="#a3acbf"/></linearGradient>',
           '<linearGradient id="rotor" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0" stop-color="#2b2d42" '
           'stop-opacity="0.1"/><stop offset="0.5" stop-color="#2b2d42" stop-opacity="0.45"/><stop offset="1" '
           'stop-color="#2b2d42" stop-opacity="0.1"/></linearGradient>',
           '</defs>']
    for x in (30, 140):  # arms and their blurred rotors
        out.append(f'<rect x="{x - 3}" y="18" width="6" height="26" fill="#6b7489" stroke="{INK}" stroke-width="2.5"/>')
        out.append(f'<ellipse cx="{x}" cy="16" rx="28" ry="5" fill="url(#rotor)"/>')
        out.append(f'<circle cx="{x}" cy="16" r="5" fill="#f8961e" stroke="{INK}" stroke-width="2.5"/>')
    out.append(f'<rect x="22" y="38" width="126" height="14" rx="7" fill="#6b7489" stroke="{INK}" stroke-width="3"/>')
    out.append(f'<path d="M40,46 Q40,30 85,30 Q130,30 130,46 L124,78 Q85,92 46,78 Z" fill="url(#hull)" '
               f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>')
    out += bullseye(85, 58, 22, 4)
    out.append('<path d="M52,40 Q60,34 74,34" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" '
               'opacity="0.8"/>')
    # hazard stripes on the skids
    out.append(f'<path d="M50,80 L44,92 M120,80 L126,92" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')
    out.append(f'<rect x="34" y="88" width="24" height="6" rx="3" fill="#f9c74f" stroke="{INK}" stroke-width="2.5"/>')
    out.append(f'<rect x="112" y="88" width="24" height="6" rx="3" fill="#f9c74f" stroke="{INK}" stroke-width="2.5"/>')
    write("target_drone", "\n".join(out) + "\n", w, h)


def target_blimp():
    w, h = 380, 180
    out = ['<defs>',
           '<linearGradient id="env" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#ffe08a"/>'
           '<stop offset="1" stop-color="#e09a2d"/></linearGradient>',
           '<linearGradient id="fin" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#f26b6b"/>'
           '<stop offset="1" stop-color="#b8313a"/></linearGradient>',
           '</defs>']
    # tail fins first, behind the envelope
    out.append(f'<path d="M70,76 L18,26 L50,26 L104,64 Z" fill="url(#fin)" stroke="{INK}" stroke-width="4" '
               'stroke-linejoin="round"/>')
    out.append(f'<path d="M70,104 L18,150 L50,150 L104,114 Z" fill="url(#fin)" stroke="{INK}" stroke-width="4" '
               'stroke-linejoin="round"/>')
    out.append(f'<ellipse cx="200" cy="88" rx="160" ry="62" fill="url(#env)" stroke="{INK}" stroke-width="5"/>')
    for x in (120, 280):  # seams of the envelope
        out.append(f'<path d="M{x},30 Q{x + (12 if x > 200 else -12)},88 {x},146" fill="none" stroke="#c7801f" '
                   'stroke-width="3" opacity="0.7"/>')
    out.append('<ellipse cx="160" cy="52" rx="90" ry="14" fill="#ffffff" opacity="0.45"/>')
    out += bullseye(206, 88, 46)
    # gondola under the envelope
    out.append(f'<path d="M168,148 L176,162 L236,162 L244,148" fill="none" stroke="{INK}" stroke-width="3"/>')
    out.append(f'<rect x="170" y="156" width="72" height="20" rx="8" fill="#6b7489" stroke="{INK}" stroke-width="4"/>')
    for x in (184, 204, 224):
        out.append(f'<rect x="{x}" y="161" width="10" height="9" rx="2" fill="#d9f3ff" stroke="{INK}" stroke-width="2"/>')
    write("target_blimp", "\n".join(out) + "\n", w, h)


def debris_board():
    out = [f'<path d="M4,6 L24,2 L30,14 L18,26 L6,20 Z" fill="#fdfdfd" stroke="{INK}" stroke-width="2.5" '
           'stroke-linejoin="round"/>',
           '<path d="M10,5 L24,2 L27,9 Q16,12 9,16 Z" fill="#e63946"/>',
           '<path d="M8,19 Q14,16 21,22 L18,26 L6,20 Z" fill="#e63946"/>']
    write("debris_board", "\n".join(out) + "\n", 34, 30)


def debris_plank():
    out = ['<defs><linearGradient id="wood" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" '
           'stop-color="#e0ac72"/><stop offset="1" stop-color="#a8703a"/></linearGradient></defs>',
           f'<path d="M2,5 L30,3 L38,6 L33,8 L40,11 L4,12 Z" fill="url(#wood)" stroke="{INK}" stroke-width="2.5" '
           'stroke-linejoin="round"/>',
           '<path d="M8,7 L26,6" stroke="#8a5a2b" stroke-width="1.5" stroke-linecap="round"/>']
    write("debris_plank", "\n".join(out) + "\n", 42, 15)


def star_sparkle():
    pts = []
    for i in range(8):
        a = math.pi / 2 + i * math.pi / 4
        rr = 13 if i % 2 == 0 else 4.5
        pts.append(f"{14 + rr * math.cos(a):.1f},{14 - rr * math.sin(a):.1f}")
    out = ['<defs><radialGradient id="g" cx="50%" cy="50%" r="50%"><stop offset="0" stop-color="#ffffff"/>'
           '<stop offset="1" stop-color="#ffd23f" stop-opacity="0"/></radialGradient></defs>',
           '<circle cx="14" cy="14" r="13" fill="url(#g)"/>',
           f'<path d="M{" L".join(pts)} Z" fill="#fff3a0" stroke="#f29a1d" stroke-width="1.5" stroke-linejoin="round"/>']
    write("star_sparkle", "\n".join(out) + "\n", 28, 28)


def rocket_pod():
    """The launcher on the turret's back, in the tank's olive: two rocket noses peek out."""
    out = ['<defs><linearGradient id="pod" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" '
           'stop-color="#9fbf5a"/><stop offset="1" stop-color="#5d7a2c"/></linearGradient></defs>']
    for y in (6, 15):
        out.append(f'<path d="M36,{y} L44,{y} Q50,{y} 50,{y + 3} Q50,{y + 6} 44,{y + 6} L36,{y + 6} Z" fill="#e63946" '
                   f'stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>')
    out.append(f'<rect x="3" y="3" width="36" height="21" rx="5" fill="url(#pod)" stroke="{INK}" stroke-width="3"/>')
    out.append('<rect x="8" y="7" width="24" height="3" rx="1.5" fill="#d6eaa0" opacity="0.7"/>')
    out.append(f'<circle cx="12" cy="17" r="2.2" fill="#3f5719"/><circle cx="30" cy="17" r="2.2" fill="#3f5719"/>')
    write("rocket_pod", "\n".join(out) + "\n", 52, 27)


def enemy_bar_fill():
    """The fill of an enemy's health bar: the tank's bar shape in red, so the two never mix up."""
    out = ['<defs><linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#ff8a6e"/>'
           '<stop offset="1" stop-color="#d7263d"/></linearGradient></defs>',
           '<rect x="0" y="1" width="116" height="10" rx="5" fill="url(#g)"/>',
           '<rect x="4" y="2.5" width="108" height="2.5" rx="1.25" fill="#ffffff" opacity="0.45"/>']
    write("health_bar_fill_enemy", "\n".join(out) + "\n", 116, 12)


def main():
    for d in BULLET_TIERS:
        bullet(d)
    for d in ROCKET_TIERS:
        rocket(d)
    target_balloon()
    target_balloon("target_balloon_gold", "#ffe08a", "#e09a2d", emblem=True)
    target_drone()
    target_blimp()
    debris_board()
    debris_plank()
    star_sparkle()
    rocket_pod()
    enemy_bar_fill()


if __name__ == "__main__":
    main()
