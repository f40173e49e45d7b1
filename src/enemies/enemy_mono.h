// EnemyMono: the hit points of every shootable enemy (targets, bombers, the
// boss). It keeps the optional health bar in step, flashes the enemy red when
// hit, and, in the first frame that sees its hit points at or below zero,
// runs the death sequence: an explosion, the score, a shower of stars and,
// for the boss, the won level with its ads. The enemy is removed at the end
// of that frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/game_object.h"
#include "platform/sprites.h"

template <class T>
class Fields;

class EnemyMono : public Component {
public:
    // ---- tuning, per enemy template
    std::int32_t HP = 2;                      // its value at creation is the maximum
    std::int32_t score = 100;                 // added to the match score at death
    std::int32_t minStar = 1;                 // lower bound (inclusive) of each star-count draw
    std::int32_t maxStar = 2;                 // upper bound (exclusive) of each star-count draw
    Ref<GameObject> star;                     // the star pickup template, with a rigid body
    bool hurtEffect = false;                  // a hit starts the red flash
    bool isBoss = false;                      // its death wins the level
    std::vector<Ref<GameObject>> explosions;  // one of them is spawned at death

    // ---- state
    bool dead = false;  // the death sequence has run
    std::int32_t totalHP = 0;
    Ref<Transform> bar;             // "HealthBar/Bar"; none without a bar
    Ref<SpriteRenderer> healthBar;  // the bar's fill
    Vec3 healthScale;               // the fill's local scale at full health
    Quat randomRotation;            // the rotation of the star spawned last

    // A hit from the player's bullet or rocket. Damage below 1 takes nothing
    // but still rescales the bar and flashes. Never starts the death itself.
    void Hurt(int damage);

    void Awake() override;
    void Update() override;
    static void Describe(Fields<EnemyMono>& f);

private:
    Routine HurtEffect();
    void ShowHealth();
    void Die();
    void SpawnExplosion();
    void DropStars();
};
