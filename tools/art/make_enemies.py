#!/usr/bin/env python3
"""Generates the enemy art that is not hand-drawn: the heavy bomber and the scout (the plain red
bomber is bomber.svg), the heavy bomb, and the boss's weapons: the triple cannon and the rocket
launcher that hang under its hull, its shells and its rockets.

Same flat style as the rest of the game: dark outline #2b2d42, two-stop gradients, a light
highlight. Planes fly right to left (nose on the left): the wave spawner mirrors those that fly
the other way. Guns, shells and rockets point right, their pivot at the centre of the file.
Run: python3 tools/art/make_enemies.py"""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites")
INK = "#2b2d42"


def write(name, body, w, h, defs=""):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
           + (f"<defs>\n{defs}</defs>\n" if defs else "") + body + "</svg>\n")
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


def vgrad(gid, top, bottom, mid=None):
    stops = f'<stop offset="0" stop-color="{top}"/>'
    if mid:
        stops += f'<stop offset="0.55" stop-color="{mid}"/>'
    stops += f'<stop offset="1" stop-color="{bottom}"/>'
    return f'<linearGradient id="{gid}" x1="0%" y1="0%" x2="0%" y2="100%">{stops}</linearGradient>\n'


def path(d, fill, width=4, extra=""):
    return f'<path d="{d}" fill="{fill}" stroke="{INK}" stroke-width="{width}" stroke-linejoin="round"{extra}/>\n'


def glass():
    return vgrad("glass", "#d9f3ff", "#7cc3e8")


def propeller(cx, cy, ry):
    # the hub and the blur of a turning propeller
    return (f'<rect x="{cx - 4}" y="{cy - 6}" width="12" height="12" rx="4" fill="#6b7489" stroke="{INK}" '
            f'stroke-width="3"/>\n'
            f'<ellipse cx="{cx - 5}" cy="{cy}" rx="4" ry="{ry}" fill="#dfe3ec" opacity="0.55"/>\n'
            f'<rect x="{cx - 8}" y="{cy - 4}" width="7" height="8" rx="3" fill="{INK}"/>\n')


def bomber_heavy():
    """The heavy bomber: an olive twin-engine plane, longer and deeper than the red one, with a
    glazed nose and an open bomb bay."""
    w, h = 280, 112
    defs = vgrad("body", "#9bb06a", "#55683a") + vgrad("wing", "#a3acbf", "#6b7489") + glass() + \
        vgrad("engine", "#7d8a5a", "#46532e")
    b = "<!-- flies right to left: nose on the left -->\n"
    # tail fin and tail plane
    b += path("M222,50 L240,10 Q244,4 252,6 L262,10 Q267,13 265,20 L256,56 Z", "url(#body)")
    b += path("M214,58 L258,50 Q268,50 266,58 L262,66 L216,70 Z", "url(#wing)")
    # fuselage
    b += path("M34,58 Q36,32 74,28 L222,34 Q258,40 260,58 Q258,76 222,80 L74,86 Q36,84 34,58 Z",
              "url(#body)")
    b += '<path d="M58,44 Q74,36 120,35 L200,38" fill="none" stroke="#d4e2a8" stroke-width="4" ' \
         'stroke-linecap="round" opacity="0.8"/>\n'
    # glazed nose
    b += path("M34,58 Q36,36 62,31 L70,56 L64,82 Q36,80 34,58 Z", "url(#glass)", 3.5)
    b += f'<path d="M48,38 L56,80 M40,50 L66,48" stroke="{INK}" stroke-width="2.5" opacity="0.7"/>\n'
    # bomb bay
    b += f'<rect x="126" y="78" width="48" height="10" rx="4" fill="{INK}"/>\n'
    b += f'<rect x="132" y="80" width="36" height="5" rx="2" fill="#46532e"/>\n'
    # wing with two engines
    b += path("M92,64 L190,62 Q202,62 200,72 L194,80 Q190,86 182,86 L120,96 Q104,98 100,90 L88,74 "
              "Q84,64 92,64 Z", "url(#wing)")
    for x in (112, 160):
        b += path(f"M{x - 20},70 Q{x - 20},60 {x - 6},60 L{x + 22},60 Q{x + 30},66 {x + 22},76 L{x - 6},78 "
                  f"Q{x - 20},78 {x - 20},70 Z", "url(#engine)", 3.5)
        b += propeller(x - 22, 69, 22)
    # roundel
    b += f'<circle cx="206" cy="54" r="9" fill="#f4f4f8" stroke="{INK}" stroke-width="3"/>' \
         f'<circle cx="206" cy="54" r="4" fill="#e63946"/>\n'
    write("bomber_heavy", b, w, h, defs)


