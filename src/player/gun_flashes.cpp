/*
 * Spawns hit flashes and schedules the removal of both kinds of flash as they awake.
 */
#include "player/gun_flashes.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/world.h"

void hitBlink::Awake() {
    GetWorld().Destroy(gameObject, kLifetime);
}

void hitBlink::Burst(GameObject* tmpl, Vec3 at) {
    if (!tmpl) return;
    // Burst is static and has no component to ask for its world, so it takes the current one.
    if (World* w = World::Current())
        w->Instantiate(tmpl, at, Quat::EulerZ(Random::Range(0.0f, 360.0f)));
}

void GunFire::Awake() {
    GetWorld().Destroy(gameObject, kLifetime);
}

static Registered<hitBlink> kHitBlink("hitBlink");
static Registered<GunFire> kGunFire("GunFire");
