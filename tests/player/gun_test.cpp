// The tank's main gun and its bullets: volleys by the "guns" level with the
// side barrels' splay, the volley timer, the flash and the shot sound, the
// rocket check in volley frames only, bullet damage and looks by the
// "damage" level, the bullet's lifetime and its hit flash (the tag rules of
// bullets and rockets are in rocket_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../support/combat.h"
#include "platform/audio.h"
#include "player/bullet_controller.h"
#include "player/gun_flashes.h"
#include "player/player_rocket.h"

namespace {

using testsupport::CombatTest;

class GunTest : public CombatTest {
protected:
    Transform* Muzzle(int i) {
        return world.FindByPath("Player/Tank-Body/Turret/Muzzle" + std::to_string(i))->transform;
    }
    std::vector<BulletController*> Bullets() {
        std::vector<BulletController*> out;
        for (Component* c : world.Behaviours())
            if (auto* b = dynamic_cast<BulletController*>(c); b && !b->gameObject->IsDestroyed())
                out.push_back(b);
        return out;
    }
    int Plays(const char* clip) {
        int n = 0;
        for (const auto& p : Audio::PlayLog())
            if (p.clip == clip) ++n;
        return n;
    }
    // A bullet of the template, still until a test pushes it.
    BulletController* StillBullet(Vec3 at) {
        return Spawn("Bullet", at)->GetComponent<BulletController>();
    }
};

float AngleBetween(Quat a, Quat b) {
    float d = std::fmod(a.ZAngle() - b.ZAngle() + 540.0f, 360.0f) - 180.0f;
    return d;
}

// Level 0 fires the middle barrel; level 1 the two side barrels, each
// turned 7 degrees off its scene rotation (14 apart); level 2, the line's
// top, all three, the side barrels at their scene rotation. A stored level
// above the top counts as the top, one below 0 as 0.
TEST_F(GunTest, VolleysByGunsLevel) {
    struct Case {
        int guns;
        int read;  // the level as it counts
        std::vector<int> muzzles;
        float splay;  // of muzzles 1 and 2 off their scene rotation
    } cases[] = {{0, 0, {0}, 0},
                 {1, 1, {1, 2}, 7},
                 {2, 2, {0, 1, 2}, 0},
                 {5, 2, {0, 1, 2}, 0},
                 {-1, 0, {0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guns);
        LoadLevel({{"guns", c.guns}}, true);
        Frames(1);  // the level is read before the first frame, whose volley comes at once
        EXPECT_EQ(Gun()->guns, c.read);
        EXPECT_NEAR(Muzzle(1)->LocalEulerZ(), -c.splay, 1e-3);
        EXPECT_NEAR(Muzzle(2)->LocalEulerZ(), c.splay, 1e-3);
        auto bullets = Bullets();
        ASSERT_EQ(bullets.size(), c.muzzles.size());
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            Transform* m = Muzzle(c.muzzles[i]);
            EXPECT_LT(Vec3::Distance(bullets[i]->transform->Position(), m->Position()), 1e-4) << i;
            EXPECT_NEAR(AngleBetween(bullets[i]->transform->Rotation(), m->Rotation()), 0, 1e-3)
                << i;
        }
        if (c.guns == 1) {
            EXPECT_NEAR(
                AngleBetween(bullets[1]->transform->Rotation(), bullets[0]->transform->Rotation()),
                14, 1e-3);
        }
    }
}

// A volley fires in the first frame after fireRate has passed since the
// last: at 0.125 s and 60 frames per second, every 8th frame. Each volley
// plays the shot from "Tank_Gun-1" and fires the flash's "Fire" trigger.
// Bullets leave along their muzzle at speedFire x 0.02 s / mass.
TEST_F(GunTest, VolleyTimerFlashAndShot) {
    LoadLevel({}, true);
    GunController* gun = Gun();
    gun->fireRate = 0.125f;
    auto* flash = world.FindByPath("Player/Tank-Body/Turret/MuzzleFlash")->GetComponent<Animator>();
    std::vector<int> volleys;
    int flashes = 0;
    const int shots = Plays("Sounds/shot");
    for (int f = 1; f <= 80; ++f) {
        const float before = gun->nextFire;
        Frames(1);
        if (gun->nextFire != before) volleys.push_back(f);
        if (flash->CurrentClip() == "fire" && flash->ClipTime() < 0.017f) ++flashes;
    }
    ASSERT_EQ(volleys.size(), 10u);
    EXPECT_EQ(volleys.front(), 1);
    for (std::size_t i = 1; i < volleys.size(); ++i) EXPECT_EQ(volleys[i] - volleys[i - 1], 8);
    EXPECT_EQ(flashes, 10);
    EXPECT_EQ(Plays("Sounds/shot") - shots, 10);
    for (const auto& p : Audio::PlayLog())
        if (p.clip == "Sounds/shot") {
            EXPECT_EQ(p.source, "Player/Tank-Body/Turret/Tank_Gun-1");
        }

    Frames(3);
    Rigidbody2D* body = gun->bulletInstance.get();
    ASSERT_NE(body, nullptr);
    const Vec3 right = Muzzle(0)->Right();
    EXPECT_NEAR(body->Velocity().x, right.x * gun->speedFire * 0.02f / body->mass, 1e-2);
    EXPECT_NEAR(body->Velocity().y, right.y * gun->speedFire * 0.02f / body->mass, 1e-2);
}

// The rocket check runs only in frames with a volley: with volleys a second
// apart, a 0.1 s rocket rate still gives one rocket per volley. With the
// defaults a rocket leaves with the first volley after 0.5 s have passed
// since the last one, about every fourth volley.
TEST_F(GunTest, RocketsLeaveOnlyWithAVolley) {
    struct Case {
        float fireRate, rocketRate;
        int frames;
    } cases[] = {{1.0f, 0.1f, 185}, {0.15f, 0.5f, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fireRate);
        LoadLevel({}, true);
        GunController* gun = Gun();
        gun->fireRate = c.fireRate;
        gun->rocketRate = c.rocketRate;
        std::vector<double> volleys, rockets;
        for (int f = 0; f < c.frames; ++f) {
            const float volley = gun->nextFire, rocket = gun->nextRocket;
            Frames(1);
            if (gun->nextFire != volley) volleys.push_back(world.Timing().time);
            if (gun->nextRocket != rocket) {
                rockets.push_back(world.Timing().time);
                EXPECT_NE(gun->nextFire, volley) << "a rocket only with a volley";
                EXPECT_EQ(Named("Rocket"), 1) << "one rocket each time";
            }
        }
        ASSERT_GE(rockets.size(), 3u);
        EXPECT_EQ(rockets.front(), volleys.front());
        for (std::size_t i = 1; i < rockets.size(); ++i) {
            EXPECT_GT(rockets[i] - rockets[i - 1], c.rocketRate);
            // no earlier volley after the rocket rate had passed
            for (double v : volleys)
                if (v > rockets[i - 1] + c.rocketRate + 1e-6 && v < rockets[i])
                    ADD_FAILURE() << "volley at " << v;
        }
        if (c.fireRate > c.rocketRate) {
            EXPECT_EQ(rockets.size(), volleys.size());
        } else {
            EXPECT_NEAR(static_cast<double>(volleys.size()) / static_cast<double>(rockets.size()),
                        3.5, 0.6);
        }
    }
}

// With the tank destroyed no volley fires; after the revive the first
// volley comes in the first frame.
TEST_F(GunTest, NoVolleysWhileTheTankIsDestroyed) {
    LoadLevel({}, true);
    Frames(2);
    Tank()->Hurt(Tank()->HP);
    const float next = Gun()->nextFire;
    Seconds(2);
    EXPECT_EQ(Gun()->nextFire, next);
    ASSERT_TRUE(world.FindByPath("GameController/HUD/ResultPanel/Box/ReviveButton")
                    ->GetComponent<Button>()
                    ->Click());
    Frames(1);
    EXPECT_NE(Gun()->nextFire, next);
}

// Damage = base 1 + the "damage" level, read within its line (0 to 9: below
// counts as 0, above as 9); the look is sprites[damage] where the list
// reaches, else the template's own sprite. A hit takes the damage off the
// enemy.
TEST_F(GunTest, BulletDamageAndLook) {
    struct Case {
        int level;
        int damage;
        const char* look;
    } cases[] = {{0, 1, "bullet_1"},
                 {2, 3, "bullet_3"},
                 {9, 10, "bullet_10"},
                 {10, 10, "bullet_10"},
                 {-1, 1, "bullet_1"},
                 {-5, 1, "bullet_1"},
                 {2147483647, 10, "bullet_10"},
                 {-2147483647 - 1, 1, "bullet_1"}};
    LoadLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PrefsStore::SetInt("damage", c.level);
        EnemyMono* e = Target({0, 30, 0}, 40);
        StillBullet({0, 30, 0});
        Ref<BulletController> away(StillBullet({20, 30, 0}));
        Frames(2);
        ASSERT_TRUE(away);
        EXPECT_EQ(away->damage, c.damage);
        EXPECT_EQ(away->GetComponent<SpriteRenderer>()->sprite.Path(), c.look);
        EXPECT_EQ(e->HP, 40 - std::max(0, c.damage));
        world.Destroy(e->gameObject);
        world.Destroy(away->gameObject);
        Frames(1);
    }
}

