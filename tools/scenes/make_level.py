#!/usr/bin/env python3
"""Writes assets/scenes/LevelBase.json, the description every level scene
shares, and the twenty levels from the table LEVELS below: each level scene
(Scene_N.json) is LevelBase plus its own overrides, each level's boss
(templates/Boss_N.json) the boss template plus its own, and each scenery a
record in data/levels/. Edit the layout or the table here and re-run:
python3 tools/scenes/make_level.py"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
C = [0.5, 0.5]
WHITE = [1, 1, 1, 1]


def obj(name, pos=None, comps=None, children=None, **kw):
    o = {"name": name}
    o.update(kw)
    if pos is not None:
        o["position"] = pos
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def sr(sprite, order, **kw):
    d = {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}
    d.update(kw)
    return d


def rect(amin, amax, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot,
            "anchoredPosition": pos, "sizeDelta": size}


def text(t, size, color=WHITE, align=1, fit=None):
    """A label; with `fit`, a text that can grow (a counter) shrinks to its box's width, down to
    that size (Text.bestFit)."""
    d = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align}
    if fit:
        d.update({"bestFit": True, "minFontSize": fit})
    return d


def img(sprite, color=None, **kw):
    d = {"type": "Image", "sprite": sprite}
    if color:
        d["color"] = color
    d.update(kw)
    return d


# The scenery art is one tile wide (tools/art/make_scenery.py: 2000 px, 20 units) and tiles
# seamlessly. Each scrolling layer holds two tiles side by side, and its animation moves it one tile
# to the left per loop; each tile repeats every two tiles (SpriteRenderer.repeatX), so that the
# two of them cover the view edge to edge at any width. The sky and the menus' still scenery repeat
# every tile.
TILE = 20
# The ground fill hangs under the front strip's tiles, its top 0.25 units up under the strip
# (make_scenery.py's FILL_OVERLAP): the fill's own 3 units start at the strip's bottom edge.
FILL_Y = -2.375


def layer(name, y, sprite, order, anim, extra_child=None):
    tiles = []
    for i, x in enumerate([0, TILE]):
        ch = [extra_child()] if extra_child else None
        tiles.append(obj(f"Tile{i + 1}", [x, 0, 0], [sr(sprite, order, repeatX=2 * TILE)], ch))
    return obj(name, [0, y, 0], [{"type": "Animator", "controller": anim},
                                 {"type": "SlowDown", "speed": 0.005}], tiles)


def background():
    return obj("Background", [0, 0, 0], [{
        "type": "BackgroundController", "skySprite": "Background/Sky",
        "backSprite1": "Background/Back/Tile1", "backSprite2": "Background/Back/Tile2",
        "midSprite1": "Background/Mid/Tile1", "midSprite2": "Background/Mid/Tile2",
        "frontSprite1": "Background/Front/Tile1", "frontSprite2": "Background/Front/Tile2"}], [
        obj("Sky", [0, 0, 0], [sr("sky", -100, repeatX=TILE)]),
        layer("Back", 0.2, "mountains", -90, "layer_scroll_back"),
        layer("Mid", -1.5, "hills", -80, "layer_scroll_mid"),
        layer("Front", -3.9, "ground_front", -50, "layer_scroll_front",
              lambda: obj("Fill", [0, FILL_Y, 0], [sr("ground", -51, repeatX=2 * TILE)])),
    ])


# The tank is drawn and collides at this scale of its art (100 px of art per
# unit). Its hull, the widest part, is then 1.8 units: at the drive limit, one
# unit inside the view's edge, the whole tank shows. The health bar rides
# above the barrel's reach (turret height plus barrel length), so the barrel
# never crosses it however the turret turns.
TANK = 0.75
WHEEL_X = [-0.78, -0.26, 0.26, 0.78]
WHEEL_Y = -0.2
TURRET = [-0.10, 0.42]
MUZZLE_X = 1.07  # the barrel's tip, from the turret's pivot
# The tank moves by its transform, not by traction: frictionless wheels spin
# freely under their motors while the body stays where the stick puts it.


def t(*values):
    """Art units -> world units at the tank's scale."""
    return [round(v * TANK, 4) for v in values]


TURRET_PATH = "Player/Tank-Body/Turret"


