#!/usr/bin/env python3
"""Writes the skin shop's art: the tank liveries of the nine skins (hull,
turret and barrel of each, in players/), their shop icons (Sprites/NAME, the
whole tank in one picture), the shop's cells, coin, bag and notice badge, the
level bar's dots and track, and the timeline's jets. The liveries are the
player's tank (tank_body, tank_turret, tank_barrel) in other colours with the
skin's marks; "Default" is the tank itself. Same flat style as the rest of
the art: a dark outline (#2b2d42), top-to-bottom gradients, a white gloss.
Run: python3 tools/art/make_shop_art.py"""
import math
import os
import re

from make_menu_art import INK, grad, icon, star_path, write

SPRITES = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites")
TRACK = grad("track", "#5a5e7a", "#3d405b")
CELL = (170, 108)  # a shop cell, as the shop scene lays it out


def out(folder, name, w, h, body, defs=""):
    os.makedirs(os.path.join(SPRITES, folder), exist_ok=True)
    write(os.path.join(folder, name), w, h, body, defs)


# ------------------------------------------------------------------ liveries

class Livery:
    def __init__(self, hull, skirt, rivet, gloss, dome, mantlet, tube, hull_marks="", skirt_marks="",
                 top_marks="", dome_marks="", over_dome="", muzzle=None, ring=None):
        self.hull, self.skirt, self.rivet, self.gloss = hull, skirt, rivet, gloss
        self.dome, self.mantlet, self.tube = dome, mantlet, tube
        self.hull_marks, self.skirt_marks, self.top_marks = hull_marks, skirt_marks, top_marks
        self.dome_marks, self.over_dome = dome_marks, over_dome
        self.muzzle = muzzle or tube[1]
        self.ring = ring or skirt[0]


def body_svg(lv):
    """The hull, 240 x 100, as tank_body.svg lays it out: the track loop, the turret ring under the
    turret's pivot (x 110, y 8), the hull with its sloped front on the right and the side skirt."""
    rivets = "".join(f'<circle cx="{x}" cy="43" r="2.5" fill="{lv.rivet}"/>' for x in (24, 58, 92, 126, 160, 194, 220))
    links = " ".join(f"M{x},44 L{x},50 M{x},90 L{x},96" for x in range(44, 189, 16))
    defs = "\n".join([grad("hull", *lv.hull), grad("skirt", *lv.skirt), TRACK])
    return f"""
<rect x="14" y="42" width="212" height="56" rx="28" fill="url(#track)" stroke="{INK}" stroke-width="4"/>
<rect x="24" y="50" width="192" height="40" rx="20" fill="#34374f"/>
<path d="{links}" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>
{lv.top_marks}
<path d="M72,18 Q74,4 110,4 Q146,4 148,18 Z" fill="{lv.ring}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
<path d="M10,44 L16,22 Q18,15 26,15 L190,15 Q198,15 204,19 L232,38 Q238,43 234,46 L12,46 Q8,46 10,44 Z" fill="url(#hull)" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
{lv.hull_marks}
<rect x="26" y="19" width="160" height="5" rx="2.5" fill="{lv.gloss}" opacity="0.8"/>
<rect x="8" y="36" width="226" height="14" rx="6" fill="url(#skirt)" stroke="{INK}" stroke-width="4"/>
{lv.skirt_marks}
{rivets}
<circle cx="216" cy="27" r="5" fill="#fff3b0" stroke="{INK}" stroke-width="3"/>
<rect x="12" y="9" width="16" height="8" rx="3" fill="#6c6f7d" stroke="{INK}" stroke-width="3"/>
""", defs


