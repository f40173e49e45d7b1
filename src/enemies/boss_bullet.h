// BossBullet: a shot of the boss's bullet gun. Every physics step until its
// first contact it turns a fraction of the way towards its flight direction,
// so that an arcing shot points along its path. It hurts the tank it
// touches, passes through enemies, enemy projectiles and "undestroy" objects
// (and then no longer turns), bursts on anything else, and is gone after 2 s.
#pragma once

#include <cstdint>

#include "platform/game_object.h"

template <class T>
class Fields;

class BossBullet : public Component {
public:
    static constexpr float kLifetime = 2;

    // ---- tuning
    std::int32_t damage = 1;  // dealt to the tank
    Ref<GameObject> blink;    // the burst effect template
    float rotateSpeed = 0;    // fraction of the turn towards the flight direction per step

    // ---- state
    bool isCollided = false;  // set at the first contact; the bullet stops turning

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    static void Describe(Fields<BossBullet>& f);

private:
    void Burst();
};