def turret():
    """The turret with the self-firing gun: three muzzles at the barrel's end (0 the middle, 1 and 2
    the sides, which splay at "guns" level 1), the flash the volleys trigger, the shot sound on
    "Tank_Gun-1" and the rocket pod on the turret's back."""
    gun = {"type": "GunController", "bullet": "template:Bullet", "fireRate": 0.15, "speedFire": 20,
           "spawns": [f"{TURRET_PATH}/Muzzle0", f"{TURRET_PATH}/Muzzle1", f"{TURRET_PATH}/Muzzle2"],
           "gunFireAnim": f"{TURRET_PATH}/MuzzleFlash", "rocket": "template:Rocket",
           "rocketSpawns": f"{TURRET_PATH}/RocketSpawn", "rocketRate": 0.5}
    return obj("Turret", t(*TURRET) + [0], [sr("tank_turret", 12, size=t(1.2, 0.6)), gun], [
        obj("Barrel", [0, 0, 0], [sr("tank_barrel", 11, size=t(2.2, 0.24))]),
        obj("Muzzle0", t(MUZZLE_X + 0.05, 0) + [0]),
        obj("Muzzle1", t(MUZZLE_X, 0.06) + [0]),
        obj("Muzzle2", t(MUZZLE_X, -0.06) + [0]),
        # the flash's left edge at the barrel's tip
        obj("MuzzleFlash", t(MUZZLE_X + 0.3, 0) + [0], [sr("muzzle_flash", 13, size=t(0.6, 0.4)),
                                                        {"type": "Animator", "controller": "muzzle_flash"}]),
        obj("RocketPod", t(-0.22, 0.27) + [0], [sr("rocket_pod", 11, size=t(0.52, 0.27))]),
        obj("RocketSpawn", t(-0.05, 0.3) + [0]),
        obj("Tank_Gun-1", t(MUZZLE_X, 0) + [0], [{"type": "AudioSource", "clip": "shot", "volume": 0.5}])])


def player():
    joints = [{"type": "WheelJoint2D", "connectedBody": f"Player/Wheel{i + 1}", "anchor": t(x, WHEEL_Y),
               "suspension": {"dampingRatio": 0.7, "frequency": 5, "angle": 90},
               "useMotor": True, "motor": {"motorSpeed": -400, "maxMotorTorque": 60}}
              for i, x in enumerate(WHEEL_X)]
    body = obj("Tank-Body", [0, 0, 0], [
        {"type": "Rigidbody2D", "mass": 4, "angularDrag": 2},
        {"type": "BoxCollider2D", "size": t(2.3, 0.55), "offset": t(0, 0.05)},
        sr("tank_body", 10, size=t(2.4, 1.0)),
        {"type": "WheelControl", "speed": 1}] + joints, [
        turret()], tag="Player")
    wheels = [obj(f"Wheel{i + 1}", t(x, WHEEL_Y) + [0], [
        {"type": "Rigidbody2D", "mass": 0.4, "angularDrag": 0.2},
        {"type": "CircleCollider2D", "radius": t(0.28)[0], "friction": 0},
        sr("tank_wheel", 13, size=t(0.56, 0.56))], tag="Player") for i, x in enumerate(WHEEL_X)]
    reach = (TURRET[1] + MUZZLE_X) * TANK
    bar = obj("HealthBar", [0, round(reach + 0.14, 4), 0], [sr("health_bar_bg", 20, size=t(1.2, 0.16))],
              [obj("Bar", [0, 0, 0], [sr("health_bar_fill", 21, size=t(1.16, 0.12))])])
    # Wheels resting on the ground's top at y = -3.2.
    y = round(-3.2 + (0.28 - WHEEL_Y) * TANK + 0.01, 4)
    # The livery selected in the skin shop dresses the body, turret and barrel (their art only).
    livery = {"type": "TankLivery", "body": "Player/Tank-Body", "turret": TURRET_PATH,
              "barrel": f"{TURRET_PATH}/Barrel"}
    return obj("Player", [0, y, 0], [{
        "type": "PlayerController", "speed": 3, "aimSpeed": 8, "motorSpeed": 450, "motorBaseSpeed": 400,
        "gun": "Player/Tank-Body/Turret", "explosion": "template:Explosion"}, livery],
        [body] + wheels + [bar], tag="Player")


# The smallest size a counter's label shrinks to: the largest value an int holds still fits there.
COUNTER_MIN = 16