def turret_svg(lv):
    """The turret, 120 x 60: a dome centred on the pivot (the image centre) and the mantlet on the
    right where the barrel leaves it."""
    defs = "\n".join([
        f'<radialGradient id="dome" cx="42%" cy="42%" r="62%"><stop offset="0" stop-color="{lv.dome[0]}"/>'
        f'<stop offset="1" stop-color="{lv.dome[1]}"/></radialGradient>',
        f'<linearGradient id="mantlet" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0" stop-color="{lv.mantlet[0]}"/>'
        f'<stop offset="1" stop-color="{lv.mantlet[1]}"/></linearGradient>'])
    return f"""
<rect x="76" y="17" width="30" height="26" rx="7" fill="url(#mantlet)" stroke="{INK}" stroke-width="4"/>
<circle cx="60" cy="30" r="27" fill="url(#dome)" stroke="{INK}" stroke-width="4"/>
{lv.dome_marks}
<ellipse cx="50" cy="16" rx="10" ry="4.5" fill="#ffffff" opacity="0.35"/>
{lv.over_dome}
""", defs


def barrel_svg(lv):
    """The barrel, 220 x 24: the left half empty, so that it starts at the turret's pivot."""
    defs = (f'<linearGradient id="tube" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="{lv.tube[0]}"/>'
            f'<stop offset="0.5" stop-color="{lv.tube[1]}"/><stop offset="1" stop-color="{lv.tube[2]}"/></linearGradient>')
    return f"""
<rect x="110" y="7" width="92" height="10" rx="3" fill="url(#tube)" stroke="{INK}" stroke-width="3"/>
<rect x="146" y="5" width="12" height="14" rx="3" fill="{lv.muzzle}" stroke="{INK}" stroke-width="3"/>
<rect x="196" y="3" width="21" height="18" rx="4" fill="url(#tube)" stroke="{INK}" stroke-width="3"/>
<rect x="201" y="9" width="11" height="6" rx="2" fill="{INK}"/>
""", defs


def daisy(x, y, r=4.5, petal="#ffffff", heart="#ffd23f"):
    petals = "".join(f'<circle cx="{x + r * math.cos(a * math.pi / 3):.1f}" cy="{y + r * math.sin(a * math.pi / 3):.1f}" '
                     f'r="{r * 0.62:.1f}" fill="{petal}" stroke="{INK}" stroke-width="1.2"/>' for a in range(6))
    return petals + f'<circle cx="{x}" cy="{y}" r="{r * 0.55:.1f}" fill="{heart}"/>'


def cross(cx, cy, arm, width, fill="#e63946"):
    h = width / 2
    return (f'<path d="M{cx - h},{cy - arm} L{cx + h},{cy - arm} L{cx + h},{cy - h} L{cx + arm},{cy - h} '
            f'L{cx + arm},{cy + h} L{cx + h},{cy + h} L{cx + h},{cy + arm} L{cx - h},{cy + arm} L{cx - h},{cy + h} '
            f'L{cx - arm},{cy + h} L{cx - arm},{cy - h} L{cx - h},{cy - h} Z" fill="{fill}" stroke="{INK}" '
            f'stroke-width="2.5" stroke-linejoin="round"/>')


