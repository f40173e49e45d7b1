#!/usr/bin/env python3
"""Writes the skin shop and the two stand-alone scenes of the pointer turret
and the timeline:
- the data asset "ShopData" (assets/data/ShopData.json) and the preview
  models "Players/NAME", one tank livery per skin;
- the scene "Shop": the shop screen with its nine cells and the preview of
  the selected skin, a coin counter, the shop's entry button and a level bar;
- the scene "PointerTurret": the tank follows the pointer and its turret aims
  and fires at it (the shot template "TurretShot");
- the scene "Timeline": jets ("Jet", "JetRed") flying across the sky on a
  schedule.
Edit the layout here and re-run: python3 tools/scenes/make_shop.py"""
import json
import os

from make_level import C, WHITE, img, obj, rect, sr, text, t, TURRET, MUZZLE_X
from make_menus import (BROWN, at, button, calls, canvas, counter_pill, full, label, ribbon, round_button, scenery,
                        shop_button)

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")

# The skins in the order of the PlayerSkin values, with the names the cells show.
SKINS = [("Default", "经典"), ("DJ", "打碟手"), ("Lee", "功夫"), ("Police", "警察"),
         ("FireFighter", "消防员"), ("FootballPlayer", "球员"), ("Gardener", "园丁"),
         ("Nurse", "护士"), ("Worker", "工人")]
WHEEL_X = [-0.78, -0.26, 0.26, 0.78]


def write(path, data):
    full_path = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full_path), exist_ok=True)
    with open(full_path, "w") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def part(skin, name):
    """A livery's sprite; the default skin is the player's own tank."""
    return f"tank_{name}" if skin == "Default" else f"players/{skin}_{name}"


def model(skin):
    """The preview model of a skin: the tank in its livery, drawn at the art's own size (no physics),
    its root at the hull's centre, the wheels resting 0.48 below it."""
    wheels = [obj(f"Wheel{i + 1}", [x, -0.2, 0], [sr("tank_wheel", 13, size=[0.56, 0.56])])
              for i, x in enumerate(WHEEL_X)]
    return obj(skin, [0, 0, 0], [sr(part(skin, "body"), 10)], [
        obj("Turret", [-0.10, 0.42, 0], [sr(part(skin, "turret"), 12)], [
            obj("Barrel", [0, 0, 0], [sr(part(skin, "barrel"), 11)], rotation=18)])] + wheels)


# ------------------------------------------------------------------------ shop

SHOP = "Shop/Canvas"
HUD = "HUD/Canvas"
CELL = [170, 108]
PREVIEW_SCALE = 1.6


def cell(i, skin, caption):
    """A cell of the grid: the card, the icon (set from the skin id), the name, and the owned,
    locked and selected looks."""
    col, row = i % 3, i // 3
    path = f"{SHOP}/Skins/Cell{i + 1}"
    return obj(f"Cell{i + 1}", None, [
        at(C, [-182 + 182 * col, 84 - 124 * row], CELL), img("ui_cell_bg"), dict({"type": "Button"},
                                                                                  **calls(path, "ShopItemView", "OnClick")),
        {"type": "ButtonSound"},
        {"type": "ShopItemView", "ownedObject": f"{path}/Owned", "lockedObject": f"{path}/Locked",
         "selectedObject": f"{path}/Selected", "icon": f"{path}/Icon"}], [
        obj("Icon", None, [at(C, [0, 14], [106, 66]), img(None, raycastTarget=False)]),
        obj("Name", None, [at([0.5, 0], [0, 25], [160, 28], C), text(caption, 23, BROWN)]),
        obj("Locked", None, [rect([0, 0], [1, 1], C, [0, 0], [0, 0]), img("ui_cell_locked", raycastTarget=False)], [
            obj("Lock", None, [at(C, [0, 16], [46, 46]), img("ui_lock", raycastTarget=False)])]),
        obj("Owned", None, [at([1, 1], [-8, -8], [36, 36], [1, 1]), img("ui_check_badge", raycastTarget=False)]),
        obj("Selected", None, [rect([0, 0], [1, 1], C, [0, 0], [0, 0]), img("ui_cell_selected", raycastTarget=False)], [
            # The tag hangs on the card's top edge, above the picture, in the gap between the rows.
            obj("Tag", None, [at([0, 1], [8, 0], [72, 22], [0, 0.3]), img("ui_tag_orange", raycastTarget=False),
                              text("使用中", 16)])]),
    ])


