#!/usr/bin/env python3
"""Writes the menu scenes: the start screen "MainMenu", the garage "Garage",
the level list "Level" (with its button template "LevelButton") and the
tutorial "Tutorial". Edit the layout here and re-run:
python3 tools/scenes/make_menus.py

Every screen has the level's scenery behind its interface, the ad manager
"SDKManager" with test mode off (tests that want test mode set it
themselves), and a BackKey for the Escape / Android back key."""
import json
import os

from make_level import C, COUNTER_MIN, FILL_Y, TILE, WHITE, img, number, obj, rect, sr, text

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
INK = [0.17, 0.18, 0.26, 1]
BROWN = [0.42, 0.3, 0.16, 1]
GOLD = [0.85, 0.55, 0.05, 1]
DIM = [0.05, 0.06, 0.12, 0.6]
LEFT, CENTER, RIGHT = 0, 1, 2

# The smallest size of a counter in a narrow box between icons (a price, the reward's offer).
NARROW_MIN = 12

# The garage's price tables (entry k buys level k; entry 0 is never charged).
# guns: one, two, three barrels. damage and missiles stay within the bullet
# and rocket looks (at most level 9).
PRICES = {
    "damagePrice": [0, 30, 60, 100, 160, 240, 350, 500, 700, 1000],
    "hpPrice": [0, 20, 40, 70, 110, 160, 230, 320, 440, 600],
    "laserPrice": [0, 40, 90, 160, 250, 380],
    "gunsPrice": [0, 150, 400],
    "missilesPrice": [0, 80, 150, 250, 400, 600, 850, 1200],
}
# The five lines in the order of the Direction numbers: name, badge, table.
LINES = [("伤害", "ui_up_damage", "damagePrice"), ("生命", "ui_up_hp", "hpPrice"),
         ("速度", "ui_up_speed", "laserPrice"), ("炮管", "ui_up_guns", "gunsPrice"),
         ("导弹", "ui_up_missiles", "missilesPrice")]


def full():
    return rect([0, 0], [1, 1], C, [0, 0], [0, 0])


def at(anchor, pos, size, pivot=None):
    return rect(anchor, anchor, pivot or anchor, pos, size)


def label(name, t, size, anchor, pos, box, color=WHITE, align=CENTER):
    return obj(name, None, [at(anchor, pos, box), text(t, size, color, align)])


def calls(target, component, method):
    return {"onClick": [{"target": target, "component": component, "method": method}]}


def button(name, sprite, caption, anchor, pos, size, font=40, extra=None, wired=None, children=None, pivot=None):
    """A button with its click sound and a label child "Text"."""
    b = {"type": "Button"}
    b.update(wired or {})
    kids = [obj("Text", None, [rect([0, 0], [1, 1], C, [0, 5], [0, 0]), text(caption, font)])] if caption else []
    return obj(name, None, [at(anchor, pos, size, pivot), img(sprite), b, {"type": "ButtonSound"}] + (extra or []),
               kids + (children or []))


def round_button(name, icon, caption, anchor, pos, extra=None, wired=None, children=None, face="ui_round_blue"):
    """A round button with a pictogram and a caption under it."""
    kids = [obj("Icon", None, [rect(C, C, C, [0, 5], [58, 58]), img(icon, raycastTarget=False)])]
    if caption:
        kids.append(obj("Caption", None, [rect([0.5, 0], [0.5, 0], [0.5, 1], [0, -2], [160, 34]),
                                          text(caption, 24)]))
    b = {"type": "Button"}
    b.update(wired or {})
    return obj(name, None, [at(anchor, pos, [96, 96]), img(face), b, {"type": "ButtonSound"}] + (extra or []),
               kids + (children or []))


def shop_button(path, pos, extra=()):
    """The shop's entry button at `path`: its notice badge pops up and pulses while the coins cover a
    random unlock (the animator "shop_notice", run by ShopButton)."""
    notice = obj("Notice", None, [at(C, [34, 34], [40, 40]), img("ui_notice_badge", raycastTarget=False)],
                 scale=[0, 0, 1])
    return round_button(path.rsplit("/", 1)[-1], "ui_icon_shop", "商店", [0, 1], pos, face="ui_round_orange",
                        wired=calls(path, "ShopButton", "OpenShop"),
                        extra=[{"type": "ShopButton", "noticeAnimation": path},
                               {"type": "Animator", "controller": "shop_notice", "enabled": False,
                                "restoreOnDisable": True}] + list(extra),
                        children=[notice])