def skins():
    """The eight liveries besides the tank's own, named as the PlayerSkin values."""
    hazard = "".join(f'<path d="M{x},38 L{x + 10},38 L{x + 4},48 L{x - 6},48 Z" fill="{INK}"/>'
                     for x in range(22, 226, 20))
    checks = "".join(f'<rect x="{x}" y="{28 + 4 * (i % 2)}" width="8" height="4" fill="#1f3f8f"/>'
                     for i, x in enumerate(range(26, 194, 8)))
    football = "".join(f'<path d="M{cx},{cy - 5} L{cx + 5},{cy - 1.5} L{cx + 3},{cy + 4.5} L{cx - 3},{cy + 4.5} '
                       f'L{cx - 5},{cy - 1.5} Z" fill="{INK}"/>' for cx, cy in ((60, 30), (44, 18), (76, 18), (42, 42), (78, 42), (60, 52)))
    stripes = "".join(f'<rect x="{x}" y="17" width="12" height="27" fill="#ffffff" opacity="0.9"/>'
                      for x in range(30, 186, 24))
    ladder = (f'<path d="M36,20 L176,20 M36,30 L176,30" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
              f'<path d="M36,20 L176,20 M36,30 L176,30" stroke="#e3e6ec" stroke-width="3" stroke-linecap="round"/>' +
              "".join(f'<path d="M{x},20 L{x},30" stroke="{INK}" stroke-width="5"/><path d="M{x},21 L{x},29" '
                      f'stroke="#e3e6ec" stroke-width="2.5"/>' for x in range(44, 176, 16)))
    planks = '<path d="M20,26 L200,26 M16,36 L226,36" stroke="#7a4a20" stroke-width="2" opacity="0.7"/>'
    flowers = "".join(daisy(x, 12, 4.5, p) for x, p in ((34, "#ffffff"), (54, "#ff8fb1"), (164, "#ffffff"), (184, "#ffd23f")))
    leaves = "".join(f'<path d="M{x},15 Q{x - 6},6 {x - 11},9 Q{x - 6},15 {x},15 Z" fill="#6cc04a" stroke="{INK}" stroke-width="1.5"/>'
                     for x in (44, 62, 174, 194))
    sprout = (f'<path d="M60,9 L60,4" stroke="#3e8a26" stroke-width="3"/>'
              f'<path d="M60,6 Q50,-1 42,3 Q51,10 60,6 Z" fill="#6cc04a" stroke="{INK}" stroke-width="2"/>'
              f'<path d="M60,5 Q70,-2 78,2 Q69,9 60,5 Z" fill="#8fe06a" stroke="{INK}" stroke-width="2"/>')
    return {
        "DJ": Livery(("#a67be8", "#5b33a0"), ("#7a52c4", "#432680"), "#2f1a5c", "#d8c2ff",
                     ("#b994f0", "#5b33a0"), ("#5b33a0", "#432680"), ("#f4f4fa", "#c9c9da", "#8e8ea6"),
                     hull_marks=(f'<rect x="30" y="27" width="100" height="4" rx="2" fill="#ff4fa3"/>'
                                 f'<rect x="30" y="32" width="80" height="3" rx="1.5" fill="#4ff0ff"/>'
                                 f'<circle cx="150" cy="28" r="8" fill="{INK}"/><circle cx="150" cy="28" r="4" fill="#8e8ea6"/>'
                                 f'<circle cx="174" cy="28" r="8" fill="{INK}"/><circle cx="174" cy="28" r="4" fill="#8e8ea6"/>'),
                     dome_marks=f'<path d="M44,38 L44,26 L56,24 L56,36" fill="none" stroke="#ff4fa3" stroke-width="3"/>'
                                f'<circle cx="41" cy="38" r="4" fill="#ff4fa3"/><circle cx="53" cy="36" r="4" fill="#ff4fa3"/>',
                     over_dome=(f'<path d="M33,30 Q33,1 60,1 Q87,1 87,30" fill="none" stroke="{INK}" stroke-width="7"/>'
                                f'<path d="M33,30 Q33,1 60,1 Q87,1 87,30" fill="none" stroke="#ff4fa3" stroke-width="3"/>'
                                f'<rect x="26" y="22" width="13" height="20" rx="5" fill="{INK}"/>'
                                f'<rect x="81" y="22" width="13" height="20" rx="5" fill="{INK}"/>'
                                f'<rect x="29" y="25" width="7" height="14" rx="3" fill="#ff4fa3"/>'
                                f'<rect x="84" y="25" width="7" height="14" rx="3" fill="#ff4fa3"/>'),
                     muzzle="#ff4fa3"),
        "Lee": Livery(("#ffe066", "#e0a800"), ("#f0bf1a", "#b38600"), "#7a5a00", "#fff6c2",
                      ("#ffe680", "#d49a00"), ("#d49a00", "#a87a00"), ("#5a5a66", "#3a3a44", "#24242c"),
                      hull_marks=(f'<path d="M14,30 L212,30" stroke="{INK}" stroke-width="9"/>'
                                  f'<path d="M14,30 L212,30" stroke="#ffd23f" stroke-width="1.5"/>'),
                      skirt_marks=f'<rect x="12" y="41" width="218" height="4" fill="{INK}" opacity="0.85"/>',
                      over_dome=(f'<rect x="34" y="17" width="52" height="8" rx="2" fill="#d62828" stroke="{INK}" stroke-width="2.5"/>'
                                 f'<path d="M35,21 Q22,18 12,26 L16,30 Q24,24 35,24 Z" fill="#d62828" stroke="{INK}" stroke-width="2"/>'
                                 f'<path d="M35,23 Q24,28 18,38 L23,40 Q27,31 36,25 Z" fill="#d62828" stroke="{INK}" stroke-width="2"/>'),
                      muzzle="#ffd23f", ring="#e0a800"),
        "Police": Livery(("#4f7fe0", "#1f3f8f"), ("#2f55b0", "#1a2f6b"), "#0f1f4a", "#a9c4ff",
                         ("#5a8ae8", "#1f3f8f"), ("#1f3f8f", "#172f6b"), ("#7d8aa6", "#56617c", "#3c4559"),
                         hull_marks=(f'<rect x="26" y="24" width="170" height="12" fill="#ffffff"/>{checks}'
                                     f'<path d="{star_path(206, 31, 6, 2.6)}" fill="#ffd23f" stroke="{INK}" stroke-width="1.8" stroke-linejoin="round"/>'),
                         dome_marks=f'<rect x="34" y="28" width="52" height="6" fill="#ffffff"/>',
                         over_dome=(f'<rect x="42" y="0" width="36" height="10" rx="4" fill="{INK}"/>'
                                    f'<rect x="44" y="2" width="15" height="6" rx="3" fill="#ff4d4d"/>'
                                    f'<rect x="61" y="2" width="15" height="6" rx="3" fill="#4dabff"/>'),
                         ring="#2f55b0"),
        "FireFighter": Livery(("#ff6b5a", "#b3231a"), ("#d8382b", "#8f1a13"), "#5c0f0a", "#ffc2ba",
                              ("#ff7a6a", "#b3231a"), ("#b3231a", "#8f1a13"), ("#ffe08a", "#e0a526", "#a8761a"),
                              hull_marks=ladder + '<rect x="14" y="35" width="200" height="3" fill="#ffe66d"/>',
                              skirt_marks='<rect x="12" y="41" width="218" height="4" fill="#ffe66d"/>',
                              dome_marks=(f'<path d="M33,30 Q33,4 60,4 Q87,4 87,30" fill="none" stroke="#ffe66d" stroke-width="4"/>'
                                          f'<circle cx="58" cy="30" r="8" fill="#ffffff" stroke="{INK}" stroke-width="2.5"/>'
                                          f'{cross(58, 30, 5, 3.5, "#e63946")}'),
                              muzzle="#d8382b", ring="#d8382b"),
        "FootballPlayer": Livery(("#3fbf62", "#217a3a"), ("#2e9e4f", "#175c2a"), "#0e3d1a", "#c2f5cf",
                                 ("#ffffff", "#d5d9e0"), ("#2e9e4f", "#217a3a"), ("#ffffff", "#dfe3ea", "#aab1bd"),
                                 hull_marks=stripes, dome_marks=football, muzzle="#2e9e4f", ring="#2e9e4f"),
        "Gardener": Livery(("#d19a5c", "#8d5a2b"), ("#a9733d", "#6b4220"), "#4a2c12", "#f2d2a8",
                           ("#e88a4f", "#a94e1f"), ("#a94e1f", "#7d3914"), ("#8fe06a", "#5fb040", "#3e8a26"),
                           hull_marks=planks, top_marks=leaves + flowers,
                           dome_marks='<path d="M36,20 L84,20" stroke="#7d3914" stroke-width="3"/>',
                           over_dome=sprout, muzzle="#ffd23f", ring="#a9733d"),
        "Nurse": Livery(("#ffffff", "#dde3ea"), ("#ffc2d4", "#e38aa6"), "#b0607a", "#ffffff",
                        ("#ffffff", "#d5dbe3"), ("#ffc2d4", "#e38aa6"), ("#ffffff", "#e3e8ee", "#b8c0cc"),
                        hull_marks=(f'<rect x="14" y="33" width="210" height="3" fill="#ff8fb1"/>'
                                    f'{cross(110, 27, 8, 6)}{cross(170, 27, 6, 4.5)}'),
                        dome_marks=cross(58, 28, 10, 7), muzzle="#ff8fb1", ring="#ffc2d4"),
        "Worker": Livery(("#ffc94a", "#e07b00"), ("#ffd23f", "#e0a800"), "#6b3a00", "#fff0c2",
                         ("#ffe066", "#e0a800"), ("#7d8aa6", "#56617c"), ("#a3acbf", "#7d8aa6", "#56617c"),
                         skirt_marks=hazard,
                         hull_marks=f'<rect x="150" y="23" width="34" height="10" rx="3" fill="#56617c" stroke="{INK}" stroke-width="3"/>',
                         over_dome=(f'<path d="M24,33 Q60,25 96,33 Q60,41 24,33 Z" fill="#ffd23f" stroke="{INK}" stroke-width="3"/>'
                                    f'<path d="M60,4 L60,28" stroke="#e0a800" stroke-width="5"/>'
                                    f'<rect x="53" y="1" width="14" height="8" rx="4" fill="#ff7a1a" stroke="{INK}" stroke-width="2.5"/>'),
                         muzzle="#ff7a1a", ring="#e07b00"),
    }