def hud_label(name, x_anchor, icon, t, pos, width=240):
    # The icon sits inside the pill's rounded end; the text starts 8 px after it.
    return obj(name, None, [rect([x_anchor, 1], [x_anchor, 1], [x_anchor, 1], pos, [width, 64]), img("ui_label_bg")], [
        obj("Icon", None, [rect([0, 0.5], [0, 0.5], [0, 0.5], [14, 0], [44, 44]), img(icon)]),
        obj("Text", None, [rect([0, 0], [1, 1], C, [25, 0], [-82, 0]), text(t, 30, WHITE, 0, fit=COUNTER_MIN)])])


def button(name, sprite, label, pos):
    return obj(name, None, [rect(C, C, C, pos, [250, 86]), img(sprite), {"type": "Button"}, {"type": "ButtonSound"}], [
        obj("Text", None, [rect([0, 0], [1, 1], C, [0, 4], [0, 0]), text(label, 34)])])


HUD = "GameController/HUD"
# The level display's top row, in reference pixels of a 1280 x 720 view: the score at the left,
# the time bar in the middle with the level's number under it, the stars and the pause button at
# the right. Its lowest edge (the number's badge) is HUD_BOTTOM from the top; what flies in the sky
# (the boss, BOSS_TOP in make_enemies.py) stays below it.
HUD_BOTTOM = 100
PAUSE_SIZE = 68


def round_button(name, face, icon, anchor, pos, size, comps):
    return obj(name, None, [rect(anchor, anchor, anchor, pos, [size, size]), img(face), {"type": "Button"},
                            {"type": "ButtonSound"}] + comps,
               [obj("Icon", None, [rect(C, C, C, [0, 3], [size * 0.6, size * 0.6]),
                                   img(icon, raycastTarget=False)])])


def pause_panel():
    """The pause panel over the level: continue, back to the garage, and the sound switch. While it
    is open the world stands still (PausePanel); the back key closes it again."""
    path = f"{HUD}/PausePanel"
    cont = button("ContinueButton", "ui_button_green", "继续", [-145, -10])
    cont["components"].append({"type": "PanelSwitch", "panel": path, "show": False})
    garage = button("GarageButton", "ui_button_orange", "返回车库", [145, -10])
    garage["components"].append({"type": "SceneLink", "scene": "Garage"})
    sound = round_button("SoundButton", "ui_round_blue", "ui_icon_sound_on", C, [-40, -122], 76, [
        {"type": "SoundButton", "onIcon": f"{path}/Box/SoundButton/Icon",
         "offIcon": f"{path}/Box/SoundButton/OffIcon"}])
    sound["children"].append(obj("OffIcon", None, [rect(C, C, C, [0, 3], [46, 46]),
                                                   img("ui_icon_sound_off", raycastTarget=False)], active=False))
    box = obj("Box", None, [rect(C, C, C, [0, 0], [640, 400]), img("ui_panel_dialog")], [
        obj("Title", None, [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -14], [560, 70]), text("暂停", 40)]),
        cont, garage, sound,
        obj("SoundLabel", None, [rect(C, C, [0, 0.5], [10, -122], [160, 50]),
                                 text("声音", 32, [0.17, 0.18, 0.26, 1], 0)])])
    return obj("PausePanel", None, [rect([0, 0], [1, 1], C, [0, 0], [0, 0]), img(None, [0.05, 0.06, 0.12, 0.6]),
                                    {"type": "PausePanel"}], [box], active=False)