def level_bar():
    """The chapter bar: five dots on a track, each with its ahead, passed and current looks, its
    number and the crown of the chapter's last level."""
    path = "HUD/Canvas/LevelBar"
    spacing = 88
    xs = [spacing * (i - 2) for i in range(5)]
    dots = [obj(f"Dot{i + 1}", None, [at(C, [x, -24], [64, 64])], [
        obj("Ahead", None, [rect([0, 0], [1, 1], C, [0, 0], [-8, -8]), img("ui_dot_ahead", raycastTarget=False)]),
        obj("Passed", None, [rect([0, 0], [1, 1], C, [0, 0], [-8, -8]), img("ui_dot_passed", raycastTarget=False)],
            active=False),
        obj("Current", None, [rect([0, 0], [1, 1], C, [0, 0], [4, 4]), img("ui_dot_current", raycastTarget=False)],
            active=False),
        # Within the dot's disc (36 of its 64 pixels) however many digits the level has.
        obj("Number", None, [rect([0, 0], [1, 1], C, [0, 2], [-28, 0]), text(str(i + 1), 26, fit=6)]),
        obj("Special", None, [at(C, [0, 2], [44, 44]), img("ui_dot_special", raycastTarget=False)], active=False),
    ]) for i, x in enumerate(xs)]
    track = obj("Track", None, [at(C, [0, -24], [spacing * 4, 18]), img("ui_levelbar_bg", raycastTarget=False)], [
        obj("Fill", None, [rect([0, 0], [1, 1], C, [0, 0], [-6, -6]),
                           img("ui_levelbar_fill", filled=True, fillAmount=0, raycastTarget=False)])])
    return obj("LevelBar", None, [
        at(C, [-262, 172], [440, 136]), img("ui_label_bg"), {"type": "CanvasGroup"},
        {"type": "LevelBar", "canvasGroup": path, "dotGroup": f"{path}/Dots", "fill": f"{path}/Track/Fill"}], [
        label("Caption", "关卡进度", 26, [0.5, 1], [0, -24], [400, 36]),
        track, obj("Dots", None, [full()], dots)])