# ----------------------------------------------------------------- the icons

def prefixed(svg, prefix):
    """Gradient ids made unique, so that several pictures can share one file."""
    svg = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', svg)
    return re.sub(r'url\(#([^)]+)\)', lambda m: f'url(#{prefix}{m.group(1)})', svg)


def read_sprite(name):
    """The defs and the drawing of an existing sprite."""
    with open(os.path.join(SPRITES, name + ".svg")) as f:
        text = f.read()
    inner = text[text.index(">") + 1:text.rindex("</svg>")]
    defs = ""
    if "<defs>" in inner:
        defs = inner[inner.index("<defs>") + 6:inner.index("</defs>")]
        inner = inner[:inner.index("<defs>")] + inner[inner.index("</defs>") + 7:]
    return inner, defs


def tank_icon(name, body, turret, barrel):
    """The whole tank in one 260 x 160 picture: the hull, the turret on its ring, the barrel raised
    by 18 degrees and the four road wheels, as the level draws them."""
    wheel, wheel_defs = read_sprite("tank_wheel")
    parts = [("b", body, "translate(10,52)"), ("r", barrel, "rotate(-18 120 60) translate(10,48)"),
             ("t", turret, "translate(60,30)")]
    defs, drawing = [], []
    for prefix, (inner, d), where in parts:
        defs.append(prefixed(d, prefix))
        drawing.append(f'<g transform="{where}">{prefixed(inner, prefix)}</g>')
    defs.append(prefixed(wheel_defs, "w"))
    k = 56 / 44
    for x in (52, 104, 156, 208):
        drawing.append(f'<g transform="translate({x - 28},{122 - 28}) scale({k:.4f})">{prefixed(wheel, "w")}</g>')
    # In the level's drawing order: hull, barrel, turret, wheels.
    out("Sprites", name, 260, 160, "\n".join(drawing), "\n".join(defs))