def game_controller():
    timebar = obj("TimeBar", None, [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -26], [520, 36]), {
        "type": "Slider", "minValue": 0, "maxValue": 10, "interactable": False,
        "backgroundSprite": "ui_timebar_bg", "fillSprite": "ui_timebar_fill",
        "backgroundColor": WHITE, "fillColor": WHITE}], [
        # White on a dark badge: readable on the empty bar and on the full orange one.
        obj("Label", None, [rect(C, C, C, [0, 0], [92, 26]), img("ui_timebar_label"), text("时间", 20)])])
    # The buttons' row stays centred when "ReviveButton" is hidden after a win;
    # the texts above it keep their own places.
    out_of_row = {"type": "LayoutElement", "ignoreLayout": True}
    box = obj("Box", None, [rect(C, C, C, [0, -62], [640, 440]), img("ui_panel"),
                            {"type": "HorizontalLayoutGroup", "spacing": 30}], [
        obj("Title", None, [rect([0.5, 1], [0.5, 1], C, [0, -55], [500, 80]), text("战斗结果", 40), out_of_row]),
        obj("TotalScore", None, [rect(C, C, C, [0, 50], [420, 60]),
                                 text("分数: 0", 36, [0.22, 0.24, 0.32, 1], fit=COUNTER_MIN), out_of_row]),
        obj("TotalStar", None, [rect(C, C, C, [0, -10], [420, 60]),
                                text("星星: 0", 36, [0.85, 0.55, 0.05, 1], fit=COUNTER_MIN), out_of_row]),
        button("NextButton", "ui_button_green", "返回", [-140, -140]),
        button("ReviveButton", "ui_button_orange", "复活", [140, -140])])
    panel = obj("ResultPanel", None, [rect([0, 0], [1, 1], C, [0, 0], [0, 0]), img(None, [0.05, 0.06, 0.12, 0.55]),
                                      {"type": "Animator", "controller": "result_panel_enter", "enabled": False}],
                [box], active=False)
    # Below the time bar and the level's number, over the top edge of the panel.
    banner = obj("Banner", None, [rect(C, C, C, [0, 196], [520, 120]), img("ui_banner"),
                                  {"type": "Animator", "controller": "banner_enter", "enabled": False}],
                 [obj("Text", None, [rect([0, 0], [1, 1], C, [0, 8], [0, 0]), text("你赢了", 48)])], active=False)
    # Under the time bar's middle, clear of the bar and of the two counters.
    number = obj("Level", None, [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -(HUD_BOTTOM - 34)], [150, 34]),
                                 img("ui_timebar_label"), {"type": "LevelNumber", "label": f"{HUD}/Level/Text"}], [
        obj("Text", None, [rect([0, 0], [1, 1], C, [0, 0], [0, 0]), text("第 1 关", 22)])])
    pause = round_button("PauseButton", "ui_round_blue", "ui_icon_pause", [1, 1], [-16, -14], PAUSE_SIZE,
                         [{"type": "PanelSwitch", "panel": f"{HUD}/PausePanel", "show": True}])
    hud = obj("HUD", None, [{"type": "Canvas", "sortingOrder": 20}, rect([0, 0], [1, 1], C, [0, 0], [0, 0])], [
        timebar, number, # The score's pill holds six digits at full size, so that a level's score never
        # shrinks its label in play (a new size would be a new glyph atlas to make).
        hud_label("Score", 0, "ui_score_icon", "分数: 0", [20, -16], width=276),
        hud_label("Star", 1, "ui_star_icon", "星星: 0", [-(16 + PAUSE_SIZE + 12), -16]), pause, panel, banner,
        pause_panel()])
    return obj("GameController", None, [{
        "type": "GameController", "totalTime": 10, "thisLevel": 1, "slider": "GameController/HUD/TimeBar",
        "scoreText": "GameController/HUD/Score/Text", "starText": "GameController/HUD/Star/Text",
        "totalScoreText": "GameController/HUD/ResultPanel/Box/TotalScore",
        "totalStarText": "GameController/HUD/ResultPanel/Box/TotalStar",
        "endPanel": "GameController/HUD/ResultPanel", "alert": "GameController/HUD/Banner",
        "boss": "template:Boss"}], [hud])


# Physics layers (0..31; whatever names none is on 0, and every layer meets every other unless the
# level's LayerCollisionRules keeps them apart). Stars are thrown out in showers, often many at one
# spot; on a layer of their own that does not meet itself, Box2D makes no contact between two of
# them (a star reacts to the tank alone), while they still meet the tank and everything else.
PICKUP_LAYER = 8


def layer_rules():
    return obj("PhysicsLayers", None, [{"type": "LayerCollisionRules",
                                        "ignore": [{"layerA": PICKUP_LAYER, "layerB": PICKUP_LAYER}]}])


# The view is 10 units high and 16/9 of that wide: its edges are at x = +-8.89. Bombers start just
# outside them, so that even the widest (2.8 units) comes in from off-screen, and are removed once
# 0.5 further out on the far side. They fly between the hills' tops and the time bar.
SPAWN_X = 10.4