def counter_pill(name, icon, t, text_left=56, extra=()):
    """A counter in a pill at the top right: the icon in its rounded left end, the number after it,
    shrinking to fit the pill as it grows. The text starts `text_left` from the pill's left edge,
    which leaves the same gap after every icon's drawn edge."""
    width, text_right = 250, 246
    centre = (text_left + text_right - width) / 2
    return obj(name, None, [at([1, 1], [-20, -16], [width, 64]), img("ui_label_bg")] + list(extra), [
        obj("Icon", None, [at([0, 0.5], [10, 0], [52, 52], [0, 0.5]), img(icon)]),
        obj("Text", None, [rect([0, 0], [1, 1], C, [number(centre), 0],
                                [text_right - text_left - width, 0]),
                           text(t, 30, WHITE, LEFT, fit=COUNTER_MIN)])])


def ribbon(t, width=560):
    return obj("Title", None, [at([0.5, 1], [0, -18], [width, 120]), img("ui_banner")], [
        obj("Text", None, [rect([0, 0], [1, 1], C, [0, 10], [0, 0]), text(t, 52)])])


def scenery(tank_x=None, extra=()):
    """The level's landscape, standing still, with the tank on the ground; each layer repeats every
    tile, so it reaches the view's edges at any width."""
    objs = [
        obj("Main Camera", [0, 0, -10], [{"type": "Camera", "orthographicSize": 5,
                                          "backgroundColor": [0.55, 0.78, 0.95, 1]}], tag="MainCamera"),
        obj("Scenery", [0, 0, 0], None, [
            obj("Sky", [0, 0, 0], [sr("sky", -100, repeatX=TILE)]),
            obj("Back", [0, 0.2, 0], [sr("mountains", -90, repeatX=TILE)]),
            obj("Mid", [0, -1.5, 0], [sr("hills", -80, repeatX=TILE)]),
            obj("Front", [0, -3.9, 0], [sr("ground_front", -50, repeatX=TILE)],
                [obj("Fill", [0, FILL_Y, 0], [sr("ground", -51, repeatX=TILE)])]),
        ]),
    ]
    if tank_x is not None:
        objs.append(tank(tank_x))
    objs.extend(extra)
    return objs


def tank(x, scale=1.5):
    """The player's tank as a picture (no physics), wheels on the ground."""
    wheels = [obj(f"Wheel{i + 1}", [wx, -0.2, 0], [sr("tank_wheel", 13, size=[0.56, 0.56])])
              for i, wx in enumerate([-0.78, -0.26, 0.26, 0.78])]
    return obj("Tank", [x, -2.71 + 0.3 * (scale - 1), 0], [sr("tank_body", 10)], [
        obj("Turret", [-0.10, 0.42, 0], [sr("tank_turret", 12)], [
            obj("Barrel", [0, 0, 0], [sr("tank_barrel", 11)], rotation=18)])] + wheels, scale=[scale, scale, 1])


def services(back_scene, panels=(), back_button=None):
    """The ad manager (live ads) and the back key of a screen."""
    back = {"type": "BackKey", "backScene": back_scene, "panels": list(panels)}
    if back_button:
        back["backButton"] = back_button
    return [obj("SDKManager", None, [{"type": "AdsMgr", "isEditor": False}]),
            obj("BackKey", None, [back]), music()]


def music():
    """The menus' own loop; the sound switch mutes it with every other sound."""
    return obj("Music", None, [{"type": "AudioSource", "clip": "music_menu", "loop": True, "playOnAwake": True,
                                "volume": 0.35}])


def canvas(name, children, order=10):
    return obj(name, None, [{"type": "Canvas", "sortingOrder": order}, full()], children)


def dialog(name, title, body, buttons, size=(640, 400), active=False):
    """A dimmed screen with a cream panel: a title on its blue band, body lines, buttons."""
    w, h = size
    lines = [label(f"Line{i + 1}", t, 28, C, [0, 60 - 46 * i], [w - 80, 44], INK) for i, t in enumerate(body)]
    box = obj("Box", None, [rect(C, C, C, [0, 0], [w, h]), img("ui_panel_dialog")],
              [label("Title", title, 40, [0.5, 1], [0, -14], [w - 80, 70])] + lines + buttons)
    return obj(name, None, [full(), img(None, DIM)], [box], active=active)


