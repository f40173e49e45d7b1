/*
 * Settles a bullet's damage, look and lifetime in Start, then lets the first trigger contact that
 * counts deal that damage and remove the bullet.
 */
#include "player/bullet_controller.h"

#include "enemies/enemy_mono.h"
#include "match/game_controller.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "player/gun_flashes.h"
#include "player/weapon_look.h"

void BulletController::Describe(Fields<BulletController>& f) {
    f("damage", &BulletController::damage);
    f("hitBlink", &BulletController::hitBlink);
    f("sprites", &BulletController::sprites);
}

void BulletController::Start() {
    if (GameController* gc = GameController::Find()) {
        // UpdatePrefs runs before the level is read. With base damage 1 and a level of 3, damage
        // becomes 4, and the look is chosen for 4.
        gc->UpdatePrefs();
        damage += gc->damage;
    }
    ShowLookForDamage(GetComponent<SpriteRenderer>(), sprites, damage);
    GetWorld().Destroy(gameObject, kLifetime);
}

void BulletController::OnTriggerEnter2D(Collider2D& other) {
    GameObject* hit = other.gameObject;
    if (hit->CompareTag("Enemy")) {
        if (auto* enemy = hit->GetComponent<EnemyMono>())
            enemy->Hurt(damage);
        else
            Log::Error("BulletController: \"" + hit->transform->Path() +
                       "\" is tagged \"Enemy\" but has no EnemyMono");
    } else if (hit->CompareTag("Player") || hit->CompareTag("Bullet") ||
               hit->CompareTag("undestroy")) {
        // Returning here skips both the burst and the removal, so the bullet flies on.
        return;
    }
    // A hit on an enemy gets here too, so the bullet is used up there as well.
    Burst();
    GetWorld().Destroy(gameObject);
}

void BulletController::Burst() {
    ::hitBlink::Burst(hitBlink.get(), transform->Position());
}

static Registered<BulletController> kRegBulletController("BulletController");
