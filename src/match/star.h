// Star: a star pickup thrown out by a destroyed enemy. The tank collects it
// by touching it (2 stars on the level's counter for each contact that
// begins with a collider tagged "Player"); uncollected, it vanishes 2.5 s
// after it was spawned.
#pragma once

#include "platform/game_object.h"

class Star : public Component {
public:
    static constexpr float kLifetime = 2.5f;
    static constexpr float kPickupLinger = 0.1f;  // the pickup sound plays on the star meanwhile
    static constexpr int kValue = 2;

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};
