/*
 * Stateless helpers for projectiles: they reach the world and the tank through shared access
 * points, so a caller passes neither, and a missing one turns the call into a no-op.
 */
#include "enemies/enemy_shot.h"

#include "player/player_controller.h"

void enemyshot::Burst(GameObject* effect, Vec3 at, Quat rotation) {
    World* w = World::Current();
    if (!effect || !w) return;
    if (GameObject* copy = w->Instantiate(effect, at, rotation)) w->Destroy(copy, kBurstLifetime);
}

PlayerController* enemyshot::HurtTank(int damage) {
    PlayerController* tank = PlayerController::Instance.get();
    if (tank) tank->Hurt(damage);
    return tank;
}

bool enemyshot::PassesThrough(const GameObject& self, const GameObject& hit) {
    return hit.CompareTag("Enemy") || hit.CompareTag("EnemyBomb") || hit.CompareTag("undestroy") ||
           self.CompareTag("undestroy");
}
