#!/usr/bin/env python3
"""Writes the enemy templates to assets/templates/: the three bomber kinds and their bombs, the
bombs' burst, and the boss with its triple cannon, its rocket launcher, their shells, rockets and
bursts. The wave spawner that launches the bombers is part of LevelBase (make_level.py).

The bomber kinds differ in toughness, pay, pace and load:
  Bomber       the common red bomber: 6 hit points, two bombs;
  BomberScout  a fast yellow jet: 3 hit points, one bomb dropped right over the tank;
  BomberHeavy  a slow olive bomber: 16 hit points, a stick of four heavy bombs.
Planes fly right to left as drawn; the spawner mirrors those that fly right (local x scale -1),
which is what gives their bombs the "bomb_right" tilt.
Edit here and re-run: python3 tools/scenes/make_enemies.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_combat import anim, body, sound, trigger_box, trigger_circle, write  # noqa: E402
from make_level import obj, sr  # noqa: E402

# --------------------------------------------------------------------------- bombs and bursts

def bomb(name, sprite, size, damage, gravity, radius):
    # It falls by its own light gravity (slow enough to be dodged and shot), tilts on its child
    # "Look" (the body keeps its rotation), whistles as it goes and bursts on the ground.
    return obj(name, None, [
        body(0.2, gravity, fixedRotation=True),
        trigger_circle(radius),
        {"type": "Bomb", "damage": damage, "bombBlink": "template:BombBlink"},
        anim("bomb_left"),
        sound("bomb_drop", 0.25)], [
        obj("Look", None, [sr(sprite, 14, size=size)])],
        tag="EnemyBomb")


def bomb_blink():
    # The burst of a bomb or a boss rocket: a quick fireball, over in the 0.4 s it is given.
    return obj("BombBlink", None, [sr("explosion_1", 30), anim("bomb_burst"), sound("bomb_blast", 0.7)],
               scale=[0.9, 0.9, 1])


# ------------------------------------------------------------------------------------ bombers

def health_bar(y, width):
    return obj("HealthBar", [0, y, 0], [sr("health_bar_bg", 6)], [
        obj("Bar", None, [sr("health_bar_fill_enemy", 7)])], scale=[width, 1, 1])


def bomber(name, sprite, size, box, hp, score, stars, drop, bomb_template, count, rate, speed_scale, bar_y,
           bar_width=0.8):
    enemy = {"type": "EnemyMono", "HP": hp, "score": score, "minStar": stars[0], "maxStar": stars[1],
             "star": "template:Star", "hurtEffect": True, "explosions": ["template:ExplosionMetal"]}
    bay = {"type": "EnemyController", "minDropX": drop[0], "maxDropX": drop[1], "animL": "bomb_left",
           "animR": "bomb_right", "bomb": f"template:{bomb_template}", "bombRate": rate, "BombCount": count,
           "speedScale": speed_scale}
    return obj(name, None, [sr(sprite, 5, size=size), body(1, bodyType=1), trigger_box(box), enemy, bay],
               [health_bar(bar_y, bar_width)], tag="Enemy")


def bombers():
    return [
        bomber("Bomber", "bomber", [2.2, 0.9], [2.0, 0.66], hp=6, score=100, stars=(1, 2), drop=(0.3, 1.8),
               bomb_template="Bomb", count=2, rate=0.3, speed_scale=1.0, bar_y=0.62),
        bomber("BomberScout", "bomber_scout", [1.7, 0.66], [1.5, 0.46], hp=3, score=150, stars=(1, 2),
               drop=(0.0, 0.8), bomb_template="Bomb", count=1, rate=0.1, speed_scale=1.4, bar_y=0.5,
               bar_width=0.6),
        bomber("BomberHeavy", "bomber_heavy", [2.8, 1.12], [2.6, 0.8], hp=16, score=300, stars=(2, 4),
               drop=(1.0, 2.4), bomb_template="BombHeavy", count=4, rate=0.35, speed_scale=0.7, bar_y=0.78,
               bar_width=1.0),
    ]


# --------------------------------------------------------------------------------------- boss

BOSS_HULL = [5.1, 2.21]  # boss.svg at 0.85 of its art
CANNON = "Boss/Cannon"
LAUNCHER = "Boss/Launcher"


def boss():
    # The hull hovers; under it hang the triple cannon (three shells a volley, fanned out) and the
    # rocket launcher (two homing rockets a volley), both turning towards the tank. The guns sit
    # behind the hull, so that only their barrels show below it. The bar rides above the hull, clear
    # of the guns. The boss hovers 4.1 to 4.95 above the tank (at y -2.83): its highest spot puts the
    # bar's top at 3.45, below the level display's lowest edge (HUD_BOTTOM in make_level.py, 100 of
    # 720 reference pixels: y 3.61) wherever the boss is, at every level.
    cannon = obj("Cannon", [-1.25, -0.78, 0], [
        sr("boss_cannon", 4, size=[1.15, 0.58]),
        {"type": "BossGun", "bullet": "template:BossBullet", "spawns": [f"{CANNON}/Muzzle{i}" for i in range(3)],
         "fireRate": 2.4, "lookSpeed": 3, "speedFire": 20, "look": True}], [
        obj("Muzzle0", [0.56, 0.11, 0], rotation=10),
        obj("Muzzle1", [0.58, 0, 0]),
        obj("Muzzle2", [0.56, -0.11, 0], rotation=-10)], rotation=-90)
    launcher = obj("Launcher", [1.3, -0.72, 0], [
        sr("boss_launcher", 4, size=[1.0, 0.53]),
        {"type": "BossGun", "bullet": "template:BossRocket", "spawns": [f"{LAUNCHER}/Tube0", f"{LAUNCHER}/Tube1"],
         "fireRate": 8, "lookSpeed": 1.5, "speedFire": 2, "look": True}], [
        obj("Tube0", [0.5, 0.08, 0]),
        obj("Tube1", [0.5, -0.08, 0])], rotation=-90)
    enemy = {"type": "EnemyMono", "HP": 200, "score": 1000, "minStar": 4, "maxStar": 8, "star": "template:Star",
             "hurtEffect": True, "isBoss": True, "explosions": ["template:ExplosionBig"]}
    ai = {"type": "BossAi", "minDistanceX": -2, "maxDistanceX": 2, "minDistanceY": 4.1, "maxDistanceY": 4.95,
          "minSpeed": 0.7, "maxSpeed": 1.3, "minTimeTurn": 1.5, "maxTimeTurn": 3}
    return obj("Boss", None, [
        sr("boss", 5, size=BOSS_HULL),
        body(1, bodyType=1),
        trigger_box([4.6, 1.6]),
        enemy, ai], [
        cannon, launcher,
        obj("HealthBar", [0, 1.25, 0], [sr("health_bar_bg", 6)], [
            obj("Bar", None, [sr("health_bar_fill_enemy", 7)])], scale=[2, 1, 1])],
        tag="Enemy")


def boss_bullet():
    # A hot shell under light gravity: it arcs down and turns to point along its path until it first
    # touches something. The flash at the muzzle goes after 0.1 s.
    return obj("BossBullet", None, [
        sr("boss_shell", 15, size=[0.4, 0.18]),
        body(0.05, 0.25),
        trigger_circle(0.09),
        {"type": "BossBullet", "damage": 2, "blink": "template:BossBlink", "rotateSpeed": 0.25},
        sound("boss_shot", 0.3)], [
        obj("MuzzleFlash", [0.1, 0, 0], [sr("muzzle_flash", 16, size=[0.45, 0.3]), anim("muzzle_pop"),
                                         {"type": "GunFire"}])],
        tag="EnemyBomb")


def boss_blink():
    return obj("BossBlink", None, [sr("hit_flash", 31, color=[1, 0.55, 0.3, 1]), anim("hit_blink"),
                                   sound("hit", 0.3)])


def boss_rocket():
    # Homes on the tank for 1.5 s at a pace the tank's gun can meet, then flies on past it.
    return obj("BossRocket", None, [
        body(0.1, fixedRotation=True),
        trigger_circle(0.12, [0.2, 0]),
        {"type": "BossRocket", "damage": 3, "speed": 4, "time": 1.5, "hitBlink": "template:BombBlink"},
        sr("boss_rocket", 15, size=[0.76, 0.26]),
        sound("rocket", 0.4)], [
        obj("Flame", [-0.44, 0, 0], [sr("muzzle_flash", 14, size=[0.3, 0.2]), anim("rocket_flame")], rotation=180)],
        tag="EnemyBomb")


def templates():
    return bombers() + [
        bomb("Bomb", "bomb", [0.3, 0.5], damage=5, gravity=0.4, radius=0.15),
        bomb("BombHeavy", "bomb_heavy", [0.4, 0.64], damage=8, gravity=0.45, radius=0.19),
        bomb_blink(), boss(), boss_bullet(), boss_blink(), boss_rocket()]


def main():
    for t in templates():
        write(os.path.join("templates", t["name"] + ".json"), t)


if __name__ == "__main__":
    main()