def spawner():
    # The speed drawn for a launch is scaled by the bomber kind's EnemyController.speedScale
    # (make_enemies.py): Bomber x1, BomberScout x1.4, BomberHeavy x0.7.
    return obj("Spawner", [0, 0, 0], [{
        "type": "Spawner", "enemies": ["template:Bomber", "template:Bomber", "template:BomberScout",
                                       "template:BomberHeavy"],
        "leftSpawnPosX": -SPAWN_X, "rightSpawnPosX": SPAWN_X, "minSpawnPosY": 0.9, "maxSpawnPosY": 3.4,
        "minTimeBetweenSpawns": 1.0, "maxTimeBetweenSpawns": 2.2, "minSpeed": 1.8, "maxSpeed": 2.8}])


def main():
    scene = {"objects": [
        obj("Main Camera", [0, 0, -10], [{"type": "Camera", "orthographicSize": 5,
                                          "backgroundColor": [0.55, 0.78, 0.95, 1]}], tag="MainCamera"),
        layer_rules(),
        background(),
        obj("Ground", [0, -3.7, 0], [{"type": "Rigidbody2D", "bodyType": 2},
                                     {"type": "BoxCollider2D", "size": [60, 1], "friction": 0.9}], tag="Ground"),
        player(),
        game_controller(),
        # Live ads (tests that want the ad manager's test mode set it themselves).
        obj("SDKManager", None, [{"type": "AdsMgr", "isEditor": False}]),
        # Back: closes the pause panel (the game goes on); else the result panel's way out when it
        # is up; else it opens the pause panel.
        obj("BackKey", None, [{"type": "BackKey", "backScene": "Garage", "panels": [f"{HUD}/PausePanel"],
                               "backButton": f"{HUD}/ResultPanel/Box/NextButton",
                               "openPanel": f"{HUD}/PausePanel"}]),
        spawner(),
        obj("Game", None, [{"type": "Game", "levelData": "day", "backgroundController": "Background"}]),
        # The scenery's loop; the sound switch mutes it with every other sound.
        obj("Music", None, [{"type": "AudioSource", "clip": "music_day", "loop": True, "playOnAwake": True,
                             "volume": 0.35}]),
    ]}
    write_json("scenes/LevelBase.json", scene)


# ------------------------------------------------------------------ the levels

# One line a level. Columns:
#   time     the level's length in counted seconds before the boss comes
#   pause    the spawner's pause between two launches, seconds (min-max)
#   speed    the bombers' speed, units per second (min-max), drawn once per launch; each kind flies at
#            its own multiple of it, EnemyController.speedScale in make_enemies.py: the common bomber
#            x1, the scout x1.4, the heavy bomber x0.7
#   height   the bombers' flight height, world y (min-max)
#   mix      how many of each bomber kind are in the spawner's draw: red / scout / heavy
#   bossHP   the boss's hit points
#   cannon   seconds between the boss cannon's volleys
#   rockets  seconds between the boss launcher's volleys; "-": the launcher is off
# The scenery changes every four levels (SCENERIES).
LEVELS = """
level time pause    speed    height   mix    bossHP cannon rockets
1     30   1.0-2.2  1.8-2.8  0.9-3.4  2/1/1  150    2.8    -
2     32   1.0-2.2  1.8-2.8  0.9-3.4  2/1/1  170    2.6    -
3     34   1.0-2.2  1.8-2.8  0.9-3.4  2/1/1  190    2.5    9
4     36   1.0-2.1  1.9-2.8  0.9-3.4  2/2/1  210    2.4    8
5     38   1.0-2.1  1.9-2.8  0.9-3.4  2/2/1  230    2.4    8
6     40   1.0-2.1  1.9-2.9  0.9-3.4  2/2/1  250    2.3    7.5
7     42   0.9-2.0  2.0-2.9  0.9-3.4  2/2/2  270    2.3    7.5
8     44   0.9-2.0  2.0-3.0  0.9-3.4  2/2/2  290    2.2    7
9     46   0.9-1.9  2.0-3.0  0.9-3.4  2/3/2  310    2.2    7
10    48   0.9-1.9  2.1-3.1  0.9-3.4  2/3/2  340    2.1    6.5
11    50   0.8-1.8  2.1-3.1  0.9-3.4  2/3/2  370    2.1    6.5
12    52   0.8-1.8  2.2-3.2  0.9-3.4  2/3/3  400    2.0    6.5
13    54   0.8-1.7  2.2-3.2  0.9-3.4  2/3/3  430    2.0    6
14    56   0.8-1.7  2.2-3.3  0.9-3.4  2/3/3  460    1.9    6
15    58   0.7-1.6  2.3-3.3  0.9-3.4  2/4/3  490    1.9    6
16    60   0.7-1.6  2.3-3.3  0.9-3.4  2/4/3  520    1.8    5.5
17    62   0.7-1.5  2.3-3.4  0.9-3.4  2/4/4  560    1.8    5.5
18    64   0.7-1.5  2.4-3.4  0.9-3.4  2/4/4  600    1.7    5.5
19    66   0.7-1.5  2.4-3.4  0.9-3.4  2/4/4  640    1.7    5
20    70   0.7-1.4  2.4-3.5  0.9-3.4  2/4/4  700    1.6    5
"""
SCENERIES = ["day", "dusk", "desert", "snow", "night"]  # four levels each, in this order
LEVELS_PER_SCENERY = 4
BOMBER_KINDS = ["Bomber", "BomberScout", "BomberHeavy"]  # the mix's columns