// Touching nothing, a bullet is gone after 2 s, without a burst. A hit
// flash is gone 0.6 s after the burst, each at a new random angle.
TEST_F(GunTest, BulletAndFlashLifetimes) {
    LoadLevel();
    Ref<BulletController> lone(StillBullet({0, 30, 0}));
    Frames(1);
    Seconds(1.95f);
    EXPECT_TRUE(lone);
    Seconds(0.1f);
    EXPECT_FALSE(lone);
    EXPECT_EQ(Named("HitBlink"), 0);

    std::vector<float> angles;
    for (int i = 0; i < 2; ++i) {
        Target({static_cast<float>(i) * 10, 30, 0}, 10);
        StillBullet({static_cast<float>(i) * 10, 30, 0});
    }
    Frames(2);
    std::vector<Ref<GameObject>> blinks;
    for (Component* c : world.Behaviours())
        if (dynamic_cast<hitBlink*>(c)) {
            blinks.emplace_back(c->gameObject);
            angles.push_back(c->transform->Rotation().ZAngle());
        }
    ASSERT_EQ(blinks.size(), 2u);
    EXPECT_NE(angles[0], angles[1]);
    Seconds(0.55f);
    EXPECT_TRUE(blinks[0] && blinks[1]);
    Seconds(0.1f);
    EXPECT_FALSE(blinks[0] || blinks[1]);
}

// A player's bullet and an enemy projectile that meet both burst in the
// same step: the bomb, the boss's shell and its rocket each into its own
// burst, the bullet into its hit flash. Neither flies on.
TEST_F(GunTest, BulletAndEnemyProjectileBurstEachOther) {
    struct Case {
        const char* shot;
        const char* burst;
    } cases[] = {{"Bomb", "BombBlink"}, {"BossBullet", "BossBlink"}, {"BossRocket", "BombBlink"}};
    LoadLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        const int bursts = Named(c.burst), flashes = Named("HitBlink");
        Ref<GameObject> shot(Spawn(c.shot, {0, 30, 0}));
        Ref<BulletController> bullet(StillBullet({0, 30, 0}));
        Frames(3);
        EXPECT_FALSE(shot);
        EXPECT_FALSE(bullet);
        EXPECT_EQ(Named(c.burst) - bursts, 1);
        EXPECT_EQ(Named("HitBlink") - flashes, 1);
        if (shot) world.Destroy(shot.get());
        if (bullet) world.Destroy(bullet->gameObject);
        Seconds(0.7f);  // the bursts gone
    }
}

}  // namespace