def shop():
    cells = [cell(i, skin, caption) for i, (skin, caption) in enumerate(SKINS)]
    panel = obj("Skins", None, [at(C, [300, -20], [600, 480]), img("ui_panel_upgrades")],
                [label("Title", "皮肤", 44, [0.5, 1], [0, -12], [500, 70])] + cells)
    coin = button("CoinButton", "ui_button_orange", None, [0, 0], [170, 48], [280, 88], pivot=C,
                  wired=calls("Shop", "ShopScene", "GetCoin"), children=[
                      obj("Coin", None, [at([0, 0.5], [44, 4], [52, 52]), img("ui_coin_icon", raycastTarget=False)]),
                      # Clear of the coin (44 to 96); centred where the offer always stood.
                      obj("Text", None, [rect([0, 0], [1, 1], C, [22, 5], [-148, 0]), text("+ 500", 38)])])
    unlock = button("UnlockButton", "ui_button_green", None, [1, 0], [-200, 48], [360, 88], pivot=C,
                    wired=calls("Shop", "ShopScene", "UnlockRandom"), children=[
                        obj("Text", None, [at([0, 0.5], [22, 5], [160, 60], [0, 0.5]), text("随机解锁", 34, WHITE, 0)]),
                        obj("Coin", None, [at([0, 0.5], [222, 4], [42, 42], C), img("ui_coin_icon", raycastTarget=False)]),
                        obj("Price", None, [at([0, 0.5], [250, 5], [100, 50], [0, 0.5]), text("1500", 32, WHITE, 0)])])
    screen = obj("Shop", None, [{"type": "ShopScene", "rewardCoinAmount": 500, "unlockButton": f"{SHOP}/UnlockButton",
                                 "priceText": f"{SHOP}/UnlockButton/Price", "previewTransform": "Preview"}], [
        canvas("Canvas", [ribbon("皮肤商店", 460), panel, coin, unlock])])

    # The coin's round edge reaches further right in its box than the star's points in theirs.
    coins = counter_pill("Coins", "ui_coin_icon", "0", text_left=62,
                         extra=[{"type": "GlobalCoin", "coinText": f"{HUD}/Coins/Text"}])
    entry = shop_button(f"{HUD}/ShopButton", [70, -210])
    # Opened from the garage, the shop leads back there; opened any other way, to the start screen.
    back = round_button("BackButton", "ui_icon_back", None, [0, 1], [70, -66],
                        extra=[{"type": "SceneLink", "scene": "MainMenu", "returnTo": ["Garage"]}])
    hud = obj("HUD", None, [], [canvas("Canvas", [back, entry, coins, level_bar()], order=11)])

    # The preview stands where the garage's tank stands, on the ground at the left.
    y = round(-2.71 + 0.3 * (PREVIEW_SCALE - 1), 3)
    preview = obj("Preview", [-3.6, y, 0], None, [model(skin) for skin, _ in SKINS], scale=[PREVIEW_SCALE] * 2 + [1])
    return {"objects": scenery(None) + [preview, screen, hud,
                                        obj("BackKey", None, [{"type": "BackKey", "backScene": "MainMenu",
                                                               "returnTo": ["Garage"]}])]}


def notice_anim():
    """The entry button's notice: the badge pops up, then pulses; off, it shrinks back to nothing
    (the animator restores its laid-out scale of 0)."""
    return {"default": "pop", "clips": {
        "pop": {"length": 0.35, "next": "pulse", "tracks": [
            {"path": "Notice", "property": "localScale", "keys": [[0, 0], [0.22, 1.25], [0.35, 1]]}]},
        "pulse": {"length": 1.2, "loop": True, "tracks": [
            {"path": "Notice", "property": "localScale", "keys": [[0, 1], [0.3, 1.18], [0.6, 1], [1.2, 1]]},
            {"path": "Icon", "property": "localScale", "keys": [[0, 1], [0.15, 1.12], [0.3, 1], [1.2, 1]]}]}}}


# -------------------------------------------------------------- pointer turret

# The tank at the level's scale; its hull's centre rides at height 0, so the ground's top is 0.37
# below it, and the view is raised to keep the ground at the bottom of the screen.
GROUND_TOP = -0.37
VIEW_Y = round(GROUND_TOP + 3.2, 3)


def pointer_tank():
    turret_path = "Tank/Turret"
    wheels = [obj(f"Wheel{i + 1}", t(x, -0.2) + [0], [sr("tank_wheel", 13, size=t(0.56, 0.56))])
              for i, x in enumerate(WHEEL_X)]
    turret = obj("Turret", t(*TURRET) + [0], [
        sr("tank_turret", 12, size=t(1.2, 0.6)),
        {"type": "LookAt", "lookSpeed": 5, "speed": 2.5, "shot": "template:TurretShot",
         "shotSpawn": f"{turret_path}/Muzzle", "fireRate": 0.25, "tank": "Tank"}], [
        obj("Barrel", [0, 0, 0], [sr("tank_barrel", 11, size=t(2.2, 0.24))]),
        obj("Muzzle", t(MUZZLE_X + 0.05, 0) + [0])])
    return obj("Tank", [0, 0, 0], [{"type": "Rigidbody2D", "bodyType": 1}, sr("tank_body", 10, size=t(2.4, 1.0))],
               [turret] + wheels, tag="Player")