def pair(text):
    lo, hi = (float(v) for v in text.split("-"))
    assert lo <= hi, text
    return lo, hi


def level_rows():
    lines = [ln.split() for ln in LEVELS.strip().splitlines()]
    head, rows = lines[0], lines[1:]
    out = []
    for cells in rows:
        r = dict(zip(head, cells))
        assert len(cells) == len(head), cells
        mix = [int(v) for v in r["mix"].split("/")]
        out.append({"level": int(r["level"]), "time": float(r["time"]), "pause": pair(r["pause"]),
                    "speed": pair(r["speed"]), "height": pair(r["height"]), "mix": mix,
                    "bossHP": int(r["bossHP"]), "cannon": float(r["cannon"]),
                    "rockets": None if r["rockets"] == "-" else float(r["rockets"])})
    assert [r["level"] for r in out] == list(range(1, len(out) + 1)), "levels must run 1, 2, 3, ..."
    return out


def scenery_of(level):
    return SCENERIES[(level - 1) // LEVELS_PER_SCENERY % len(SCENERIES)]


def scenery_record(name):
    suffix = "" if name == "day" else "_" + name
    return {"skySprite": "sky" + suffix, "backSprite": "mountains" + suffix, "midSprite": "hills" + suffix,
            "frontSprite": "ground_front" + suffix}


def number(v):
    return int(v) if float(v).is_integer() else v


def boss_variant(r):
    overrides = {"Boss": {"EnemyMono": {"HP": r["bossHP"]}},
                 "Boss/Cannon": {"BossGun": {"fireRate": number(r["cannon"])}}}
    if r["rockets"] is None:
        overrides["Boss/Launcher"] = {"active": False}
    else:
        overrides["Boss/Launcher"] = {"BossGun": {"fireRate": number(r["rockets"])}}
    return {"base": "Boss", "overrides": overrides}


def level_scene(r):
    n = r["level"]
    enemies = [f"template:{kind}" for kind, count in zip(BOMBER_KINDS, r["mix"]) for _ in range(count)]
    scenery = scenery_of(n)
    return {"base": "LevelBase", "overrides": {
        "GameController": {"GameController": {"thisLevel": n, "totalTime": number(r["time"]),
                                              "boss": f"template:Boss_{n}"}},
        "Spawner": {"Spawner": {
            "enemies": enemies,
            "minTimeBetweenSpawns": r["pause"][0], "maxTimeBetweenSpawns": r["pause"][1],
            "minSpeed": r["speed"][0], "maxSpeed": r["speed"][1],
            "minSpawnPosY": r["height"][0], "maxSpawnPosY": r["height"][1]}},
        "Game": {"Game": {"levelData": scenery}},
        "Music": {"AudioSource": {"clip": f"music_{scenery}"}},
    }}


def write_json(rel, data, compact=False):
    with open(os.path.join(ROOT, rel), "w") as f:
        if compact:
            json.dump(data, f, ensure_ascii=False)
        else:
            json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def levels():
    for name in SCENERIES:
        write_json(f"data/levels/{name}.json", scenery_record(name), compact=True)
    for r in level_rows():
        write_json(f"scenes/Scene_{r['level']}.json", level_scene(r))
        write_json(f"templates/Boss_{r['level']}.json", boss_variant(r))


if __name__ == "__main__":
    main()
    levels()
