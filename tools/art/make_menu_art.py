#!/usr/bin/env python3
"""Writes the menu art: round buttons and their icons, the upgrade line badges,
the level button and its lock, the hint arrow, the rating stars, the age badge
and the plain panels of the garage, the level list and the dialogs. Same flat
style as the rest of the interface: a dark outline (#2b2d42), a soft drop
shadow, a top-to-bottom gradient and a white gloss.
Run: python3 tools/art/make_menu_art.py"""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites")
INK = "#2b2d42"


def write(name, w, h, body, defs=""):
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">']
    if defs:
        svg.append(f"<defs>\n{defs}\n</defs>")
    svg.append(body.strip())
    svg.append("</svg>\n")
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write("\n".join(svg))


def grad(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0%" y1="0%" x2="0%" y2="100%">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def round_button(name, top, bottom, lip):
    """A round button face with a lip under it, 96 x 96."""
    write(name, 96, 96, f"""
<circle cx="48" cy="53" r="42" fill="{lip}" stroke="{INK}" stroke-width="4"/>
<circle cx="48" cy="46" r="42" fill="url(#f)" stroke="{INK}" stroke-width="4"/>
<ellipse cx="36" cy="24" rx="16" ry="7" fill="#ffffff" opacity="0.4"/>
""", grad("f", top, bottom))


def icon(name, body, defs=""):
    """A 64 x 64 white pictogram with the outline, drawn over a round button."""
    write(name, 64, 64, body, defs)


def badge(name, top, bottom, body, defs=""):
    """A round 64 x 64 badge of an upgrade line."""
    write(name, 64, 64, f"""
<circle cx="32" cy="34" r="28" fill="{INK}" opacity="0.3"/>
<circle cx="32" cy="31" r="28" fill="url(#b)" stroke="{INK}" stroke-width="3.5"/>
{body}
<ellipse cx="24" cy="13" rx="9" ry="4" fill="#ffffff" opacity="0.4"/>
""", grad("b", top, bottom) + defs)


def star_path(cx, cy, r_out, r_in):
    import math
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / 5
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def panel(name, w, h, head):
    """A cream panel with a blue header band of `head` pixels (0: none)."""
    r = 36
    header = ""
    if head:
        header = (f'<path d="M6.5,{head} L6.5,{r + 4} Q6.5,6.5 {r + 4},6.5 L{w - r - 4},6.5 '
                  f'Q{w - 6.5},6.5 {w - 6.5},{r + 4} L{w - 6.5},{head} Z" fill="url(#head)"/>\n'
                  f'<path d="M6,{head} L{w - 6},{head}" stroke="{INK}" stroke-width="5"/>\n'
                  f'<rect x="30" y="18" width="{w - 60}" height="10" rx="5" fill="#ffffff" opacity="0.35"/>')
    write(name, w, h, f"""
<rect x="4" y="14" width="{w - 8}" height="{h - 18}" rx="{r}" fill="{INK}" opacity="0.35"/>
<rect x="4" y="4" width="{w - 8}" height="{h - 18}" rx="{r}" fill="url(#paper)" stroke="{INK}" stroke-width="5"/>
{header}
<circle cx="30" cy="{h - 40}" r="6" fill="#d7b57a"/><circle cx="{w - 30}" cy="{h - 40}" r="6" fill="#d7b57a"/>
""", grad("paper", "#fff8e6", "#f3ddb0") + "\n" + grad("head", "#6cc3f0", "#3a86d4"))


def main():
    round_button("ui_round_blue", "#7ccaf5", "#3a86d4", "#2a63a8")
    round_button("ui_round_orange", "#ffc36b", "#f08a24", "#b9621a")

    icon("ui_icon_back", f"""
<path d="M40,12 L18,32 L40,52" fill="none" stroke="{INK}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M40,12 L18,32 L40,52" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>
""")
    speaker = (f'<path d="M10,24 L20,24 L33,12 L33,52 L20,40 L10,40 Z" fill="#ffffff" stroke="{INK}" '
               f'stroke-width="3.5" stroke-linejoin="round"/>')
    icon("ui_icon_sound_on", speaker + f"""
<path d="M40,24 Q45,32 40,40" fill="none" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>
<path d="M46,16 Q56,32 46,48" fill="none" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>
<path d="M40,24 Q45,32 40,40" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>
<path d="M46,16 Q56,32 46,48" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>
""")
    icon("ui_icon_sound_off", speaker + f"""
<path d="M40,23 L55,41 M55,23 L40,41" stroke="{INK}" stroke-width="10" stroke-linecap="round"/>
<path d="M40,23 L55,41 M55,23 L40,41" stroke="#ff5a4e" stroke-width="5" stroke-linecap="round"/>
""")
    icon("ui_icon_pause", f"""
<rect x="14" y="11" width="13" height="42" rx="5" fill="#ffffff" stroke="{INK}" stroke-width="3.5"/>
<rect x="37" y="11" width="13" height="42" rx="5" fill="#ffffff" stroke="{INK}" stroke-width="3.5"/>
""")
    icon("ui_icon_more", f"""
<rect x="6" y="18" width="52" height="30" rx="15" fill="#ffffff" stroke="{INK}" stroke-width="3.5"/>
<path d="M19,26 L19,40 M12,33 L26,33" stroke="{INK}" stroke-width="4.5" stroke-linecap="round"/>
<circle cx="42" cy="29" r="4" fill="#ff5a4e"/><circle cx="49" cy="36" r="4" fill="#3fae3a"/>
""")
    icon("ui_icon_video", f"""
<rect x="5" y="12" width="54" height="40" rx="10" fill="#ffffff" stroke="{INK}" stroke-width="3.5"/>
<path d="M26,22 L42,32 L26,42 Z" fill="#f08a24" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
""")
    icon("ui_icon_book", f"""
<path d="M8,16 Q20,10 32,16 Q44,10 56,16 L56,50 Q44,44 32,50 Q20,44 8,50 Z" fill="#ffffff" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>
<path d="M32,16 L32,50" stroke="{INK}" stroke-width="3"/>
<path d="M14,24 L26,22 M14,32 L26,30 M38,22 L50,24 M38,30 L50,32" stroke="#7ccaf5" stroke-width="3" stroke-linecap="round"/>
""")
    icon("ui_icon_reset", f"""
<path d="M48,32 A16,16 0 1 1 41,18.5" fill="none" stroke="{INK}" stroke-width="11" stroke-linecap="round"/>
<path d="M48,32 A16,16 0 1 1 41,18.5" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>
<path d="M34,8 L48,14 L38,26 Z" fill="#ffffff" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
""")

    burst = star_path(32, 31, 20, 10)
    badge("ui_up_damage", "#ff8a70", "#d33a3a", f"""
<path d="{burst}" fill="#ffd23f" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
<circle cx="32" cy="31" r="6" fill="#ff8a3d"/>
""")
    badge("ui_up_hp", "#8fe06a", "#2f9a3a", f"""
<path d="M32,48 L16,32 Q10,24 16,18 Q24,12 32,21 Q40,12 48,18 Q54,24 48,32 Z" fill="#ff5a6e" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
<ellipse cx="22" cy="23" rx="4" ry="2.5" fill="#ffffff" opacity="0.7"/>
""")
    badge("ui_up_speed", "#7ccaf5", "#2f74c9", f"""
<path d="M36,10 L18,35 L30,35 L26,52 L46,26 L34,26 Z" fill="#ffe45c" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
""")
    badge("ui_up_guns", "#b7c0cc", "#6b7687", f"""
<rect x="14" y="36" width="36" height="12" rx="5" fill="#6b8f3a" stroke="{INK}" stroke-width="3"/>
<path d="M24,37 L12,18 M32,36 L32,13 M40,37 L52,18" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>
<path d="M24,37 L12,18 M32,36 L32,13 M40,37 L52,18" stroke="#9bbf5a" stroke-width="3.5" stroke-linecap="round"/>
""")
    badge("ui_up_missiles", "#ffc36b", "#e0701f", f"""
<path d="M32,9 Q40,17 40,30 L40,44 L24,44 L24,30 Q24,17 32,9 Z" fill="#f4f4f4" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
<path d="M24,34 L16,46 L24,44 M40,34 L48,46 L40,44" fill="#d33a3a" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
<path d="M28,46 L32,55 L36,46 Z" fill="#ffd23f" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>
<circle cx="32" cy="24" r="4" fill="#7ccaf5" stroke="{INK}" stroke-width="2"/>
""")

    write("ui_level_button", 200, 200, f"""
<rect x="6" y="18" width="188" height="176" rx="34" fill="#2a63a8" stroke="{INK}" stroke-width="5"/>
<rect x="6" y="6" width="188" height="176" rx="34" fill="url(#f)" stroke="{INK}" stroke-width="5"/>
<rect x="26" y="16" width="148" height="20" rx="10" fill="#ffffff" opacity="0.35"/>
""", grad("f", "#7ccaf5", "#3a86d4"))
    # A level not yet open: the same tile in pale stone, on which the dimmed
    # brown number reads clearly.
    write("ui_level_button_locked", 200, 200, f"""
<rect x="6" y="18" width="188" height="176" rx="34" fill="#a99c86" stroke="{INK}" stroke-width="5"/>
<rect x="6" y="6" width="188" height="176" rx="34" fill="url(#f)" stroke="{INK}" stroke-width="5"/>
<rect x="26" y="16" width="148" height="20" rx="10" fill="#ffffff" opacity="0.45"/>
""", grad("f", "#fbf5e8", "#e6dbc4"))
    write("ui_lock", 64, 64, f"""
<path d="M20,30 L20,22 Q20,10 32,10 Q44,10 44,22 L44,30" fill="none" stroke="{INK}" stroke-width="10"/>
<path d="M20,30 L20,22 Q20,10 32,10 Q44,10 44,22 L44,30" fill="none" stroke="#c9ced8" stroke-width="4.5"/>
<rect x="12" y="28" width="40" height="30" rx="7" fill="url(#g)" stroke="{INK}" stroke-width="3.5"/>
<circle cx="32" cy="40" r="4.5" fill="{INK}"/><rect x="30" y="41" width="4" height="9" rx="2" fill="{INK}"/>
""", grad("g", "#ffe07a", "#e0a526"))
    write("ui_hint_arrow", 64, 80, f"""
<path d="M22,6 L42,6 L42,38 L56,38 L32,72 L8,38 L22,38 Z" fill="url(#a)" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
<rect x="26" y="11" width="6" height="22" rx="3" fill="#ffffff" opacity="0.5"/>
""", grad("a", "#fff08a", "#f29a1d"))
    write("ui_rate_star_off", 64, 64, f"""
<path d="{star_path(32, 34, 28, 12.5)}" fill="#c9ced8" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
<path d="{star_path(32, 34, 20, 9)}" fill="#dde1e8"/>
""")
    write("ui_age_badge", 84, 84, f"""
<rect x="4" y="10" width="76" height="70" rx="16" fill="#2f7d32" stroke="{INK}" stroke-width="4"/>
<rect x="4" y="4" width="76" height="70" rx="16" fill="url(#g)" stroke="{INK}" stroke-width="4"/>
<rect x="14" y="10" width="56" height="9" rx="4.5" fill="#ffffff" opacity="0.35"/>
""", grad("g", "#8fe06a", "#3fae3a"))
    write("ui_row_bg", 560, 76, f"""
<rect x="2" y="2" width="556" height="72" rx="20" fill="#f0d9a8" stroke="#d7b57a" stroke-width="3"/>
""")
    write("ui_bar_bg", 200, 28, f"""
<rect x="2" y="2" width="196" height="24" rx="12" fill="{INK}" fill-opacity="0.75" stroke="{INK}" stroke-width="3"/>
""")
    write("ui_bar_fill", 200, 28, f"""
<rect x="4" y="4" width="192" height="20" rx="10" fill="url(#g)"/>
<rect x="10" y="7" width="180" height="5" rx="2.5" fill="#ffffff" opacity="0.45"/>
""", grad("g", "#8fe06a", "#3fae3a"))
    panel("ui_panel_upgrades", 600, 520, 96)
    panel("ui_panel_dialog", 640, 400, 96)
    panel("ui_panel_wide", 1000, 470, 96)


if __name__ == "__main__":
    main()