# ------------------------------------------------------------- shop interface

def coin_path(cx, cy, r):
    return (f'<circle cx="{cx}" cy="{cy + r * 0.12:.1f}" r="{r}" fill="#b9761a" stroke="{INK}" stroke-width="{r * 0.14:.1f}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#coin)" stroke="{INK}" stroke-width="{r * 0.14:.1f}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.72:.1f}" fill="none" stroke="#c98a1f" stroke-width="{r * 0.1:.1f}"/>'
            f'<rect x="{cx - r * 0.22:.1f}" y="{cy - r * 0.22:.1f}" width="{r * 0.44:.1f}" height="{r * 0.44:.1f}" '
            f'fill="#8a5a10" stroke="{INK}" stroke-width="{r * 0.08:.1f}"/>'
            f'<ellipse cx="{cx - r * 0.35:.1f}" cy="{cy - r * 0.45:.1f}" rx="{r * 0.3:.1f}" ry="{r * 0.14:.1f}" fill="#ffffff" opacity="0.55"/>')


def shop_ui():
    coin = grad("coin", "#fff08a", "#f2a81d")
    write("ui_coin_icon", 64, 64, coin_path(32, 30, 26), coin)
    icon("ui_icon_shop", f"""
<path d="M22,22 L22,16 Q22,6 32,6 Q42,6 42,16 L42,22" fill="none" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>
<path d="M22,22 L22,16 Q22,6 32,6 Q42,6 42,16 L42,22" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>
<path d="M10,20 L54,20 L50,56 Q50,58 48,58 L16,58 Q14,58 14,56 Z" fill="#ffffff" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>
<path d="M20,32 Q32,42 44,32" fill="none" stroke="#f08a24" stroke-width="4" stroke-linecap="round"/>
""")
    write("ui_notice_badge", 44, 44, f"""
<circle cx="22" cy="23" r="18" fill="#ff4d4d" stroke="{INK}" stroke-width="3.5"/>
<rect x="19" y="10" width="6" height="16" rx="3" fill="#ffffff"/>
<circle cx="22" cy="32" r="3.4" fill="#ffffff"/>
<ellipse cx="15" cy="13" rx="5" ry="2.5" fill="#ffffff" opacity="0.45"/>
""")
    w, h = CELL
    write("ui_cell_bg", w, h, f"""
<rect x="3" y="9" width="{w - 6}" height="{h - 12}" rx="20" fill="#d7b57a"/>
<rect x="3" y="3" width="{w - 6}" height="{h - 12}" rx="20" fill="url(#c)" stroke="#c29a5c" stroke-width="3"/>
<rect x="16" y="10" width="{w - 32}" height="8" rx="4" fill="#ffffff" opacity="0.6"/>
""", grad("c", "#fffdf5", "#f6e7c4"))
    write("ui_cell_locked", w, h, f"""
<rect x="3" y="3" width="{w - 6}" height="{h - 12}" rx="20" fill="{INK}" opacity="0.5"/>
""")
    write("ui_cell_selected", w, h, f"""
<rect x="4" y="4" width="{w - 8}" height="{h - 14}" rx="20" fill="none" stroke="{INK}" stroke-width="9"/>
<rect x="4" y="4" width="{w - 8}" height="{h - 14}" rx="20" fill="none" stroke="url(#g)" stroke-width="5"/>
""", grad("g", "#fff08a", "#f29a1d"))
    write("ui_check_badge", 44, 44, f"""
<circle cx="22" cy="23" r="18" fill="url(#g)" stroke="{INK}" stroke-width="3.5"/>
<path d="M13,23 L20,30 L31,16" fill="none" stroke="{INK}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M13,23 L20,30 L31,16" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>
""", grad("g", "#8fe06a", "#2f9a3a"))
    write("ui_tag_orange", 120, 40, f"""
<rect x="2" y="4" width="116" height="34" rx="17" fill="#b9621a"/>
<rect x="2" y="2" width="116" height="32" rx="16" fill="url(#g)" stroke="{INK}" stroke-width="3"/>
""", grad("g", "#ffc36b", "#f08a24"))


