// The burst an enemy projectile (bomb, boss bullet, boss rocket) leaves
// where it ends: a copy of its effect template, gone after 0.4 s.
#pragma once

#include "platform/game_object.h"
#include "platform/world.h"

namespace enemyburst {
constexpr float kLifetime = 0.4f;
// Spawns a copy of `effect` at `at`, turned by `rotation`; nothing when no
// effect is set.
void Spawn(GameObject* effect, Vec3 at, Quat rotation);
}  // namespace enemyburst
