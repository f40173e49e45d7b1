// What the enemies' projectiles (bombs, boss shells, boss rockets) share:
// the burst they leave where they end, the tank they hurt, and the things a
// bomb or a shell passes through.
#pragma once

#include "platform/game_object.h"
#include "platform/world.h"

class PlayerController;

namespace enemyshot {
constexpr float kBurstLifetime = 0.4f;

// Spawns a copy of `effect` at `at`, turned by `rotation`, gone after 0.4 s;
// nothing when no effect is set.
void Burst(GameObject* effect, Vec3 at, Quat rotation);

// Hurts the tank of the running level, reached through its shared instance;
// that tank, or none (then nothing is hurt).
PlayerController* HurtTank(int damage);

// Whether a bomb or a shell (`self`) passes through `hit` without bursting:
// enemies, other enemy projectiles and "undestroy" objects; a projectile
// tagged "undestroy" itself passes through everything (but the tank, which
// the caller tests first).
[[nodiscard]] bool PassesThrough(const GameObject& self, const GameObject& hit);
}  // namespace enemyshot
