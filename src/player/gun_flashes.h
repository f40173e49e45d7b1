// The gun's short-lived flashes: the hit flash a bullet or rocket bursts
// into, and the muzzle flash objects that templates carry. Each removes its
// own scene object a fixed time after its creation.
#pragma once

#include "platform/game_object.h"

// On the hit flash template: gone 0.6 s after it was spawned.
class hitBlink : public Component {
public:
    static constexpr float kLifetime = 0.6f;
    void Awake() override;

    // Spawns a copy of the hit flash `tmpl` at `at`, turned about z by a
    // random angle in [0, 360] degrees; nothing when no template is set.
    static void Burst(GameObject* tmpl, Vec3 at);
};

// On a muzzle flash: gone 0.1 s after it was created.
class GunFire : public Component {
public:
    static constexpr float kLifetime = 0.1f;
    void Awake() override;
};