# ---------------------------------------------------------------- start screen

NOTICE = ["抵制不良游戏，拒绝盗版游戏。", "注意自我保护，谨防受骗上当。",
          "适度游戏益脑，沉迷游戏伤身。", "合理安排时间，享受健康生活。"]


def main_menu():
    start = button("StartButton", "ui_button_green", "开始游戏", C, [0, -70], [380, 120], 50,
                   wired=calls("MainMenu", "MainMenu", "GameStartBtnClick"))
    # The loading bar sits behind the start button and shows once it hides.
    loading = obj("Loading", None, [at(C, [0, -70], [340, 100])], [
        label("Text", "加载中…", 28, C, [0, 18], [340, 40]),
        obj("Bar", None, [at(C, [0, -22], [320, 32]), img("ui_timebar_bg")], [
            obj("Fill", None, [rect([0, 0], [1, 1], C, [0, 0], [-8, -8]),
                               img("ui_timebar_fill", filled=True, fillAmount=0)])])])
    title = obj("Logo", None, [at([0.5, 1], [0, -40], [720, 168]), img("ui_banner")], [
        obj("Text", None, [rect([0, 0], [1, 1], C, [0, 14], [0, 0]), text("天空卫士", 76)]),
        label("Subtitle", "驾驶坦克，守护天空", 30, [0.5, 0], [0, -40], [600, 44], INK)])
    sound = round_button("SoundButton", "ui_icon_sound_on", "声音", [1, 1], [-70, -70],
                         extra=[{"type": "SoundButton", "onIcon": "MainMenu/Canvas/SoundButton/Icon",
                                 "offIcon": "MainMenu/Canvas/SoundButton/OffIcon"}],
                         children=[obj("OffIcon", None, [rect(C, C, C, [0, 5], [58, 58]),
                                                         img("ui_icon_sound_off", raycastTarget=False)],
                                       active=False)])
    tutorial = round_button("TutorialButton", "ui_icon_book", "玩法说明", [1, 0], [-70, 90],
                            extra=[{"type": "SceneLink", "scene": "Tutorial"}], face="ui_round_orange")
    reset = round_button("ResetButton", "ui_icon_reset", "重置进度", [1, 0], [-200, 90],
                         extra=[{"type": "PanelSwitch", "panel": "MainMenu/Canvas/ResetDialog", "show": True}])
    # The bottom edge's middle (x 320 to 960 of 1280) is left to the host's banner.
    privacy = button("PrivacyButton", "ui_label_bg", "隐私政策", [0, 0], [112, 46], [184, 58], 28,
                     wired=calls("MainMenu", "MainMenu", "ButtonPrivateClicked"), pivot=C)
    age = button("AgeButton", "ui_age_badge", "8+", [0, 0], [262, 72], [64, 64], 30,
                 wired=calls("MainMenu", "MainMenu", "Button8plusClicked"), pivot=C,
                 children=[obj("Caption", None, [rect([0.5, 0], [0.5, 0], [0.5, 1], [0, -2], [110, 30]),
                                                 text("适龄提示", 22)])])
    confirm = button("ConfirmButton", "ui_button_orange", "确定", C, [-140, -120], [230, 84], 36,
                     extra=[{"type": "ResetPrefs"},
                            {"type": "PanelSwitch", "panel": "MainMenu/Canvas/ResetDialog", "show": False}])
    cancel = button("CancelButton", "ui_button_green", "取消", C, [140, -120], [230, 84], 36,
                    extra=[{"type": "PanelSwitch", "panel": "MainMenu/Canvas/ResetDialog", "show": False}])
    reset_dialog = dialog("ResetDialog", "重置进度", ["星星、升级和关卡进度将全部清除，", "清除后无法恢复。确定吗？"],
                          [confirm, cancel])
    notice_box = obj("Box", None, [rect(C, C, C, [0, 0], [760, 420]), img("ui_panel_dialog")],
                     [label("Title", "健康游戏忠告", 42, [0.5, 1], [0, -14], [680, 70])] +
                     [label(f"Line{i + 1}", t, 32, C, [0, 70 - 52 * i], [680, 48], INK) for i, t in enumerate(NOTICE)])
    # The notice lets pointers through: a start press during it counts.
    notice = obj("Notice", None, [{"type": "Canvas", "sortingOrder": 50}, full(),
                                  {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": False},
                                  img(None, [0.1, 0.12, 0.2, 0.92], raycastTarget=False)], [notice_box])
    menu = obj("MainMenu", None, [{"type": "MainMenu", "AttentionCanvas": "Notice",
                                   "fillbar": "MainMenu/Canvas/Loading/Bar/Fill",
                                   "Btn": "MainMenu/Canvas/StartButton"}], [
        canvas("Canvas", [title, loading, start, sound, tutorial, reset, privacy, age, reset_dialog])])
    return {"objects": scenery(-4.4, [bomber(-6.4, 1.7)]) + [menu, notice] +
            services("", ["MainMenu/Canvas/ResetDialog"])}


def bomber(x, y):
    return obj("Bomber", [x, y, 0], [sr("bomber", 5)], scale=[1.2, 1.2, 1])


# ---------------------------------------------------------------------- garage

def upgrade_row(i, name, badge, table):
    top = len(PRICES[table]) - 1
    y = 92 - 72 * i
    path = f"Garage/Canvas/Upgrades/Line{i + 1}"
    # The fill spans the bar and shows the level's part of its art (cut, not squeezed: squeezed to a
    # low level's width, its rounded end crossed the bar's rim).
    slider = obj("Level", None, [at([0, 0.5], [196, 0], [160, 28], [0, 0.5]), img("ui_bar_bg"), {
        "type": "Slider", "minValue": 0, "maxValue": top, "wholeNumbers": True, "interactable": False,
        "fillRect": f"{path}/Level/Fill"}, {"type": "SliderController", "intType": i}], [
        obj("Fill", None, [rect([0, 0], [1, 1], [0, 0.5], [0, 0], [0, 0]),
                           img("ui_bar_fill", filled=True, fillAmount=0)])])
    buy = obj("Buy", None, [at([1, 0.5], [-12, 0], [170, 54], [1, 0.5]), img("ui_button_green"), {"type": "Button"},
                            {"type": "ButtonSound"},
                            {"type": "UpgradeButton", "intType": i, "sliderController": f"{path}/Level"}], [
        obj("Star", None, [at([0, 0.5], [28, 3], [38, 38]), img("ui_star_icon", raycastTarget=False)]),
        # Clear of the star (28 to 66); centred where the prices always stood. The tables' prices fit
        # at full size; the largest an int holds at the smallest.
        obj("Text", None, [rect([0, 0], [1, 1], C, [20, 4], [-96, 0]), text("0", 30, fit=NARROW_MIN)])])
    return obj(f"Line{i + 1}", None, [at([0.5, 0.5], [0, y], [556, 64]), img("ui_row_bg")], [
        obj("Badge", None, [at([0, 0.5], [44, 0], [56, 56], C), img(badge)]),
        obj("Name", None, [at([0, 0.5], [84, 0], [100, 50], [0, 0.5]), text(name, 30, BROWN, LEFT)]),
        slider, buy])


def garage():
    rows = [upgrade_row(i, *line) for i, line in enumerate(LINES)]
    # The hint points at the damage line's buy button.
    hint = obj("Hint", None, [at([1, 0.5], [-97, 170], [44, 56], C), img("ui_hint_arrow"),
                              {"type": "Animator", "controller": "hint_bob"}], active=False)
    upgrades = obj("Upgrades", None, [at(C, [300, -20], [600, 480]), img("ui_panel_upgrades")],
                   [label("Title", "升级", 44, [0.5, 1], [0, -12], [500, 70])] + rows + [hint])
    stars = counter_pill("Stars", "ui_star_icon", "星星: 0")
    # Over the sky between the round buttons' captions and the upgrades panel.
    message = obj("Message", None, [at(C, [-178, 20], [340, 64]), img("ui_toast_bg"), text("", 30)], active=False)
    # The bottom edge's middle is left to the host's banner.
    reward = button("RewardButton", "ui_button_orange", None, [0, 0], [170, 48], [280, 88], pivot=C,
                    wired=calls("Garage", "Garage", "RewardStars"), children=[
                        obj("Video", None, [at([0, 0.5], [44, 4], [56, 56]), img("ui_icon_video",
                                                                                 raycastTarget=False)]),
                        # Clear of the video icon (44 to 100); centred where the offer always stood.
                        obj("Text", None, [rect([0, 0], [1, 1], C, [8, 5], [-184, 0]),
                                           text("+ 100", 38, fit=NARROW_MIN)]),
                        obj("Star", None, [at([1, 0.5], [-44, 4], [46, 46], C), img("ui_star_icon",
                                                                                   raycastTarget=False)])])
    go = button("GoButton", "ui_button_green", "出发", [1, 0], [-150, 48], [260, 88], 46, pivot=C,
                wired=calls("UIController", "UIController", "GoToLevel"))
    back = round_button("BackButton", "ui_icon_back", None, [0, 1], [70, -66],
                        extra=[{"type": "SceneLink", "scene": "MainMenu"}])
    rate_btn = round_button("RateButton", "ui_star_icon", "评分", [0, 1], [70, -210],
                            wired=calls("UIController", "UIController", "Rate"), face="ui_round_orange")
    more = round_button("MoreButton", "ui_icon_more", "更多游戏", [0, 1], [70, -354],
                        wired=calls("UIController", "UIController", "ShowAds"))
    # The way into the skin shop, whose back button and back key lead back here.
    shop = shop_button("Garage/Canvas/ShopButton", [196, -210], extra=[{"type": "SceneLink", "scene": "Shop"}])
    rate = rate_dialog()
    return {"objects": scenery(-3.4) + [
        obj("GameManager", None, [dict({"type": "GameManager", "scoreText": "Garage/Canvas/Stars/Text",
                                        "arrow": "Garage/Canvas/Upgrades/Hint"}, **PRICES)]),
        obj("Garage", None, [{"type": "Garage", "rewardStarsText": "Garage/Canvas/RewardButton/Text",
                              "starsText": "Garage/Canvas/Stars/Text",
                              "messageText": "Garage/Canvas/Message"}], [
            canvas("Canvas", [ribbon("车库", 420), back, rate_btn, more, shop, stars, upgrades, message, reward, go,
                              rate])]),
        obj("UIController", None, [{"type": "UIController"}]),
    ] + services("MainMenu", ["Garage/Canvas/RatePrompt/Content"])}


def rate_dialog():
    """The star-rating prompt: five stars that light up to the clicked one."""
    stars = [obj(f"Star{i + 1}", None, [at(C, [-160 + 80 * i, 0], [72, 72]), img("ui_rate_star_off"),
                                        {"type": "Button"}, {"type": "ButtonSound"}],
                 [obj("Lit", None, [rect([0, 0], [1, 1], C, [0, 0], [0, 0]), img("ui_star_icon", raycastTarget=False)],
                      active=False)]) for i in range(5)]
    rate = button("RateButton", "ui_button_green", "评分", C, [0, -130], [240, 84], 36,
                  wired=calls("Garage/Canvas/RatePrompt", "Rate", "OnRateClick"))
    close = obj("Close", None, [at([1, 1], [-6, -6], [64, 64]), img("ui_close"), {"type": "Button"},
                                {"type": "ButtonSound"},
                                {"type": "PanelSwitch", "panel": "Garage/Canvas/RatePrompt/Content", "show": False}])
    box = obj("Box", None, [rect(C, C, C, [0, 0], [640, 400]), img("ui_panel_dialog")], [
        label("Title", "喜欢这个游戏吗？", 40, [0.5, 1], [0, -14], [560, 70]),
        label("Line1", "给我们打个分吧！", 30, C, [0, 70], [560, 44], INK),
        obj("StarGroup", None, [at(C, [0, -10], [400, 80])], stars), rate, close])
    content = obj("Content", None, [full(), img(None, DIM)], [box], active=False)
    return obj("RatePrompt", None, [full(), {"type": "Rate", "starGroup": "Garage/Canvas/RatePrompt/Content/Box/StarGroup",
                                             "content": "Garage/Canvas/RatePrompt/Content"}], [content])


# ------------------------------------------------------------------ level list

def level_list():
    # The list runs from one edge of the view to the other, at any width: a button past the edge
    # is cut there, which shows that the list scrolls on.
    view = obj("List", None, [rect([0, 0.5], [1, 0.5], C, [0, -30], [0, 380]),
                              {"type": "ScrollRect", "content": "LevelManager/Canvas/List/Content"}], [
        obj("Content", None, [rect([0, 0], [0, 1], [0, 0.5], [0, 0], [1200, 0]), img(None, [1, 1, 1, 0])], [
            obj("Hint", None, [at([0, 0.5], [0, 140], [56, 70], C), img("ui_hint_arrow"),
                               {"type": "Animator", "controller": "hint_bob"}], active=False)])])
    back = round_button("BackButton", "ui_icon_back", None, [0, 1], [70, -66],
                        extra=[{"type": "SceneLink", "scene": "Garage"}])
    tip = obj("Tip", None, [at([0.5, 0], [0, 116], [500, 54], C), img("ui_label_bg"), text("左右滑动，选择关卡", 28)])
    return {"objects": scenery(None) + [
        obj("LevelManager", None, [{"type": "LevelManager", "scrollRect": "LevelManager/Canvas/List",
                                    "arrow": "LevelManager/Canvas/List/Content/Hint",
                                    "buttonTemplate": "template:LevelButton",
                                    "buttonSpacing": 240, "listPadding": 60}], [
            canvas("Canvas", [ribbon("选择关卡"), back, view, tip])]),
    ] + services("Garage")}


def level_button_template():
    # A level not yet open shows "Lock": the tile in pale stone with a padlock in its corner, clear of
    # the number (two digits too), which reads clearly in its dimmed brown there.
    lock = obj("Lock", None, [full(), img("ui_level_button_locked", raycastTarget=False)], [
        obj("Padlock", None, [at([1, 0], [-18, 30], [48, 48]), img("ui_lock", raycastTarget=False)])],
               active=False)
    return obj("LevelButton", None, [rect([0, 0.5], [0, 0.5], C, [0, 0], [200, 200]), img("ui_level_button"),
                                     {"type": "Button", "disabledColor": [0.6, 0.64, 0.7, 1]}, {"type": "ButtonSound"},
                                     {"type": "SelectLevelButton"}], [
        lock, obj("Text", None, [rect([0, 0], [1, 1], C, [0, 10], [0, 0]), text("1", 84)])])


# -------------------------------------------------------------------- tutorial

def tutorial():
    def stick(name, x, caption, lines):
        return obj(name, None, [at(C, [x, 20], [300, 300]), {"type": "ControlTutorial"}], [
            obj("Base", None, [at(C, [0, 30], [170, 170]), img("ui_joystick_base")], [
                obj("Knob", None, [at(C, [0, 0], [72, 72]), img("ui_joystick_knob")])]),
            label("Caption", caption, 32, C, [0, -82], [300, 44], BROWN),
            label("Line", lines, 24, C, [0, -118], [300, 36], INK)])

    goal = obj("Goal", None, [at(C, [0, 20], [300, 300])], [
        obj("Star", None, [at(C, [-60, 60], [90, 90]), img("star")]),
        obj("Boss", None, [at(C, [50, 60], [150, 66]), img("boss")]),
        label("Caption", "收集星星", 32, C, [0, -82], [300, 44], BROWN),
        label("Line", "时间到后击败首领", 24, C, [0, -118], [300, 36], INK)])
    box = obj("Box", None, [rect(C, C, C, [0, 0], [1000, 420]), img("ui_panel_wide")], [
        label("Title", "操作指南", 44, [0.5, 1], [0, -12], [800, 70]),
        obj("Controls", None, [at(C, [0, -30], [960, 320])], [
            stick("LeftStick", -320, "左摇杆", "左右移动坦克"), goal,
            stick("RightStick", 320, "右摇杆", "转动炮塔，自动开火")])])
    footer = obj("Footer", None, [at([0.5, 0], [0, 116], [500, 52], C), img("ui_label_bg"),
                                  text("即将进入第一关…", 30)])
    return {"objects": scenery(None) + [
        obj("Tutorial", None, [{"type": "Tutorial"}], [canvas("Canvas", [ribbon("玩法说明"), box, footer])]),
    ] + services("MainMenu")}


def write(path, data):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    write("scenes/MainMenu.json", main_menu())
    write("scenes/Garage.json", garage())
    write("scenes/Level.json", level_list())
    write("scenes/Tutorial.json", tutorial())
    write("templates/LevelButton.json", level_button_template())
    write("anims/hint_bob.json", {"default": "bob", "clips": {"bob": {"length": 0.9, "loop": True, "tracks": [
        {"path": "", "property": "anchoredPosition.y", "relative": True,
         "keys": [[0, 0], [0.45, 14], [0.9, 0]]}]}}})


if __name__ == "__main__":
    main()
