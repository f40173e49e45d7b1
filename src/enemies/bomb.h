// Bomb: a bomber's or a drop point's bomb. It falls by its template's own
// physics, is gone after 3 s, hurts the tank it touches, and bursts on the
// ground, on the player's shots and on anything else that is not an enemy,
// another enemy projectile or an "undestroy" object. A bomb tagged
// "undestroy" itself bursts only on the tank.
#pragma once

#include <cstdint>

#include "platform/game_object.h"

template <class T>
class Fields;

class PlayerController;

class Bomb : public Component {
public:
    static constexpr float kLifetime = 3;

    // ---- tuning
    std::int32_t damage = 1;    // dealt to the tank
    Ref<GameObject> bombBlink;  // the burst effect template

    // ---- state
    Ref<PlayerController> playerController;  // the tank that was hit

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    static void Describe(Fields<Bomb>& f);

private:
    void Burst();
};