def level_bar():
    def dot(name, top, bottom, ring=""):
        write(name, 64, 64, f"""
{ring}
<circle cx="32" cy="35" r="22" fill="{INK}" opacity="0.3"/>
<circle cx="32" cy="32" r="22" fill="url(#g)" stroke="{INK}" stroke-width="4"/>
<ellipse cx="25" cy="20" rx="8" ry="4" fill="#ffffff" opacity="0.45"/>
""", grad("g", top, bottom))
    dot("ui_dot_ahead", "#c9ced8", "#8a93a6")
    dot("ui_dot_passed", "#8fe06a", "#2f9a3a")
    dot("ui_dot_current", "#ffc36b", "#f08a24",
        '<circle cx="32" cy="32" r="30" fill="#fff08a" opacity="0.55"/>')
    write("ui_dot_special", 64, 64, f"""
<path d="M14,44 L10,18 L22,28 L32,12 L42,28 L54,18 L50,44 Z" fill="url(#g)" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>
<rect x="13" y="43" width="38" height="9" rx="3" fill="#f29a1d" stroke="{INK}" stroke-width="3"/>
<circle cx="32" cy="34" r="4" fill="#ff4d6d" stroke="{INK}" stroke-width="2"/>
<circle cx="10" cy="18" r="3" fill="#fff08a" stroke="{INK}" stroke-width="2"/><circle cx="54" cy="18" r="3" fill="#fff08a" stroke="{INK}" stroke-width="2"/>
<circle cx="32" cy="12" r="3" fill="#fff08a" stroke="{INK}" stroke-width="2"/>
""", grad("g", "#fff08a", "#ffc93c"))
    write("ui_levelbar_bg", 400, 24, f"""
<rect x="2" y="2" width="396" height="20" rx="10" fill="{INK}" fill-opacity="0.7" stroke="{INK}" stroke-width="3"/>
""")
    write("ui_levelbar_fill", 400, 24, f"""
<rect x="4" y="4" width="392" height="16" rx="8" fill="url(#g)"/>
<rect x="10" y="6" width="380" height="4" rx="2" fill="#ffffff" opacity="0.45"/>
""", grad("g", "#8fe06a", "#3fae3a"))


