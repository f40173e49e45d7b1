#!/usr/bin/env python3
"""Writes the combat templates (bullet, rocket, flashes, star, explosions and their debris, the
practice targets) to assets/templates/, and the shooting range scene assets/scenes/Range.json,
which is LevelBase with targets in the sky instead of bomber waves.

The range's targets are written from the same descriptions as the target templates, so a target
placed in the range and one spawned from its template are the same object.
Edit here and re-run: python3 tools/scenes/make_combat.py"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_level import PICKUP_LAYER, obj, sr  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")

# The looks by final damage. A bullet's damage is its base 1 plus the "damage" level, a rocket's
# its base 3 plus the "missiles" level; the garage sells up to level 9 of each, so the lists reach
# damage 10 and 12. Below the base (never reached) they show the base look.
BULLET_MAX = 10
ROCKET_BASE, ROCKET_MAX = 3, 12
BULLET_SPRITES = ["bullet_1"] + [f"bullet_{d}" for d in range(1, BULLET_MAX + 1)]
ROCKET_SPRITES = [f"rocket_{max(d, ROCKET_BASE)}" for d in range(0, ROCKET_MAX + 1)]


def body(mass, gravity=0, **kw):
    d = {"type": "Rigidbody2D", "mass": mass, "gravityScale": gravity}
    d.update(kw)
    return d


def trigger_box(size, offset=None):
    d = {"type": "BoxCollider2D", "isTrigger": True, "size": size}
    if offset:
        d["offset"] = offset
    return d


def trigger_circle(radius, offset=None):
    d = {"type": "CircleCollider2D", "isTrigger": True, "radius": radius}
    if offset:
        d["offset"] = offset
    return d


def sound(clip, volume, on_awake=True):
    return {"type": "AudioSource", "clip": clip, "volume": volume, "playOnAwake": on_awake}


def anim(controller):
    return {"type": "Animator", "controller": controller}


# ------------------------------------------------------------------ the gun's shots and flashes

def bullet():
    return obj("Bullet", None, [
        sr("bullet_1", 15),
        body(0.025, fixedRotation=True),
        trigger_box([0.26, 0.1]),
        {"type": "BulletController", "damage": 1, "hitBlink": "template:HitBlink", "sprites": BULLET_SPRITES}],
        tag="Bullet", scale=[1.4, 1.4, 1])


def hit_blink():
    return obj("HitBlink", None, [sr("hit_flash", 31), anim("hit_blink"), {"type": "hitBlink"}, sound("hit", 0.3)])


def muzzle_flash():
    return obj("MuzzleFlash", None, [sr("muzzle_flash", 13), anim("muzzle_pop"), {"type": "GunFire"}])


def rocket():
    return obj("Rocket", None, [
        body(0.1, fixedRotation=True),
        trigger_circle(0.14, [0.18, 0]),
        {"type": "PlayerRocket", "damage": ROCKET_BASE, "speed": 9, "hitBlink": "template:HitBlink",
         "sprites": ROCKET_SPRITES},
        {"type": "RocketWarhead"},
        sound("rocket", 0.45)], [
        obj("rocket", None, [sr("rocket_3", 14)], scale=[0.8, 0.8, 1]),
        # the launch flash behind the rocket, gone after 0.1 s
        obj("LaunchFlash", [-0.42, 0, 0], [sr("muzzle_flash", 13), anim("muzzle_pop"), {"type": "GunFire"}],
            rotation=180)],
        tag="Bullet")


# ------------------------------------------------------------------------- loot and explosions

def star():
    # A trigger only: it floats down through everything, bullets and bombs pass it ("undestroy"),
    # and nothing it touches is pushed, the tank least of all. On the pickup layer, which the
    # level's layer rules keep from meeting itself, stars make no contacts with one another,
    # however many heap up on one spot. Its look spins on a child, so the body itself is never
    # turned by hand.
    return obj("Star", None, [
        body(0.25, 0.35, drag=0.5, angularDrag=0.5, fixedRotation=True),
        trigger_circle(0.25),
        {"type": "Star"},
        sound("star", 0.9, on_awake=False)], [
        obj("Look", None, [sr("star", 25, size=[0.5, 0.5]), anim("star_spin")]),
        obj("Sparkle", [0.14, 0.13, 0], [sr("star_sparkle", 26), anim("star_twinkle")])],
        tag="undestroy", layer=PICKUP_LAYER)


def debris(name, sprite, mass=0.1):
    # No collider: the pieces only fly, spin and fade; nothing bursts on them. Fragments throws
    # them; each adds a tumble of its own.
    return obj(name, None, [sr(sprite, 29), body(mass, 1, angularDrag=0.3), anim("debris_fade"),
                            {"type": "AddRandomForce", "minRotation": -9, "maxRotation": 9},
                            {"type": "Destroy", "time": 1.2}])


def explosion(name, scale, clip, pieces, force_x, force_y, torque):
    fragments = {"type": "Fragments", "fragmentsGO": [f"template:{p}" for p in pieces],
                 "minForceX": -force_x, "maxForceX": force_x, "minForceY": force_y[0], "maxForceY": force_y[1],
                 "minRotation": -torque, "maxRotation": torque}
    return obj(name, None, [fragments, sound(clip, 0.9)], [
        obj("Fire", None, [sr("explosion_1", 30), anim("explosion_burst")])], scale=[scale, scale, 1])


# ------------------------------------------------------------------------------ practice targets

def health_bar(y):
    # Kept level by BillboardObject while the target sways; the enemy scales "Bar" along x.
    return obj("HealthBar", [0, y, 0], [sr("health_bar_bg", 6), {"type": "BillboardObject"}], [
        obj("Bar", None, [sr("health_bar_fill_enemy", 7)])])


def target(name, sprite, size, hp, score, bar_y=None, flash=False, stars=(1, 2), boom=("ExplosionSmall",),
           motion=None, boss=False, scale=1.0, **kw):
    enemy = {"type": "EnemyMono", "HP": hp, "score": score, "minStar": stars[0], "maxStar": stars[1],
             "star": "template:Star", "hurtEffect": flash, "isBoss": boss,
             "explosions": [f"template:{b}" for b in boom]}
    comps = [sr(sprite, 5), body(1, bodyType=1), trigger_box(size), enemy]
    if motion:
        comps.append(anim(motion))
    children = [health_bar(bar_y)] if bar_y is not None else None
    o = obj(name, None, comps, children, tag="Enemy", **kw)
    if scale != 1.0:
        o["scale"] = [scale, scale, 1]
    return o


def balloon(name="Target", **kw):
    args = dict(hp=6, score=100, bar_y=1.15, motion="target_sway")
    args.update(kw)
    return target(name, args.pop("sprite", "target_balloon"), [1.0, 2.0], **args)


def drone(name="TargetDrone", **kw):
    args = dict(hp=4, score=150, flash=True, boom=("ExplosionMetal",), motion="target_drift")
    args.update(kw)
    return target(name, "target_drone", [1.5, 0.8], **args)


def blimp(name="TargetBlimp", **kw):
    args = dict(hp=60, score=1000, bar_y=-1.2, flash=True, stars=(3, 6), boom=("ExplosionBig",),
                motion="boss_arrive", boss=True)
    args.update(kw)
    return target(name, "target_blimp", [3.5, 1.3], **args)


def templates():
    return [bullet(), hit_blink(), muzzle_flash(), rocket(), star(),
            debris("Debris", "debris"), debris("DebrisBoard", "debris_board"),
            debris("DebrisPlank", "debris_plank", 0.06),
            explosion("ExplosionSmall", 1.0, "explosion_small",
                      ["DebrisBoard", "DebrisPlank", "DebrisBoard", "DebrisPlank", "DebrisBoard"], 25, (5, 35), 0.6),
            explosion("ExplosionMetal", 1.2, "explosion_small", ["Debris", "Debris", "Debris", "Debris"], 30, (10, 40),
                      0.8),
            explosion("ExplosionBig", 2.4, "explosion",
                      ["Debris", "Debris", "Debris", "DebrisBoard", "Debris", "DebrisBoard", "Debris", "DebrisPlank"],
                      45, (15, 60), 1.2),
            balloon(), drone(), blimp()]


# --------------------------------------------------------------------------------- the range

def range_scene():
    # Balloons with bars hang and sway; drones flash when hit and drift; the gold balloon always
    # pays three stars. After the range's 25 counted seconds the practice blimp comes as its boss.
    targets = [
        balloon("TargetLeft", position=[-6.3, 1.2, 0], hp=12),
        drone("DroneArmoured", position=[-3.4, 2.9, 0], hp=24, bar_y=0.75, score=250),
        balloon("TargetPrize", sprite="target_balloon_gold", flash=True, stars=(3, 3), score=300,
                position=[0.0, 1.5, 0], hp=16),
        drone("DroneHigh", position=[3.0, 3.0, 0], hp=10),
        balloon("TargetRight", position=[6.3, 1.5, 0], hp=12),
        drone("DroneLow", position=[3.4, 0.4, 0], hp=10),
    ]
    return {"base": "LevelBase", "objects": targets, "overrides": {
        "GameController": {"GameController": {"thisLevel": 0, "totalTime": 25, "boss": "template:TargetBlimp"}},
        # The time bar's badge wide enough for the range's longer name.
        "GameController/HUD/TimeBar/Label": {"Text": {"text": "射击靶场"},
                                             "RectTransform": {"sizeDelta": [116, 26]}},
        # No bomber waves on the range.
        "Spawner": {"active": False}}}


def write(path, data):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    for t in templates():
        write(os.path.join("templates", t["name"] + ".json"), t)
    write(os.path.join("scenes", "Range.json"), range_scene())


if __name__ == "__main__":
    main()
