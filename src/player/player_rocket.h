// PlayerRocket: a homing rocket of the tank. Before its first frame it adds
// the saved "missiles" level to its damage, takes the look for that damage on
// its child "rocket" and picks one of the enemies present at random; with no
// enemy it is removed at once. It flies straight at its target every frame
// while the target exists, then coasts; it bursts on the first thing it
// touches other than the tank and the player's bullets, and is gone after
// 3 s. Its own contact applies no damage: RocketWarhead does that.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/game_object.h"
#include "platform/sprites.h"

template <class T>
class Fields;

class PlayerRocket : public Component {
public:
    static constexpr float kLifetime = 3;

    // ---- tuning
    std::int32_t damage = 3;      // base value; + the "missiles" level before the first frame
    std::vector<Sprite> sprites;  // the look of the child "rocket", indexed by the final damage
    Ref<GameObject> hitBlink;     // the burst flash template
    float speed = 0.5f;           // flight speed, world units per second

    // ---- state
    std::vector<Ref<GameObject>> enemies;  // the enemies found at launch
    std::int32_t randomNumber = 0;         // index of the chosen one
    Ref<GameObject> target;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    static void Describe(Fields<PlayerRocket>& f);
};

// On the rocket template: hurts the enemy the rocket bursts on by the
// rocket's final damage, so that the "missiles" upgrade makes rockets
// stronger and not only changes their look.
class RocketWarhead : public Component {
public:
    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};