# ---------------------------------------------------------------------- jets

def jet(name, body, wing, stripe):
    """A fighter jet, 200 x 70, nose on the left: it flies right to left unmirrored."""
    write(name, 200, 70, f"""
<path d="M150,34 L170,6 Q173,2 178,3 L186,5 Q190,7 189,12 L182,38 Z" fill="url(#body)" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
<path d="M8,38 Q30,26 70,24 L170,26 Q192,28 194,38 Q192,48 170,50 L70,52 Q30,50 8,38 Z" fill="url(#body)" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
<path d="M60,30 L160,30" stroke="{stripe}" stroke-width="4" stroke-linecap="round"/>
<path d="M36,32 Q44,21 64,20 L80,21 Q86,22 84,28 L82,32 Z" fill="url(#glass)" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
<path d="M78,42 L140,40 Q150,40 148,46 L120,64 Q114,68 106,66 L90,62 Q80,58 78,50 Z" fill="url(#wing)" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
<path d="M156,40 L186,38 Q192,38 190,44 L178,52 L158,50 Z" fill="url(#wing)" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>
<path d="{star_path(118, 49, 6, 2.6)}" fill="{stripe}" stroke="{INK}" stroke-width="1.5" stroke-linejoin="round"/>
<rect x="190" y="32" width="8" height="12" rx="3" fill="#6b7489" stroke="{INK}" stroke-width="2.5"/>
""", "\n".join([grad("body", *body), grad("wing", *wing), grad("glass", "#d9f3ff", "#7cc3e8")]))


def main():
    lv = skins()
    for name, livery in lv.items():
        for part, make in (("body", body_svg), ("turret", turret_svg), ("barrel", barrel_svg)):
            drawing, defs = make(livery)
            out("players", f"{name}_{part}", *{"body": (240, 100), "turret": (120, 60), "barrel": (220, 24)}[part],
                drawing, defs)
    tank_icon("Default", read_sprite("tank_body"), read_sprite("tank_turret"), read_sprite("tank_barrel"))
    for name, livery in lv.items():
        parts = [make(livery) for make in (body_svg, turret_svg, barrel_svg)]
        tank_icon(name, *parts)
    shop_ui()
    level_bar()
    jet("jet", ("#b7c3d6", "#6b7a96"), ("#98a3b8", "#5d667d"), "#ff5a4e")
    jet("jet_red", ("#f27b6b", "#b8313a"), ("#a3acbf", "#6b7489"), "#ffd23f")


if __name__ == "__main__":
    main()