def raised(objects):
    """The menus' landscape and camera raised to the pointer scene's view."""
    out = []
    for o in objects:
        o = dict(o)
        p = o.get("position", [0, 0, 0])
        o["position"] = [p[0], round(p[1] + VIEW_Y, 3), p[2]]
        out.append(o)
    return out


def tip(caption):
    return obj("Tip", None, [at([0.5, 1], [0, -40], [560, 54], C), img("ui_label_bg"), text(caption, 28)])


def hud_with_back(caption):
    back = round_button("BackButton", "ui_icon_back", None, [0, 1], [70, -66],
                        extra=[{"type": "SceneLink", "scene": "MainMenu"}])
    return [obj("HUD", None, [], [canvas("Canvas", [back, tip(caption)])]),
            obj("BackKey", None, [{"type": "BackKey", "backScene": "MainMenu"}])]


def pointer_turret():
    return {"objects": raised(scenery(None)) + [pointer_tank()] + hud_with_back("移动指针：炮塔瞄准开火，坦克跟随")}


def turret_shot():
    return obj("TurretShot", None, [sr("bullet_2", 14, size=[0.44, 0.2]),
                                    {"type": "Rigidbody2D", "gravityScale": 0},
                                    {"type": "AudioSource", "clip": "shot", "volume": 0.3, "playOnAwake": True}])


# -------------------------------------------------------------------- timeline

def jet(name, sprite, speeds):
    return obj(name, [0, 12, 0], [sr(sprite, 5, size=[2.0, 0.7]),
                                  {"type": "SimpleJet", "size": [1.2, 0.5], "minHeight": 0.25, "maxHeight": 0.85,
                                   "minSpeed": speeds[0], "maxSpeed": speeds[1]}])


def timeline():
    def entry(start, end, amount, enemy):
        return {"start": start, "end": end, "amount": amount, "enemy": f"template:{enemy}"}
    spawnings = [entry(1, 13, 6, "Jet"), entry(4, 16, 3, "JetRed"), entry(18, 34, 8, "Jet"),
                 entry(20, 36, 5, "JetRed"), entry(40, 60, 12, "Jet"), entry(42, 60, 6, "JetRed")]
    tank = obj("Tank", [-4.4, -2.71, 0], [sr("tank_body", 10)], [
        obj("Turret", [-0.10, 0.42, 0], [sr("tank_turret", 12)], [
            obj("Barrel", [0, 0, 0], [sr("tank_barrel", 11)], rotation=30)])] +
        [obj(f"Wheel{i + 1}", [x, -0.2, 0], [sr("tank_wheel", 13, size=[0.56, 0.56])]) for i, x in enumerate(WHEEL_X)],
        scale=[1.2, 1.2, 1])
    return {"objects": scenery(None) + [tank, obj("TimeLine", None, [{"type": "TimeLine", "spawnings": spawnings}])] +
            hud_with_back("时间线：战机按时间表飞过天空")}


def main():
    write("data/ShopData.json", {"skinList": [skin for skin, _ in SKINS]})
    for skin, _ in SKINS:
        write(f"templates/Players/{skin}.json", model(skin))
    write("scenes/Shop.json", shop())
    write("anims/shop_notice.json", notice_anim())
    write("scenes/PointerTurret.json", pointer_turret())
    write("templates/TurretShot.json", turret_shot())
    write("scenes/Timeline.json", timeline())
    write("templates/Jet.json", jet("Jet", "jet", [3, 4.5]))
    write("templates/JetRed.json", jet("JetRed", "jet_red", [5, 7]))


if __name__ == "__main__":
    main()
