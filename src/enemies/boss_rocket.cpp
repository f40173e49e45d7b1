/*
 * Awake stamps the start time, Start looks up the tank, and Update picks the point to fly at and
 * leaves rotation and velocity to SteerTowards. lastPosition carries the aim from the homing phase
 * into the one after it. A contact or the time limit ends the rocket, and only a contact leaves a
 * burst.
 */
#include "enemies/boss_rocket.h"

#include <cmath>

#include "enemies/enemy_shot.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "player/player_controller.h"

namespace {
constexpr float kOvershoot = 1.2f;  // how much farther out than the last tracked position it flies
}  // namespace

void BossRocket::Describe(Fields<BossRocket>& f) {
    f("damage", &BossRocket::damage);
    f("hitBlink", &BossRocket::hitBlink);
    f("speed", &BossRocket::speed);
    f("target", &BossRocket::target);
    f("lastPosition", &BossRocket::lastPosition);
    f("time", &BossRocket::time);
    f("startTime", &BossRocket::startTime);
    f("playerController", &BossRocket::playerController);
}

void BossRocket::Awake() {
    startTime = static_cast<float>(Time::GameTime());
}

void BossRocket::Start() {
    target = GameObject::Find("Player");
    GetWorld().Destroy(gameObject, kLifetime);
    const std::string where = "BossRocket on \"" + transform->Path() + "\"";
    if (!GetComponent<Rigidbody2D>()) Log::Error(where + ": no Rigidbody2D; it cannot fly");
    if (!hitBlink) Log::Error(where + ": no burst effect template; it bursts unseen");
}

void BossRocket::Update() {
    GameObject* t = target.get();
    // Once the tank is gone nothing steers the rocket, and it is left with the velocity it last
    // had.
    if (!t) return;
    if (static_cast<float>(Time::GameTime()) - startTime < time) {
        lastPosition = t->transform->Position();
        SteerTowards(lastPosition);
    } else {
        // A tank last tracked at (10, 5) gives the point (12, 6). lastPosition no longer changes
        // in this phase, so the point stays fixed.
        SteerTowards(lastPosition * kOvershoot);
    }
}

void BossRocket::SteerTowards(Vec3 point) {
    const Vec3 here = transform->Position();
    const Vec2 d{point.x - here.x, point.y - here.y};
    transform->SetRotation(Quat::EulerZ(std::atan2(d.y, d.x) * kRad2Deg));
    // Normalized so that the rocket flies at speed whatever the distance to the point.
    if (auto* body = GetComponent<Rigidbody2D>()) body->SetVelocity(d.Normalized() * speed);
}

void BossRocket::OnTriggerEnter2D(Collider2D& other) {
    GameObject* hit = other.gameObject;
    if (hit->CompareTag("Player")) {
        // Without the tank's instance the rocket hurts nothing but still bursts.
        if (PlayerController* tank = enemyshot::HurtTank(damage)) playerController = tank;
        Burst();
        return;
    }
    // The shared PassesThrough test is not used here because it would let "undestroy" objects
    // through as well.
    if (hit->CompareTag("Enemy") || hit->CompareTag("EnemyBomb")) return;
    Burst();
}

void BossRocket::Burst() {
    // The effect takes the rocket's rotation, unlike those of the bomb and the bullet.
    enemyshot::Burst(hitBlink.get(), transform->Position(), transform->Rotation());
    GetWorld().Destroy(gameObject);
}

static Registered<BossRocket> kRegBossRocket("BossRocket");