def bomber_scout():
    """The scout: a small, fast yellow jet with swept wings and a blue stripe."""
    w, h = 170, 66
    defs = vgrad("body", "#ffe27a", "#e0a21b") + vgrad("wing", "#5aa9e6", "#2f6fb0") + glass()
    b = "<!-- flies right to left: nose on the left -->\n"
    # swept tail fin
    b += path("M122,30 L146,6 Q150,3 155,5 L160,8 Q163,11 160,16 L146,34 Z", "url(#wing)", 3.5)
    # fuselage: a pointed nose, the jet pipe at the back
    b += path("M10,36 Q30,22 70,21 L148,25 Q162,28 162,36 Q162,44 148,46 L70,50 Q30,49 10,36 Z",
              "url(#body)", 3.5)
    b += f'<path d="M28,34 L150,34" stroke="#2f6fb0" stroke-width="5" stroke-linecap="round"/>\n'
    b += '<path d="M40,27 Q60,23 96,23" fill="none" stroke="#fff6c8" stroke-width="3" ' \
         'stroke-linecap="round" opacity="0.85"/>\n'
    b += path("M40,30 Q48,20 70,20 L80,21 Q84,22 82,27 L78,31 Z", "url(#glass)", 3)
    # jet pipe with its glow
    b += f'<rect x="158" y="30" width="8" height="12" rx="3" fill="#6b7489" stroke="{INK}" stroke-width="3"/>\n'
    b += '<ellipse cx="167" cy="36" rx="3" ry="5" fill="#ffb347" opacity="0.85"/>\n'
    # swept wing below
    b += path("M70,40 L120,40 Q128,40 126,46 L112,60 Q108,64 100,62 L80,56 Q66,50 70,40 Z", "url(#wing)",
              3.5)
    write("bomber_scout", b, w, h, defs)


def bomb_heavy():
    """The heavy bomber's bomb: fatter than the plain one, with a yellow hazard band."""
    w, h = 40, 64
    defs = '<linearGradient id="b" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0" stop-color="#8a8f6a"/>' \
           '<stop offset="1" stop-color="#46532e"/></linearGradient>\n'
    b = "<!-- points down: fins on top, nose at the bottom -->\n"
    b += path("M7,3 L33,3 L29,17 L11,17 Z", "#6b7489", 3)
    b += f'<path d="M20,3 L20,17" stroke="{INK}" stroke-width="2.5"/>\n'
    b += f'<ellipse cx="20" cy="38" rx="15" ry="23" fill="url(#b)" stroke="{INK}" stroke-width="3"/>\n'
    b += f'<rect x="5.5" y="29" width="29" height="7" fill="#ffd23f" stroke="{INK}" stroke-width="2"/>\n'
    b += f'<path d="M9,29 L14,36 M17,29 L22,36 M25,29 L30,36" stroke="{INK}" stroke-width="2"/>\n'
    b += '<ellipse cx="14" cy="45" rx="3" ry="8" fill="#ffffff" opacity="0.3"/>\n'
    write("bomb_heavy", b, w, h, defs)


def boss_cannon():
    """The boss's triple cannon: a red ball mount with three barrels side by side, pointing right."""
    w, h = 128, 64
    cx, cy = w // 2, h // 2
    defs = vgrad("t", "#8d96ab", "#4e566b") + \
        '<radialGradient id="m" cx="40%" cy="40%" r="60%"><stop offset="0" stop-color="#f2636b"/>' \
        '<stop offset="1" stop-color="#a82a33"/></radialGradient>\n'
    b = "<!-- pivot at the centre (the mount); barrels point right (+x) -->\n"
    for dy in (-12, 0, 12):
        y = cy + dy
        b += f'<rect x="{cx}" y="{y - 4.5}" width="54" height="9" rx="3" fill="url(#t)" stroke="{INK}" ' \
             f'stroke-width="3"/>\n'
        b += f'<rect x="{cx + 48}" y="{y - 6}" width="12" height="12" rx="3" fill="url(#t)" stroke="{INK}" ' \
             f'stroke-width="3"/>\n'
    b += f'<rect x="{cx + 6}" y="{cy - 18}" width="14" height="36" rx="4" fill="#4e566b" stroke="{INK}" ' \
         f'stroke-width="3"/>\n'
    b += f'<circle cx="{cx}" cy="{cy}" r="22" fill="url(#m)" stroke="{INK}" stroke-width="3.5"/>\n'
    b += f'<path d="M{cx - 13},{cy - 12} Q{cx - 4},{cy - 19} {cx + 6},{cy - 16}" fill="none" stroke="#ffb3b3" ' \
         f'stroke-width="3.5" stroke-linecap="round"/>\n'
    b += f'<circle cx="{cx}" cy="{cy}" r="8" fill="{INK}"/><circle cx="{cx}" cy="{cy}" r="3.5" fill="#ffd95e"/>\n'
    write("boss_cannon", b, w, h, defs)


