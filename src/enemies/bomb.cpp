/*
 * Start sets a time limit, and a contact can end the bomb sooner through Burst, which leaves the
 * effect and removes the object. Removal by the time limit leaves no effect. The damage and
 * pass-through rules come from enemyshot, which the boss's projectiles use too.
 */
#include "enemies/bomb.h"

#include "enemies/enemy_shot.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "player/player_controller.h"

void Bomb::Describe(Fields<Bomb>& f) {
    f("damage", &Bomb::damage);
    f("bombBlink", &Bomb::bombBlink);
    f("playerController", &Bomb::playerController);
}

void Bomb::Start() {
    GetWorld().Destroy(gameObject, kLifetime);
    if (!bombBlink)
        Log::Error("Bomb on \"" + transform->Path() +
                   "\": no burst effect template; it bursts unseen");
}

void Bomb::OnTriggerEnter2D(Collider2D& other) {
    GameObject* hit = other.gameObject;
    if (hit->CompareTag("Player")) {
        // Without the tank's instance the bomb hurts nothing but still bursts.
        if (PlayerController* tank = enemyshot::HurtTank(damage)) playerController = tank;
        Burst();
        return;
    }
    // Both objects are passed because the bomb's own tag counts as well as that of what it
    // touched.
    if (!enemyshot::PassesThrough(*gameObject, *hit)) Burst();
}

void Bomb::Burst() {
    enemyshot::Burst(bombBlink.get(), transform->Position(), Quat{});
    GetWorld().Destroy(gameObject);
}

static Registered<Bomb> kRegBomb("Bomb");
