/*
 * Copies the effect and schedules the copy's removal; without a current world it does nothing.
 */
#include "enemies/burst.h"

void enemyburst::Spawn(GameObject* effect, Vec3 at, Quat rotation) {
    World* w = World::Current();
    if (!effect || !w) return;
    if (GameObject* copy = w->Instantiate(effect, at, rotation)) w->Destroy(copy, kLifetime);
}
