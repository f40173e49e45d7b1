/*
 * FixedUpdate turns the shot along its body's velocity, and OnTriggerEnter2D decides whether a
 * contact ends it. They share isCollided: the first contact sets it, even one the shot passes
 * through, and nothing here clears it. Removal by the time limit from Start leaves no burst
 * effect.
 */
#include "enemies/boss_bullet.h"

#include <algorithm>
#include <cmath>

#include "enemies/enemy_shot.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "player/player_controller.h"

namespace {
constexpr float kStill = 1e-4f;  // slower than this, a shot has no direction of flight
}  // namespace

void BossBullet::Describe(Fields<BossBullet>& f) {
    f("damage", &BossBullet::damage);
    f("blink", &BossBullet::blink);
    f("isCollided", &BossBullet::isCollided);
    f("rotateSpeed", &BossBullet::rotateSpeed);
}

void BossBullet::Start() {
    GetWorld().Destroy(gameObject, kLifetime);
    if (!blink)
        Log::Error("BossBullet on \"" + transform->Path() +
                   "\": no burst effect template; it bursts unseen");
}

void BossBullet::FixedUpdate() {
    if (isCollided) return;
    auto* body = GetComponent<Rigidbody2D>();
    if (!body) return;
    const Vec2 v = body->Velocity();
    // Compares squared lengths, so no square root is needed. For a zero velocity atan2 would give
    // 0 and turn the shot towards +x.
    if (v.SqrLength() < kStill * kStill) return;
    const Quat along = Quat::EulerZ(std::atan2(v.y, v.x) * kRad2Deg);
    // With rotateSpeed 0.25, a shot 40 degrees off a steady direction turns 10 degrees in this
    // step and 7.5 in the next; at 1 it lines up at once.
    transform->SetRotation(
        Quat::Slerp(transform->Rotation(), along, std::clamp(rotateSpeed, 0.0f, 1.0f)));
}

void BossBullet::OnTriggerEnter2D(Collider2D& other) {
    isCollided = true;
    GameObject* hit = other.gameObject;
    if (hit->CompareTag("Player")) {
        // The tank is looked up by name: a knocked-out tank is not found and
        // takes nothing more.
        GameObject* tank = GameObject::Find("Player");
        if (auto* pc = tank ? tank->GetComponent<PlayerController>() : nullptr) pc->Hurt(damage);
        Burst();
        return;
    }
    if (!enemyshot::PassesThrough(*gameObject, *hit)) Burst();
}

void BossBullet::Burst() {
    enemyshot::Burst(blink.get(), transform->Position(), Quat{});
    GetWorld().Destroy(gameObject);
}

static Registered<BossBullet> kRegBossBullet("BossBullet");
