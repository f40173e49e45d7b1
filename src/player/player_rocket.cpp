/*
 * Launches, steers and ends a rocket, with the damage handled apart from the flight. Start settles
 * the final damage and the target, Update turns that target into a heading and a velocity, and a
 * contact or the end of the lifetime removes the object. RocketWarhead keeps no damage figure of
 * its own: at contact it reads `damage` from the PlayerRocket on the same object, so both must sit
 * together.
 */
#include "player/player_rocket.h"

#include <cmath>

#include "enemies/enemy_mono.h"
#include "match/game_controller.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "player/gun_flashes.h"
#include "player/weapon_look.h"

void PlayerRocket::Describe(Fields<PlayerRocket>& f) {
    f("damage", &PlayerRocket::damage);
    f("sprites", &PlayerRocket::sprites);
    f("hitBlink", &PlayerRocket::hitBlink);
    f("speed", &PlayerRocket::speed);
    f("enemies", &PlayerRocket::enemies);
    f("randomNumber", &PlayerRocket::randomNumber);
    f("target", &PlayerRocket::target);
}

void PlayerRocket::Start() {
    if (GameController* gc = GameController::Find()) {
        // Refreshed first, so that the level added is the saved one. Base 3 with level 2 gives 5,
        // and the look below is then sprites[5] if the list reaches that far.
        gc->UpdatePrefs();
        damage += gc->missiles;
    }
    if (Transform* look = transform->Find("rocket"))
        ShowLookForDamage(look->gameObject->GetComponent<SpriteRenderer>(), sprites, damage);
    else
        Log::Error("PlayerRocket on \"" + transform->Path() +
                   "\": no child \"rocket\" to show its look");

    if (!GetComponent<Rigidbody2D>())
        Log::Error("PlayerRocket on \"" + transform->Path() + "\": no Rigidbody2D; it cannot fly");

    enemies.clear();
    for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy")) enemies.emplace_back(e);
    World& w = GetWorld();
    if (enemies.empty()) {
        w.Destroy(gameObject);
    } else {
        randomNumber = Random::Range(0, static_cast<int>(enemies.size()));
        target = enemies[static_cast<std::size_t>(randomNumber)];
    }
    w.Destroy(gameObject, kLifetime);
}

// Homing only while the target exists; once it is shot down the rocket keeps
// its last velocity and heading and never picks another.
void PlayerRocket::Update() {
    GameObject* t = target.get();
    if (!t) return;
    const Vec3 here = transform->Position(), there = t->transform->Position();
    const Vec2 d{there.x - here.x, there.y - here.y};
    // The angle counts from the +x axis, so the art has to point right at zero rotation; d = (1,
    // 1) turns it to 45 degrees.
    transform->SetRotation(Quat::EulerZ(std::atan2(d.y, d.x) * kRad2Deg));
    // Normalized, so the distance does not change the speed: d = (3, 4) at speed 0.5 gives (0.3,
    // 0.4).
    if (auto* body = GetComponent<Rigidbody2D>()) body->SetVelocity(d.Normalized() * speed);
}

void PlayerRocket::OnTriggerEnter2D(Collider2D& other) {
    GameObject* hit = other.gameObject;
    if (!hit->CompareTag("Enemy") && (hit->CompareTag("Player") || hit->CompareTag("Bullet")))
        return;
    ::hitBlink::Burst(hitBlink.get(), transform->Position());
    GetWorld().Destroy(gameObject);
}

void RocketWarhead::Awake() {
    if (!GetComponent<PlayerRocket>())
        Log::Error("RocketWarhead on \"" + transform->Path() +
                   "\": no PlayerRocket beside it; it hurts nothing");
}

void RocketWarhead::OnTriggerEnter2D(Collider2D& other) {
    GameObject* hit = other.gameObject;
    if (!hit->CompareTag("Enemy")) return;
    auto* rocket = GetComponent<PlayerRocket>();
    auto* enemy = hit->GetComponent<EnemyMono>();
    // An object tagged "Enemy" without an EnemyMono takes no damage here, though PlayerRocket
    // still bursts on it.
    if (rocket && enemy) enemy->Hurt(rocket->damage);
}

static Registered<PlayerRocket> kRocket("PlayerRocket");
static Registered<RocketWarhead> kWarhead("RocketWarhead");