def boss_launcher():
    """The boss's rocket launcher: an armoured pod with two tubes, a rocket's red nose in each."""
    w, h = 120, 64
    cx, cy = w // 2, h // 2
    defs = vgrad("p", "#737d94", "#3d405b") + vgrad("r", "#f2636b", "#b42d37")
    b = "<!-- pivot at the centre (the mount); tubes point right (+x) -->\n"
    b += path(f"M{cx - 34},{cy - 22} L{cx + 44},{cy - 22} Q{cx + 52},{cy - 22} {cx + 52},{cy - 14} "
              f"L{cx + 52},{cy + 14} Q{cx + 52},{cy + 22} {cx + 44},{cy + 22} L{cx - 34},{cy + 22} "
              f"Q{cx - 42},{cy + 22} {cx - 42},{cy + 14} L{cx - 42},{cy - 14} Q{cx - 42},{cy - 22} "
              f"{cx - 34},{cy - 22} Z", "url(#p)", 3.5)
    b += f'<path d="M{cx - 34},{cy - 15} L{cx + 40},{cy - 15}" stroke="#a7b0c4" stroke-width="3.5" ' \
         f'stroke-linecap="round" opacity="0.8"/>\n'
    for dy in (-9, 9):
        y = cy + dy
        b += f'<circle cx="{cx + 50}" cy="{y}" r="8" fill="{INK}"/>\n'
        b += path(f"M{cx + 44},{y - 5} L{cx + 52},{y - 5} Q{cx + 58},{y} {cx + 52},{y + 5} L{cx + 44},{y + 5} Z",
                  "url(#r)", 2)
    b += '<rect x="{}" y="{}" width="18" height="8" rx="2" fill="#ffd23f" stroke="{}" stroke-width="2"/>\n' \
        .format(cx - 30, cy + 8, INK)
    b += f'<circle cx="{cx - 22}" cy="{cy - 4}" r="4" fill="#4e566b"/>\n'
    write("boss_launcher", b, w, h, defs)


def boss_rocket():
    """The boss's homing rocket: dark body, red nose and fins, pointing right."""
    w, h = 76, 26
    defs = vgrad("body", "#8d96ab", "#3d405b") + vgrad("red", "#f2636b", "#b42d37")
    b = path("M6,4 L18,10 L18,16 L6,22 Q3,13 6,4 Z", "url(#red)", 2.5)
    b += path("M14,8 L56,8 L56,18 L14,18 Z", "url(#body)", 2.5)
    b += path("M56,8 Q70,9 73,13 Q70,17 56,18 Z", "url(#red)", 2.5)
    b += '<path d="M18,10.5 L52,10.5" stroke="#d3d9e6" stroke-width="2" stroke-linecap="round" opacity="0.8"/>\n'
    b += f'<rect x="34" y="8" width="5" height="10" fill="#ffd23f" stroke="{INK}" stroke-width="1.5"/>\n'
    write("boss_rocket", b, w, h, defs)


def boss_shell():
    """The boss's cannon shell: a hot, glowing slug that points along its flight."""
    w, h = 40, 18
    defs = '<radialGradient id="o" cx="70%" cy="40%" r="70%"><stop offset="0" stop-color="#fff4c2"/>' \
           '<stop offset="0.45" stop-color="#ff8a3d"/><stop offset="1" stop-color="#d62828"/></radialGradient>\n'
    b = '<ellipse cx="18" cy="9" rx="17" ry="8" fill="#ff8a3d" opacity="0.35"/>\n'
    b += path("M4,9 Q6,3.5 14,3.5 L26,3.5 Q36,4 37,9 Q36,14 26,14.5 L14,14.5 Q6,14.5 4,9 Z", "url(#o)", 2.5)
    b += '<ellipse cx="27" cy="7" rx="5" ry="1.6" fill="#ffffff" opacity="0.8"/>\n'
    write("boss_shell", b, w, h, defs)


if __name__ == "__main__":
    for make in (bomber_heavy, bomber_scout, bomb_heavy, boss_cannon, boss_launcher, boss_rocket, boss_shell):
        make()
